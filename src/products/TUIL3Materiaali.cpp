/*
 * Two list windows and their editors maintain the material register and the materials linked to
 * one product. The register list edits its own table directly. The product list displays a query
 * but edits the link table, so it finds the query's current link in the table before an edit or a
 * delete and runs the query again afterwards. In the link editor a typed code is resolved to a
 * material when the field is left, or through the register list opened as a picker. Saving then
 * accepts the code only if it matches the material held by the link.
 */
#include "products/TUIL3Materiaali.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Dao.h"
#include "data/DO3Materiaali.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Query.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/Ckvl3printfactory.h"
#include "forms/ListCommands.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "platform/vcl/SysUtils.h"
#include "products/DO3Tuotemate.h"
#include "products/TDB3Materiaali.h"
#include "products/TDV3Tuotemate.h"

namespace tuil3materiaali {

constexpr const char* kMaterialIndex = "UNQ_MATERIAALI";
// Shared by both code fields, the mask and both search dialogs, so a code of full length can be
// typed in each of them.
constexpr int kMaterialCodeLength = 12;
constexpr int kMaterialNameLength = 30;
constexpr int kProductHeaderLength = 50;
constexpr int kUnresolvedCodeError = 0;

// QString converts by Unicode rules, so ä becomes Ä too; a bytewise conversion would miss letters
// that take several bytes in UTF-8.
std::string UpperCode(const std::string& text) {
    return QString::fromStdString(text).toUpper().toStdString();
}

}  // namespace tuil3materiaali

// ---------------------------------------------------------------------------
// TUIL3Materiaali

TUIL3Materiaali::TUIL3Materiaali(ui::TForm* owner) : TKVL3Tablelist(owner) {
    SetCaption("Materiaalit");
    GridForm = new TKVL3Grid(ClientArea());
    ClientArea()->layout()->addWidget(GridForm);
    Grid = GridForm;
    GridForm->KVLSource.SetDataSet(Table()->KVLTable.get());
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    MenuTSahkoinen = MenuTiedosto->Add("Tulosta sä&hköinen");
    QMenu* file = MenuTiedosto->Menu();
    // Takes the new item out of its place in the menu and puts it back just before the separator
    // item MenuTN1.
    file->removeAction(MenuTSahkoinen->Action());
    file->insertAction(MenuTN1->Action(), MenuTSahkoinen->Action());
    MenuTSahkoinen->OnClick = [this](QObject* sender) { MenuTSahkoinenClick(sender); };
    TBApua->OnClick = [](QObject*) {};
    DefineGridColumns();
}

TUIL3Materiaali::~TUIL3Materiaali() {
    // The editor works on the record object of this list's data access object, so it has to go
    // while that object still exists.
    DropEditForm();
    GridForm->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
}

void TUIL3Materiaali::InitWindowState() {
    WindowId = Ckvl3formfactory::kMateriaaliLookup;
    TKVL3Tablelist::InitWindowState();
}

std::unique_ptr<CKVL3Business> TUIL3Materiaali::CreateBusiness() {
    return std::make_unique<CBUS3Materiaali>(new TDV3Materiaali(SessionDatabase(), 1));
}

std::unique_ptr<ui::TForm> TUIL3Materiaali::CreateEditForm(uint8_t addFlag) {
    // The editor gets the list's own record object, not a separate one: what ControlsToObject
    // writes there is what the list stores.
    return std::unique_ptr<ui::TForm>(
        ui::CreateForm<TUIE3Materiaali>(this, Business()->Dao()->Obj(), addFlag));
}

void TUIL3Materiaali::DefineGridColumns() {
    if (ColumnsAdded == 1) return;
    AddGridColumn("MATERIAALITUNNUS", 1, 100, "Tunnus");
    AddGridColumn("MATERIAALITEXT", 1, 240, "Materiaali");
}

void TUIL3Materiaali::GotoCode(const std::string& text) {
    // Codes are saved in upper case, so the key is converted first: "ab1" is looked up as "AB1".
    Business()->Dao()->GotoNearestKey(tuil3materiaali::UpperCode(text));
}

