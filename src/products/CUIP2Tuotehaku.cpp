/*
 * Fills the group, number and name fields of an editor from a product that the user types, picks
 * in a list window or finds in a dialog. These routes end in TakeProduct, which writes the fields,
 * remembers their values and notifies the owner by message. The remembered values show at a field
 * exit whether something was changed, and they are put back when a lookup started there is
 * cancelled. While the list window is open, field exits do nothing, so the two ways of choosing do
 * not compete.
 */
#include "products/CUIP2Tuotehaku.h"

#include <QWidget>
#include <exception>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "forms/TKVL4Search.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/TForm.h"
#include "platform/ui/WindowMessages.h"
#include "products/CUIP2TuotehakuWiring.h"
#include "products/ProductKeys.h"
#include "products/ProductLookups.h"
#include "products/TLPxTuotteet.h"
#include "products/TUIH3Tuotehaku.h"
#include "products/TUIP3Tuotetieto.h"

namespace cuip2tuotehaku {

// The kBy values are compared with ProductRowLookup, while the Index values are passed to
// TUIP3Tuotetieto as its search mode. The numbers overlap, so they must not be mixed: 2 means by
// name in the first set and the number index in the second.
constexpr int kByGroupAndNumber = 0, kByNumber = 1, kByName = 2, kByBarcode = 3;
constexpr int kNumberIndex = 2, kNameIndex = 3, kBarcodeIndex = 4;
constexpr int kExactKey = 4, kNearestKey = 5;
constexpr int kBarcodeMissing = 3;
constexpr int kBarcodePromptLength = 24;
constexpr uint8_t kAnyCharacters = 1;

}  // namespace cuip2tuotehaku

CUIP2Tuotehaku::CUIP2Tuotehaku(ui::TForm* owner, int32_t mode, ui::TEntryField* groupField,
                               ui::TEntryField* numberField, ui::TEntryField* nameField, QWidget* listButton,
                               QWidget* nextControl, TDB1ATuotteet* productTable, bool autoOpenList)
    : Owner(owner),
      Mode(mode),
      GroupField(groupField),
      NumberField(numberField),
      NameField(nameField),
      ListButton(listButton),
      NextControl(nextControl),
      ProductTable(productTable),
      AutoOpenList(autoOpenList),
      Product(std::make_unique<COB1Tuotteet>()) {
    NumberField->SetMaxLength(ProductNumberLength);
    NameField->SetMaxLength(ProductNameLength);
    // Mode 1 locks the entry controls. FocusEntryField then goes straight to NextControl, since a
    // disabled field cannot take the focus.
    if (Mode == 1)
        for (QWidget* control : {static_cast<QWidget*>(GroupField), static_cast<QWidget*>(NumberField),
                                 static_cast<QWidget*>(NameField), ListButton})
            if (control != nullptr) control->setEnabled(false);
}

CUIP2Tuotehaku::~CUIP2Tuotehaku() {
    delete Wiring.data();
}

void CUIP2Tuotehaku::WireFields(QObject* parent, bool nameFieldExits) {
    new CUIP2TuotehakuWiring(parent, *this, nameFieldExits);
}

// Takes the values once and then keeps them until SnapshotPending is set again. Returning to a
// field therefore does not replace the values that ProductFieldExit compares with.
void CUIP2Tuotehaku::SnapshotFields() {
    if (!SnapshotPending) return;
    SavedGroup = GroupField->AsString();
    SavedNumber = NumberField->AsString();
    SavedName = NameField->AsString();
    SnapshotPending = false;
}

void CUIP2Tuotehaku::FocusEntryField() {
    if (Mode == 1) {
        if (NextControl != nullptr) NextControl->setFocus();
        return;
    }
    SnapshotFields();
    if (!Active) return;
    switch (ProductRowLookup) {
        case cuip2tuotehaku::kByGroupAndNumber:
            GroupField->setFocus();
            // The list opens by itself only on a wholly empty row. A row that already has a group,
            // number or name just gets the focus.
            if (AutoOpenList && AutoShowGroupWindow && SavedGroup.empty() && SavedNumber.empty() &&
                SavedName.empty())
                ShowProductList();
            break;
        case cuip2tuotehaku::kByNumber:
        case cuip2tuotehaku::kByBarcode:
            NumberField->setFocus();
            break;
        case cuip2tuotehaku::kByName:
            NameField->setFocus();
            break;
        default:
            break;
    }
}

