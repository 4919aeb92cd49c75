// The product list's maintenance: the group and product editors, saving with the
// product-number check and new product ids, next and previous, deletes, and the copies
// and moves of products between groups.
#include <functional>
#include <memory>
#include <string>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "forms/ListCommands.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/vcl/TField.h"
#include "products/ProductIds.h"
#include "products/ProductKeys.h"
#include "products/TEPxTuotteet.h"
#include "products/TLPxTuotteet.h"
#include "products/TUIL1Tuoteryhma.h"
#include "products/TUIP3Varastodialogs.h"

namespace tlpxtuotteetediting {

constexpr int kExistsError = 7;
constexpr int kGroupDeleteWarning = 2;
constexpr int kProductDeleteWarning = 3;

// The callers pass the group key after KeyOf, so the message shows the key that was looked up, not
// the text as typed.
std::string MissingGroupText(const std::string& group) {
    return "Varastoryhmää " + group + " ei ole olemassa !!!\nTuotteita ei siirretty.";
}

}  // namespace tlpxtuotteetediting

// The inherited edit items keep serving groups under new captions, and the product items are added
// after a separator. The plain keys Insert and F9 belong to products, while groups take the same
// keys with Ctrl.
void TLPxTuotteet::BuildEditMenu() {
    MenuMLisaa->SetCaption("Lisää &ryhmä");
    MenuMLisaa->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    MenuMMuuta->SetCaption("M&uuta ryhmää");
    MenuMMuuta->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_F9));
    MenuMPoista->SetCaption("P&oista ryhmä");
    // The empty sequence leaves group delete without a shortcut, so Ctrl+Delete can only mean the
    // product delete added below.
    MenuMPoista->SetShortCut(QKeySequence());
    MenuMN2 = MenuMuokkaa->AddSeparator();
    MenuMListuote = MenuMuokkaa->Add("&Lisää tuote", QKeySequence(Qt::Key_Insert));
    MenuMMuutatuote = MenuMuokkaa->Add("&Muuta tuotetta", QKeySequence(Qt::Key_F9));
    MenuMKopio = MenuMuokkaa->Add("&Kopio / siirrä tuote");
    MenuMKopyksi = MenuMKopio->Add("&Kopio tuote toiseen ryhmään");
    MenuMKopkaikki = MenuMKopio->Add("K&opio ryhmän kaikki tuotteet toiseen ryhmään");
    MenuMSiiryksi = MenuMKopio->Add("&Siirrä tuote toiseen ryhmään");
    MenuMSiirkaikki = MenuMKopio->Add("Siirrä &ryhmän kaikki tuotteet toiseen  ryhmään");
    MenuMPoistuote = MenuMuokkaa->Add("&Poista tuote", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    MenuMListuote->OnClick = [this](QObject*) { MenuMListuoteClick(); };
    MenuMMuutatuote->OnClick = [this](QObject*) { MenuMMuutatuoteClick(); };
    MenuMKopyksi->OnClick = [this](QObject*) { MenuMKopyksiClick(); };
    MenuMKopkaikki->OnClick = [this](QObject*) { MenuMKopkaikkiClick(); };
    MenuMSiiryksi->OnClick = [this](QObject*) { MenuMSiiryksiClick(); };
    MenuMSiirkaikki->OnClick = [this](QObject*) { MenuMSiirkaikkiClick(); };
    MenuMPoistuote->OnClick = [this](QObject*) { MenuMPoistuoteClick(); };
    // The toolbar buttons act on whichever grid is active, so they get handlers of their own
    // instead of following one menu item.
    TBLisaa->OnClick = [this](QObject*) { TBLisaaClick(); };
    TBMuuta->OnClick = [this](QObject*) { TBMuutaClick(); };
}

// Made on first use and then kept. Look-ups for taken numbers and ids go through this separate
// table, so they do not move the cursor of the product list on the screen.
TDB1ATuotteet& TLPxTuotteet::CheckFrame() {
    if (!checkFrame_) checkFrame_ = std::make_unique<TDB1ATuotteet>(nullptr, true);
    return *checkFrame_;
}