void TUIL3Materiaali::SearchByNumber() {
    std::string text = SearchText;
    std::unique_ptr<TKVL4Search> dialog(ui::CreateForm<TKVL4Search>(
        this, uint8_t(1), text, tuil3materiaali::kMaterialCodeLength, "Anna tunnus", "Haetaan materiaalia"));
    // Cancelling or leaving the text empty keeps the current row.
    if (dialog->ShowModal() != ui::mrOk || text.empty()) return;
    GotoCode(text);
}

void TUIL3Materiaali::MenuTSahkoinenClick(QObject* sender) {
    ExportReportToExcel(this, MenuTSahkoinen, *GridForm->DBGrid, *Table()->KVLTable, Caption(), 0, 0, 0, 0, 0,
                        0, "", WorkDir + "\\Materiaalit.xls", false);
    (void)sender;
}

TUIL3Materiaali* CreateMateriaaliLookup(ui::TForm* owner, const std::string& text) {
    // The text is captured by value, so the positioning step does not depend on the caller's
    // string. An empty text leaves the list where it opens.
    return Ckvl3formfactory::CreateTableListLookup<TUIL3Materiaali>(
        owner, Ckvl3formfactory::kMateriaaliLookup, tuil3materiaali::kMaterialIndex,
        [text](TUIL3Materiaali& list) {
            if (!text.empty()) list.GotoCode(text);
        });
}

// ---------------------------------------------------------------------------
// TUIE3Materiaali

TUIE3Materiaali::TUIE3Materiaali(ui::TForm* owner, DA3QuorvObj* object, uint8_t addFlag)
    : TKVL3Editdb(owner, object, addFlag) {
    PageForm->setTabText(0, "Materiaali");
    auto* layout = new QFormLayout(TabSivu1);
    EditTunnus = new ui::TEntryField(TabSivu1, ui::TEntryDataType::String, &ControllerForm);
    // One "!" for each of the 12 positions turns typed letters into upper case. Only typing passes
    // through the mask, which is why ControlsToObject converts once more.
    EditTunnus->SetPictureMask(std::string(tuil3materiaali::kMaterialCodeLength, '!'));
    EditTunnus->SetMaxLength(tuil3materiaali::kMaterialCodeLength);
    EditText = new ui::TEntryField(TabSivu1, ui::TEntryDataType::String, &ControllerForm);
    EditText->SetMaxLength(tuil3materiaali::kMaterialNameLength);
    layout->addRow("Tunnus", EditTunnus);
    layout->addRow("Materiaali", EditText);
    QObject::connect(EditTunnus, &QLineEdit::editingFinished, this, [this] { UpdateCaption(); });
    BtnApua->OnClick = [](QObject*) {};
    ClearIf(1);
    FocusFirstField();
}

TUIE3Materiaali::~TUIE3Materiaali() {
    // The field is a child widget and outlives this destructor body. Without the disconnect, an
    // editingFinished during teardown could call UpdateCaption on a half-destroyed editor.
    QObject::disconnect(EditTunnus, nullptr, this, nullptr);
}

bool TUIE3Materiaali::IsModified() {
    return EditTunnus->Modified() || EditText->Modified();
}

int TUIE3Materiaali::IsValid() {
    // Only the code is required; a material may be saved without a name.
    return EditTunnus->AsString().empty() ? 0 : 1;
}

void TUIE3Materiaali::ClearModified() {
    EditTunnus->ClearModified();
    EditText->ClearModified();
}

void TUIE3Materiaali::FocusFirstField() {
    EditTunnus->setFocus();
}

void TUIE3Materiaali::UpdateCaption() {
    std::string caption = "Materiaali : ";
    // Code "AB1" with the name "Teräs" gives "Materiaali : AB1 - Teräs"; without a code only the
    // prefix stays.
    if (!EditTunnus->AsString().empty()) caption += EditTunnus->AsString() + " - " + EditText->AsString();
    SetCaption(caption);
}

