/*
 * Runs a product search from two texts and hands the chosen row to the owner window. The texts
 * live in two disabled fields of the window; the criteria dialog edits copies of them, and on OK
 * they are written back and RunSearch rebuilds and opens the query. The grid and the navigator
 * read that query, so it must exist before they are attached and they must be detached before it
 * goes. Accepting a row only notifies the owner, which can then read the current row through
 * CurrentProductId and CurrentText.
 */
#include "products/TUIH3Tuotehaku.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "common/Ckvl4struc.h"
#include "forms/TKVL3Grid.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/vcl/TField.h"
#include "products/TDQ1Tuotehaku.h"
#include "products/TUIP3Tuotetieto.h"

namespace tuih3tuotehaku {

// The label goes to column 0 and the field to column 1 of the given row, so each call needs a row
// of its own.
ui::TEntryField* AddSearchText(QWidget* parent, QGridLayout* grid, int row, const std::string& label,
                               int maxLength, const ui::TEntryController* controller) {
    auto* field = new ui::TEntryField(parent, ui::TEntryDataType::String, controller);
    field->SetMaxLength(maxLength);
    field->SetPictureMask("X");
    grid->addWidget(new ui::TLabel(parent, label), row, 0);
    grid->addWidget(field, row, 1);
    return field;
}

}  // namespace tuih3tuotehaku

TUIP3Tuotehaku::TUIP3Tuotehaku(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("Haetaan tuotteita");
    auto* grid = new QGridLayout(PanelForm);
    EditTuotenumero =
        tuih3tuotehaku::AddSearchText(PanelForm, grid, 0, "Tuotenumero", ProductNumberLength, &ControllerOK);
    EditTuotenimi =
        tuih3tuotehaku::AddSearchText(PanelForm, grid, 1, "Tuotenimi", ProductNameLength, &ControllerOK);
    EditTuotenumero->setMinimumWidth(200);
}

// Stores the two texts but runs no query; the grid stays without rows until RunSearch is called.
TUIH3Tuotehaku::TUIH3Tuotehaku(ui::TForm* owner, const std::string& numberText, const std::string& nameText,
                               TKVL1Database* module)
    : TKVL3Rapoform(owner), module_(module) {
    WindowId = kWindowId;
    Title = "Tuotehaku";
    SetCaption(Title);
    auto* texts = new QHBoxLayout(PanelRapo);
    texts->setContentsMargins(4, 2, 4, 2);
    texts->addWidget(new ui::TLabel(PanelRapo, "Tuotenumero"));
    ViewTuotenumero = new ui::TEntryField(PanelRapo, ui::TEntryDataType::String, &ControllerForm);
    ViewTuotenumero->SetMaxLength(ProductNumberLength);
    texts->addWidget(ViewTuotenumero);
    texts->addWidget(new ui::TLabel(PanelRapo, "Tuotenimi"));
    ViewTuotenimi = new ui::TEntryField(PanelRapo, ui::TEntryDataType::String, &ControllerForm);
    ViewTuotenimi->SetMaxLength(ProductNameLength);
    texts->addWidget(ViewTuotenimi);
    // Disabled fields still hold the criteria: RunSearch reads them, and MenuHHaeClick replaces
    // them after the dialog is accepted.
    for (ui::TEntryField* view : {ViewTuotenumero, ViewTuotenimi}) view->setEnabled(false);
    ViewTuotenumero->SetAsString(numberText);
    ViewTuotenimi->SetAsString(nameText);

    // A search window builds nothing and prints nothing.
    for (ui::TMenuItem* item : {MenuTMuodosta, MenuTN2, MenuTEsikat, MenuTTulosta, MenuTSahkoinen})
        item->SetVisible(false);
    ToolBarB1->SetButtonVisible(TBTulosta, false);
    TBCustom1->setToolTip("Hae tuotteita");
    TBCustom1->OnClick = [this](QObject*) { MenuHHaeClick(); };
    // The handler is removed as well as the item hidden, so this item cannot start a report build
    // here.
    MenuTMuodosta->OnClick = nullptr;
    MenuTMuodosta->SetEnabled(false);
    MenuHae->SetVisible(true);
    MenuHae->SetEnabled(true);
    MenuHHae->SetVisible(false);
    MenuHHae->SetEnabled(false);
    MenuHHaeTuotteita = MenuHae->Add("&Hae tuotteita", QKeySequence(Qt::CTRL | Qt::Key_F));
    MenuHHaeTuotteita->OnClick = [this](QObject*) { MenuHHaeClick(); };
    MenuValitse->SetCaption("&Hyväksy");
    MenuValitse->OnClick = [this](QObject*) { MenuValitseClick(); };
    ShowAcceptButton(true);
    TBHyvaksy->OnClick = [this](QObject*) { MenuValitseClick(); };
    MenuN = MenuForm.Add("&Näytä");
    MenuNHintaikk = MenuN->Add("&Hintaikkuna", QKeySequence(Qt::CTRL | Qt::Key_H));
    MenuNHintaikk->OnClick = [this](QObject*) { MenuNHintaikkClick(); };

    // Must come before SetDataSet below, which takes the data set out of this object.
    Query = std::make_unique<TDQ1Tuotehaku>(module_);
    GridForm->KVLSource.SetDataSet(Query->KVLQuery.get());
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    GridForm->DBGrid->SetShowFooter(false);
    GridForm->DBGrid->setVisible(true);
    SetupColumns();
}

