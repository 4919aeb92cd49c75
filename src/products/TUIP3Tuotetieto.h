// The product information dialog "Valitse tuote": one product with its stock figures and
// its six sales prices without and with VAT, priced by the price calculator on the VAT
// code of the product's group. In selection mode it also offers the price-level buttons
// and browsing (F3 next, F4 previous); the digit keys 1 to 6 choose a level and close
// with OK in every mode.
//
// A product whose group is missing is priced as a group without VAT (both rates 0).
// The dialog's own product frame is on the given database module (the session's lookup
// module when none is given); modes 1 to 4 switch its index for FindText and back.
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVL3OK.h"

class COB1Tuoteryhma;
class COB1Tuotteet;
class TDB1ATuotteet;
class TKVL1Database;

class TUIP3Tuotetieto : public TKVL3OK {
  public:
    static constexpr int16_t kNoPriceLevel = 99;

    TUIP3Tuotetieto(ui::TForm* owner, bool selection, int searchMode, int16_t priceLevel,
                    TKVL1Database* module = nullptr);
    ~TUIP3Tuotetieto() override;

    std::unique_ptr<TDB1ATuotteet> Products;
    std::string SearchField;
    int16_t PriceLevel;
    std::unique_ptr<COB1Tuoteryhma> Group;

    ui::TEntryField* EditRyhma;
    ui::TEntryField* EditTuotenumero;
    ui::TEntryField* EditTuotenimi;
    ui::TEntryField* NumVarastossa;
    ui::TEntryField* NumVarattu;
    ui::TEntryField* NumMyytavissa;
    ui::TEntryField* NumTilattuna;
    ui::TEntryField* EditHyllypaikka;
    // [n][0] "Ei alv", [n][1] "Sis alv" of price n + 1.
    ui::TEntryField* NumHinta[6][2];
    ui::TButton* BtnVal[6];
    ui::TButton* BtnF4;
    ui::TButton* BtnF3;
    ui::TPopupMenu PopupTieto;
    ui::TMenuItem* MenuN1;
    ui::TMenuItem* MenuF3;
    ui::TMenuItem* MenuF4;
    ui::TMenuItem* MenuEsc;

    // how 5: the nearest key at or after the text; other values need the exact key.
    bool FindText(const std::string& text, int how);
    bool FindProduct(int32_t productId);
    // The current row; null when it cannot be read.
    std::unique_ptr<COB1Tuotteet> CurrentProduct();
    void ShowProduct(std::unique_ptr<COB1Tuotteet> product);

    void MenuF3Click();
    void MenuF4Click();
    void MenuEscClick();
    void BtnValClick(int tag);

  protected:
    void FormKeyPress(std::string& key) override;

  private:
    void Step(bool forward);
    bool ShowCurrent();
    ui::TEntryField* AddDisplay(QWidget* parent, int maxLength, const std::string& mask);
    bool switchedIndex_ = false;
};