void TUIE3Materiaali::ObjectToControls() {
    auto* material = dynamic_cast<DO3Materiaali*>(RecordObject);
    if (!material) return;
    EditTunnus->SetAsString(material->MATERIAALITUNNUS);
    EditText->SetAsString(material->MATERIAALITEXT);
}

void TUIE3Materiaali::ControlsToObject() {
    auto* material = dynamic_cast<DO3Materiaali*>(RecordObject);
    if (!material) return;
    // Moving the focus makes the field being typed in finish its editing before the values are
    // read.
    focusNextChild();
    // A code set by the program bypasses the field's picture: it is upper-cased here too.
    material->MATERIAALITUNNUS = tuil3materiaali::UpperCode(EditTunnus->AsString());
    material->MATERIAALITEXT = EditText->AsString();
}

// ---------------------------------------------------------------------------
// TUIL3Tuotemate

TUIL3Tuotemate::TUIL3Tuotemate(ui::TForm* owner)
    : TKVL3Tablelist(owner), Product(std::make_unique<COB1Tuotteet>()) {
    SetCaption("Tuotteen materiaalit");
    auto* header = new QWidget(ClientArea());
    header->setObjectName("PanelOtsikko");
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(4, 2, 4, 2);
    LabelTuote = new ui::TLabel(header, "Tuote");
    ViewTuote = new ui::TEntryField(header, ui::TEntryDataType::String);
    ViewTuote->SetMaxLength(tuil3materiaali::kProductHeaderLength);
    ViewTuote->setReadOnly(true);
    headerRow->addWidget(LabelTuote);
    headerRow->addWidget(ViewTuote, 1);
    ClientArea()->layout()->addWidget(header);
    GridForm = new TKVL3Grid(ClientArea());
    ClientArea()->layout()->addWidget(GridForm);
    Grid = GridForm;
    // The grid and the navigator follow the query, not the link table, so a change in the table
    // becomes visible only after Requery.
    GridForm->KVLSource.SetDataSet(View()->TuotemateQuery->KVLQuery.get());
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    TBApua->OnClick = [](QObject*) {};
    DefineGridColumns();
}

TUIL3Tuotemate::~TUIL3Tuotemate() {
    // An open editor holds pointers to both the link record and Product. Product is a member of
    // this window, so the editor must be dropped before the members are destroyed.
    DropEditForm();
    GridForm->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
}

void TUIL3Tuotemate::InitWindowState() {
    WindowId = kLookupId;
    TKVL3Tablelist::InitWindowState();
}

TDV3Tuotemate* TUIL3Tuotemate::View() {
    // The cast holds because CreateBusiness builds this window's business object on a
    // TDV3Tuotemate.
    return static_cast<TDV3Tuotemate*>(Table());
}

vcl::TDataSet* TUIL3Tuotemate::DataSet() {
    return View()->TuotemateQuery->KVLQuery.get();
}

void TUIL3Tuotemate::CancelRecord() {
    TKVL3Table* links = Table();
    // DataSet() returns the query, so an unfinished insert or edit has to be cancelled on the link
    // table itself. A closed table, or one that is only browsing, is left alone.
    if (links->KVLTable->Active() && links->KVLTable->State() != vcl::dsBrowse) links->KVLTable->Cancel();
}

std::unique_ptr<CKVL3Business> TUIL3Tuotemate::CreateBusiness() {
    return std::make_unique<CBUS3Tuotemate>(new TDV3Tuotemate(SessionDatabase(), 1));
}

std::unique_ptr<ui::TForm> TUIL3Tuotemate::CreateEditForm(uint8_t addFlag) {
    return std::unique_ptr<ui::TForm>(
        ui::CreateForm<TUIE3Tuotemate>(this, addFlag, Business()->Dao()->Obj(), Product.get()));
}

