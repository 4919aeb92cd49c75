/*
 * Searches the sales orders of one phase by up to eight texts and shows the hits in a grid. The
 * window's disabled fields hold the criteria; the dialog is filled from them and on OK writes them
 * back, after which RunSearch builds the query, opens it and sets the navigator. The eight
 * criteria travel by position alone, so the column table, both field arrays in the constructors,
 * Fields and Views must all keep one order. The grid reads the query's dataset directly, and the
 * window undoes that link before the query is destroyed.
 */
#include "sales/lists/TUIH3Myyntilahaku.h"

#include <QGridLayout>
#include <QString>
#include <exception>

#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "forms/TKVL3Grid.h"
#include "paradox/TKVL1Database.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/legacydb/TQuery.h"
#include "platform/vcl/TParams.h"

namespace tuih3myyntilahaku {

// BuildQuery pairs criterion i with column i: 0 to 3 are the delivery address, 4 to 7 the billing
// address in the same sequence.
constexpr const char* kColumns[kMyyntilahakuCriteria] = {"Toimnimi",    "Toimosasto",  "Toimkatuos",
                                                         "Toimpostios", "Laskunimi",   "Laskuosasto",
                                                         "Laskukatuos", "Laskupostios"};
constexpr const char* kLabels[kMyyntilahakuCriteria / 2] = {"Asiakas", "Osasto", "Lähiosoite", "Postiosoite"};
// ContainsLiterally and the ESCAPE clause in BuildQuery both take the character from here; if they
// differed, escaped texts would no longer match.
constexpr char kLikeEscape = '!';

// "Contains", upper-cased, with the pattern characters of the text made literal.
std::string ContainsLiterally(const std::string& text) {
    // BuildQuery applies UPPER to the column, so the text must be upper-cased too.
    const std::string upper = QString::fromStdString(text).toUpper().toStdString();
    std::string pattern = "%";
    for (char c : upper) {
        // The escape character has to be escaped as well, or it would swallow the character after
        // it. The text "5%_a!" becomes "%5!%!_A!!%".
        if (c == '%' || c == '_' || c == kLikeEscape) pattern += kLikeEscape;
        pattern += c;
    }
    return pattern + "%";
}

ui::TEntryField* AddCriterion(QWidget* parent, QGridLayout* grid, int row, int column,
                              const ui::TEntryController* controller) {
    auto* field = new ui::TEntryField(parent, ui::TEntryDataType::String, controller);
    // Dialog and window fields share the limit, so a text copied from one to the other always
    // fits.
    field->SetMaxLength(kMyyntilahakuTextLength);
    grid->addWidget(field, row, column);
    return field;
}

// Two groups side by side: the labels, the delivery address, the billing address.
void AddGroupCaptions(QWidget* parent, QGridLayout* grid) {
    grid->addWidget(new ui::TLabel(parent, "Toimitusosoite"), 0, 1);
    grid->addWidget(new ui::TLabel(parent, "Laskutusosoite"), 0, 2);
    // One label serves both address groups: label i stands on row i + 1, because row 0 holds the
    // group captions.
    for (int i = 0; i < kMyyntilahakuCriteria / 2; ++i)
        grid->addWidget(new ui::TLabel(parent, kLabels[i]), i + 1, 0);
}

}  // namespace tuih3myyntilahaku

TDQ1Myyntilahaku::TDQ1Myyntilahaku(TKVL1Database* module)
    : TKVL1AFRQuery(module != nullptr ? module : TKVL1Istunto::ReportDatabase()) {
    KVLQuery->SetDatabaseName(SalesAlias);
}

TDQ1Myyntilahaku::~TDQ1Myyntilahaku() {
    try {
        // An exception that left a destructor would end the program, so a failing close is
        // swallowed.
        if (KVLQuery->Active()) KVLQuery->Close();
    } catch (const std::exception&) {
        // The query goes with the frame.
    }
}

