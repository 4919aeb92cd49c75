/*
 * Builds the customer-group and supplier-group windows from one list class and one editor class,
 * with a PartyGroupKind supplying the captions, window id and party type. The list picks its table
 * view and its edit window by that party type, and hands the editor its own data object. The
 * editor copies the record into two fields and back, stamping the party type on the way. The two
 * lookup creators at the end open the same lists as pickers and place them with GotoCode.
 */
#include "parties/PartyGroupWindows.h"

#include <QFormLayout>
#include <QLayout>

#include "data/CKVL3Dao.h"
#include "data/DO3Sidos.h"
#include "data/DO3Sidoslaji.h"
#include "data/TDV3Asiaryhm.h"
#include "data/TDV3Toimryhm.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "parties/CBUS3Sidoslaji.h"
#include "platform/vcl/SysUtils.h"

namespace {

constexpr const char* kPartyGroupIndex = "UNQ_SIDOSLAJI";
constexpr int kPartyGroupCodeLength = 3;

}  // namespace

// The windows keep a reference to their kind, not a copy, so both kinds must live as long as the
// program's windows; namespace-scope constants do.
const PartyGroupKind kAsiaryhmKind{kSidostyyppiAsiakas,     Ckvl3formfactory::kAsiaryhmLookup,
                                   "Asiakasryhmät",         "&Hae asiakasryhmä",
                                   "Haetaan asiakasryhmää", "Asiakasryhmä",
                                   "Asiakasryhma",          "Asiakasryhmä : "};
const PartyGroupKind kToimryhmKind{kSidostyyppiToimittaja,     Ckvl3formfactory::kToimryhmLookup,
                                   "Toimittajaryhmät",         "&Hae toimittajaryhmä",
                                   "Haetaan toimittajaryhmää", "Toimittajaryhmä",
                                   "Toimittajaryhmä",          "Toimittajaryhmä : "};

PartyGroupList::PartyGroupList(ui::TForm* owner, const PartyGroupKind& kind)
    : TKVL3Tablelist(owner), kind_(kind) {
    SetCaption(kind_.ListCaption);
    GridForm = new TKVL3Grid(ClientArea());
    ClientArea()->layout()->addWidget(GridForm);
    Grid = GridForm;
    // The grid and the navigator share this one source, so a move made with the navigator's
    // buttons shows in the grid.
    GridForm->KVLSource.SetDataSet(Table()->KVLTable.get());
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    MenuHRyhma = MenuHae->Add(kind_.SearchMenuCaption);
    MenuHRyhma->OnClick = [this](QObject*) {
        // Emptied so that the prompt opens blank from the menu; otherwise SearchByNumber starts it
        // with the text kept from typing.
        SearchText.clear();
        SearchByNumber();
    };
    DefineGridColumns();
}

PartyGroupList::~PartyGroupList() {
    // The edit window works on the object of this list's Dao, so it goes first, while that object
    // still exists. The sources are then detached before the base class is torn down.
    DropEditForm();
    GridForm->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
}

void PartyGroupList::InitWindowState() {
    // Set before the base call, so that the base initialises the state under this kind's window id
    // and not another one.
    WindowId = kind_.WindowId;
    TKVL3Tablelist::InitWindowState();
}

std::unique_ptr<CKVL3Business> PartyGroupList::CreateBusiness() {
    std::unique_ptr<TKVL3Table> view;
    if (kind_.Sidostyyppi == kSidostyyppiAsiakas)
        view = std::make_unique<TDV3Asiaryhm>(SessionDatabase(), 1);
    else
        view = std::make_unique<TDV3Toimryhm>(SessionDatabase(), 1);
    // After release the unique_ptr no longer deletes the view; the business object takes it over.
    return std::make_unique<CBUS3Sidoslaji>(view.release());
}

std::unique_ptr<ui::TForm> PartyGroupList::CreateEditForm(uint8_t addFlag) {
    // The list's own object is passed, not a copy, so what ControlsToObject writes lands directly
    // in the Dao's record.
    DA3QuorvObj* group = Business()->Dao()->Obj();
    if (kind_.Sidostyyppi == kSidostyyppiAsiakas)
        return std::unique_ptr<ui::TForm>(ui::CreateForm<TUIE3Asiaryhm>(this, group, addFlag));
    return std::unique_ptr<ui::TForm>(ui::CreateForm<TUIE3Toimryhm>(this, group, addFlag));
}

void PartyGroupList::DefineGridColumns() {
    // The constructor already calls this, and a repeated call must not add the two columns a
    // second time.
    if (ColumnsAdded == 1) return;
    AddGridColumn("SIDOSLAJITUNNUS", 0, 70, "Tunnus");
    AddGridColumn("SIDOSLAJINIMI", 1, 256, kind_.GroupColumnTitle);
}

void PartyGroupList::GotoCode(int16_t code) {
    Business()->Dao()->GotoNearestKeyInt(code);
}

