/*
 * Lists the sales invoices of a period and serves as the starting point for bookkeeping views of
 * the same rows. Build loads the period, then the customer group range and the invoice kind narrow
 * the rows by filter without loading again, and the totals are summed anew after each filter. The
 * journal, ledger and summary voucher walk the rows through CollectPostings, which stops at the
 * first invoice that cannot be posted. A separate postings window follows the current row. Most
 * actions need Module->Built to be 1.
 */
#include "reports/windows/TUIR3Myynlaskluet.h"

#include <QApplication>
#include <memory>
#include <utility>

#include "common/Ckvl3virhe.h"
#include "data/CKVL3Istunto.h"
#include "data/CKVL3Oblist.h"
#include "dbengine/components/TQDBTable.h"
#include "finance/CBS1Mylatiliointi.h"
#include "forms/Ckvl3printfactory.h"
#include "forms/TKVL3Grid.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/ui/CellWidth.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Myynlaskluet.h"
#include "reports/windows/ReportRowWalk.h"
#include "reports/windows/TUIL1Tilirivi.h"
#include "reports/windows/TUIR3Alverit.h"
#include "reports/windows/TUIR3Kptosite.h"
#include "reports/windows/TUIR3Paakirja.h"
#include "reports/windows/TUIR3Paivakirja.h"

namespace tuir3myynlaskluet {
namespace {

// Laskusumma, Alv, Myynti alv and Myynti ei alv.
constexpr std::array<int, 6> kInvoiceListTotals = {5, 7, 8, 9, 0, 0};
constexpr const char* kUnbalancedPostings = "Tiliöinti ei täsmää";

}  // namespace
}  // namespace tuir3myynlaskluet

