// The column chooser of the free-form reports. TUIP3Vapaarap moves the caller's
// column records between the available and the chosen list, orders the chosen list
// and edits a chosen column's title and width through TUIP3VapaarapKentta.
//
// Every move and edit acts on the caller's lists at once, so "Peruuta" keeps them;
// the modal result only tells the caller whether to rebuild now. A move appends at
// the end of the target list. The dialogs never create or free a record. GUI thread.
#pragma once

#include <QListWidget>
#include <string>

#include "forms/TKVL3OK.h"
#include "reportframework/gridKentta.h"

class TUIP3VapaarapKentta : public TKVL3OK {
  public:
    explicit TUIP3VapaarapKentta(ui::TForm* owner);

    void SetTitle(const std::string& title);
    std::string GetTitle() const;
    int32_t GetWidth() const;
    void SetWidth(int32_t width);

    ui::TLabel* LblNimi;
    ui::TEntryField* EditNimi;
    ui::TLabel* LblLeveys;
    ui::TEntryField* NumLeveys;
};

class TUIP3Vapaarap : public TKVL3OK {
  public:
    TUIP3Vapaarap(ui::TForm* owner, const std::string& caption, gridKenttaList& available,
                  gridKenttaList& chosen);

    void FillAvailable();
    void FillChosen();

    void BtnLisaaKaikkiClick();
    void BtnLisaaClick();
    void BtnPoistaClick();
    void BtnPoistaKaikkiClick();
    void BtnYlosClick();
    void BtnAlasClick();
    void ButtonEditClick();

    QListWidget* VaihtoehtoLista;
    QListWidget* ValitutLista;
    ui::TButton* BtnLisaaKaikki;
    ui::TButton* BtnLisaa;
    ui::TButton* BtnPoista;
    ui::TButton* BtnPoistaKaikki;
    ui::TButton* BtnYlos;
    ui::TButton* BtnAlas;
    ui::TButton* ButtonEdit;

  private:
    gridKenttaList& available_;
    gridKenttaList& chosen_;
};
