/*
 * Shows the recipe list, edits single recipes in a modal form and starts the cost calculations.
 * The list view owns the data module and one Recipe object, which is refilled from the current row
 * before a row is deleted, edited or passed to the component window. The base window puts editing
 * on top: it creates the editor, loads it from a locked row and saves from a copy, so Recipe
 * changes only after a successful update. The editor does not write to the database itself; it
 * asks its owner by message to recalculate, and its product id comes from the product lookup or
 * from the recipe shown. Result codes use 0 for success.
 */
#include "products/TReseptit.h"

#include <cxxabi.h>

#include <QGridLayout>
#include <QLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "forms/ListCommands.h"
#include "forms/OwnerMessages.h"
#include "forms/TKVL2FRGrid.h"
#include "forms/TKVL4Search.h"
#include "paradox/CDAO1Reseptit.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/ui/Prompter.h"
#include "platform/vcl/EDatabaseError.h"
#include "products/CUIP2Tuotehaku.h"
#include "products/RecipeEditorSupport.h"
#include "products/TFR3Reserittely.h"
#include "products/TResetuot.h"

namespace treseptit {

constexpr int kDatabaseOpenError = 13;
constexpr int kNoRights = 4;
constexpr int kBreakdownRightsLevel = 0;
// Shared by the number and name columns: the name column gets what the number column leaves. A
// number length of 24 gives 170 and 170, a length of 10 gives 88 and 252.
constexpr int kNumberAndNameWidth = 340;
constexpr int kNarrowestNumberColumn = 88;
constexpr int kPartialKey = 5;
// The two read modes passed to ReadSelected. Browsing, deleting and the component list read
// without a lock; only LoadEditForm reads under one.
constexpr int kReadWithoutLock = 2;
constexpr int kReadUnderLock = 1;
constexpr const char* kRecipeCaption = "Reseptin tuote";

// The class name is taken from the run-time type, so a caught base reference still gives the name
// of the error actually thrown. If demangling fails, the raw type name is used. Namespaces are cut
// at the last "::", so "vcl::EDatabaseError" becomes "EDatabaseError".
std::string ErrorClassName(const std::exception& error) {
    int status = 0;
    const char* mangled = typeid(error).name();
    // __cxa_demangle allocates its result with malloc, so it has to be released with free and not
    // with delete.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    std::string text = status == 0 && name ? name.get() : mangled;
    if (const auto colon = text.rfind("::"); colon != std::string::npos) text.erase(0, colon + 2);
    return text;
}

}  // namespace treseptit

int RecipeNumberColumnWidth(int numberLength) {
    if (numberLength == 24) return 170;
    // The width is scaled from 170 for 24 characters, cut to a whole number and held at 88 or
    // more. Length 16 gives 113.3, so 113; length 12 gives 85 and is raised to 88.
    return std::max(treseptit::kNarrowestNumberColumn,
                    static_cast<int>(std::trunc(numberLength * 170.0 / 24)));
}

// ---------------------------------------------------------------------------
// TReseptitView

TReseptitView::TReseptitView(ui::TForm* owner, TKVL1Database* module)
    : TKVL1Tablelist(owner), DatabaseModule(module), Recipe(std::make_unique<COB1Reseptit>()) {
    WindowId = kWindowId;
    SetCaption("Reseptit");
    GridForm = new TKVL2FRGrid(ClientArea());
    ClientArea()->layout()->addWidget(GridForm);
    Grid = GridForm->DBGrid;
    Data = std::make_unique<TDV1AReseptit>(module, this);
    Data->Open();
    // Dataset only borrows the query that Data owns, so it is valid no longer than Data is.
    Dataset = Data->KVLSelect.get();
    GridForm->KVLSource.SetDataSet(Dataset);
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    const int numberWidth = RecipeNumberColumnWidth(ProductNumberLength);
    GridForm->AddColumn("Ryhmaindex", 1, 40, "Ryhmä");
    GridForm->AddColumn("Tuotenumero", 1, numberWidth, "Tuotenumero");
    GridForm->AddColumn("Tuotenimi", 1, treseptit::kNumberAndNameWidth - numberWidth, "Tuotenimi");

    MenuNayta = MenuForm.Add("&Näytä");
    MenuNReseptinTuotteet = MenuNayta->Add("&Reseptin tuotteet", QKeySequence(Qt::Key_F5));
    MenuNReseptinTuotteet->OnClick = [this](QObject*) { MenuNReseptinTuotteetClick(); };
    TBCustom1->setToolTip("Reseptin tuotteet");
    TBCustom1->setText("Reseptin tuotteet");
    TBCustom1->OnClick = [this](QObject*) { MenuNReseptinTuotteetClick(); };
    ToolBarB3->SetButtonVisible(TBCustom1, true);
    ArrangeToolBars();
}

