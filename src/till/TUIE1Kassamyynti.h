// "Kassamyynti", the till (window 78 of the main window): a cash sale rung up
// row by row with a salesperson and a customer, finished through the payment
// split into a stored and printed receipt (F9) or turned into a sales order in
// invoicing permission (F12). The sale itself is the window's CLK1Kassamyynti;
// the window keeps its fields and the current row in step with it and holds
// the till's workstation options, written back to the INI file whenever one
// changes.
//
// A sale holding a card payment the terminal approved but no save stored yet
// is never emptied or closed: the window says so and keeps it, so that F9 can
// store it. The rows are drawn as fixed-width text lines. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL2Tilaus.h"
#include "till/CLK1Kassamyynti.h"

class QTableWidget;

// The window's id: its main-window slot, posted with the child-closed message.
inline constexpr int32_t kKassamyyntiWindow = 78;

// The heading of the row lines for a product-number width.
std::string KassamyyntiHeading(int numberWidth);
// One row as its text line (widths in characters, decimals of quantity and price).
std::string KassamyyntiRowLine(const COB1Kassrivi& row, int numberWidth, int nameWidth, int quantityDecimals,
                               int priceDecimals);

class TUIE1Kassamyynti : public TKVL2Tilaus {
  public:
    explicit TUIE1Kassamyynti(ui::TForm* owner);
    ~TUIE1Kassamyynti() override;

    void ClearSale(bool redraw);
    void ShowNames();
    // which: 0 all, 1 product text, 2 quantity, 3 price, 4 discount.
    void StoreFields(int which);
    void ShowRow(bool focus);
    void RedrawRows();
    void ShowTotal(double total);

    void MenuF3Click();
    void MenuF4Click();
    void BitRivipoisClick();
    void BitPeruutaClick();
    void BtnOKClick();
    void BtnLaskutusClick();
    void BitTuoteClick();
    void BitAsiakasClick();
    void BitMyyjaClick();
    void SBAsiakasClick();
    void SBMyyjaClick();
    void MenuCtrlAClick();
    void MenuCtrlHClick();
    void MenuCtrLClick();
    void MenuCtrRClick();
    void MenuCtrlTClick();
    void MenuCtrlXClick();
    void BtnKuittiClick();
    void TableRivitActiveCellChanged(int line);

    void EditTuoteEnter();
    void EditTuoteExit();
    void NumMaaraExit();
    void NumHintaExit();
    void EditAlennusExit();
    void FormCloseQuery(bool& canClose);

    // The sale to a new order in invoicing permission; its number in orderNumber.
    bool ToSalesOrder(int32_t& orderNumber);
    void PrintOrderSlip(int32_t orderNumber);

    CLK1Kassamyynti& Till() { return *till_; }
    // The row lines as the table shows them (the last one empty).
    int LineCount() const;
    std::string LineText(int line) const;
    std::string HeadingText() const;
    ui::TForm* ProductLookup() const { return productLookup_.List(); }
    ui::TForm* CustomerLookup() const { return customerLookup_.List(); }
    ui::TForm* StaffLookup() const { return staffLookup_.List(); }

    ui::TEntryField* ViewMyyja;
    ui::TEntryField* ViewAsiakas;
    ui::TButton* SBMyyja;
    ui::TButton* SBAsiakas;
    QTableWidget* TableRivit;
    ui::TEntryField* EditTuote;
    ui::TEntryField* NumMaara;
    ui::TEntryField* NumHinta;
    ui::TEntryField* ViewYhteensa;
    ui::TEntryField* EditAlennus;
    ui::TButton* SBTuote;
    ui::TButton* BtnLaskutus;
    ui::TButton* BitTuote;
    ui::TButton* BitAsiakas;
    ui::TButton* BitMyyja;
    ui::TButton* BtnKuitti;
    ui::TButton* BitPeruuta;
    ui::TButton* BitRivipois;
    ui::TMenuItem *MenuF3, *MenuF4, *MenuF5, *MenuF6, *MenuF7, *MenuF12, *MenuCtrlA, *MenuCtrlH, *MenuCtrL,
        *MenuCtrR, *MenuCtrlT, *MenuCtrlX, *MenuCtrlDel, *MenuCtrlF9, *MenuCtrlF8;

    // Set by the main window after it made the window.
    uint8_t OpenedFromMenu = 0;

  private:
    void BuildControls();
    void BuildMenu();
    void ShowOptions();
    // Writes the INI file; a failure is shown and the option stays as set.
    void WriteOptions();
    // Looks the product up when the product field holds a text not yet looked up.
    void CommitProductField();
    // A stored sale's receipt, printed when receipts are on.
    void PrintReceipt();
    // Refused, with the reason shown, while a card approval waits to be stored.
    bool RefusedForApproval();
    void LookupAccepted(ui::TMessage& message);
    void ChildClosed(ui::TMessage& message);
    void FormClose();
    double FieldFloat(const ui::TEntryField* field) const;
    // The window's own move of the focus, which is no exit of the field left.
    void FocusField(QWidget* field);
    int NumberWidth() const;
    int NameWidth() const;

    std::unique_ptr<CLK1Kassamyynti> till_;
    std::string productAtEntry_;
    LookupChild staffLookup_;
    LookupChild customerLookup_;
    LookupChild productLookup_;
    // Set while the window itself moves the focus or fills the fields.
    bool showing_ = false;
};