void PartyGroupList::SearchByNumber() {
    // The dialog works on a local copy, so SearchText stays as it was. With "12" entered, the list
    // goes to group 12, or to the nearest one when 12 does not exist.
    std::string text = SearchText;
    std::unique_ptr<TKVL4Search> dialog(ui::CreateForm<TKVL4Search>(
        this, uint8_t(1), text, kPartyGroupCodeLength, "Anna ryhmätunnus", kind_.SearchCaption));
    if (dialog->ShowModal() != ui::mrOk || text.empty()) return;
    // A text that is no whole number is refused by the conversion; the list stays.
    GotoCode(int16_t(vcl::StrToInt(text)));
}

// ---------------------------------------------------------------------------

PartyGroupEditor::PartyGroupEditor(ui::TForm* owner, DA3QuorvObj* object, uint8_t addFlag,
                                   const PartyGroupKind& kind)
    : TKVL3Editdb(owner, object, addFlag), kind_(kind) {
    PageForm->setTabText(0, QString::fromStdString(kind_.EditPageCaption));
    auto* layout = new QFormLayout(TabSivu1);
    NumTunnus = new ui::TEntryField(TabSivu1, ui::TEntryDataType::Numeric, &ControllerForm);
    NumTunnus->SetPictureMask("iii");
    EditNimi = new ui::TEntryField(TabSivu1, ui::TEntryDataType::String, &ControllerForm);
    EditNimi->SetMaxLength(30);
    layout->addRow("Ryhmätunnus", NumTunnus);
    layout->addRow("Ryhmänimi", EditNimi);
    // Emitted by Qt when Enter is pressed or the field loses the focus, so the caption follows the
    // name once it is finished, not at each keystroke.
    QObject::connect(EditNimi, &QLineEdit::editingFinished, this, [this] { UpdateCaption(); });
    ClearIf(1);
    FocusFirstField();
    FitFormToControls(*BtnApua, *BtnEdel, 30, 50);
}

PartyGroupEditor::~PartyGroupEditor() {
    // Closing the window leaves the name field once more; no caption is made then.
    QObject::disconnect(EditNimi, nullptr, this, nullptr);
}

bool PartyGroupEditor::IsModified() {
    return NumTunnus->Modified() || EditNimi->Modified();
}

int PartyGroupEditor::IsValid() {
    // Both the code and the name are required: one empty field is enough to give 0.
    return NumTunnus->AsString().empty() || EditNimi->AsString().empty() ? 0 : 1;
}

void PartyGroupEditor::ClearModified() {
    NumTunnus->ClearModified();
    EditNimi->ClearModified();
}

void PartyGroupEditor::FocusFirstField() {
    NumTunnus->setFocus();
}

void PartyGroupEditor::UpdateCaption() {
    std::string caption = kind_.EditCaption;
    if (!EditNimi->AsString().empty()) caption += EditNimi->AsString();
    SetCaption(caption);
}

void PartyGroupEditor::ObjectToControls() {
    auto* group = dynamic_cast<DO3Sidoslaji*>(RecordObject);
    // A record of another type, or none, leaves the controls untouched.
    if (!group) return;
    // Code 0 is shown as an empty field, so a new group fails IsValid until a number is typed; 25
    // is shown as "25".
    NumTunnus->SetAsString(group->SIDOSLAJITUNNUS == 0 ? "" : std::to_string(group->SIDOSLAJITUNNUS));
    EditNimi->SetAsString(group->SIDOSLAJINIMI);
}

void PartyGroupEditor::ControlsToObject() {
    auto* group = dynamic_cast<DO3Sidoslaji*>(RecordObject);
    if (!group) return;
    // Moving the focus ends the edit in progress, so the field's leave handling has run before the
    // values are read below.
    focusNextChild();
    group->SIDOSLAJITUNNUS = int16_t(NumTunnus->AsInteger());
    group->SIDOSLAJINIMI = EditNimi->AsString();
    // The party type comes from the window's kind and not from a control, which is what keeps a
    // saved group in its own list.
    group->SIDOSTYYPPI = kind_.Sidostyyppi;
}

// ---------------------------------------------------------------------------

namespace {

template <class List>
List* CreatePartyGroupLookup(ui::TForm* owner, int32_t lookupId, int16_t code) {
    return Ckvl3formfactory::CreateTableListLookup<List>(owner, lookupId, kPartyGroupIndex,
                                                         [code](List& list) {
                                                             // Passing 0 leaves the list unmoved; another code
                                                             // goes through the list's own GotoCode, as a search
                                                             // by number does.
                                                             if (code != 0) list.GotoCode(code);
                                                         });
}

}  // namespace

TUIL3Asiaryhm* CreateAsiaryhmLookup(ui::TForm* owner, int16_t code) {
    return CreatePartyGroupLookup<TUIL3Asiaryhm>(owner, Ckvl3formfactory::kAsiaryhmLookup, code);
}

TUIL3Toimryhm* CreateToimryhmLookup(ui::TForm* owner, int16_t code) {
    return CreatePartyGroupLookup<TUIL3Toimryhm>(owner, Ckvl3formfactory::kToimryhmLookup, code);
}
