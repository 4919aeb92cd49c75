/*
 * Runs the window that shows one product group's sales per product. Build makes the report in
 * three steps that depend on each other: Module collects the invoiced rows, CollectTillSales adds
 * the till's rows to the same module, and Finish completes the result. The single report and the
 * run over all groups share this path, because both work through the window's own Group and the
 * inherited dates. Subtitle takes the group's name from ViewRyhma, so the field must be brought up
 * to date before a report goes out.
 */
#include "reports/windows/TUIR3Tuoteryhtuo.h"

#include <QHBoxLayout>
#include <QIcon>

#include "common/Ckvl4struc.h"
#include "forms/AreaWindowKinds.h"
#include "forms/TKVL3Grid.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "platform/ui/TDBGrid.h"
#include "products/ProductKeys.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Tuoteryhtuo.h"
#include "reports/windows/TillSales.h"
#include "till/CRP1Kassamyynti.h"

TUIR3Tuoteryhtuo::TUIR3Tuoteryhtuo(ui::TForm* owner)
    : TKVL3Rapoform(owner), Group(std::make_unique<COB1Tuoteryhma>()) {
    auto module = std::make_unique<TDR3Tuoteryhtuo>(nullptr);
    Module = module.get();
    // Module was copied just above because the move leaves the local pointer empty; from here on
    // InitReport has the ownership.
    InitReport(kWindowId, "Tuoteryhmän myynti tuotteittain ", std::move(module));
    Period.Create(PanelRapo, "Aikavälillä", "Aikaväli");
    auto* row = qobject_cast<QHBoxLayout*>(PanelRapo->layout());
    LblRyhma = new ui::TLabel(PanelRapo, "Tuoteryhmä");
    SBRyhma = new ui::TToolButton(PanelRapo, 0, "Varastoryhmät");
    SBRyhma->setIcon(QIcon());
    SBRyhma->setText("...");
    SBRyhma->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ViewRyhma = new ui::TEntryField(PanelRapo, ui::TEntryDataType::String);
    ViewRyhma->SetMaxLength(60);
    ViewRyhma->setFixedWidth(260);
    ViewRyhma->setReadOnly(true);
    ViewRyhma->setFocusPolicy(Qt::NoFocus);
    row->insertWidget(0, LblRyhma);
    row->insertWidget(1, SBRyhma);
    row->insertWidget(2, ViewRyhma);
    row->insertSpacing(3, 16);
    SBRyhma->OnClick = [this](QObject*) { MenuVVarryhmaClick(); };
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };

    MenuTTulostaKaikista = MenuTiedosto->Add("Tulosta &kaikista ryhmistä");
    MenuTTulostaKaikista->OnClick = [this](QObject* sender) { MenuTTulostaKaikistaClick(sender); };
    MenuVVarryhma = MenuValitse->Add("&Tuoteryhmä", QKeySequence(Qt::Key_F5));
    MenuVVarryhma->OnClick = [this](QObject*) { MenuVVarryhmaClick(); };
    MenuVN1 = MenuValitse->AddSeparator();
    MenuVAikavali = MenuValitse->Add("Ai&kaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuVN2 = MenuValitse->AddSeparator();
    MenuVTehdashinta = MenuValitse->Add("&Tehdashinta raporttiin");
    // The item starts unticked and gets no click handler here. Its state is read in SetupColumns
    // and again in Build.
    MenuVTehdashinta->SetChecked(false);
    MenuTSahkoinen->OnClick = [this](QObject* sender) { MenuTSahkoinenClick(sender); };
    // Addresses are passed, so the footer can read the totals of each later build without being
    // set up again.
    SetFooter("NIMI", {{"SUMMA4", &Module->Total1}, {"SUMMA5", &Module->Total2}});
    UpdateTitle();
}

TUIR3Tuoteryhtuo::~TUIR3Tuoteryhtuo() {
    groupLookup_.Free();
}

void TUIR3Tuoteryhtuo::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Tuoteryhtuo::UpdateTitle() {
    // The field shows code and name with a space between, for example "12 Pumput" for code 12 and
    // name Pumput. An empty code clears it even if a name is present.
    ViewRyhma->SetAsString(Group->Ryhma.empty() ? std::string() : Group->Ryhma + " " + Group->Ryhmanimi);
    ViewRyhma->setCursorPosition(0);
    Period.Show(StartDate, EndDate);
}

void TUIR3Tuoteryhtuo::SetupColumns() {
    SetupGrid([this] {
        const int number = ProductNumberColumnWidth(ProductNumberLength);
        AddGridColumn("NIMI", 1, "Tuotenumero", number);
        AddGridColumn("TEKSTI1", 1, "Tuotenimi", ProductNameColumnWidth(ProductNumberLength));
        AddGridColumn("SUMMA1", 0, "Määrä", 80);
        AddGridColumn("SUMMA4", 0, "Summa", 80);
        AddGridColumn("SUMMA5", 0, "Katesumma", 80);
        AddGridColumn("CALC_KATEPROS", 0, "Kate %", 50);
        AddGridColumn("VALUUTTA", 1, "Val.", 30);
        // The extra column depends on the same tick that Build passes to Finish. Disabling the
        // item below keeps the two in agreement in later builds, so the user cannot ask for prices
        // that have no column.
        if (MenuVTehdashinta->Checked()) AddGridColumn("SUMMA6", 0, "Tehdashinta", 80);
        // The column set is fixed from now on.
        MenuVTehdashinta->SetEnabled(false);
    });
}