// The product editor is held here and not by the base class, so both places have to be asked.
bool TLPxTuotteet::IsEditFormOpen() {
    return productEditor_ != nullptr || TKVLPXSplit::IsEditFormOpen();
}

// With the group grid active, 1 asks AddOrModify for a new group; TBMuutaClick passes 0 to change
// the current one.
void TLPxTuotteet::TBLisaaClick() {
    if (productsActive_)
        MenuMListuoteClick();
    else
        AddOrModify(1);
}

void TLPxTuotteet::TBMuutaClick() {
    if (productsActive_)
        MenuMMuutatuoteClick();
    else
        AddOrModify(0);
}

// ---------------------------------------------------------------------------------------
// Groups

void TLPxTuotteet::AddOrModify(uint8_t addFlag) {
    // Besides keeping two editors from being open at once, this protects LoadedGroup: the product
    // editor was given a plain pointer to it, and the reset below would leave that pointer
    // dangling.
    if (productEditor_) return;
    SetActiveControl(GridForm);
    // If setting the focus did not already switch the active side to the groups, it is switched by
    // hand.
    if (productsActive_) GridFormEnter();
    // A new group must not inherit from the one edited before. When an existing group is changed,
    // LoadEditForm fills this again.
    LoadedGroup.reset();
    movedFrom_.clear();
    ShowEditor(std::unique_ptr<TKVLEditdb>(ui::CreateForm<TEPxVarryhma>(this, addFlag)));
    if (ErrorShown != 0) RefreshTables();
}

// Returns 0 when the editor shows the current group, and 1 when the open editor is of another kind
// or the record could not be read.
int TLPxTuotteet::LoadEditForm() {
    auto* editor = dynamic_cast<TEPxVarryhma*>(EditForm());
    if (editor == nullptr) return 1;
    TDB1ATuoteryhma frame(TableForm.get());
    std::unique_ptr<COB1Tuoteryhma> group(static_cast<COB1Tuoteryhma*>(frame.ReadToObject()));
    if (!group) return 1;
    editor->ShowGroup(*group);
    // This copy is the group as it was before editing: SaveGroup takes the fields missing from the
    // editor from it and compares its key to notice a renaming.
    LoadedGroup = std::make_unique<COB1Tuoteryhma>(group.get());
    // Filling the fields is not a change by the user, so the mark is cleared only after ShowGroup.
    editor->ClearModified();
    editor->UpdateCaption();
    return 0;
}

// Puts the editor's values into the table's record and notes whether the key changed. The products
// are not touched yet: AfterSave moves them.
int TLPxTuotteet::SaveGroup() {
    auto* editor = dynamic_cast<TEPxVarryhma*>(EditForm());
    if (editor == nullptr) return 1;
    COB1Tuoteryhma group;
    editor->ReadGroup(group);
    group.Ryhmaindex = productkeys::KeyOf(editor->EditRyhma->AsString());
    // Not on the editor: kept from the group as it was.
    if (LoadedGroup) {
        group.Katepros = LoadedGroup->Katepros;
        group.Ostoalvtili = LoadedGroup->Ostoalvtili;
    }
    TDB1ATuoteryhma frame(TableForm.get());
    frame.ObjectToRecord(&group);
    // Cleared on every save, so a renaming noted by an earlier save that did not go through cannot
    // start a move now.
    movedFrom_.clear();
    // Only a change of an existing group can leave products behind under an old key. If the loaded
    // key was 10 and the saved one is 20, movedFrom_ becomes 10 and movedTo_ 20; with an unchanged
    // key movedFrom_ stays empty and AfterSave moves nothing.
    if (editor->AddFlag == 0 && LoadedGroup && LoadedGroup->Ryhmaindex != group.Ryhmaindex) {
        movedFrom_ = LoadedGroup->Ryhmaindex;
        movedTo_ = group.Ryhmaindex;
    }
    return 0;
}

