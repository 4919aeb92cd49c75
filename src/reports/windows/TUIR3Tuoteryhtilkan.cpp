/*
 * Runs the window that shows the order stock of one product group. The criteria are Group, the
 * inherited StartDate and EndDate, and Choice; the handlers change them and Build hands them to
 * Module, which fills the table behind the grid. A new period rebuilds a grid already on show,
 * while a new choice in the sort dialog either rebuilds or only sorts the open table again.
 * Subtitle reads the text of ViewRyhma back, so UpdateTitle has to run after a change of group and
 * before printing or export.
 */
#include "reports/windows/TUIR3Tuoteryhtilkan.h"

#include <QHBoxLayout>
#include <QIcon>

#include "common/Ckvl4struc.h"
#include "forms/AreaWindowKinds.h"
#include "forms/TKVL3Grid.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Tuoteryhtilkan.h"
#include "reportframework/TUIP3TilkanLaj.h"

TUIR3Tuoteryhtilkan::TUIR3Tuoteryhtilkan(ui::TForm* owner)
    : TKVL3Rapoform(owner), Group(std::make_unique<COB1Tuoteryhma>()) {
    auto module = std::make_unique<TDR3Tuoteryhtilkan>(nullptr);
    // Taken before std::move empties the local pointer. InitReport receives the ownership, and
    // Module stays a plain pointer for the calls below.
    Module = module.get();
    InitReport(kWindowId, "Tuoteryhmän tilauskanta ", std::move(module));
    Period.Create(PanelRapo, "Tilauskanta aikav.", "Aikaväli");
    // Fetched after Period.Create, since the row layout must exist by now. Places 0 to 2 put the
    // group's label, button and field ahead of what the row already holds.
    auto* row = qobject_cast<QHBoxLayout*>(PanelRapo->layout());
    LblTuoteryhma = new ui::TLabel(PanelRapo, "Tuoteryhma");
    SBTuote = new ui::TToolButton(PanelRapo, 0, "Tuotteet");
    SBTuote->setIcon(QIcon());
    SBTuote->setText("...");
    SBTuote->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ViewRyhma = new ui::TEntryField(PanelRapo, ui::TEntryDataType::String);
    ViewRyhma->SetMaxLength(60);
    ViewRyhma->setFixedWidth(260);
    ViewRyhma->setReadOnly(true);
    ViewRyhma->setFocusPolicy(Qt::NoFocus);
    row->insertWidget(0, LblTuoteryhma);
    row->insertWidget(1, SBTuote);
    row->insertWidget(2, ViewRyhma);
    row->insertSpacing(3, 16);
    SBTuote->OnClick = [this](QObject*) { MenuVTuoteryhmaClick(); };
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuVTuoteryhma = MenuValitse->Add("&Tuoteryhma", QKeySequence(Qt::Key_F5));
    MenuVTuoteryhma->OnClick = [this](QObject*) { MenuVTuoteryhmaClick(); };
    MenuValitse->AddSeparator();
    MenuVAikavali = MenuValitse->Add("A&ikaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuL = MenuForm.Add("&Lajittelu");
    MenuL->OnClick = [this](QObject*) { MenuLClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) { MenuTSahkoinenClick(sender); };
    // The footer gets the addresses of the totals, not their values, so Module must be set first
    // and must live as long as the footer uses them.
    SetFooter("TEKSTI3",
              {{"SUMMA1", &Module->Total2}, {"SUMMA4", &Module->Total5}, {"SUMMA5", &Module->Total6}});
    UpdateTitle();
}

TUIR3Tuoteryhtilkan::~TUIR3Tuoteryhtilkan() {
    groupLookup_.Free();
}

void TUIR3Tuoteryhtilkan::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Tuoteryhtilkan::UpdateTitle() {
    ViewRyhma->SetAsString(Group->Ryhma.empty() ? std::string() : Group->Ryhma + " " + Group->Ryhmanimi);
    ViewRyhma->setCursorPosition(0);
    Period.Show(StartDate, EndDate);
}

void TUIR3Tuoteryhtilkan::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("TEKSTI3", 1, "Tuotenumero", 167);
        AddGridColumn("TEKSTI4", 1, "Tuotenimi", 167);
        AddGridColumn("NIMI", 1, "Asiakas", 217);
        AddGridColumn("SUMMA1", 0, "Määrä", 70);
        AddGridColumn("TEKSTI1", 1, "Yks.", 40);
        AddGridColumn("SUMMA2", 0, "Bruttohinta", 70);
        AddGridColumn("ALVOSUUS", 0, "Alv %", 40);
        AddGridColumn("TEKSTI2", 0, "Alen.", 40);
        AddGridColumn("SUMMA3", 0, "Nettohinta", 70);
        AddGridColumn("SUMMA4", 0, "Yhteensä", 70);
        AddGridColumn("SUMMA5", 0, "Katesumma", 70);
        AddGridColumn("SUMMA6", 0, "Kate %", 40);
        AddGridColumn("VALUUTTA", 1, "Val.", 30);
        AddGridColumn("LASKUNO", 0, "Lista", 50);
        AddGridColumn("LASKUPAIVA", 1, "Toim.päivä", 64);
    });
    ui::TDBGrid& grid = *GridForm->DBGrid;
    // The indexes below reach 14, so all fifteen columns must exist before any of them is touched.
    if (grid.ColumnCount() < 15) return;
    const bool itemised = Choice.RowKind == 0;
    auto column = [&grid](int index) -> ui::TColumn& { return const_cast<ui::TColumn&>(grid.Column(index)); };
    column(5).Title = itemised ? "Bruttohinta" : "Keskihinta";
    // Rows summed per product hide what belongs to a single order row: customer, discount, net
    // price, currency, list and delivery day. The assignment works both ways, so going back to
    // itemised rows shows them again.
    for (int index : {2, 7, 8, 12, 13, 14}) column(index).Visible = itemised;
    // Replaces the 167 given above with widths that follow the length of the product numbers.
    column(0).Width = ProductNumberColumnWidth(ProductNumberLength);
    column(1).Width = ProductNameColumnWidth(ProductNumberLength);
    grid.LayoutChanged();
}