std::string TUIR3Tuoteryhtuo::RowFilter() const {
    // Both conditions must hold. For group 12 the text after the day range is " AND (Ryhma = ",
    // the quoted 12 and a closing bracket; QuotedFilterValue supplies the quotes, so none are
    // added here.
    return reportfilters::DayRangeFilter("Paiva", StartDate, EndDate) +
           " AND (Ryhma = " + productkeys::QuotedFilterValue(Group->Ryhma) + ")";
}

void TUIR3Tuoteryhtuo::Build() {
    if (StartDate == 0 || Group->Ryhma.empty()) return;
    RunBuild([this] {
        Module->Build(RowFilter());
        // This return leaves only the lambda, not Build. When Module has not built, neither till
        // sales nor Finish are run.
        if (Module->Built != 1) return;
        // The till's rows are limited by Myyntihetki, a moment, and not by a day as the invoiced
        // rows are, hence the other range function over the same two dates. On failure Finish is
        // skipped.
        if (!reportwindows::CollectTillSales(
                Module, reportfilters::MomentRangeFilter("Myyntihetki", StartDate, EndDate),
                "(Ryhma = " + productkeys::QuotedFilterValue(Group->Ryhma) + ")", kReportGroupProducts, 0))
            return;
        // After the till's rows, so that a product sold only there gets its price too.
        Module->Finish(MenuVTehdashinta->Checked());
    });
}

std::string TUIR3Tuoteryhtuo::Subtitle() const {
    return LblRyhma->text().toStdString() + " : " + ViewRyhma->AsString() + "      " + PeriodCaption(1);
}

void TUIR3Tuoteryhtuo::MenuTTulostaClick(QObject* sender) {
    PrintReport(TPrintSender(sender), {4, 5, 0, 0, 0, 0}, Subtitle());
}

void TUIR3Tuoteryhtuo::MenuTSahkoinenClick(QObject* sender) {
    ExportReport(sender, {4, 5, 0, 0, 0, 0}, Subtitle(), ExportFileName("TuoteryhmaTuotteittain"));
}

void TUIR3Tuoteryhtuo::MenuTTulostaKaikistaClick(QObject* sender) {
    // Build returns without touching Module->Built when there is no start date, so the test of
    // Built in the loop could see the result of an earlier report. The check has to come before
    // the loop.
    if (StartDate == 0) return;
    // Each group goes out as the item's Tag says; its own Tag is 0, print at once.
    const TPrintSender output(sender);
    CDAO1Tuoteryhma groups;
    TKVL1AFRTable* table = groups.Table();
    for (table->KVLTable->First(); !table->KVLTable->Eof(); table->KVLTable->Next()) {
        COB1Tuoteryhma group;
        // A fresh object for each row keeps values of the previous group out. An empty code ends
        // the run as a failed read does, because Build would do nothing for it and leave Built at
        // 1 from the group before.
        if (table->ReadCurrent(&group) != 0 || group.Ryhma.empty()) break;
        // RowFilter and Subtitle know no other group than the window's own, so each one is put
        // there in turn. After the run the window keeps the last group assigned, not the one
        // chosen before.
        Group->Assign(&group);
        // Must come before PrintReport, as Subtitle would otherwise print the previous group's
        // name over this group's figures.
        UpdateTitle();
        Build();
        if (Module->Built != 1) break;
        PrintReport(output, {4, 5, 0, 0, 0, 0}, Subtitle());
    }
}

void TUIR3Tuoteryhtuo::ChooseGroup(const COB1Tuoteryhma& group) {
    Group->Assign(&group);
    CriteriaChanged();
}

void TUIR3Tuoteryhtuo::MenuVVarryhmaClick() {
    if (groupLookup_.List() == nullptr)
        groupLookup_.Hold(
            Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kProductGroupLookup, this, nullptr),
            Ckvl3formfactory::kTuoteryhmaLookup);
    // Asked again after the opening above, so nothing is shown if no list came of it.
    if (ui::TForm* list = groupLookup_.List()) list->show();
}

void TUIR3Tuoteryhtuo::MenuVAikavaliClick() {
    // The dates are asked for in either case; the rebuild follows only if they were accepted and a
    // grid is on show.
    if (AskDateRange() && GridVisible()) Build();
}

void TUIR3Tuoteryhtuo::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = groupLookup_.Accepted(message);
    if (list == nullptr) return;
    std::unique_ptr<COB1Tuoteryhma> chosen =
        Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kChosenProductGroup, *list);
    // Freed only after the choice has been read from the list, and before the report is possibly
    // built again.
    groupLookup_.Free();
    if (chosen) ChooseGroup(*chosen);
}

void TUIR3Tuoteryhtuo::OnChildClosed(ui::TMessage& message) {
    if (groupLookup_.Closed(message) && GridVisible()) SetActiveControl(GridForm->DBGrid);
}