// An open list window or an inactive helper ends this at once. By group and number, a changed and
// complete pair is looked up directly, and a miss opens the list. With 10 / 200 saved, typing 10 /
// 201 starts a lookup, while leaving 10 / 200 untouched does nothing. A group without a number
// opens the list even when nothing changed.
void CUIP2Tuotehaku::ProductFieldExit() {
    if (ProductList || !Active) return;
    const std::string group = GroupField->AsString();
    const std::string number = NumberField->AsString();
    switch (ProductRowLookup) {
        case cuip2tuotehaku::kByGroupAndNumber:
            if (!group.empty() && !number.empty() && (group != SavedGroup || number != SavedNumber)) {
                std::unique_ptr<COB1Tuotteet> found(
                    CDAO1Tuotteet::FindInGroup(productkeys::KeyOf(group), number, ProductTable));
                if (found)
                    TakeProduct(std::move(found));
                else
                    ShowProductList();
            } else if (!group.empty() && number.empty()) {
                ShowProductList();
            }
            break;
        case cuip2tuotehaku::kByNumber:
            if (number != SavedNumber)
                LookUpInDialog(cuip2tuotehaku::kNumberIndex, productkeys::KeyOf(number), true, true);
            break;
        case cuip2tuotehaku::kByName:
            if (NameField->AsString() != SavedName)
                LookUpInDialog(cuip2tuotehaku::kNameIndex, NameField->AsString(), false, true);
            break;
        case cuip2tuotehaku::kByBarcode:
            // The barcode is searched as typed, without KeyOf, and a miss only shows an error
            // because a nearest barcode is no useful match.
            if (number != SavedNumber) LookUpInDialog(cuip2tuotehaku::kBarcodeIndex, number, true, false);
            break;
        default:
            break;
    }
}

// True means only that the user cancelled the dialog; a found product and a barcode miss both
// return false. An exact hit is taken without showing the dialog.
bool CUIP2Tuotehaku::LookUpInDialog(int searchMode, const std::string& text, bool exactFirst,
                                    bool showOnMiss) {
    auto dialog = std::unique_ptr<TUIP3Tuotetieto>(
        ui::CreateForm<TUIP3Tuotetieto>(Owner, true, searchMode, PriceLevel, nullptr));
    if (exactFirst && dialog->FindText(text, cuip2tuotehaku::kExactKey)) {
        PriceLevel = dialog->PriceLevel;
        if (std::unique_ptr<COB1Tuotteet> product = dialog->CurrentProduct()) TakeProduct(std::move(product));
        return false;
    }
    if (!showOnMiss) {
        ShowError(cuip2tuotehaku::kBarcodeMissing, "");
        return false;
    }
    // The nearest match gives the user a starting row near the typed text instead of an empty
    // result.
    dialog->FindText(text, cuip2tuotehaku::kNearestKey);
    if (dialog->ShowModal() != ui::mrOk) {
        RestoreFields();
        return true;
    }
    PriceLevel = dialog->PriceLevel;
    if (std::unique_ptr<COB1Tuotteet> product = dialog->CurrentProduct()) TakeProduct(std::move(product));
    return false;
}

void CUIP2Tuotehaku::TakeProduct(std::unique_ptr<COB1Tuotteet> product) {
    if (!product) return;
    GroupField->SetAsString(product->Ryhmaindex);
    NumberField->SetAsString(product->Tuotenumero);
    NameField->SetAsString(product->Tuotenimi);
    // The saved values follow the taken product, so leaving the fields afterwards does not start
    // the same lookup again.
    SavedGroup = product->Ryhmaindex;
    SavedNumber = product->Tuotenumero;
    SavedName = product->Tuotenimi;
    // Product is filled before the message goes out, so the owner can read the new product while
    // handling it.
    Product->Assign(product.get());
    product.reset();
    // The editor reads PriceLevel while it handles the message, so it is reset only after.
    ui::SendMessage(Owner, ui::kMsgRowTaken, ui::kTakenProduct, 0);
    if (NextControl != nullptr) NextControl->setFocus();
    PriceLevel = kNoPriceLevel;
}

void CUIP2Tuotehaku::RestoreFields() {
    GroupField->SetAsString(SavedGroup);
    NumberField->SetAsString(SavedNumber);
    NameField->SetAsString(SavedName);
    FocusEntryField();
}

void CUIP2Tuotehaku::DropProductList() {
    if (TLPxTuotteet* list = ProductList.data()) {
        // The pointer is cleared before the window is hidden, so code that runs during the closing
        // already sees that no list is open.
        ProductList = nullptr;
        list->hide();
        list->Release();
    }
    ProductList = nullptr;
}

void CUIP2Tuotehaku::ShowProductList() {
    if (!Active) return;
    try {
        if (!ProductList) ProductList = CreateTuotteetLookup(Owner, nullptr);
        if (!ProductList) return;
        ProductList->SetPickMode(true, kLookupId, true);
        // An already open list is reused, so the position and the currency are set again on each
        // call to follow the current fields.
        ProductList->PositionOn(GroupField->AsString(), NumberField->AsString());
        ProductList->SetCurrency(CurrencyCode, CurrencyRate);
        ProductList->Show();
        ProductList->raise();
        ProductList->activateWindow();
    } catch (const std::exception&) {
        // The next call starts with a new list.
        DropProductList();
    }
}

