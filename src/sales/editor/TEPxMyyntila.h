// The sales order editor's frame: the header page and the rows page with the
// row editor above a fixed-width text table of the rows, the order object and
// the moves between rows. The entry logic is the derived levels'. GUI thread only.
#pragma once

#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVL2Tilaus.h"
#include "sales/BC1Myyntila.h"

class QTableWidget;
class TDB1ATuotteet;

inline constexpr int kMyyntilaWindowNumber = 9;
// The markka per euro that the order rates are kept in.
inline constexpr double kMarkkaPerEuro = 5.94573;

// The table text of one order row.
std::string OrderEditorRowText(const BC1Myynrivi& row, int numberLength, int nameLength, int priceDecimals);
std::string OrderEditorHeading(int numberLength);

class TEPxMyyntila : public TKVL2Tilaus {
  public:
    TEPxMyyntila(ui::TForm* owner, const std::string& caption, int32_t sourcePhase);
    ~TEPxMyyntila() override;

    virtual void ShowCurrentRow(bool focus);
    virtual void ResetHook() {}
    virtual void CurrencyHook() {}

    void ResetEditor(bool show);
    // Loads the order of a phase row into the editor: 0, or the loader's error
    // (already shown), the editor left reset.
    int OpenOrder(const MyynkeytRec& phaseRow);
    void StoreCurrentRow();
    void GotoRow(int n);
    void ClearRows();
    void ShowHeader();
    void ShowCurrencyLabels();
    void RedrawRows();
    void ClearModified();

    void MenuF2Click();
    virtual void MenuF3Click();
    virtual void MenuF4Click();
    void MenuMEnsiriviClick();
    void MenuMViimriviClick();
    virtual void PageControlChange();
    // Back-order split of the current row: from the row's values, else from FreeStock.
    void MenuLJalktoimClick(bool rowValues);
    void MenuLToimaikaClick();
    void MenuLKiermaksuClick();
    void MenuLMyynprovClick();
    void MenuLOstohintaClick();
    void MenuLSummaClick();
    void MenuLValtietoClick();
    void MenuLLaheteClick();
    void MenuLProjektiClick();
    void MenuLTiliointiClick();
    void MenuLLajiClick();
    // Asks a row number and shows that row.
    void MenuMSiirryClick();

    bool RowsPageShowing() const;
    BC1Myynrivi* CurrentRowObject() const {
        return CurrentRow < RowCount() ? Order->Row(CurrentRow) : nullptr;
    }
    int RowCount() const { return Order->Rows.Count(); }

    std::unique_ptr<BC1Myyntila> Order;
    std::unique_ptr<TDB1ATuotteet> ProductTable;
    int32_t CurrentRow = 0;
    uint8_t Busy = 0;
    double CurrencyFactor = 1.0;
    uint8_t CreditNoteOpened = 0;
    // The stock of the loaded order's rows is already booked.
    uint8_t StockTaken = 0;
    uint8_t ContentPresent = 0;
    double FreeStock = -1;
    int32_t SourcePhase;
    int32_t TargetPhase = 0;

    QWidget* TabSivu2;
    ui::TEntryField *EditKasittelija, *EditMyyja, *EditToimasno, *EditToimasiakas, *EditToimosasto,
        *EditToimlahios, *EditToimpostios, *EditLaskuasno, *EditLaskuasiakas, *EditLaskuosasto,
        *EditLaskulahios, *EditLaskupostios, *EditTilauspv, *EditToimvko, *EditToimpv, *EditTilausmerkki,
        *EditTilausno, *EditToimehto, *EditToimtapa, *EditMaksehtokd, *EditMaksehtotek, *EditKuljvak,
        *NumAlvpros, *NumToimkulu, *NumTilausyhtM, *EditValuutta;
    ui::TCheckBox* CBJalkvaat;
    ui::TLabel *ViewKasittelija, *ViewMyyja, *ViewToimpuh, *ViewLaskupuh, *LblTuote, *LblBrhinta;
    ui::TLabel* CurrencyLabels[7];
    ui::TEntryField *EditRyhma, *EditTuotenumero, *EditTuotenimi, *NumMaara, *EditYksikko, *NumHinta,
        *EditAlennus, *NumAlvkoodi, *NumAlvprosrivi, *NumNettohinta, *NumRiviyhteialv, *NumAlvyht,
        *NumRiviyht, *NumTilausyhtT, *EditKommentti;
    ui::TButton *SBToimasiak, *SBLaskuasiak, *SBTuote, *BtnF2M, *BtnF2T, *BtnF3, *BtnF4;
    QTableWidget* TableRivit;
    ui::TMainMenu MainMenu;
    ui::TMenuItem *MenuMainF2, *MenuMainF3, *MenuMainF4, *MenuMEnsirivi, *MenuMViimrivi, *MenuF2, *MenuF3,
        *MenuF4, *MenuLToimaika, *MenuLJalktoim, *MenuLKiermaksu, *MenuLMyynprov, *MenuLOstohinta,
        *MenuLSumma, *MenuLValtieto, *MenuLLahete, *MenuLProjekti, *MenuLTiliointi, *MenuLLaji, *MenuMSiirry;

  protected:
    void TableRivitActiveCellChanged(int tableRow);
    std::string heading_;
};