TUIR3Myynlaskluet::TUIR3Myynlaskluet(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Myynlaskluet>(nullptr);
    Module = module.get();
    Module->FollowRowsIn(this);
    InitReport(kWindowId, "Myyntilaskuluettelo : ", std::move(module));
    Period.Create(PanelRapo, "Laskutus aikavälillä", "Näytä asiakkaat");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    Groups.Create(PanelRapo, "Asiakasryhmät");
    Groups.SBAsryhma->OnClick = [this](QObject*) { MenuVAsiaryhmClick(); };

    MenuVAsiaryhm = MenuValitse->Add("A&siakasryhmät", QKeySequence(Qt::Key_F5));
    MenuVAsiaryhm->OnClick = [this](QObject*) { MenuVAsiaryhmClick(); };
    MenuValitse->AddSeparator();
    MenuVAikavali = MenuValitse->Add("&Aikavälillä", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };

    MenuNayta = MenuForm.Add("&Näytä");
    MenuNKaikki = MenuNayta->Add("&Kaikki");
    MenuNKaikki->SetChecked(true);
    MenuNKaikki->OnClick = [this](QObject*) { MenuNKaikkiClick(); };
    MenuNayta->AddSeparator();
    MenuNVelkot = MenuNayta->Add("&Veloituslaskut kotimaa");
    MenuNVelkot->OnClick = [this](QObject*) {
        // SUMMA6 separates the domestic (0), EU (1) and foreign (2) rows, and SUMMA5 = 1 marks
        // cash within the domestic ones. The last argument becomes VatLabelFlag: 0 for the two
        // domestic kinds, 1 for EU and foreign.
        ChooseKind(MenuNVelkot, "Veloituslaskut kotimaa", "SUMMA5 <> 1 AND SUMMA6 = 0", 0);
    };
    MenuNKateis = MenuNayta->Add("&Käteislaskut kotimaa");
    // A domestic cash invoice carries no VAT number, like a domestic debit invoice.
    MenuNKateis->OnClick = [this](QObject*) {
        ChooseKind(MenuNKateis, "Käteislaskut kotimaa", "SUMMA5 = 1 AND SUMMA6 = 0", 0);
    };
    MenuNayta->AddSeparator();
    MenuNEU = MenuNayta->Add("Veloituslaskut &EU-yhteisö");
    MenuNEU->OnClick = [this](QObject*) {
        ChooseKind(MenuNEU, "Veloituslaskut EU-yhteisö", "SUMMA6 = 1", 1);
    };
    MenuNUlko = MenuNayta->Add("Veloituslaskut &ulkomaa");
    MenuNUlko->OnClick = [this](QObject*) {
        ChooseKind(MenuNUlko, "Veloituslaskut ulkomaat", "SUMMA6 = 2", 1);
    };

    MenuK = MenuForm.Add("&Kirjanpito");
    MenuKAlv = MenuK->Add("&Laskuluettelo alv-erittelyllä");
    MenuKAlv->OnClick = [this](QObject*) { ShowVatList(); };
    MenuK->AddSeparator();
    MenuKTiliointi = MenuK->Add("&Tiliöinti");
    MenuKTiliointi->OnClick = [this](QObject*) { ShowPostings(); };
    MenuK->AddSeparator();
    MenuKPaivakirja = MenuK->Add("&Päiväkirja");
    MenuKPaivakirja->OnClick = [this](QObject*) { ShowJournal(); };
    MenuKPaakirja = MenuK->Add("Pää&kirja");
    MenuKPaakirja->OnClick = [this](QObject*) { ShowLedger(); };
    MenuKTosite = MenuK->Add("&Yhteenvetotosite");
    MenuKTosite->OnClick = [this](QObject*) { ShowSummaryVoucher(); };

    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        // Busy is lowered by the destructor of the local struct, so it also falls when the export
        // throws or returns early.
        Busy = true;
        struct Clear {
            bool& busy;
            ~Clear() { busy = false; }
        } clear{Busy};
        const auto& t = tuir3myynlaskluet::kInvoiceListTotals;
        ExportReportToExcel(this, sender, *GridForm->DBGrid, *Module->KVLTable, Caption(), t[0], t[1], t[2],
                            t[3], t[4], t[5], PeriodCaption(1), ExportFileName("Myyntilaskuluettelo"),
                            VatLabelFlag == 1);
    };
    // An address again, so the footer can show the new sum after each SumColumns; Module has to
    // outlive that use.
    SetFooter("LASKUNO", {{"LASKUSUMMA", &Module->Total1}});
}

TUIR3Myynlaskluet::~TUIR3Myynlaskluet() {
    // The postings list reads this window's rows; it goes first.
    delete PostingsWindow;
    PostingsWindow = nullptr;
}

void TUIR3Myynlaskluet::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Myynlaskluet::UpdateTitle() {
    // The caption is the bare title here. ShowAll or ChooseKind adds the kind of invoices
    // afterwards.
    SetCaption(Title);
    Period.Show(StartDate, EndDate);
}

void TUIR3Myynlaskluet::SetupColumns() {
    SetupGrid([this] {
        // The order of the columns is tied to kInvoiceListTotals, which counts from 1: Laskusumma
        // is 5, V/H is 6 and not summed, Alv is 7, Myynti alv 8 and Myynti ei alv 9. Moving or
        // adding a column means changing those numbers too.
        AddGridColumn("LASKUNO", 0, "Laskuno", 50);
        AddGridColumn("LASKUPAIVA", 1, "Laskupäivä", 64);
        AddGridColumn("LUKU2", 0, "Asiakasno", 60);
        AddGridColumn("NIMI", 1, "Laskutusnimi", 217);
        AddGridColumn("LASKUSUMMA", 0, "Laskusumma", 80);
        AddGridColumn("TEKSTI1", 1, "V/H",
                      ui::CellWidthAtLeast(*GridForm->DBGrid, 30,
                                           {QStringLiteral("VEL"), QStringLiteral("KÄT"),
                                            QStringLiteral("HYV"), QStringLiteral("KOR")}));
        AddGridColumn("ALVOSUUS", 0, "Alv", 80);
        AddGridColumn("SUMMA2", 0, "Myynti alv", 80);
        AddGridColumn("SUMMA1", 0, "Myynti ei alv", 80);
    });
}

