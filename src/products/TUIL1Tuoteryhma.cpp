/*
 * Implements a list window for picking a product group and an edit window for the fields of one
 * group. The edit window moves data between its controls and a group object through ShowGroup and
 * ReadGroup, and leaves storing to its caller. Its account and VAT code buttons open lookup lists
 * that stay open beside it; a choice comes back later as a message to OnLookupAccepted. Edits are
 * detected from the entry fields' modified marks plus a remembered stock kind, since the radio
 * group is compared by index.
 */
#include "products/TUIL1Tuoteryhma.h"

#include <QApplication>
#include <QGridLayout>
#include <QLayout>

#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Alvkoodi.h"
#include "data/DO3Kptili.h"
#include "data/TO4Alvkoodi.h"
#include "forms/TKVL2FRGrid.h"
#include "forms/TKVL4Search.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TKVL1Istunto.h"
#include "products/ProductKeys.h"
#include "settings/TUIL4Alvkoodi.h"
#include "settings/TUIL4Kptili.h"

namespace tuil1tuoteryhma {

// The code size limits both the edit field and the search prompt, so the two accept codes of the
// same length.
constexpr int kGroupCodeSize = 4;
constexpr int kGroupNameSize = 24;

// Fills columns 0 and 1 of the row. Column 2 stays free for a lookup button, which the constructor
// must place on the same row number as its field.
ui::TEntryField* AddGroupField(QWidget* parent, QGridLayout* grid, int row, const std::string& label,
                               ui::TEntryDataType type, int maxLength, const std::string& mask,
                               const ui::TEntryController* controller) {
    auto* field = new ui::TEntryField(parent, type, controller);
    field->SetMaxLength(maxLength);
    field->SetPictureMask(mask);
    grid->addWidget(new ui::TLabel(parent, label), row, 0);
    grid->addWidget(field, row, 1);
    return field;
}

}  // namespace tuil1tuoteryhma

TUIL1Tuoteryhma::TUIL1Tuoteryhma(ui::TForm* owner, TKVL1Database* module) : TKVL2Tablelist(owner, module) {
    WindowId = kWindowId;
    SetCaption("Tuoteryhmät");
    GridForm = new TKVL2FRGrid(ClientArea());
    Grid = GridForm;
    ClientArea()->layout()->addWidget(GridForm);
    GridForm->KVLSource.SetDataSet(Table()->KVLTable);
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    GridForm->AddColumn("Ryhma", 1, 60, "Tuoteryhmä");
    GridForm->AddColumn("Ryhmanimi", 1, 273, "Tuoteryhmänimi");
}

TUIL1Tuoteryhma::~TUIL1Tuoteryhma() = default;

void TUIL1Tuoteryhma::InitWindowState() {
    WindowId = kWindowId;
    TKVL2Tablelist::InitWindowState();
}

std::unique_ptr<CKVL1Dao> TUIL1Tuoteryhma::CreateDao() {
    return std::make_unique<CDAO1Tuoteryhma>();
}

// The caller owns the returned object, which is a separate copy to keep or change. The cast relies
// on CreateDao making a CDAO1Tuoteryhma; change the two together.
std::unique_ptr<COB1Tuoteryhma> TUIL1Tuoteryhma::GetSelectedGroup() {
    if (ListIsEmpty(DataSet())) return nullptr;
    return std::unique_ptr<COB1Tuoteryhma>(static_cast<CDAO1Tuoteryhma*>(Dao())->ReadNew());
}

void TUIL1Tuoteryhma::SearchByNumber() {
    // The prompt works on a copy, so SearchText itself keeps its value. Cancelling or leaving the
    // text empty does not move the list.
    std::string text = SearchText;
    auto prompt = std::unique_ptr<TKVL4Search>(ui::CreateForm<TKVL4Search>(
        this, uint8_t(1), text, tuil1tuoteryhma::kGroupCodeSize, "Anna tuoteryhma", "Haetaan tuoteryhmä"));
    if (prompt->ShowModal() == ui::mrOk && !text.empty()) Dao()->FindNearest(text);
}