// The move waits until the group is saved, because MoveGroupProducts refuses a target group that
// it cannot find in the table.
void TLPxTuotteet::AfterSave() {
    TKVLPXSplit::AfterSave();
    if (movedFrom_.empty()) return;
    // Copied first, since movedFrom_ is emptied before the move that still needs its value.
    const std::string from = movedFrom_;
    const std::string to = movedTo_;
    movedFrom_.clear();
    // The editor may save again: the next comparison in SaveGroup must start from the new key, or
    // the same move would be noted twice.
    if (LoadedGroup) LoadedGroup->Ryhmaindex = to;
    MoveGroupProducts(from, to);
}

// Deletes the current group with its products. The question is asked twice on purpose of the
// larger loss, and anything but yes to either one ends the matter.
void TLPxTuotteet::MenuMPoistaClick(QObject*) {
    if (productsActive_ || ListIsEmpty(TableForm.get())) return;
    if (ShowWarning(tlpxtuotteetediting::kGroupDeleteWarning, "") != IDYES) return;
    if (ShowWarning(tlpxtuotteetediting::kGroupDeleteWarning, "") != IDYES) return;
    try {
        // The products table holds exactly the group's products.
        while (!ListIsEmpty(TableTuotteet)) {
            // Each round deletes the first row, so the table shrinks until it is empty. A delete
            // that fails throws and leaves the loop, so it cannot try the same row for ever.
            TableTuotteet->First();
            TableTuotteet->Delete();
        }
        // The group goes last: if a product could not be deleted, this line is not reached and the
        // remaining products still have their group.
        TableForm->Delete();
    } catch (const std::exception&) {
        // The table's handler has shown why; what was deleted stays deleted.
    }
    UpdateMenus();
    UpdateProductMenus();
}

// ---------------------------------------------------------------------------------------
// Products

void TLPxTuotteet::MenuMListuoteClick() {
    EditProduct(1);
}

void TLPxTuotteet::MenuMMuutatuoteClick() {
    if (!ListIsEmpty(TableTuotteet)) EditProduct(0);
}

// Runs the product editor from opening to closing, with 1 for a new product and 0 for the current
// one. Saving and stepping happen while ShowModal is running, through SaveRequested, OnNextRequest
// and OnPriorRequest.
void TLPxTuotteet::EditProduct(uint8_t addFlag) {
    // A product is always edited inside a group, so an empty group list ends this at once.
    if (productEditor_ || TKVLPXSplit::IsEditFormOpen() || ListIsEmpty(TableForm.get())) return;
    auto group = std::make_unique<COB1Tuoteryhma>();
    TDB1ATuoteryhma groups(TableForm.get());
    // Read into a local object first: if the read fails, LoadedGroup keeps what it had.
    if (groups.ReadCurrent(group.get()) != 0) return;
    LoadedGroup = std::move(group);
    SetActiveControl(GridTuotteet);
    if (!productsActive_) GridTuotteetEnter();
    // A blank product stands for a new one. Its TuoteID of 0 tells StoreProductEditWindow to take
    // a new id.
    LoadedProduct = std::make_unique<COB1Tuotteet>();
    // The editor receives a plain pointer to LoadedGroup, so that object must not be replaced
    // before productEditor_ is reset.
    productEditor_.reset(ui::CreateForm<TEPxTuotteet>(this, addFlag, LoadedGroup.get()));
    // Starts as failed, so an existing product that cannot be loaded never brings up an empty
    // editor.
    int result = 1;
    if (addFlag == 1) {
        productEditor_->UpdateCaption();
        result = 0;
    } else if (!ListIsEmpty(TableTuotteet)) {
        result = LoadProductEditWindow();
    }
    if (result == 0) productEditor_->ShowModal();
    try {
        // Loading put the row in edit and locked it. Closing without saving leaves it so, and the
        // cancel frees it for others.
        if (TableTuotteet->State() != vcl::dsBrowse) TableTuotteet->Cancel();
    } catch (const std::exception&) {
        // Nothing was pending that a failed cancel could keep.
    }
    productEditor_.reset();
    if (ProductError()) RefreshTables();
    UpdateProductMenus();
}