void TUIR3Myynlaskluet::Build() {
    // The period is required here. A build also returns the kind to "Kaikki" but keeps the group
    // range, which ApplyGroupFilter puts on the new rows.
    if (!HasPeriod()) return;
    ShowAll();
    RunBuild([this] {
        Module->Build(reportfilters::DayRangeFilter("Laskupaiva", StartDate, EndDate));
        // The filter is applied only to a finished build; otherwise there are no rows to filter or
        // sum.
        if (Module->Built == 1) ApplyGroupFilter();
    });
}

void TUIR3Myynlaskluet::ShowAll() {
    TickItem(MenuNayta, MenuNKaikki);
    SetCaption(Title + "Kaikki");
}

void TUIR3Myynlaskluet::ApplyGroupFilter() {
    // A new group range drops the kind filter, so the menu tick and the caption go back to
    // "Kaikki" with it.
    ShowAll();
    // The text is kept in the field because ChooseKind combines it with its own condition later.
    // An empty text means no range, and the filter is then cleared rather than set to nothing.
    GroupFilter = NumberRangeFilter(Groups.From, Groups.To);
    if (GroupFilter.empty())
        Module->ClearFilter();
    else
        Module->SetFilter(GroupFilter);
    VatLabelFlag = 0;
    // Summed after the filter has changed, so that the footer matches the rows shown.
    Module->SumColumns(1);
    NudgeGridWidth();
}

void TUIR3Myynlaskluet::MenuTTulostaClick(QObject* sender) {
    Busy = true;
    struct Clear {
        bool& busy;
        ~Clear() { busy = false; }
    } clear{Busy};
    const auto& t = tuir3myynlaskluet::kInvoiceListTotals;
    // Passes the column places and the VAT label choice on to the printout. VatLabelFlag reflects
    // the last kind chosen, so a list of EU or foreign invoices prints with it on.
    PrintSumReport(this, sender, *GridForm->DBGrid, *Module->KVLTable, Caption(), t[0], t[1], t[2], t[3],
                   t[4], t[5], PeriodCaption(1), 0, VatLabelFlag == 1);
}

void TUIR3Myynlaskluet::MenuVAikavaliClick() {
    if (AskDateRange() && GridVisible()) Build();
}

void TUIR3Myynlaskluet::MenuVAsiaryhmClick() {
    // If the report is not built yet the range simply stays in Groups, and the next Build picks it
    // up.
    if (Groups.Ask(this) && Module->Built == 1) ApplyGroupFilter();
}

void TUIR3Myynlaskluet::MenuNKaikkiClick() {
    if (Module->Built != 1) return;
    ShowAll();
    Module->ClearFilter();
    // "Kaikki" forgets the group range too, so the next kind filter shows
    // exactly what its caption says.
    Groups.From = 0;
    Groups.To = 0;
    Groups.Show();
    GroupFilter.clear();
    Module->SumColumns(1);
    NudgeGridWidth();
    VatLabelFlag = 0;
}

void TUIR3Myynlaskluet::ChooseKind(ui::TMenuItem* item, const std::string& suffix,
                                   const std::string& condition, int vatLabel) {
    if (Module->Built != 1) return;
    SetCaption(Title + suffix);
    TickItem(MenuNayta, item);
    // The kind replaces any earlier kind but keeps the group range. With no range, "SUMMA6 = 1"
    // stands alone; with one, it follows the range after AND. The conditions use AND throughout,
    // so no brackets are needed.
    Module->SetFilter(GroupFilter.empty() ? condition : GroupFilter + " AND " + condition);
    Module->SumColumns(1);
    NudgeGridWidth();
    VatLabelFlag = uint8_t(vatLabel);
}