// Makes the window on the chosen database, then opens the list and puts it in lookup mode, in that
// order.
TUIL1Tuoteryhma* CreateTuoteryhmaLookup(ui::TForm* owner, TKVL1Database* module) {
    TKVL1Database* database = module != nullptr ? module : TKVL1Istunto::LookupDatabase();
    return Ckvl3formfactory::MakeLookup<TUIL1Tuoteryhma>(
        [&] { return std::unique_ptr<TUIL1Tuoteryhma>(ui::CreateForm<TUIL1Tuoteryhma>(owner, database)); },
        [](TUIL1Tuoteryhma& list) {
            list.OpenList();
            list.SetLookupMode(Ckvl3formfactory::kTuoteryhmaLookup);
        });
}

TEPxVarryhma::TEPxVarryhma(ui::TForm* owner, uint8_t addFlag)
    : TKVLEditdb(owner, ::EnterAsTab ? 1 : 0, addFlag) {
    using tuil1tuoteryhma::AddGroupField;
    PageForm->setTabText(0, "Varastoryhmä");
    auto* grid = new QGridLayout(TabSivu1);
    EditRyhma = AddGroupField(TabSivu1, grid, 0, "Ryhmä", ui::TEntryDataType::String,
                              tuil1tuoteryhma::kGroupCodeSize, "X", &ControllerForm);
    EditRyhmanimi = AddGroupField(TabSivu1, grid, 1, "Ryhmänimi", ui::TEntryDataType::String,
                                  tuil1tuoteryhma::kGroupNameSize, "X", &ControllerForm);
    NumMyyntitili = AddGroupField(TabSivu1, grid, 2, "Myyntitili", ui::TEntryDataType::Numeric, 5, "#####",
                                  &ControllerForm);
    SBMyyntitili = new ui::TButton(TabSivu1, "...");
    grid->addWidget(SBMyyntitili, 2, 2);
    NumOstotili = AddGroupField(TabSivu1, grid, 3, "Ostotili", ui::TEntryDataType::Numeric, 5, "#####",
                                &ControllerForm);
    SBOstotili = new ui::TButton(TabSivu1, "...");
    grid->addWidget(SBOstotili, 3, 2);
    NumProvisio = AddGroupField(TabSivu1, grid, 4, "Provisio %", ui::TEntryDataType::Numeric, 5, "###.#",
                                &ControllerForm);
    NumAlvkoodi =
        AddGroupField(TabSivu1, grid, 5, "Alvkoodi", ui::TEntryDataType::Numeric, 1, "9", &ControllerForm);
    SBAlvkoodi = new ui::TButton(TabSivu1, "...");
    grid->addWidget(SBAlvkoodi, 5, 2);
    ViewAlvpros =
        AddGroupField(TabSivu1, grid, 6, "%", ui::TEntryDataType::Numeric, 4, "##.#", &ControllerForm);
    // The percentage is derived from the VAT code, so it is shown but cannot be typed, and
    // ReadGroup does not store it.
    ViewAlvpros->setEnabled(false);
    RGVarastolaji = new ui::TRadioGroup(
        TabSivu1, "Varastolaji",
        {"Myyntivarasto", "Puolivalmistevarasto", "Raaka-ainevarasto", "Työhinnasto", "Ei alennuksia"});
    grid->addWidget(RGVarastolaji, 7, 0, 1, 3);
    for (ui::TButton* button : {SBMyyntitili, SBOstotili, SBAlvkoodi}) {
        button->setFixedWidth(28);
        // A button that took the focus would draw it away from the account field, and
        // OnLookupAccepted writes only to a focused account field.
        button->setFocusPolicy(Qt::NoFocus);
    }
    SBMyyntitili->OnClick = [this](QObject*) { SBMyyntitiliClick(1); };
    SBOstotili->OnClick = [this](QObject*) { SBMyyntitiliClick(2); };
    SBAlvkoodi->OnClick = [this](QObject*) { SBAlvkoodiClick(); };
    QObject::connect(EditRyhma, &QLineEdit::editingFinished, EditRyhma, [this] { UpdateCaption(); });
    QObject::connect(EditRyhmanimi, &QLineEdit::editingFinished, EditRyhmanimi, [this] { UpdateCaption(); });
    SetDefaults(true);
    UpdateCaption();
    EditRyhma->setFocus();
    FitFormToControls(*RGVarastolaji, *RGVarastolaji, 24, 90);
}