// Used both when the editor opens and after each step to another row. Returns 0 when the row is
// loaded and locked, otherwise 1.
int TLPxTuotteet::LoadProductEditWindow() {
    if (!productEditor_) return 1;
    // The row is locked and read again here: the editor shows it as it stands now.
    TDB1ATuotteet frame(TableTuotteet);
    std::unique_ptr<COB1Tuotteet> product(static_cast<COB1Tuotteet*>(frame.EditToObject()));
    if (!product) return 1;
    // Kept as the state before editing: the id, the product number and the fields the editor does
    // not change are taken from here when saving.
    LoadedProduct = std::make_unique<COB1Tuotteet>(product.get());
    productEditor_->LoadFromProduct(*product);
    productEditor_->LoadPrices(*product);
    productEditor_->ResetState(false);
    productEditor_->ClearModified();
    productEditor_->UpdateCaption();
    return 0;
}

// Looks for the group and the number together, since a number has to be unique only within its
// group: number 100 in group 10 does not prevent number 100 in group 20.
bool TLPxTuotteet::TargetHoldsNumber(const std::string& group, const std::string& index) {
    const vcl::Variant values[] = {vcl::Variant(group), vcl::Variant(index)};
    return CheckFrame().LocateFields("Ryhmaindex;Tuoteindex", values, 2);
}

bool TLPxTuotteet::CheckProductIndexFree() {
    const std::string index = productkeys::KeyOf(productEditor_->EditTuotenumero->AsString());
    // An unchanged number passes without a look-up, because the look-up would find the product's
    // own row and report it as a duplicate.
    if (LoadedProduct && index == LoadedProduct->Tuoteindex) return true;
    const std::string group = productEditor_->Group != nullptr ? productEditor_->Group->Ryhmaindex : "";
    if (!TargetHoldsNumber(group, index)) return true;
    ShowError(tlpxtuotteetediting::kExistsError, "");
    return false;
}

// Takes ids until one is not found in the table. If the first is 501 and in use and the next is
// 502 and free, 502 is returned. When the attempts run out it throws, and both SaveProduct and
// CopyOne catch that.
int32_t TLPxTuotteet::NextProductId() {
    for (int attempt = 0; attempt < productids::kIdAttempts; ++attempt) {
        const int32_t id = TakeRowId();
        LastProductId = id;
        // Finding the id free does not reserve it. That is why PostNewProduct is also handed this
        // method, as a way to get another id while posting.
        if (!CheckFrame().FindKey(id)) return id;
    }
    throw vcl::Exception(kRowIdMissingText);
}

// Fills the table's record without posting it. The table must already be in insert or edit:
// SaveProduct appends the row for a new product, and LoadProductEditWindow has put an existing one
// in edit.
int TLPxTuotteet::StoreProductEditWindow() {
    COB1Tuotteet product;
    productEditor_->StoreToProduct(product);
    // An existing product keeps its id through every change; only the blank product of an
    // addition, with id 0, takes a new one.
    product.TuoteID = LoadedProduct->TuoteID != 0 ? LoadedProduct->TuoteID : NextProductId();
    product.Tuoteindex = productkeys::KeyOf(productEditor_->EditTuotenumero->AsString());
    product.Ryhmaindex = productEditor_->Group != nullptr ? productEditor_->Group->Ryhmaindex : "";
    // The editor does not change these; a new product has them 0.
    product.Resepti = LoadedProduct->Resepti;
    product.Reseptitoim = LoadedProduct->Reseptitoim;
    product.Myyntiteksti = LoadedProduct->Myyntiteksti;
    product.Ostoteksti = LoadedProduct->Ostoteksti;
    product.Toimittajia = LoadedProduct->Toimittajia;
    product.Lippu8 = LoadedProduct->Lippu8;
    TDB1ATuotteet frame(TableTuotteet);
    frame.ObjectToRecord(&product);
    return 0;
}

// Both editors send their save request here, and an open product editor decides which one it was.
void TLPxTuotteet::SaveRequested(ui::TMessage& message) {
    if (productEditor_)
        SaveProduct(message);
    else
        OnSaveRequest(message);
}