TReseptitView::~TReseptitView() {
    // The order matters. The editor and the component window go first, while the data module they
    // work with still exists. Data is destroyed with the members right after this body, so the
    // grid, the navigator and Dataset must have let go of its query by then.
    DropEditForm();
    DropComponents();
    GridForm->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
    Dataset = nullptr;
}

void TReseptitView::InitWindowState() {
    WindowId = kWindowId;
    TKVL1Tablelist::InitWindowState();
}

void TReseptitView::Reopen() {
    Data->Requery();
    RefreshMenus();
}

void TReseptitView::DropComponents() {
    // The pointer is cleared before the window is deleted: a close or record message arriving
    // during the deletion then finds no component window and cannot delete it a second time.
    if (TResetuotBase* components = Components.data()) {
        Components = nullptr;
        delete components;
    }
}

void TReseptitView::CancelRecord() {
    // Cancel is called only for an open table that is in some state other than browsing, so this
    // may be called when no edit is pending.
    if (Data->KVLTable->Active() && Data->KVLTable->State() != vcl::dsBrowse) Data->KVLTable->Cancel();
}

void TReseptitView::SearchByNumber() {
    if (ListIsEmpty(Dataset)) return;
    // The prompt starts from SearchText and its answer is read from the same string. A cancelled
    // prompt or an empty answer leaves the current row where it is.
    std::string text = SearchText;
    auto prompt = std::unique_ptr<TKVL4Search>(ui::CreateForm<TKVL4Search>(
        this, uint8_t(1), text, ProductNumberLength, "Anna tuotenumero", "Haetaan tuotenumeroa"));
    if (prompt->ShowModal() == ui::mrOk && !text.empty())
        Data->LocateInSelect("TUOTENUMERO", text, treseptit::kPartialKey);
}

void TReseptitView::MenuNReseptinTuotteetClick() {
    if (ListIsEmpty(Dataset)) return;
    if (Data->ReadSelected(Recipe.get(), treseptit::kReadWithoutLock) != 0) return;
    try {
        // An open component window is reused and only given the new recipe. When creating, filling
        // or showing it fails, the handlers drop it, so no half-prepared window stays and the next
        // call starts with a new one.
        if (!Components) Components = ui::CreateForm<TResetuotBase>(this, DatabaseModule);
        Components->SetRecipe(Recipe.get());
        Components->Show();
    } catch (const vcl::EDatabaseError& error) {
        DropComponents();
        ShowError(treseptit::kDatabaseOpenError, "Reseptin tuotteet\n" + std::string(error.what()));
    } catch (const std::exception& error) {
        DropComponents();
        ShowError(0, treseptit::ErrorClassName(error) + "\n" + error.what());
    }
}

void TReseptitView::OnRecordChanged(ui::TMessage&) {
    // With no component window open the row change costs no read. With one open it follows the
    // row, and it is closed when the list is empty or the row cannot be read, so it never goes on
    // showing the components of another recipe.
    if (!Components) return;
    if (ListIsEmpty(Dataset) || Data->ReadSelected(Recipe.get(), treseptit::kReadWithoutLock) != 0) {
        DropComponents();
        return;
    }
    Components->SetRecipe(Recipe.get());
}

void TReseptitView::OnChildClosed(ui::TMessage& message) {
    if (message.WParam == TResetuotView::kWindowId) DropComponents();
}

void TReseptitView::DeleteText(std::string& text) {
    text = treseptit::kRecipeCaption;
}

int TReseptitView::DeleteRecord() {
    // The row is read again so that Recipe names the recipe under the cursor, whose TuoteID is
    // needed after the delete. The product's recipe mark is cleared only when the delete returned
    // 0.
    if (Data->ReadSelected(Recipe.get(), treseptit::kReadWithoutLock) != 0) return 1;
    const int result = Data->DeleteRecipe(Recipe.get());
    // The components stay: adding the recipe again brings them back.
    if (result == 0) CDAO1Tuotteet::SetRecipeFlag(Recipe->TuoteID, 0);
    return result;
}