TEPxVarryhma::~TEPxVarryhma() = default;

// Called after NumAlvkoodi is set by SetDefaults, ShowGroup or OnLookupAccepted, so that the
// percentage belongs to the code on display.
void TEPxVarryhma::ShowVatPercent() {
    ViewAlvpros->SetAsFloat(productkeys::GroupVatRate(NumAlvkoodi->AsInteger()).Included);
}

// With reset, VAT code 1 and the first stock kind are chosen. Without it the controls keep their
// values, and the kind now selected becomes the one IsModified compares with.
void TEPxVarryhma::SetDefaults(bool reset) {
    if (reset) {
        NumAlvkoodi->SetAsFloat(1);
        ShowVatPercent();
        RGVarastolaji->SetItemIndex(0);
    }
    LoadedStockKind = RGVarastolaji->ItemIndex();
}

// Only fills the controls. It calls neither ClearModified nor UpdateCaption.
void TEPxVarryhma::ShowGroup(const COB1Tuoteryhma& group) {
    EditRyhma->SetAsString(group.Ryhma);
    EditRyhmanimi->SetAsString(group.Ryhmanimi);
    NumMyyntitili->SetAsFloat(group.Myyntitili);
    NumOstotili->SetAsFloat(group.Ostotili);
    NumProvisio->SetAsFloat(group.Provisio);
    NumAlvkoodi->SetAsFloat(group.Alvkoodi);
    ShowVatPercent();
    RGVarastolaji->SetItemIndex(group.Varastolaji);
    // Read back from the control and not from the group, so IsModified compares two values of the
    // same origin.
    LoadedStockKind = RGVarastolaji->ItemIndex();
}

// Overwrites just the seven edited members. Others, such as Ryhmaindex, keep what the caller put
// there, so a changed group must be passed in already loaded.
void TEPxVarryhma::ReadGroup(COB1Tuoteryhma& group) {
    // The field being typed in commits its text when the focus moves on.
    SelectNext(true);
    // Commits typed text in the numeric fields before their values are read below.
    for (ui::TEntryField* field : {NumMyyntitili, NumOstotili, NumProvisio, NumAlvkoodi}) field->Commit();
    group.Ryhma = EditRyhma->AsString();
    group.Ryhmanimi = EditRyhmanimi->AsString();
    group.Myyntitili = NumMyyntitili->AsInteger();
    group.Ostotili = NumOstotili->AsInteger();
    group.Provisio = NumProvisio->AsFloat();
    // The field takes one character, so the value fits the 16-bit member.
    group.Alvkoodi = static_cast<int16_t>(NumAlvkoodi->AsInteger());
    group.Varastolaji = static_cast<int16_t>(RGVarastolaji->ItemIndex());
}

void TEPxVarryhma::ClearIf(uint8_t flag) {
    if (flag != 1) return;
    for (ui::TEntryField* field :
         {EditRyhma, EditRyhmanimi, NumMyyntitili, NumOstotili, NumProvisio, NumAlvkoodi})
        field->SetAsString("");
    // Must follow the blanking, which also empties the VAT code. ClearModified comes after it so
    // that the defaults do not count as edits.
    SetDefaults(true);
    ClearModified();
    UpdateCaption();
}

bool TEPxVarryhma::IsModified() {
    for (ui::TEntryField* field :
         {EditRyhma, EditRyhmanimi, NumMyyntitili, NumOstotili, NumProvisio, NumAlvkoodi})
        if (field->Modified()) return true;
    // For example, a group loaded with kind 0 is modified while kind 2 is selected, and unmodified
    // again once 0 is chosen.
    return RGVarastolaji->ItemIndex() != LoadedStockKind;
}