// Query is a member, so it is destroyed right after this body and before the base class part.
// Detaching first keeps the grid source and the navigator from pointing at a data set that is
// gone.
TUIH3Tuotehaku::~TUIH3Tuotehaku() {
    GridForm->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
}

void TUIH3Tuotehaku::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIH3Tuotehaku::SetupColumns() {
    if (ColumnsDefined == 1) return;
    AddGridColumn("Tuotenumero", 1, "Tuotenumero", ProductNumberColumnWidth(ProductNumberLength));
    AddGridColumn("Tuotenimi", 1, "Tuotenimi", ProductNameColumnWidth(ProductNumberLength));
    AddGridColumn("Myytavissa", 0, "Myytävissä", 80);
}

// One text is enough for a search. With both empty it returns before touching the query, so what
// the grid shows is unchanged.
void TUIH3Tuotehaku::RunSearch() {
    const std::string number = ViewTuotenumero->AsString();
    const std::string name = ViewTuotenimi->AsString();
    if (number.empty() && name.empty()) return;
    Query->BuildQuery(number, name);
    Query->Open();
    GridForm->DBGrid->setFocus();
}

void TUIH3Tuotehaku::MenuHHaeClick() {
    // The dialog starts from the texts of the last search. Cancelling changes neither the texts
    // nor the rows.
    auto dialog = std::unique_ptr<TUIP3Tuotehaku>(ui::CreateForm<TUIP3Tuotehaku>(this));
    dialog->EditTuotenumero->SetAsString(ViewTuotenumero->AsString());
    dialog->EditTuotenimi->SetAsString(ViewTuotenimi->AsString());
    if (dialog->ShowModal() == ui::mrOk) {
        ViewTuotenumero->SetAsString(dialog->EditTuotenumero->AsString());
        ViewTuotenimi->SetAsString(dialog->EditTuotenimi->AsString());
        RunSearch();
    }
}

void TUIH3Tuotehaku::MenuValitseClick() {
    // Sent before closing, because the owner reads the current row from this window's query while
    // handling the message. No row is required here; CurrentProductId answers 0 when there is
    // none.
    ui::SendMessage(Owner(), ui::kMsgRowTaken, ui::kTakenSearchRow, 0);
    if (Modal())
        SetModalResult(ui::mrOk);
    else
        Close();
}

void TUIH3Tuotehaku::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    if (key == Qt::Key_Space) {
        // Zeroing the key marks it as handled, so Space does nothing further in the focused
        // control.
        key = 0;
        MenuValitseClick();
        return;
    }
    TKVL3Rapoform::FormKeyDown(key, shift);
}

int32_t TUIH3Tuotehaku::CurrentProductId() {
    vcl::TDataSet& query = *Query->KVLQuery;
    // The query is not open before the first search, and a search may find nothing; both cases
    // give 0, which MenuNHintaikkClick treats as no product.
    if (!query.Active() || query.IsEmpty()) return 0;
    return query.FieldByName("TuoteID")->AsInteger();
}

std::string TUIH3Tuotehaku::CurrentText(const std::string& field) {
    vcl::TDataSet& query = *Query->KVLQuery;
    if (!query.Active() || query.IsEmpty()) return "";
    return query.FieldByName(field)->AsString();
}

void TUIH3Tuotehaku::MenuNHintaikkClick() {
    const int32_t id = CurrentProductId();
    if (id == 0) return;
    // The information dialog gets this window's owner as its own owner, and the same database
    // module as the search. It is freed on return, also when the product is not found and nothing
    // is shown.
    auto dialog = std::unique_ptr<TUIP3Tuotetieto>(
        ui::CreateForm<TUIP3Tuotetieto>(Owner(), false, 0, TUIP3Tuotetieto::kNoPriceLevel, module_));
    if (!dialog->FindProduct(id)) return;
    dialog->ShowProduct(dialog->CurrentProduct());
    dialog->ShowModal();
}