int32_t TUIR3Tuoteryhtilkan::SortCode() const {
    return Choice.SortChoice == 1 ? 170 : Choice.SortChoice == 2 ? 180 : 116;
}

void TUIR3Tuoteryhtilkan::Build() {
    // Leaves before RunBuild, so without a group a report already shown stays as it is.
    if (Group->Ryhma.empty()) return;
    RunBuild([this] {
        // Only the period goes in as filter text; the group, the phase bits and the row kind are
        // separate arguments.
        Module->Build(reportfilters::DayRangeFilter("Tilapaiva", StartDate, EndDate), Group->Ryhma,
                      Choice.PhaseMask, Choice.RowKind);
        Module->SetSortOrder(SortCode());
        Module->SetAmountDecimals();
    });
}

std::string TUIR3Tuoteryhtilkan::Subtitle() const {
    return "Tuoteryhma : " + ViewRyhma->AsString() + "      " + PeriodCaption(1);
}

void TUIR3Tuoteryhtilkan::MenuTTulostaClick(QObject* sender) {
    // Counted from one, 4, 10 and 11 are the SUMMA1, SUMMA4 and SUMMA5 columns, the same fields
    // that have footer totals. Moving a column in SetupColumns shifts these numbers, here and in
    // the export.
    PrintReport(sender, {4, 10, 11, 0, 0, 0}, Subtitle());
}

void TUIR3Tuoteryhtilkan::MenuTSahkoinenClick(QObject* sender) {
    ExportReport(sender, {4, 10, 11, 0, 0, 0}, Subtitle(), ExportFileName("Tuoteryhman_tilauskanta"));
}

void TUIR3Tuoteryhtilkan::MenuLClick() {
    std::unique_ptr<TUIP3TilkanTuoLaj> dialog(ui::CreateForm<TUIP3TilkanTuoLaj>(this));
    dialog->RGTuote->SetItem(0, "Tuotteet eriteltynä");
    dialog->RGTuote->SetItem(1, "Tuotteet yhteenlaskettuna");
    dialog->RGLajittelu->SetItem(0, "Tuotenumeron mukaan");
    Choice.Preset(*dialog);
    // Choice is written only by Take below, so a cancelled dialog changes nothing.
    if (dialog->ShowModal() != ui::mrOk) return;
    bool sortChanged = false;
    // sortChanged is worked out before the reset below. Picking choice 2 for rows that are already
    // summed therefore still enters the sort branch, but SortCode then gives 116, not 180.
    const bool rebuild = Choice.Take(*dialog, sortChanged);
    // The summed rows have no day or list of their own.
    if (Choice.RowKind == 1) Choice.SortChoice = 0;
    if (rebuild) {
        Build();
    } else if (sortChanged && Module->KVLTable->Active()) {
        // A new order alone needs no new data: the open table is sorted again, with the same two
        // calls as in Build, and the cursor goes to the first row.
        Module->SetSortOrder(SortCode());
        Module->SetAmountDecimals();
        Module->KVLTable->First();
    }
}

void TUIR3Tuoteryhtilkan::ChooseGroup(const COB1Tuoteryhma& group) {
    Group->Assign(&group);
    CriteriaChanged();
}

void TUIR3Tuoteryhtilkan::MenuVTuoteryhmaClick() {
    // A list that is already open is brought up again instead of opening a second one.
    if (groupLookup_.List() == nullptr)
        groupLookup_.Hold(
            Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kProductGroupLookup, this, nullptr),
            Ckvl3formfactory::kTuoteryhmaLookup);
    if (ui::TForm* list = groupLookup_.List()) list->show();
}

void TUIR3Tuoteryhtilkan::MenuVAikavaliClick() {
    if (AskDateRange() && GridVisible()) Build();
}

void TUIR3Tuoteryhtilkan::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = groupLookup_.Accepted(message);
    if (list == nullptr) return;
    // The chosen group must be read while the list still exists. It is held in its own object, so
    // the list can be freed before ChooseGroup starts a possible rebuild.
    std::unique_ptr<COB1Tuoteryhma> chosen =
        Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kChosenProductGroup, *list);
    groupLookup_.Free();
    if (chosen) ChooseGroup(*chosen);
}

void TUIR3Tuoteryhtilkan::OnChildClosed(ui::TMessage& message) {
    if (groupLookup_.Closed(message) && GridVisible()) SetActiveControl(GridForm->DBGrid);
}