void TUIR3Myynlaskluet::ShowVatList() {
    if (Module->Built != 1) return;
    CKVL3Oblist rows;
    {
        // The inner block ends the walk before the modal view opens, so the table is not left in
        // the middle of it while the user looks at the view.
        ReportRowWalk walk(*Module->KVLTable);
        vcl::TDataSet& table = *Module->KVLTable;
        for (table.First(); !table.Eof(); table.Next()) {
            auto row = std::make_unique<DO3Raportti>();
            // A row is handed to the list only if it was read; otherwise the unique_ptr deletes
            // it. The list is declared before the view and so outlives it.
            if (Module->ReadInto(row.get()) == 0) rows.Add(row.release());
        }
    }
    std::unique_ptr<TUIR3Alverit> view(ui::CreateForm<TUIR3Alverit>(this));
    view->SetPeriod(Caption(), PeriodCaption(1));
    view->Fill(rows);
    view->ExpandAll();
    view->ShowModal();
}

void TUIR3Myynlaskluet::ShowPostings() {
    if (Module->Built != 1) return;
    // The window is created once and reused. An existing one is only shown and raised here; its
    // invoice is changed by OnDataChanged or PostingsFailed.
    if (PostingsWindow == nullptr) {
        DO3Raportti row;
        if (Module->ReadInto(&row) != 0) return;
        auto* window = ui::CreateForm<TUIL1Mylatili>(this, TKVL1Istunto::MenuDatabase());
        window->Reopen();
        window->ShowInvoice(row);
        // Assigned last, so OnDataChanged ignores the window until it is filled with its first
        // invoice.
        PostingsWindow = window;
    }
    PostingsWindow->show();
    PostingsWindow->raise();
}

void TUIR3Myynlaskluet::OnChildClosed(ui::TMessage& message) {
    if (PostingsWindow == nullptr || message.WParam != TUIL1Mylatili::kWindowId) return;
    // deleteLater leaves the deletion to the event loop, as the window may still be handling its
    // own closing. The pointer is cleared at once, so a row change in between does not reach it
    // and ShowPostings makes a new window.
    PostingsWindow->deleteLater();
    PostingsWindow = nullptr;
}

void TUIR3Myynlaskluet::OnDataChanged(ui::TMessage&) {
    if (PostingsWindow == nullptr) return;
    // Keeps the open postings window on the report's current row. If the row cannot be read, the
    // window keeps the invoice it had.
    DO3Raportti row;
    if (Module->ReadInto(&row) == 0) PostingsWindow->ShowInvoice(row);
}

// Makes sure that each readable invoice has its postings and gives these to take, one invoice at a
// time. Returns 0 when the walk reaches the end, or the LISTA of the first invoice that fails.
// With invoices 10, 11 and 12 where 11 fails, take has had the rows of 10, 12 is never tried and
// the result is 11. Callers must therefore throw away what they gathered when the result is not 0.
int32_t TUIR3Myynlaskluet::CollectPostings(const std::function<void(std::unique_ptr<CKVL3Oblist>)>& take) {
    ReportRowWalk walk(*Module->KVLTable);
    vcl::TDataSet& table = *Module->KVLTable;
    CBS1Mylatiliointi generator;
    DO3Raportti row;
    for (table.First(); !table.Eof(); table.Next()) {
        if (Module->ReadInto(&row) != 0) continue;
        // A true result means failure here. The reason is stored now for PostingsFailed, which
        // gets just the LISTA.
        if (generator.EnsurePosted(row)) {
            PostingFailure =
                "Lasku " + std::to_string(row.LASKUNO) + ": " + generator.UnpostedReason(row.LISTA);
            return row.LISTA;
        }
        // An invoice without a list of rows is passed over and is not an error.
        if (auto rows = generator.Store().ReadRows(row)) take(std::move(rows));
    }
    return 0;
}