void TReseptitView::SetErrorShown(uint8_t flag) {
    // Only clearing is passed on; a flag other than 0 changes nothing here.
    if (flag == 0) Data->ClearErrorFlag();
}

uint8_t TReseptitView::ErrorShown() {
    return Data->ErrorFlag() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// TReseptitBase

TReseptitBase::TReseptitBase(ui::TForm* owner, TKVL1Database* module) : TReseptitView(owner, module) {
    ShowEditing(*this);
    MenuLaske = MenuForm.Add("&Laske");
    MenuLLaskeKaikki = MenuLaske->Add("&Laske kaikkien reseptien omakustannushinnat");
    MenuLSiirra = MenuLaske->Add("&Siirrä omakustannushinta tuotteen keski/ostohinnaksi");
    MenuTN2 = MenuTiedosto->AddSeparator();
    MenuTReserittely = MenuTiedosto->Add("&Resepti erittely");
    MenuLLaskeKaikki->OnClick = [this](QObject*) { MenuLLaskeKaikkiClick(); };
    MenuLSiirra->OnClick = [this](QObject*) { MenuLSiirraClick(); };
    MenuTReserittely->OnClick = [this](QObject*) { MenuTReserittelyClick(); };
}

TReseptitBase::~TReseptitBase() = default;

TReseptitEdit* TReseptitBase::Editor() const {
    // Null both when no editor is open and when the open form is of another type; the callers then
    // leave without touching the data.
    return dynamic_cast<TReseptitEdit*>(EditForm());
}

std::unique_ptr<ui::TForm> TReseptitBase::CreateEditForm(uint8_t addFlag) {
    // Recipe outlives the editor, so it is cleared before adding. Otherwise the row read last
    // would still be in it when OnRecalculate looks there for a recipe.
    if (addFlag == 1) Recipe->Clear();
    return std::unique_ptr<ui::TForm>(ui::CreateForm<TReseptitEdit>(this, addFlag));
}

int TReseptitBase::LoadEditForm() {
    TReseptitEdit* editor = Editor();
    if (editor == nullptr || ListIsEmpty(Dataset)) return 1;
    // The edit of the previous row is cancelled before the next row is read under lock, so moving
    // through the list does not pile up locked rows. If the read fails, the editor is not filled
    // and 1 is returned.
    CancelRecord();
    Recipe->Clear();
    if (Data->ReadSelected(Recipe.get(), treseptit::kReadUnderLock) != 0) return 1;
    editor->ShowRecipe(*Recipe);
    return 0;
}

int TReseptitBase::StoreEditForm() {
    TReseptitEdit* editor = Editor();
    if (editor == nullptr) return 1;
    const bool isNew = editor->AddFlag == 1;
    COB1Reseptit recipe;
    // An existing recipe starts from what was loaded, so values the editor has no field for are
    // kept. The work is done on a local copy: after a failed update Recipe still holds the loaded
    // state.
    if (!isNew) recipe.Assign(Recipe.get());
    editor->StoreRecipe(recipe);
    if (isNew) {
        const int result = Data->AddRecipe(&recipe);
        if (result == 0) CDAO1Tuotteet::SetRecipeFlag(recipe.TuoteID, 1);
        return result;
    }
    const int result = Data->UpdateRecipe(&recipe);
    if (result == 0) Recipe->Assign(&recipe);
    return result;
}

void TReseptitBase::Step(ui::TMessage& message, bool forward) {
    message.Result = 0;
    if (Editor() == nullptr || ListIsEmpty(Dataset)) return;
    // At either end the query stays where it is and the editor keeps its locked row.
    if (forward) {
        Data->KVLSelect->Next();
        // Eof turns true only when Next finds no further row. Arriving on the last of three rows
        // therefore still loads it, and the next request returns here with Result 0.
        if (Data->KVLSelect->Eof()) return;
    } else {
        Data->KVLSelect->Prior();
        if (Data->KVLSelect->Bof()) return;
    }
    message.Result = LoadEditForm();
}

void TReseptitBase::OnNextRequest(ui::TMessage& message) {
    Step(message, true);
}

void TReseptitBase::OnPriorRequest(ui::TMessage& message) {
    Step(message, false);
}

void TReseptitBase::OnRecalculate(ui::TMessage& message) {
    // Failure is set first, so each early return reports it; 0 is set only after the new cost is
    // in the editor's field. The calculation starts from the loaded Recipe, not from what has been
    // typed since.
    message.Result = 1;
    TReseptitEdit* editor = Editor();
    if (editor == nullptr || Recipe->TuoteID == 0) return;
    // Computed on a copy: the own cost is stored only when the editor saves.
    COB1Reseptit recipe(Recipe.get());
    CDAO1Reseptit dao(Data.get());
    if (dao.RecipeCost(&recipe) != 0) return;
    editor->NumOmahinta->SetAsFloat(recipe.Omakustannushinta);
    message.Result = 0;
}

void TReseptitBase::MenuLLaskeKaikkiClick() {
    CDAO1Reseptit dao(Data.get());
    int result = 1;
    WithBusyCursor([&] { result = dao.RecalcAllCosts(); });
    if (result == 0)
        ShowInfo(0, "Omakustannushinnat laskettu");
    else
        ShowError(0, "Virhe hintojen laskennassa");
}

void TReseptitBase::MenuLSiirraClick() {
    CDAO1Reseptit dao(Data.get());
    // The result starts as failure, and an exception sets it back to failure, so both kinds of
    // error end in the same message.
    int result = 1;
    try {
        WithBusyCursor([&] { result = dao.CopyCostsToProducts(); });
    } catch (const std::exception&) {
        result = 1;
    }
    if (result == 0)
        ShowInfo(0, "Keski/ostohinnat päivitetty");
    else
        ShowError(0, "Virhe päivitettäessä hintoja, toiminta keskeytetään");
}

void TReseptitBase::MenuTReserittelyClick() {
    // A user level above 0 gets the rights message, and the export is not started.
    if (CKVL3Istunto::Current().UserLevel() > treseptit::kBreakdownRightsLevel) {
        ShowInfo(treseptit::kNoRights, "");
        return;
    }
    TFR3Reserittely frame(this);
    // Both ways out rewind the table and then enable its controls again. A path without
    // EnableControls would leave the controls bound to the table frozen.
    Data->KVLTable->DisableControls();
    try {
        frame.Export();
    } catch (const std::exception& error) {
        Data->KVLTable->First();
        Data->KVLTable->EnableControls();
        ShowError(0, error.what());
        return;
    }
    Data->KVLTable->First();
    Data->KVLTable->EnableControls();
}

// ---------------------------------------------------------------------------
// TReseptitEdit

TReseptitEdit::TReseptitEdit(ui::TForm* owner, uint8_t addFlag) : TKVL2Editdb(owner, addFlag) {
    PageForm->setTabText(0, "Resepti");
    auto* grid = new QGridLayout(TabSivu1);
    const RecipeProductFields fields = AddRecipeProductFields(TabSivu1, grid, &ControllerForm);
    EditRyhma = fields.Group;
    EditTuotenumero = fields.Number;
    EditTuotenimi = fields.Name;
    SBTuote = fields.ListButton;
    NumOmahinta = new ui::TEntryField(TabSivu1, ui::TEntryDataType::Numeric, &ControllerForm);
    NumOmahinta->SetPictureMask("#########.##");
    grid->addWidget(new ui::TLabel(TabSivu1, "Omakustannushinta"), 3, 0);
    grid->addWidget(NumOmahinta, 3, 1);
    BtnLaske = new ui::TButton(TabSivu1, "Laske");
    grid->addWidget(BtnLaske, 3, 2);
    RGRestoim = new ui::TRadioGroup(TabSivu1, "Reseptin toiminta", {"Poistaa varastosta tuotteet"});
    grid->addWidget(RGRestoim, 4, 0, 1, 3);
    MenuPopupN3 = PopupForm.AddSeparator();
    MenuF5 = PopupForm.Add("&Valitse kenttään", QKeySequence(Qt::Key_F5));
    MenuCtrlF = PopupForm.Add("&Hae tuote", QKeySequence(Qt::CTRL | Qt::Key_F));
    BtnLaske->OnClick = [this](QObject*) { BtnLaskeClick(); };

    Products = std::make_unique<TDB1ATuotteet>(TKVL1Istunto::LookupDatabase(), true);
    // The lookup works on the editor's own fields and on Products through plain pointers, so these
    // must exist before it. Its second argument is 0 for a new recipe and 1 for an existing one.
    Lookup = std::make_unique<CUIP2Tuotehaku>(this, addFlag == 1 ? 0 : 1, EditRyhma, EditTuotenumero,
                                              EditTuotenimi, SBTuote, NumOmahinta, Products.get(), false);
    // The callback is how a chosen product reaches ProductId; typing in the fields does not set it
    // by itself.
    WireRecipeLookup(*this, *Lookup, MenuF5, MenuCtrlF, addFlag == 1,
                     [this] { ProductId = Lookup->Product->TuoteID; });
    PrepareNew();
    FocusFirstField();
}

TReseptitEdit::~TReseptitEdit() {
    // The lookup goes first, while the fields and the product table it points to still exist.
    Lookup.reset();
}

void TReseptitEdit::BtnLaskeClick() {
    // The owner answers in OnRecalculate, which writes the cost straight into NumOmahinta.
    AskOwner(Owner(), ui::kMsgRecalculate);
}

void TReseptitEdit::ClearIf(uint8_t flag) {
    if (flag != 1) return;
    ShowRecipe(COB1Reseptit());
    // Set after ShowRecipe, which has already called SnapshotFields for the blank fields.
    Lookup->SnapshotPending = true;
    ProductId = 0;
}

void TReseptitEdit::ShowRecipe(const COB1Reseptit& recipe) {
    EditRyhma->SetAsString(recipe.Ryhmaindex);
    EditTuotenumero->SetAsString(recipe.Tuotenumero);
    EditTuotenimi->SetAsString(recipe.Tuotenimi);
    NumOmahinta->SetAsFloat(recipe.Omakustannushinta);
    RGRestoim->SetItemIndex(recipe.Restoim);
    LoadedRestoim = recipe.Restoim;
    ProductId = recipe.TuoteID;
    Lookup->SnapshotPending = true;
    Lookup->SnapshotFields();
    // Called after the fields are filled, so that filling them does not count as the user's
    // change. The caption follows last because it is built from the fields.
    ClearModified();
    UpdateCaption();
}

void TReseptitEdit::StoreRecipe(COB1Reseptit& recipe) {
    // The field being typed is committed by moving on.
    SelectNext();
    NumOmahinta->Commit();
    recipe.Ryhmaindex = EditRyhma->AsString();
    recipe.Tuotenumero = EditTuotenumero->AsString();
    recipe.Tuotenimi = EditTuotenimi->AsString();
    recipe.Omakustannushinta = NumOmahinta->AsFloat();
    // With no choice selected the index is -1, which is stored as 0.
    recipe.Restoim = static_cast<int16_t>(std::max(0, RGRestoim->ItemIndex()));
    // The product is stored by the id kept in ProductId, not looked up again from the group and
    // number texts.
    recipe.TuoteID = ProductId;
}

bool TReseptitEdit::IsModified() {
    // The radio group is compared with the index remembered at the last load or ClearModified, so
    // choosing another item and then going back counts as unchanged.
    return EditRyhma->Modified() || EditTuotenumero->Modified() || EditTuotenimi->Modified() ||
           NumOmahinta->Modified() || RGRestoim->ItemIndex() != LoadedRestoim;
}

int TReseptitEdit::IsValid() {
    // Filled group and number fields are not enough: with ProductId still 0 the result is 0. The
    // name and the own cost are not required.
    return !EditRyhma->AsString().empty() && !EditTuotenumero->AsString().empty() && ProductId != 0 ? 1 : 0;
}

void TReseptitEdit::ClearModified() {
    for (ui::TEntryField* field : {EditRyhma, EditTuotenumero, EditTuotenimi, NumOmahinta})
        field->ClearModified();
    LoadedRestoim = RGRestoim->ItemIndex();
}

void TReseptitEdit::FocusFirstField() {
    Lookup->FocusEntryField();
}

void TReseptitEdit::UpdateCaption() {
    std::string caption = "Resepti tuotteelle : ";
    // The group decides alone: while it is empty the number is left out too.
    if (!EditRyhma->AsString().empty()) caption += EditRyhma->AsString() + " " + EditTuotenumero->AsString();
    SetCaption(caption);
}

void TReseptitEdit::OnChildClosed(ui::TMessage& message) {
    // Messages from other child windows are ignored; only the product list's id closes the list.
    if (message.WParam == CUIP2Tuotehaku::kLookupId) Lookup->CloseProductList();
}

void TReseptitEdit::OnLookupAccepted(ui::TMessage& message) {
    if (message.WParam == CUIP2Tuotehaku::kLookupId) Lookup->TakeFromProductList(false);
}
