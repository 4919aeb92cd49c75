/*
 * Ranks the products sold in a period, combining invoiced sales rows with till sales. Build fills
 * the table from the first source, adds the second, and only then sorts, so the order reflects
 * both. Ranking and Direction hold the chosen order; SortCode turns them into the code Module
 * sorts by. ChooseRanking applies a new order to the open table without collecting the sales
 * again.
 */
#include "reports/windows/TUIR3Tuoteparas.h"

#include <memory>

#include "dbengine/components/TQDBTable.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Tuoteparas.h"
#include "reportframework/TUIP3AsparasLaj.h"
#include "reports/windows/TillSales.h"
#include "till/CRP1Kassamyynti.h"

TUIR3Tuoteparas::TUIR3Tuoteparas(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Tuoteparas>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Paras tuote ", std::move(module));
    Period.Create(PanelRapo, "Aikavälillä", "Aikaväli");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuVAikavali = MenuValitse->Add("A&ikaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuL = MenuForm.Add("&Lajittelu");
    MenuL->OnClick = [this](QObject*) { MenuLClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        ExportReport(sender, {0, 0, 0, 0, 0, 0}, PeriodCaption(1), ExportFileName("Tuoteparas"));
    };
    UpdateTitle();
}

TUIR3Tuoteparas::~TUIR3Tuoteparas() = default;

void TUIR3Tuoteparas::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Tuoteparas::UpdateTitle() {
    SetCaption(Title);
    Period.Show(StartDate, EndDate);
}

void TUIR3Tuoteparas::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("TEKSTI3", 1, "Ryhmä", 50);
        AddGridColumn("NIMI", 1, "Tuotenumero", 170);
        AddGridColumn("TEKSTI1", 1, "Tuotenimi", 170);
        AddGridColumn("SUMMA1", 0, "Määrä", 80);
        AddGridColumn("SUMMA4", 0, "Myynti summa", 80);
        AddGridColumn("SUMMA5", 0, "Kate summa", 80);
        AddGridColumn("SUMMA6", 0, "Kate %", 50);
    });
}

std::string TUIR3Tuoteparas::RowFilter() const {
    return reportfilters::DayRangeFilter("Paiva", StartDate, EndDate);
}

std::string TUIR3Tuoteparas::ReceiptFilter() const {
    return reportfilters::MomentRangeFilter("Myyntihetki", StartDate, EndDate);
}

int32_t TUIR3Tuoteparas::SortCode() const {
    static constexpr int32_t kCodes[] = {206, 208, 210, 200};
    // The group ranking is 4, outside the four-entry table, so it must be handled before the range
    // check.
    if (Ranking == kByProductGroup) return 116;
    if (Ranking < 0 || Ranking > 3 || Direction < 0 || Direction > 1) return -1;
    // Each ranking owns two neighbouring codes, one per direction: ranking 0 with direction 1
    // gives 207, ranking 3 with direction 0 gives 200.
    return kCodes[Ranking] + Direction;
}

void TUIR3Tuoteparas::Build() {
    if (StartDate == 0) return;
    RunBuild([this] {
        Module->Build(RowFilter());
        // A failure in either source ends the build here, before the sort, so half-collected
        // figures are not ranked.
        if (!Module->Built) return;
        if (!reportwindows::CollectTillSales(Module, ReceiptFilter(), "", kReportBestProducts, 0)) return;
        // Sorting reopens the table, which forgets the columns' decimals.
        Module->SetSortOrder(SortCode());
        Module->SetAmountDecimals();
        // Sorting changes which row comes first, so the cursor is put back at the top.
        Module->KVLTable->First();
    });
}

void TUIR3Tuoteparas::MenuTTulostaClick(QObject* sender) {
    PrintGrid(sender, 1, PeriodCaption(1));
}

// The choice is stored even when no table is open, and the next Build then uses it. The steps
// after the check repeat the end of Build in the same order, decimals after the sort.
void TUIR3Tuoteparas::ChooseRanking(int ranking, int direction) {
    Ranking = ranking;
    Direction = direction;
    if (!Module->KVLTable->Active()) return;
    Module->SetSortOrder(SortCode());
    Module->SetAmountDecimals();
    Module->KVLTable->First();
}

void TUIR3Tuoteparas::MenuLClick() {
    std::unique_ptr<TUIP3TuparasLaj> dialog(ui::CreateForm<TUIP3TuparasLaj>(this));
    dialog->RGAsparas->SetItemIndex(Ranking);
    dialog->RGLajittelu->SetItemIndex(Direction);
    // On cancel the stored ranking and direction stay as they were.
    if (dialog->ShowModal() != ui::mrOk) return;
    ChooseRanking(dialog->RGAsparas->ItemIndex(), dialog->RGLajittelu->ItemIndex());
}

void TUIR3Tuoteparas::MenuVAikavaliClick() {
    // A new period needs the sales collected again, unlike a new ranking, but only if a report is
    // on show.
    if (AskDateRange() && GridVisible()) Build();
}