int TEPxVarryhma::IsValid() {
    // The group code is the one required field; the name, accounts and commission may be blank.
    return EditRyhma->AsString().empty() ? 0 : 1;
}

// Clears the entry fields' marks only. LoadedStockKind is moved by ShowGroup and SetDefaults.
void TEPxVarryhma::ClearModified() {
    for (ui::TEntryField* field :
         {EditRyhma, EditRyhmanimi, NumMyyntitili, NumOstotili, NumProvisio, NumAlvkoodi})
        field->ClearModified();
}

void TEPxVarryhma::FocusFirstField() {
    EditRyhma->setFocus();
}

// Code "10" with name "Tools" gives "Varastoryhmä : 10 Tools". Without a code the name is left out
// too.
void TEPxVarryhma::UpdateCaption() {
    std::string caption = "Varastoryhmä : ";
    if (!EditRyhma->AsString().empty()) caption += EditRyhma->AsString() + " " + EditRyhmanimi->AsString();
    SetCaption(caption);
}

void TEPxVarryhma::SBMyyntitiliClick(int tag) {
    ui::TEntryField* field = tag == 1 ? NumMyyntitili : NumOstotili;
    // Makes this field the target of the choice, and commits its text so the list can be created
    // with the number typed.
    SetActiveControl(field);
    field->Commit();
    // One list serves both fields. If it was opened for the sales account and the purchase button
    // is pressed, the same list is shown again and its choice goes to the purchase account.
    if (AccountLookup.List() == nullptr)
        AccountLookup.Hold(CreateKptiliLookup(this, field->AsInteger()), Ckvl3formfactory::kKptiliLookup);
    // The list is still null here if it could not be created.
    if (ui::TForm* list = AccountLookup.List()) list->Show();
}

void TEPxVarryhma::SBAlvkoodiClick() {
    if (VatCodeLookup.List() == nullptr)
        VatCodeLookup.Hold(CreateAlvkoodiLookup(this, NumAlvkoodi->AsInteger()),
                           Ckvl3formfactory::kAlvkoodiLookup);
    if (ui::TForm* list = VatCodeLookup.List()) list->Show();
}

void TEPxVarryhma::OnLookupAccepted(ui::TMessage& message) {
    // A message that is not an acceptance from the account list gives null here, and the VAT code
    // list is tried next.
    if (auto* accounts = dynamic_cast<TUIL4Kptili*>(AccountLookup.Accepted(message))) {
        std::unique_ptr<DA3QuorvObj> chosen = accounts->SelectedObject();
        if (auto* account = dynamic_cast<DO3Kptili*>(chosen.get())) {
            QWidget* focused = ActiveControl();
            // Only an account field that has the focus takes the number.
            if (focused == NumMyyntitili || focused == NumOstotili) {
                auto* field = static_cast<ui::TEntryField*>(focused);
                field->SetAsFloat(account->TILINO);
            }
        }
        // Freed even when nothing was selected, so the next button press creates a new list. The
        // chosen object is held separately and does not depend on the list.
        AccountLookup.Free();
    } else if (auto* codes = dynamic_cast<TUIL4Alvkoodi*>(VatCodeLookup.Accepted(message))) {
        std::unique_ptr<DA3QuorvObj> chosen = codes->SelectedObject();
        if (auto* code = dynamic_cast<DO3Alvkoodi*>(chosen.get())) {
            NumAlvkoodi->SetAsFloat(code->ALVTUNNUS);
            ShowVatPercent();
            SetActiveControl(NumAlvkoodi);
        }
        VatCodeLookup.Free();
    }
}

void TEPxVarryhma::OnChildClosed(ui::TMessage& message) {
    // The VAT lookup is asked only when the closed window was not the account list.
    if (!AccountLookup.Closed(message)) VatCodeLookup.Closed(message);
}