void TUIL3Tuotemate::DefineGridColumns() {
    if (ColumnsAdded == 1) return;
    AddGridColumn("MATERIAALITUNNUS", 1, 100, "Tunnus");
    AddGridColumn("MATERIAALITEXT", 1, 240, "Materiaali");
}

// Switches the window to another product. Product is filled first because Requery and the table
// filter both read its TuoteID. Query and link table must end up on the same product: a row shown
// by the query is later looked up by id in the filtered table. The window keeps its own product
// object, so the pointer given to the editor stays valid when the caller moves to another product.
void TUIL3Tuotemate::SetProduct(const COB1Tuotteet* product) {
    if (!product) return;
    Product->Assign(product);
    ViewTuote->SetAsString(Product->Tuotenumero + " " + Product->Tuotenimi);
    Table()->ClearFilter();
    Requery();
    static_cast<CDAO3Tuotemate*>(Business()->Dao())->FilterByTuote(Product->TuoteID);
    RefreshMenus();
}

void TUIL3Tuotemate::Requery() {
    View()->OpenForProduct(Product->TuoteID);
}

bool TUIL3Tuotemate::FindCurrentLink() {
    vcl::TDataSet* query = DataSet();
    // An empty query has no current TUOTEMATEID to read.
    if (ListIsEmpty(query)) return false;
    return Table()->FindById(query->FieldByName("TUOTEMATEID")->AsInteger());
}

int TUIL3Tuotemate::LoadEditForm() {
    // The pending record is cancelled before FindCurrentLink moves the table to another row. A
    // result of 1 means there was no link to load, and the base class is then not called.
    CancelRecord();
    if (!FindCurrentLink()) return 1;
    return TKVL3Tablelist::LoadEditForm();
}

int TUIL3Tuotemate::StoreEditForm() {
    const int result = TKVL3Tablelist::StoreEditForm();
    // Only a successful store (0) reruns the query; after a failure the grid keeps its rows and
    // position.
    if (result == 0) Requery();
    return result;
}

void TUIL3Tuotemate::Delete() {
    // Set beforehand so that a delete without a current link counts as failed.
    LastDeleteResult = 1;
    if (FindCurrentLink()) {
        TKVL3Tablelist::Delete();
        // Rerun whatever the base delete resulted in, so the grid shows what the table really
        // holds.
        Requery();
    }
    RefreshMenus();
}

void TUIL3Tuotemate::SearchByNumber() {
    vcl::TDataSet* query = DataSet();
    if (ListIsEmpty(query)) return;
    std::string text = SearchText;
    std::unique_ptr<TKVL4Search> dialog(
        ui::CreateForm<TKVL4Search>(this, uint8_t(1), text, tuil3materiaali::kMaterialCodeLength,
                                    "Anna materiaali", "Haetaan materiaalia"));
    if (dialog->ShowModal() != ui::mrOk || text.empty()) return;
    // Unlike GotoCode, this looks for a code that begins with the text in either case: "ab" finds
    // "AB12", but not the next code after it.
    query->Locate("MATERIAALITUNNUS", vcl::Variant(text),
                  vcl::TLocateOptions{vcl::loCaseInsensitive, vcl::loPartialKey});
}

// ---------------------------------------------------------------------------
// TUIE3Tuotemate