void TUIR3Myynlaskluet::PostingsFailed(int32_t lista) {
    ShowError(0, tuir3myynlaskluet::kUnbalancedPostings + std::string("\n") + PostingFailure);
    // The postings list opens on the invoice that failed, the report's row with it.
    // The grid settles on its rows again after the walk first.
    QApplication::processEvents();
    Module->LocateInt("LISTA", lista);
    // A window that is already open must be given the failed invoice here, as ShowPostings would
    // only raise it. If there is none, ShowPostings creates one from the row just located.
    if (PostingsWindow != nullptr) {
        DO3Raportti row;
        if (Module->ReadInto(&row) == 0) PostingsWindow->ShowInvoice(row);
    }
    ShowPostings();
}

// Returns a filled journal ready to show, or null when the report is not built or an invoice could
// not be posted; in the latter case the user has already been told.
std::unique_ptr<TUIR3Paivakirja> TUIR3Myynlaskluet::MakeJournal() {
    if (Module->Built != 1) return nullptr;
    std::unique_ptr<TUIR3Paivakirja> view(ui::CreateForm<TUIR3Paivakirja>(this));
    if (const int32_t failed =
            CollectPostings([&](std::unique_ptr<CKVL3Oblist> rows) { view->AddRows(*rows); })) {
        // The half-filled view is destroyed before the error is shown, so it plays no part in the
        // event handling that follows.
        view.reset();
        PostingsFailed(failed);
        return nullptr;
    }
    view->AddTotal();
    view->SetPeriod("Päiväkirja " + Caption(), PeriodCaption(1));
    view->ExpandAll();
    return view;
}

std::unique_ptr<TUIR3Paakirja> TUIR3Myynlaskluet::MakeLedger() {
    if (Module->Built != 1) return nullptr;
    std::unique_ptr<TUIR3Paakirja> view(ui::CreateForm<TUIR3Paakirja>(this));
    if (const int32_t failed =
            CollectPostings([&](std::unique_ptr<CKVL3Oblist> rows) { view->AddRows(*rows); })) {
        // Same order as in MakeJournal: drop the incomplete ledger first, then report the failure.
        view.reset();
        PostingsFailed(failed);
        return nullptr;
    }
    view->AddTotal();
    view->SetPeriod("Pääkirja " + Caption(), PeriodCaption(1));
    view->ExpandAll();
    return view;
}

std::unique_ptr<TUIR3Kptosite> TUIR3Myynlaskluet::MakeSummaryVoucher() {
    if (Module->Built != 1) return nullptr;
    // The voucher needs the rows of all invoices together before they can be merged, so they are
    // gathered first and the view is created only once the walk has succeeded.
    CKVL3Oblist all;
    const int32_t failed = CollectPostings([&](std::unique_ptr<CKVL3Oblist> rows) {
        all.AppendAll(*rows);
        // The rows now belong with the combined list. Without this the temporary list would delete
        // them when the callback ends, leaving dead pointers in all.
        rows->OwnsItems = false;
    });
    if (failed != 0) {
        PostingsFailed(failed);
        return nullptr;
    }
    std::unique_ptr<CKVL3Oblist> merged = CBS1Tilirivi::MergeRows(all);
    std::unique_ptr<TUIR3Kptosite> view(ui::CreateForm<TUIR3Kptosite>(this));
    view->AddRows(*merged);
    view->SetPeriod("Yhteenveto tosite " + Caption(), PeriodCaption(1));
    view->ExpandAll();
    return view;
}

void TUIR3Myynlaskluet::ShowJournal() {
    // A null view means there is nothing to show. Otherwise the view lives until the modal window
    // closes and is then destroyed.
    if (auto view = MakeJournal()) view->ShowModal();
}

void TUIR3Myynlaskluet::ShowLedger() {
    if (auto view = MakeLedger()) view->ShowModal();
}

void TUIR3Myynlaskluet::ShowSummaryVoucher() {
    if (auto view = MakeSummaryVoucher()) view->ShowModal();
}