// Result tells the editor how it went: 0 for saved, 1 for not saved.
void TLPxTuotteet::SaveProduct(ui::TMessage& message) {
    // Set to failed first, so the early return for a taken number already carries the right
    // answer.
    message.Result = 1;
    const bool adding = productEditor_->AddFlag == 1;
    if (!CheckProductIndexFree()) {
        UpdateProductMenus();
        return;
    }
    try {
        // The new row must exist before StoreProductEditWindow, which writes into the current
        // record; otherwise the values would be aimed at an existing product.
        if (adding) TableTuotteet->Append();
        message.Result = StoreProductEditWindow();
        if (message.Result == 0) {
            if (adding)
                productids::PostNewProduct(*TableTuotteet, [this] { return NextProductId(); });
            else
                TableTuotteet->Post();
            // Adding goes on in the same editor: it is made ready for the next new product and not
            // closed.
            if (adding) productEditor_->PrepareNew();
            productEditor_->FocusFirstField();
        } else if (adding) {
            TableTuotteet->Cancel();
        }
    } catch (const std::exception&) {
        // Set again because Result is already 0 when it is the post that throws.
        message.Result = 1;
        // A new row that did not go in is dropped; a changed row stays in edit for the editor.
        try {
            // The state is checked because the append itself may have failed, leaving no new row
            // to drop. The inner try keeps a failing cancel from escaping the handler.
            if (adding && TableTuotteet->State() == vcl::dsInsert) TableTuotteet->Cancel();
        } catch (const std::exception&) {
        }
    }
    UpdateProductMenus();
}

// Moves the open editor to the neighbouring row without saving: changes have to be saved before
// stepping.
void TLPxTuotteet::StepProduct(ui::TMessage& message, bool forward) {
    try {
        // The cancel releases the old row's lock. It comes before the move because a VCL data set
        // by convention posts pending changes when its cursor moves.
        TableTuotteet->Cancel();
        if (forward)
            TableTuotteet->Next();
        else
            TableTuotteet->Prior();
        // At either end the row the editor shows is locked again.
        const bool atEnd = forward ? TableTuotteet->Eof() : TableTuotteet->Bof();
        const int loaded = LoadProductEditWindow();
        // Reaching an end is not a failure. On the last row Next sets Eof and the cursor stays
        // there, the same row is loaded again, and Result is 0 if that succeeded.
        message.Result = atEnd ? (loaded == 0 ? 0 : 1) : loaded;
    } catch (const std::exception&) {
        message.Result = 1;
    }
}

void TLPxTuotteet::OnNextRequest(ui::TMessage& message) {
    if (productEditor_)
        StepProduct(message, true);
    else
        TKVLPXSplit::OnNextRequest(message);
}

void TLPxTuotteet::OnPriorRequest(ui::TMessage& message) {
    if (productEditor_)
        StepProduct(message, false);
    else
        TKVLPXSplit::OnPriorRequest(message);
}

// Works only with the product grid active, so a product is not deleted while the user is among the
// groups.
void TLPxTuotteet::MenuMPoistuoteClick() {
    if (!productsActive_ || ListIsEmpty(TableTuotteet)) return;
    if (ShowWarning(tlpxtuotteetediting::kProductDeleteWarning, "") != IDYES) return;
    try {
        TableTuotteet->Delete();
    } catch (const std::exception&) {
        // The table's handler has shown why.
    }
    UpdateProductMenus();
}

// ---------------------------------------------------------------------------------------
// Copies and moves

bool TLPxTuotteet::AskTargetGroup() {
    // The group last given is offered as the default. Cancelling returns false and leaves
    // TargetGroup as it was; an empty answer returns true, so the callers test for it themselves.
    if (!productsActive_) return false;
    auto dialog = std::unique_ptr<TUIP3Varryhma>(ui::CreateForm<TUIP3Varryhma>(this, DatabaseModule));
    dialog->EditRyhma->SetAsString(TargetGroup);
    if (dialog->ShowModal() != ui::mrOk) return false;
    TargetGroup = dialog->EditRyhma->AsString();
    return true;
}