TUIE3Tuotemate::TUIE3Tuotemate(ui::TForm* owner, uint8_t addFlag, DA3QuorvObj* link,
                               const COB1Tuotteet* product)
    : TKVL3Editdb(owner, link, addFlag), Product(product) {
    PageForm->setTabText(0, "Materiaali");
    auto* grid = new QGridLayout(TabSivu1);
    EditMateriaalitunnus = new ui::TEntryField(TabSivu1, ui::TEntryDataType::String, &ControllerForm);
    EditMateriaalitunnus->SetMaxLength(tuil3materiaali::kMaterialCodeLength);
    SBMateriaali = new ui::TButton(TabSivu1, "...");
    ViewMateriaalitext = new ui::TEntryField(TabSivu1, ui::TEntryDataType::String, &ControllerForm);
    ViewMateriaalitext->SetMaxLength(tuil3materiaali::kMaterialNameLength);
    // The name is display only; it comes from the linked material and is never read back into the
    // record.
    ViewMateriaalitext->setEnabled(false);
    grid->addWidget(new ui::TLabel(TabSivu1, "Materiaalitunnus"), 0, 0);
    grid->addWidget(EditMateriaalitunnus, 0, 1);
    grid->addWidget(SBMateriaali, 0, 2);
    grid->addWidget(new ui::TLabel(TabSivu1, "Materiaalinimi"), 1, 0);
    grid->addWidget(ViewMateriaalitext, 1, 1);
    MenuPopupN3 = PopupForm.AddSeparator();
    MenuF5 = PopupForm.Add("&Valitse kenttään", QKeySequence(Qt::Key_F5));
    MenuF5->OnClick = [this](QObject*) { SBMateriaaliClick(); };
    SBMateriaali->OnClick = [this](QObject*) { SBMateriaaliClick(); };
    BtnApua->OnClick = [](QObject*) {};
    // The filter is how this form learns that the code field is entered or left; without it typed
    // codes would not be looked up.
    EditMateriaalitunnus->installEventFilter(this);
    ClearIf(1);
    FocusFirstField();
}

TUIE3Tuotemate::~TUIE3Tuotemate() {
    // As the field outlives this body, a focus change during teardown must no longer reach the
    // exit handler.
    EditMateriaalitunnus->removeEventFilter(this);
    // The picker was created with this editor as its owner and is released while the editor is
    // still whole.
    materialLookup_.Free();
}

TUIL3Materiaali* TUIE3Tuotemate::MaterialLookup() const {
    return dynamic_cast<TUIL3Materiaali*>(materialLookup_.List());
}

DO3Tuotemate* TUIE3Tuotemate::Link() const {
    return dynamic_cast<DO3Tuotemate*>(RecordObject);
}

bool TUIE3Tuotemate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditMateriaalitunnus) {
        if (event->type() == QEvent::FocusIn) EditMateriaalitunnusEnter();
        if (event->type() == QEvent::FocusOut) EditMateriaalitunnusExit();
    }
    // The focus events are only observed; passing them on lets the field handle them as usual.
    return TKVL3Editdb::eventFilter(watched, event);
}

// Shows the material held by the link, which decides what both fields contain. A missing material,
// or one with RecordId 0, empties them, so an unresolved typed code disappears here. EnteredCode
// is set to the shown code, so leaving the field afterwards does not count as a change.
void TUIE3Tuotemate::ShowLink() {
    DO3Tuotemate* link = Link();
    const DO3Materiaali* material = link ? link->Materiaali.get() : nullptr;
    if (material && material->RecordId != 0) {
        EditMateriaalitunnus->SetAsString(material->MATERIAALITUNNUS);
        ViewMateriaalitext->SetAsString(material->MATERIAALITEXT);
    } else {
        EditMateriaalitunnus->SetAsString("");
        ViewMateriaalitext->SetAsString("");
    }
    EnteredCode = EditMateriaalitunnus->AsString();
}

void TUIE3Tuotemate::EditMateriaalitunnusEnter() {
    EnteredCode = EditMateriaalitunnus->AsString();
}

// Resolves the typed code when the field is left. With "AB1" on entry and "AB2" on exit, the
// material AB2 is read and replaces the one in the link. If there is none, the picker opens near
// "AB2" and the link keeps AB1 until something is picked. An emptied field clears the link's
// material, and an unchanged code does nothing.
void TUIE3Tuotemate::EditMateriaalitunnusExit() {
    UpdateCaption();
    const std::string code = EditMateriaalitunnus->AsString();
    if (code == EnteredCode || !Link()) return;
    if (code.empty()) {
        Link()->Materiaali->Clear();
        ShowLink();
        return;
    }
    if (auto material = CDAO3Materiaali::ReadByTunnus(code, false)) {
        // The record is handed over with release(), so this method no longer owns it. ShowLink
        // then writes the code as stored into the field, which the exact comparison in
        // ControlsToObject relies on.
        DO3Materiaali::AssignFrom(Link()->Materiaali, material.release(), 1);
        ShowLink();
        return;
    }
    // Remembered so that leaving the field again with the same text does not repeat the search.
    EnteredCode = code;
    SBMateriaaliClick();
}

