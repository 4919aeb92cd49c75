/*
 * Shows the components of one recipe in a grid and edits them through a modal form. The grid,
 * navigator and search look at the module's select query, while records are read and written
 * through the module's other calls, with Component holding the last record read. SetRecipe
 * supplies the recipe that creating, storing and deleting depend on; without one those paths
 * refuse. The editor only moves values between its fields and a COB1Resetuot, and the list window
 * decides whether the result is added or updated. Integer results use 0 for success, except
 * IsValid, where 1 means valid.
 */
#include "products/TResetuot.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "forms/ListCommands.h"
#include "forms/TKVL2FRGrid.h"
#include "forms/TKVL4Search.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/vcl/TField.h"
#include "products/CUIP2Tuotehaku.h"
#include "products/RecipeEditorSupport.h"
#include "products/TReseptit.h"

namespace tresetuot {

constexpr int kHeaderLength = 50;
constexpr int kPartialKey = 5;
// Used by DeleteRecord, which needs the values of the selected row but does not keep it open in an
// editor.
constexpr int kReadWithoutLock = 2;
constexpr int kReadUnderLock = 1;
// Width shared by the number and name columns: the name gets what the number leaves, so a number
// column of 120 gives a name column of 220.
constexpr int kNumberAndNameWidth = 340;
constexpr const char* kComponentCaption = "Reseptin tuote";

}  // namespace tresetuot

// ---------------------------------------------------------------------------
// TResetuotView

TResetuotView::TResetuotView(ui::TForm* owner, TKVL1Database* module)
    : TKVL1Tablelist(owner), DatabaseModule(module), Component(std::make_unique<COB1Resetuot>()) {
    WindowId = kWindowId;
    SetCaption("Reseptin tuotteet");
    auto* header = new QWidget(ClientArea());
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(4, 2, 4, 2);
    LabelTuote = new ui::TLabel(header, "Tuote");
    ViewNimi = new ui::TEntryField(header, ui::TEntryDataType::String);
    ViewNimi->SetMaxLength(tresetuot::kHeaderLength);
    ViewNimi->setReadOnly(true);
    headerRow->addWidget(LabelTuote);
    headerRow->addWidget(ViewNimi, 1);
    ClientArea()->layout()->addWidget(header);
    GridForm = new TKVL2FRGrid(ClientArea());
    ClientArea()->layout()->addWidget(GridForm);
    Grid = GridForm->DBGrid;
    Data = std::make_unique<TDV1AResetuot>(module);
    // The module is opened before its select query is taken as Dataset. Dataset is a plain pointer
    // into Data and owns nothing.
    Data->Open();
    Dataset = Data->KVLSelect.get();
    GridForm->KVLSource.SetDataSet(Dataset);
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    const int numberWidth = RecipeNumberColumnWidth(ProductNumberLength);
    GridForm->AddColumn("Ryhmaindex", 1, 40, "Ryhmä");
    GridForm->AddColumn("Tuotenumero", 1, numberWidth, "Tuotenumero");
    GridForm->AddColumn("Tuotenimi", 1, tresetuot::kNumberAndNameWidth - numberWidth, "Tuotenimi");
    GridForm->AddColumn("Maara", 0, 80, "Määrä");
    GridForm->AddColumn("Yksikko", 1, 33, "Yks.");
}

TResetuotView::~TResetuotView() {
    // The editor goes first, then the grid source and navigator let go of the query. Data is freed
    // after this body, but the grid and navigator are widgets that live until the base class is
    // destroyed, so they would otherwise point at a freed dataset.
    DropEditForm();
    GridForm->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
    Dataset = nullptr;
}

void TResetuotView::InitWindowState() {
    // Set before the base call, so that the base initialisation already finds this window's id.
    WindowId = kWindowId;
    TKVL1Tablelist::InitWindowState();
}

// Keeps the pointer without taking ownership, and the edit and delete methods read through it
// later. It must not be null, and the record has to stay alive until another recipe is set or the
// window closes.
void TResetuotView::SetRecipe(COB1Reseptit* recipe) {
    Recipe = recipe;
    ViewNimi->SetAsString(recipe->Ryhmaindex + " " + recipe->Tuotenumero + " " + recipe->Tuotenimi);
    Data->Requery(recipe);
    RefreshMenus();
}

// Gives up a pending edit or insert on the component table. A closed or merely browsing table is
// left alone; LoadEditForm calls this so that one record's edit state is not carried into the next
// read.
void TResetuotView::CancelRecord() {
    if (Data->KVLTable->Active() && Data->KVLTable->State() != vcl::dsBrowse) Data->KVLTable->Cancel();
}

void TResetuotView::SearchByNumber() {
    if (ListIsEmpty(Dataset)) return;
    // The prompt gets a local string, so SearchText is not written here, and a cancelled prompt or
    // an empty entry leaves the list where it was.
    std::string text = SearchText;
    auto prompt = std::unique_ptr<TKVL4Search>(ui::CreateForm<TKVL4Search>(
        this, uint8_t(1), text, ProductNumberLength, "Anna tuotenumero", "Haetaan tuotenumeroa"));
    if (prompt->ShowModal() == ui::mrOk && !text.empty())
        Data->LocateInSelect("TUOTENUMERO", text, tresetuot::kPartialKey);
}