// Uses a table of its own, so the group list stays on its current row.
bool TLPxTuotteet::GroupExists(const std::string& index) {
    TDB1ATuoteryhma groups(nullptr, true);
    return groups.FindKeyStr(index);
}

// Adds one product to the target group and returns true only when the new row was posted. The
// callers ignore the result, so a refused product does not stop a group copy.
bool TLPxTuotteet::CopyOne(const COB1Tuotteet& product, const std::string& target, TDB1ATuotteet& frame) {
    if (TargetHoldsNumber(target, product.Tuoteindex)) {
        ShowError(tlpxtuotteetediting::kExistsError, product.Tuoteindex);
        return false;
    }
    COB1Tuotteet copy(&product);
    copy.Ryhmaindex = target;
    // The copy gets the product's details but none of its stock: with Varastossa at 0 its stock
    // value is 0 as well.
    copy.Varastossa = copy.Varattu = copy.Keskihinta = 0;
    // Apart from Inventaario, the fields here and on the next line are those
    // StoreProductEditWindow carries over unchanged. The copy starts them at 0 like a new product.
    copy.Resepti = copy.Reseptitoim = copy.Inventaario = 0;
    copy.Myyntiteksti = copy.Ostoteksti = copy.Toimittajia = copy.Lippu8 = false;
    legacydb::TTable& table = *frame.KVLTable;
    try {
        // The id is taken before the append, so running out of ids leaves no half-made row in the
        // table.
        copy.TuoteID = NextProductId();
        table.Append();
        frame.ObjectToRecord(&copy);
        productids::PostNewProduct(table, [this] { return NextProductId(); });
        return true;
    } catch (const std::exception&) {
        try {
            if (table.State() == vcl::dsInsert) table.Cancel();
        } catch (const std::exception&) {
        }
        return false;
    }
}

void TLPxTuotteet::AfterCopyOrMove() {
    RefreshTables();
    if (TableTuotteet->Active()) TableTuotteet->First();
    UpdateProductMenus();
}

void TLPxTuotteet::CopyProductToGroup(const std::string& source, const std::string& target) {
    const std::string from = productkeys::KeyOf(source);
    const std::string to = productkeys::KeyOf(target);
    if (ListIsEmpty(TableTuotteet)) return;
    std::unique_ptr<COB1Tuotteet> product(CDAO1Tuotteet::ReadFromTable(TableTuotteet));
    // Copies only when the current row really belongs to the source group.
    if (product && product->Ryhmaindex == from) {
        TDB1ATuotteet frame(nullptr, true);
        CopyOne(*product, to, frame);
    }
    AfterCopyOrMove();
}

// One table walks the filtered source while another takes the copies, because an append moves the
// cursor and would break the walk. When both groups are the same, CopyOne refuses the products as
// already existing, so the walk does not meet its own copies.
void TLPxTuotteet::CopyGroupToGroup(const std::string& source, const std::string& target) {
    const std::string from = productkeys::KeyOf(source);
    const std::string to = productkeys::KeyOf(target);
    TDB1ATuotteet walk(nullptr, true);
    walk.SetFilter(productkeys::GroupFilterText(from));
    TDB1ATuotteet frame(nullptr, true);
    for (walk.KVLTable->First(); !walk.KVLTable->Eof(); walk.KVLTable->Next()) {
        std::unique_ptr<COB1Tuotteet> product(static_cast<COB1Tuotteet*>(walk.ReadToObject()));
        if (product) CopyOne(*product, to, frame);
    }
    AfterCopyOrMove();
}