void TUIE3Tuotemate::SBMateriaaliClick() {
    // One picker at a time: an open one is brought up again where it stands, and the typed code
    // positions only a new one. If the picker could not be opened, List() stays null and nothing
    // is shown.
    if (!materialLookup_.List())
        materialLookup_.Hold(CreateMateriaaliLookup(this, EditMateriaalitunnus->AsString()),
                             Ckvl3formfactory::kMateriaaliLookup);
    if (ui::TForm* list = materialLookup_.List()) list->Show();
}

void TUIE3Tuotemate::OnLookupAccepted(ui::TMessage& message) {
    // The message may concern another form; only an accepted material picker gets past the checks
    // below.
    ui::TForm* accepted = materialLookup_.Accepted(message);
    auto* list = dynamic_cast<TUIL3Materiaali*>(accepted);
    if (!list) return;
    auto* dao = dynamic_cast<CDAO3Materiaali*>(list->Business()->Dao());
    if (auto material = dao ? dao->ReadCurrent() : nullptr; material && Link())
        DO3Materiaali::AssignFrom(Link()->Materiaali, material.release(), 1);
    // Taking the focus stores the old text in EnteredCode; ShowLink then replaces both text and
    // EnteredCode. If no record could be read, the link's previous material comes back instead.
    EditMateriaalitunnus->setFocus();
    ShowLink();
    // Freed last, because the list and its data access object are used above.
    materialLookup_.Free();
}

void TUIE3Tuotemate::OnChildClosed(ui::TMessage& message) {
    materialLookup_.Closed(message);
}

bool TUIE3Tuotemate::IsModified() {
    return EditMateriaalitunnus->Modified();
}

int TUIE3Tuotemate::IsValid() {
    // Tests only that a code is present; whether it belongs to a material is decided in
    // ControlsToObject.
    return EditMateriaalitunnus->AsString().empty() ? 0 : 1;
}

void TUIE3Tuotemate::ClearModified() {
    EditMateriaalitunnus->ClearModified();
}

void TUIE3Tuotemate::FocusFirstField() {
    EditMateriaalitunnus->setFocus();
}

void TUIE3Tuotemate::UpdateCaption() {
    std::string caption = "Materiaali tuotteelle : ";
    // The caption names the product, so it stays the same whichever material is typed.
    if (Product) caption += Product->Tuotenumero + " " + Product->Tuotenimi;
    SetCaption(caption);
}

void TUIE3Tuotemate::ObjectToControls() {
    ShowLink();
}

void TUIE3Tuotemate::ControlsToObject() {
    DO3Tuotemate* link = Link();
    if (!link) return;
    // If the code field has the focus, this makes it lose it, and EditMateriaalitunnusExit
    // resolves the code before it is compared below.
    focusNextChild();
    // A typed code that no material was found for would save the old material.
    const std::string code = EditMateriaalitunnus->AsString();
    const DO3Materiaali* material = link->Materiaali.get();
    // With AB1 in the link and "AB9" left in the field, the codes differ and the save is refused.
    // The exception leaves before the product is set on the link.
    if (!material || material->RecordId == 0 || material->MATERIAALITUNNUS != code) {
        ShowError(tuil3materiaali::kUnresolvedCodeError, "Materiaalia " + code + " ei löydy");
        throw vcl::Exception("Materiaalia " + code + " ei löydy");
    }
    if (!link->Tuote) link->Tuote = std::make_unique<COB1Tuotteet>();
    // A new link (TuoteID 0) gets the window's product; an existing link keeps the product it has.
    if (link->Tuote->TuoteID == 0 && Product) link->Tuote->TuoteID = Product->TuoteID;
}