void TResetuotView::PrintTitle(std::string& text) {
    text = "Resepti tuotteelle : " + ViewNimi->AsString();
}

void TResetuotView::DeleteText(std::string& text) {
    text = tresetuot::kComponentCaption;
}

int TResetuotView::DeleteRecord() {
    // The recipe is tested first, so without one nothing is read. The read fills Component with
    // the selected row, which the delete then takes as its record; a failed read returns 1 and
    // deletes nothing.
    if (Recipe == nullptr || Data->ReadSelected(Component.get(), tresetuot::kReadWithoutLock) != 0) return 1;
    return Data->DeleteComponent(Component.get(), Recipe);
}

void TResetuotView::SetErrorShown(uint8_t flag) {
    // Zero clears the module's error flag; other values do nothing, since the flag is raised by
    // the module and not from here.
    if (flag == 0) Data->ClearErrorFlag();
}

uint8_t TResetuotView::ErrorShown() {
    return Data->ErrorFlag() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// TResetuotBase

TResetuotBase::TResetuotBase(ui::TForm* owner, TKVL1Database* module) : TResetuotView(owner, module) {
    ShowEditing(*this);
}

TResetuotBase::~TResetuotBase() = default;

TResetuotEdit* TResetuotBase::Editor() const {
    // Null when no edit form is open or the open one is of another type, so callers test the
    // result before use.
    return dynamic_cast<TResetuotEdit*>(EditForm());
}

std::unique_ptr<ui::TForm> TResetuotBase::CreateEditForm(uint8_t addFlag) {
    if (Recipe == nullptr) return nullptr;
    Component->Clear();
    // The recipe's own product id goes to the editor, where IsValid uses it to refuse the recipe
    // product as its own component.
    return std::unique_ptr<ui::TForm>(ui::CreateForm<TResetuotEdit>(this, addFlag, Recipe->TuoteID));
}

int TResetuotBase::LoadEditForm() {
    TResetuotEdit* editor = Editor();
    if (editor == nullptr || ListIsEmpty(Dataset)) return 1;
    // The previous record's edit is cancelled before the new one is read under lock. Component
    // then becomes the baseline that StoreEditForm starts from.
    CancelRecord();
    Component->Clear();
    if (Data->ReadSelected(Component.get(), tresetuot::kReadUnderLock) != 0) return 1;
    editor->ShowComponent(*Component);
    return 0;
}

int TResetuotBase::StoreEditForm() {
    TResetuotEdit* editor = Editor();
    if (editor == nullptr || Recipe == nullptr) return 1;
    const bool isNew = editor->AddFlag == 1;
    COB1Resetuot component;
    // An existing component starts as a copy of the record read, so values the editor does not
    // show survive the update. The work is done on a local object, and Component changes only
    // after a successful write.
    if (!isNew) component.Assign(Component.get());
    editor->StoreComponent(component);
    // A component without a recipe id gets the current one: with Recipe->TuoteID 17, a ReseptiID
    // of 0 becomes 17, while a stored value of 12 stays 12.
    if (component.ReseptiID == 0) component.ReseptiID = Recipe->TuoteID;
    if (isNew) return Data->AddComponent(&component, Recipe);
    const int result = Data->UpdateComponent(&component, Recipe);
    if (result == 0) Component->Assign(&component);
    return result;
}

void TResetuotBase::Step(ui::TMessage& message, bool forward) {
    // Result stays 0 when there is no editor, no row or no further row in that direction. In the
    // last case the method returns before loading, so the editor keeps the record it shows. After
    // a move, Result is LoadEditForm's value, 1 if the row could not be read.
    message.Result = 0;
    if (Editor() == nullptr || ListIsEmpty(Dataset)) return;
    if (forward) {
        Data->KVLSelect->Next();
        if (Data->KVLSelect->Eof()) return;
    } else {
        Data->KVLSelect->Prior();
        if (Data->KVLSelect->Bof()) return;
    }
    message.Result = LoadEditForm();
}

void TResetuotBase::OnNextRequest(ui::TMessage& message) {
    Step(message, true);
}

void TResetuotBase::OnPriorRequest(ui::TMessage& message) {
    Step(message, false);
}

// ---------------------------------------------------------------------------
// TResetuotEdit

TResetuotEdit::TResetuotEdit(ui::TForm* owner, uint8_t addFlag, int32_t recipeProductId)
    : TKVL2Editdb(owner, addFlag), RecipeProductId(recipeProductId) {
    PageForm->setTabText(0, "Reseptin tuote");
    auto* grid = new QGridLayout(TabSivu1);
    const RecipeProductFields fields = AddRecipeProductFields(TabSivu1, grid, &ControllerForm);
    EditRyhma = fields.Group;
    EditTuotenumero = fields.Number;
    EditTuotenimi = fields.Name;
    SBTuote = fields.ListButton;
    NumMaara = new ui::TEntryField(TabSivu1, ui::TEntryDataType::Numeric, &ControllerForm);
    NumMaara->SetPictureMask("#########.##");
    grid->addWidget(new ui::TLabel(TabSivu1, "Määrä"), 3, 0);
    grid->addWidget(NumMaara, 3, 1);
    MenuPopupN3 = PopupForm.AddSeparator();
    MenuF5 = PopupForm.Add("&Valitse kenttään", QKeySequence(Qt::Key_F5));
    MenuCtrlF = PopupForm.Add("&Hae tuote", QKeySequence(Qt::CTRL | Qt::Key_F));

    Products = std::make_unique<TDB1ATuotteet>(TKVL1Istunto::LookupDatabase(), true);
    // Lookup receives plain pointers to the entry fields and to Products, so these have to exist
    // before it and outlast it.
    Lookup = std::make_unique<CUIP2Tuotehaku>(this, addFlag == 1 ? 0 : 1, EditRyhma, EditTuotenumero,
                                              EditTuotenimi, SBTuote, NumMaara, Products.get(), false);
    // The callback copies the id of the looked-up product into ProductId. The id is therefore
    // never worked out from the typed text, and StoreComponent and IsValid rely on this copy.
    WireRecipeLookup(*this, *Lookup, MenuF5, MenuCtrlF, addFlag == 1,
                     [this] { ProductId = Lookup->Product->TuoteID; });
    // Lookup has to be in place by now, because ClearIf, ShowComponent and FocusFirstField all go
    // through it.
    PrepareNew();
    FocusFirstField();
}

TResetuotEdit::~TResetuotEdit() {
    Lookup.reset();
}

void TResetuotEdit::ClearIf(uint8_t flag) {
    if (flag != 1) return;
    ShowComponent(COB1Resetuot());
    // ShowComponent sets this flag and then calls SnapshotFields. Setting it again leaves it true
    // after a clear, whatever the snapshot did to it.
    Lookup->SnapshotPending = true;
    ProductId = 0;
}

void TResetuotEdit::ShowComponent(const COB1Resetuot& component) {
    EditRyhma->SetAsString(component.Ryhmaindex);
    EditTuotenumero->SetAsString(component.Tuotenumero);
    EditTuotenimi->SetAsString(component.Tuotenimi);
    NumMaara->SetAsFloat(component.Maara);
    ProductId = component.TuoteID;
    Lookup->SnapshotPending = true;
    Lookup->SnapshotFields();
    // Comes after the fields are filled, so that loading a record does not count as a user's
    // change. The caption follows because it is built from the field contents.
    ClearModified();
    UpdateCaption();
}

void TResetuotEdit::StoreComponent(COB1Resetuot& component) {
    // The field being typed is committed by moving on.
    SelectNext();
    // Commits the typed quantity before AsFloat reads it. The recipe id is not touched here;
    // StoreEditForm fills it in.
    NumMaara->Commit();
    component.Ryhmaindex = EditRyhma->AsString();
    component.Tuotenumero = EditTuotenumero->AsString();
    component.Tuotenimi = EditTuotenimi->AsString();
    component.Maara = NumMaara->AsFloat();
    component.TuoteID = ProductId;
}

bool TResetuotEdit::IsModified() {
    return EditRyhma->Modified() || EditTuotenumero->Modified() || EditTuotenimi->Modified() ||
           NumMaara->Modified();
}

// Needs a group, a number and a resolved product. For recipe product 17, ProductId 25 passes,
// while 17 and 0 fail. The name and quantity are not checked.
int TResetuotEdit::IsValid() {
    // A recipe cannot hold its own product.
    return !EditRyhma->AsString().empty() && !EditTuotenumero->AsString().empty() && ProductId != 0 &&
                   ProductId != RecipeProductId
               ? 1
               : 0;
}

void TResetuotEdit::ClearModified() {
    for (ui::TEntryField* field : {EditRyhma, EditTuotenumero, EditTuotenimi, NumMaara})
        field->ClearModified();
}

void TResetuotEdit::FocusFirstField() {
    Lookup->FocusEntryField();
}

void TResetuotEdit::UpdateCaption() {
    std::string caption = "Reseptin tuote : ";
    // Group "10" and number "A5" give "Reseptin tuote : 10 A5". With an empty group the number is
    // left out too.
    if (!EditRyhma->AsString().empty()) caption += EditRyhma->AsString() + " " + EditTuotenumero->AsString();
    SetCaption(caption);
}

void TResetuotEdit::OnChildClosed(ui::TMessage& message) {
    // WParam tells which child closed; messages from other children are ignored.
    if (message.WParam == CUIP2Tuotehaku::kLookupId) Lookup->CloseProductList();
}

void TResetuotEdit::OnLookupAccepted(ui::TMessage& message) {
    if (message.WParam == CUIP2Tuotehaku::kLookupId) Lookup->TakeFromProductList(false);
}