void TDQ1Myyntilahaku::BuildQuery(int32_t phase, const MyyntilahakuCriteria& criteria) {
    using namespace tuih3myyntilahaku;
    // The old result is closed before its SQL is replaced. The new one appears only after Open.
    if (KVLQuery->Active()) KVLQuery->Close();
    KVLQuery->SQL().Clear();
    KVLQuery->SQL().Add(
        "SELECT Myyntilista, Toimnimi, Toimosasto, Toimkatuos, Toimpostios, Laskunimi, Laskuosasto, "
        "Laskukatuos, Laskupostios");
    KVLQuery->SQL().Add("FROM MYYNTILA");
    KVLQuery->SQL().Add("WHERE Tila = :TILA");
    for (int i = 0; i < kMyyntilahakuCriteria; ++i) {
        // The parameter keeps the criterion's own index even when others are skipped: with only 0
        // and 5 filled in, the query has EHTO0 and EHTO5. With all eight empty it would select the
        // whole phase, which RunSearch prevents.
        if (criteria[size_t(i)].empty()) continue;
        KVLQuery->SQL().Add(std::string("AND UPPER(") + kColumns[i] + ") LIKE :EHTO" + std::to_string(i) +
                            " ESCAPE '" + kLikeEscape + "'");
    }
    // The parameters come from the SQL text, so values are set only after the text is complete.
    KVLQuery->ParamByName("TILA")->SetAsInteger(phase);
    for (int i = 0; i < kMyyntilahakuCriteria; ++i) {
        // This must skip exactly the criteria skipped above, since a skipped one has no parameter
        // to find.
        if (criteria[size_t(i)].empty()) continue;
        KVLQuery->ParamByName("EHTO" + std::to_string(i))
            ->SetAsString(ContainsLiterally(criteria[size_t(i)]));
    }
}