void CUIP2Tuotehaku::TakeFromProductList(bool keepOpen) {
    if (!ProductList) return;
    std::unique_ptr<COB1Tuotteet> product = ProductList->TakeSelected(keepOpen);
    if (!product) return;
    TakeProduct(std::move(product));
    if (!keepOpen) {
        DropProductList();
        return;
    }
    // With the list kept open, the owner may refuse the picked row. Both the list and the owner
    // are then told to undo the pick.
    if (ui::SendMessage(Owner, ui::kMsgRowTaken, ui::kTakenPickedRow, 0) != ui::kPickRefused) return;
    // The list is tested again because the owner's handling of the message may have closed it.
    if (ProductList) ui::SendMessage(ProductList.data(), ui::kMsgRecalculate, ui::kUndoPick, 0);
    ui::SendMessage(Owner, ui::kMsgRecalculate, ui::kUndoPick, 0);
}

void CUIP2Tuotehaku::CloseProductList() {
    DropProductList();
}

bool CUIP2Tuotehaku::AskText(std::string& text, int maxLength, const std::string& prompt,
                             const std::string& caption) {
    auto search = std::unique_ptr<TKVL4Search>(
        ui::CreateForm<TKVL4Search>(Owner, cuip2tuotehaku::kAnyCharacters, text, maxLength, prompt, caption));
    return search->ShowModal() == ui::mrOk;
}

// Always shows the dialog, placed at the nearest number. Cancelling leaves the fields alone, and
// TakeProduct ignores an empty selection.
void CUIP2Tuotehaku::FindByNumber() {
    std::string text;
    if (!AskText(text, ProductNumberLength, "Anna tuotenumero", "Haetaan tuotetta tuotenumerolla")) return;
    auto dialog = std::unique_ptr<TUIP3Tuotetieto>(
        ui::CreateForm<TUIP3Tuotetieto>(Owner, true, cuip2tuotehaku::kNumberIndex, PriceLevel, nullptr));
    dialog->FindText(productkeys::KeyOf(text), cuip2tuotehaku::kNearestKey);
    if (dialog->ShowModal() != ui::mrOk) return;
    PriceLevel = dialog->PriceLevel;
    TakeProduct(dialog->CurrentProduct());
}

void CUIP2Tuotehaku::FindByName() {
    std::string text;
    if (!AskText(text, ProductNameLength, "Anna tuotenimi", "Haetaan tuotetta tuotenimellä")) return;
    auto dialog = std::unique_ptr<TUIP3Tuotetieto>(
        ui::CreateForm<TUIP3Tuotetieto>(Owner, true, cuip2tuotehaku::kNameIndex, PriceLevel, nullptr));
    dialog->FindText(text, cuip2tuotehaku::kNearestKey);
    if (dialog->ShowModal() != ui::mrOk) return;
    PriceLevel = dialog->PriceLevel;
    TakeProduct(dialog->CurrentProduct());
}

void CUIP2Tuotehaku::FindByBarcode() {
    std::string text;
    if (!AskText(text, cuip2tuotehaku::kBarcodePromptLength, "Anna viivakoodi",
                 "Haetaan tuotetta viivakoodilla"))
        return;
    LookUpInDialog(cuip2tuotehaku::kBarcodeIndex, text, true, false);
}

void CUIP2Tuotehaku::SetCurrency(const std::string& code, double rate) {
    CurrencyCode = code;
    CurrencyRate = rate;
}

// An unknown product id ends here without a window. After OK the chosen price level is set before
// TakeProduct, because the owner reads it during the message.
void CUIP2Tuotehaku::ShowPriceWindow(int32_t productId) {
    auto dialog = std::unique_ptr<TUIP3Tuotetieto>(
        ui::CreateForm<TUIP3Tuotetieto>(Owner, true, 0, PriceLevel, nullptr));
    if (!dialog->FindProduct(productId)) return;
    dialog->ShowProduct(dialog->CurrentProduct());
    if (dialog->ShowModal() != ui::mrOk) return;
    PriceLevel = dialog->PriceLevel;
    TakeProduct(dialog->CurrentProduct());
}

void CUIP2Tuotehaku::CtrlF() {
    const std::string number = NumberField->AsString();
    const std::string name = NameField->AsString();
    if (number.empty() && name.empty()) {
        ShowError(0, "Tuotenumero tai tuotenimi annettava");
        return;
    }
    auto window =
        std::unique_ptr<TUIH3Tuotehaku>(ui::CreateForm<TUIH3Tuotehaku>(Owner, number, name, nullptr));
    // SearchWindow borrows the window for the time of the search, so ProductFromSearch can ask it
    // for the current row. It is cleared on the normal and the exception path before the window is
    // destroyed.
    SearchWindow = window.get();
    try {
        window->RunSearch();
        window->ShowModal();
    } catch (...) {
        SearchWindow = nullptr;
        throw;
    }
    SearchWindow = nullptr;
}

// Does nothing outside an open search. FindKey must succeed first, because the product is then
// read from the table's current record.
void CUIP2Tuotehaku::ProductFromSearch() {
    if (SearchWindow == nullptr) return;
    const int32_t id = SearchWindow->CurrentProductId();
    if (!ProductTable->FindKey(id)) return;
    TakeProduct(std::unique_ptr<COB1Tuotteet>(CDAO1Tuotteet::ReadFromTable(ProductTable->KVLTable)));
}