// Returns false only when the target group is missing. True means that the walk was completed, or
// was not needed, even if some products stayed behind.
bool TLPxTuotteet::MoveGroupProducts(const std::string& oldIndex, const std::string& newIndex) {
    const std::string from = productkeys::KeyOf(oldIndex);
    const std::string to = productkeys::KeyOf(newIndex);
    // Within one group each product would be found as its own duplicate, so nothing is attempted.
    if (from == to) return true;
    if (!GroupExists(to)) {
        ShowError(0, tlpxtuotteetediting::MissingGroupText(to));
        return false;
    }
    TDB1ATuotteet frame(nullptr, true);
    frame.SetFilter(productkeys::GroupFilterText(from));
    legacydb::TTable& table = *frame.KVLTable;
    table.First();
    // The walk advances in two ways: a moved row drops out of the filter, and a row that stays
    // needs Next. With products 1, 2 and 3, and 2 already in the target, posting 1 brings up 2,
    // Next passes it, and posting 3 reaches the end. A Next after a successful post would skip a
    // product.
    while (!table.Eof()) {
        const std::string index = table.FieldByName("Tuoteindex")->AsString();
        if (TargetHoldsNumber(to, index)) {
            ShowError(tlpxtuotteetediting::kExistsError, index);
            table.Next();
            continue;
        }
        try {
            table.Edit();
            table.FieldByName("Ryhmaindex")->SetAsString(to);
            // The row leaves the filter: the cursor is on the next one.
            table.Post();
        } catch (const std::exception&) {
            // A row locked elsewhere stays in its group; its message has been shown.
            CancelPendingEdit(&table);
            // The row is still in the filter, so without this step the loop would try it again
            // without end.
            table.Next();
        }
    }
    AfterCopyOrMove();
    return true;
}

void TLPxTuotteet::MenuMKopyksiClick() {
    if (ListIsEmpty(TableTuotteet) || !AskTargetGroup() || TargetGroup.empty()) return;
    // Kept in key form, so the next dialog offers the key. CopyProductToGroup applies KeyOf once
    // more, which must therefore leave a finished key unchanged.
    TargetGroup = productkeys::KeyOf(TargetGroup);
    CopyProductToGroup(TableTuotteet->FieldByName("Ryhmaindex")->AsString(), TargetGroup);
}

// The source group is read from the current product row, not from the group list.
void TLPxTuotteet::MenuMKopkaikkiClick() {
    if (ListIsEmpty(TableTuotteet) || !AskTargetGroup() || TargetGroup.empty()) return;
    TargetGroup = productkeys::KeyOf(TargetGroup);
    CopyGroupToGroup(TableTuotteet->FieldByName("Ryhmaindex")->AsString(), TargetGroup);
}

void TLPxTuotteet::MenuMSiiryksiClick() {
    if (ListIsEmpty(TableTuotteet) || !AskTargetGroup() || TargetGroup.empty()) return;
    TargetGroup = productkeys::KeyOf(TargetGroup);
    // Checked before the duplicate look-up, which would otherwise find this very row and show an
    // error for a move that changes nothing.
    if (TableTuotteet->FieldByName("Ryhmaindex")->AsString() == TargetGroup) return;
    if (!GroupExists(TargetGroup)) {
        ShowError(0, tlpxtuotteetediting::MissingGroupText(TargetGroup));
        return;
    }
    const std::string index = TableTuotteet->FieldByName("Tuoteindex")->AsString();
    if (TargetHoldsNumber(TargetGroup, index)) {
        ShowError(tlpxtuotteetediting::kExistsError, index);
        return;
    }
    try {
        // The move is made in the list's own table, unlike in MoveGroupProducts, since only the
        // current row is concerned and no walk is needed.
        TableTuotteet->Edit();
        TableTuotteet->FieldByName("Ryhmaindex")->SetAsString(TargetGroup);
        TableTuotteet->Post();
    } catch (const std::exception&) {
        CancelPendingEdit(TableTuotteet);
    }
    UpdateProductMenus();
}

void TLPxTuotteet::MenuMSiirkaikkiClick() {
    if (ListIsEmpty(TableTuotteet) || !AskTargetGroup() || TargetGroup.empty()) return;
    TargetGroup = productkeys::KeyOf(TargetGroup);
    // The checks for the same group and for a missing target are left to MoveGroupProducts.
    MoveGroupProducts(TableTuotteet->FieldByName("Ryhmaindex")->AsString(), TargetGroup);
}