int TDQ1Myyntilahaku::Open() {
    try {
        KVLQuery->Open();
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

TUIP3Myyntilahaku::TUIP3Myyntilahaku(ui::TForm* owner) : TKVL3OK(owner) {
    using namespace tuih3myyntilahaku;
    SetCaption("Myyntilaushaku");
    auto* grid = new QGridLayout(PanelForm);
    AddGroupCaptions(PanelForm, grid);
    ui::TEntryField** fields[] = {&EditToimasiakas,  &EditToimosasto,  &EditToimlahios,  &EditToimpostios,
                                  &EditLaskuasiakas, &EditLaskuosasto, &EditLaskulahios, &EditLaskupostios};
    // The first four fields fill grid column 1 and the last four column 2. Field 5, the billing
    // department, lands on row 2 of column 2.
    for (int i = 0; i < kMyyntilahakuCriteria; ++i)
        *fields[i] = AddCriterion(PanelForm, grid, i % 4 + 1, i / 4 + 1, &ControllerOK);
    EditToimasiakas->setMinimumWidth(200);
    EditLaskuasiakas->setMinimumWidth(200);
}

std::array<ui::TEntryField*, kMyyntilahakuCriteria> TUIP3Myyntilahaku::Fields() const {
    // The same order as the array in the constructor; MenuHHaeClick matches these with Views by
    // index.
    return {EditToimasiakas,  EditToimosasto,  EditToimlahios,  EditToimpostios,
            EditLaskuasiakas, EditLaskuosasto, EditLaskulahios, EditLaskupostios};
}

TUIH3Myyntilahaku::TUIH3Myyntilahaku(ui::TForm* owner, TKVL1Database* module) : TKVL3Rapoform(owner) {
    using namespace tuih3myyntilahaku;
    WindowId = kWindowId;
    Title = "Myyntitilaushaku";
    SetCaption(Title);
    auto* grid = new QGridLayout(PanelRapo);
    grid->setContentsMargins(4, 2, 4, 2);
    AddGroupCaptions(PanelRapo, grid);
    ui::TEntryField** views[] = {&ViewToimasiakas,  &ViewToimosasto,  &ViewToimlahios,  &ViewToimpostios,
                                 &ViewLaskuasiakas, &ViewLaskuosasto, &ViewLaskulahios, &ViewLaskupostios};
    // The fields only display the criteria. They are disabled, so the user changes them through
    // the dialog.
    for (int i = 0; i < kMyyntilahakuCriteria; ++i) {
        *views[i] = AddCriterion(PanelRapo, grid, i % 4 + 1, i / 4 + 1, &ControllerForm);
        (*views[i])->setEnabled(false);
    }

    // A search window builds nothing and prints nothing.
    for (ui::TMenuItem* item : {MenuTMuodosta, MenuTSahkoinen, MenuTEsikat, MenuTTulosta})
        item->SetVisible(false);
    MenuTMuodosta->SetEnabled(false);
    ToolBarB1->SetButtonVisible(TBTulosta, false);
    ToolBarB3->SetButtonVisible(TBCustom1, false);
    ToolBarB1->SetButtonVisible(TBHae, true);
    MenuHae->SetVisible(true);
    MenuHae->SetEnabled(true);
    MenuHHae->SetVisible(true);
    MenuHHae->SetEnabled(true);
    // The menu command and the toolbar button run the same search.
    MenuHHae->OnClick = [this](QObject*) { MenuHHaeClick(); };
    TBHae->OnClick = [this](QObject*) { MenuHHaeClick(); };

    Query = std::make_unique<TDQ1Myyntilahaku>(module);
    GridForm->KVLSource.SetDataSet(Query->KVLQuery.get());
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    GridForm->DBGrid->SetShowFooter(false);
    GridForm->DBGrid->setVisible(true);
    GridForm->DBGrid->setFocus();
    SetupColumns();
}

TUIH3Myyntilahaku::~TUIH3Myyntilahaku() {
    // The query is a member of this class and is destroyed before the base class parts. The grid
    // source and the navigator must let go of it first, or they would be left pointing at a freed
    // dataset.
    GridForm->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
}

std::array<ui::TEntryField*, kMyyntilahakuCriteria> TUIH3Myyntilahaku::Views() const {
    return {ViewToimasiakas,  ViewToimosasto,  ViewToimlahios,  ViewToimpostios,
            ViewLaskuasiakas, ViewLaskuosasto, ViewLaskulahios, ViewLaskupostios};
}

void TUIH3Myyntilahaku::InitWindowState() {
    // The id is in place before the base class sets up the window state.
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIH3Myyntilahaku::SetupColumns() {
    // The constructor calls this, and so may the base class; columns already defined are not added
    // a second time.
    if (ColumnsDefined == 1) return;
    AddGridColumn("MYYNTILISTA", 0, "Lista", 40);
    AddGridColumn("TOIMNIMI", 1, "Toimitusasiakas", 140);
    AddGridColumn("TOIMOSASTO", 1, "Toimitusosasto", 140);
    AddGridColumn("TOIMKATUOS", 1, "Toimituslähiosoite", 140);
    AddGridColumn("TOIMPOSTIOS", 1, "Toimituspostiosoite", 140);
    AddGridColumn("LASKUNIMI", 1, "Laskutusasiakas", 140);
    AddGridColumn("LASKUOSASTO", 1, "Laskutusosasto", 140);
    AddGridColumn("LASKUKATUOS", 1, "Laskutuslähiosoite", 140);
    AddGridColumn("LASKUPOSTIOS", 1, "Laskutuspostiosoite", 140);
}

void TUIH3Myyntilahaku::MenuHHaeClick() {
    auto dialog = std::unique_ptr<TUIP3Myyntilahaku>(ui::CreateForm<TUIP3Myyntilahaku>(this));
    const auto views = Views();
    const auto fields = dialog->Fields();
    for (size_t i = 0; i < views.size(); ++i) fields[i]->SetAsString(views[i]->AsString());
    // On cancel the window's criteria and its last result stay as they were, and the dialog is
    // freed on either way out.
    if (dialog->ShowModal() != ui::mrOk) return;
    for (size_t i = 0; i < views.size(); ++i) views[i]->SetAsString(fields[i]->AsString());
    RunSearch();
}

void TUIH3Myyntilahaku::RunSearch() {
    MyyntilahakuCriteria criteria;
    bool any = false;
    const auto views = Views();
    for (size_t i = 0; i < views.size(); ++i) {
        criteria[i] = views[i]->AsString();
        any = any || !criteria[i].empty();
    }
    if (!any) return;
    Query->BuildQuery(Phase, criteria);
    // The return code is not used: after a failed open the query is inactive, which disables the
    // navigator below.
    Query->Open();
    vcl::TDataSet& result = *Query->KVLQuery;
    // Active is tested first, so an unopened query is not asked whether it is empty.
    DBNavigator->setEnabled(result.Active() && !result.IsEmpty());
}
