// The product lookup of the row editors: the one place where a row editor (sales
// order, offer, purchase order, agreed price, order list, arrival list, recipe, recipe
// component) finds a product from its three product fields (stock group, number, name)
// and takes it into the row.
//
// The editor builds one lookup with its fields, its list button, the control that
// follows the product, and its own product frame; it routes the fields' enter and exit
// (see CUIP2TuotehakuWiring.h) and these messages to the lookup:
//   kMsgLookupAccepted 27      TakeFromProductList(false)
//   kMsgPickRow 27             TakeFromProductList(true)  (the list's "Poimi")
//   kMsgChildClosed 27         CloseProductList
//   kMsgRowTaken 241           ProductFromSearch
// The lookup tells the editor with synchronous sends (the editor's handler has run when
// the send returns): kMsgRowTaken 27 a product was taken (the editor reads Product and
// PriceLevel, which is 0..5 when a price level was chosen in the information dialog and
// 99 otherwise, and is 99 again once the send returns); after a pick that keeps the list
// open kMsgRowTaken 213, whose answer 2 refuses the row: kMsgRecalculate kUndoPick then
// goes to the list (it unmarks its row) and to the editor (it removes its row).
//
// How a left number field is looked up follows the workstation's ProductRowLookup: 0 the
// group and number (a miss opens the list there, without a message), 1 the number and
// 2 the name (a miss opens the information dialog on the nearest product; cancel puts
// the saved texts back), 3 the barcode (a miss is error 3). Nothing runs while the list
// is open or the lookup is not Active, and unchanged texts do nothing. A product list
// that cannot be made or shown is dropped without a message. GUI thread only.
#pragma once

#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

class COB1Tuotteet;
class TDB1ATuotteet;
class TLPxTuotteet;
class TUIH3Tuotehaku;
class QWidget;

namespace ui {
class TEntryField;
class TForm;
}  // namespace ui

class CUIP2Tuotehaku {
  public:
    static constexpr int32_t kLookupId = 27;
    static constexpr int16_t kNoPriceLevel = 99;

    // mode 0: the product may be chosen; 1: it is fixed and the product controls are disabled.
    CUIP2Tuotehaku(ui::TForm* owner, int32_t mode, ui::TEntryField* groupField, ui::TEntryField* numberField,
                   ui::TEntryField* nameField, QWidget* listButton, QWidget* nextControl,
                   TDB1ATuotteet* productTable, bool autoOpenList);
    ~CUIP2Tuotehaku();
    CUIP2Tuotehaku(const CUIP2Tuotehaku&) = delete;
    CUIP2Tuotehaku& operator=(const CUIP2Tuotehaku&) = delete;

    // The wiring that feeds this lookup its fields' events; it goes with the
    // lookup, so that no focus change after the lookup is freed reaches it.
    QPointer<QObject> Wiring;
    // Makes that wiring, a child of the parent (the editor); the name field
    // runs the field exit too when asked.
    void WireFields(QObject* parent, bool nameFieldExits);

    void GroupEnter() { SnapshotFields(); }
    void NumberEnter() { SnapshotFields(); }
    void NameEnter() { SnapshotFields(); }
    void SnapshotFields();
    void FocusEntryField();
    void ProductFieldExit();
    // Takes the record (handed over) into the fields and tells the editor.
    void TakeProduct(std::unique_ptr<COB1Tuotteet> product);
    void RestoreFields();
    void ShowProductList();
    void TakeFromProductList(bool keepOpen);
    void CloseProductList();
    void FindByNumber();
    void FindByName();
    void FindByBarcode();
    void SetCurrency(const std::string& code, double rate);
    void ShowPriceWindow(int32_t productId);
    void CtrlF();
    void ProductFromSearch();

    ui::TForm* Owner;
    int32_t Mode;
    ui::TEntryField* GroupField;
    ui::TEntryField* NumberField;
    ui::TEntryField* NameField;
    QWidget* ListButton;
    QWidget* NextControl;
    TDB1ATuotteet* ProductTable;
    std::string SavedGroup, SavedNumber, SavedName;
    QPointer<TLPxTuotteet> ProductList;
    std::string CurrencyCode = "EUR";
    double CurrencyRate = 1.0;
    bool AutoOpenList;
    std::unique_ptr<COB1Tuotteet> Product;
    int16_t PriceLevel = kNoPriceLevel;
    bool SnapshotPending = false;
    bool Active = true;
    TUIH3Tuotehaku* SearchWindow = nullptr;

  private:
    // searchMode of the information dialog: 2 number, 3 name, 4 barcode. exactFirst: a
    // found key is taken without the dialog; showOnMiss: otherwise the dialog opens on the
    // nearest key, else error 3. Returns true when the dialog was cancelled.
    bool LookUpInDialog(int searchMode, const std::string& text, bool exactFirst, bool showOnMiss);
    void DropProductList();
    bool AskText(std::string& text, int maxLength, const std::string& prompt, const std::string& caption);
};
