/*
 * Lists the purchase invoices of a period and produces bookkeeping reports from them. Build fills
 * the module's table, which the view and sort menus then narrow or reorder without a new build.
 * The journal, the ledger and the summary voucher all draw on CollectPostings, which walks the
 * table and hands over each invoice's postings. The first invoice that cannot be posted stops the
 * walk, and PostingsFailed shows the reason and opens the postings list on it. That list is a
 * single reused window that follows the report's current row.
 */
#include "reports/windows/TUIR3Ostolaskluet.h"

#include <QApplication>
#include <array>
#include <memory>
#include <utility>

#include "common/Ckvl3virhe.h"
#include "data/CKVL3Istunto.h"
#include "data/CKVL3Oblist.h"
#include "dbengine/components/TQDBTable.h"
#include "finance/CBS1Oslatiliointi.h"
#include "forms/TKVL3Grid.h"
#include "paradox/TKVL1Istunto.h"
#include "reportframework/TDR3Ostolaskluet.h"
#include "reports/windows/ReportRowWalk.h"
#include "reports/windows/TUIL1Tilirivi.h"
#include "reports/windows/TUIR3Kptosite.h"
#include "reports/windows/TUIR3Paakirja.h"
#include "reports/windows/TUIR3Paivakirja.h"

namespace tuir3ostolaskluet {
namespace {

// Laskusumma, Alv, Ostot alv and Ostot ei alv.
constexpr std::array<int, 6> kPurchaseListTotals = {5, 7, 8, 9, 0, 0};
constexpr const char* kPurchasePostingsUnbalanced = "Tiliöinti ei täsmää";

}  // namespace
}  // namespace tuir3ostolaskluet

TUIR3Ostolaskluet::TUIR3Ostolaskluet(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Ostolaskluet>(nullptr);
    Module = module.get();
    Module->FollowRowsIn(this);
    InitReport(kWindowId, "Ostolaskuluettelo ", std::move(module));
    Period.Create(PanelRapo, "Ostolaskut aikavälillä", "Aikaväli");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuVAikavali = MenuValitse->Add("&Aikaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };

    MenuNayta = MenuForm.Add("&Näytä");
    MenuNKaikki = MenuNayta->Add("&Kaikki");
    MenuNKaikki->SetChecked(true);
    MenuNKaikki->OnClick = [this](QObject*) {
        ChooseView(MenuNKaikki, "Kaikki", &TDR3Ostolaskluet::FilterAll);
    };
    MenuNayta->AddSeparator();
    MenuNKotvel = MenuNayta->Add("K&otimaa veloitus");
    MenuNKotvel->OnClick = [this](QObject*) {
        ChooseView(MenuNKotvel, " - Veloitus", &TDR3Ostolaskluet::FilterDomesticDebit);
    };
    MenuNKotkat = MenuNayta->Add("Koti&maa käteinen");
    MenuNKotkat->OnClick = [this](QObject*) {
        ChooseView(MenuNKotkat, " - Käteinen", &TDR3Ostolaskluet::FilterDomesticCash);
    };
    MenuNEUYht = MenuNayta->Add("&EU-Yhteisö");
    MenuNEUYht->OnClick = [this](QObject*) {
        ChooseView(MenuNEUYht, " - EU yhteisö", &TDR3Ostolaskluet::FilterEU);
    };
    MenuUlkomaa = MenuNayta->Add("&Ulkomaa");
    MenuUlkomaa->OnClick = [this](QObject*) {
        ChooseView(MenuUlkomaa, " - Ulkomaat", &TDR3Ostolaskluet::FilterForeign);
    };

    MenuLajittelu = MenuForm.Add("Lajittelu");
    MenuLLaskupaiva = MenuLajittelu->Add("&Laskupäivällä");
    MenuLLaskupaiva->SetChecked(true);
    // Without a finished build the click does nothing at all, so the tick stays where it was.
    MenuLLaskupaiva->OnClick = [this](QObject*) {
        if (Module->Built == 1)
            ChooseSort(MenuLajittelu, MenuLLaskupaiva, TDR3Ostolaskluet::kInvoiceDateOrder);
    };
    MenuLLaskuno = MenuLajittelu->Add("L&askunumerolla");
    MenuLLaskuno->OnClick = [this](QObject*) {
        if (Module->Built == 1)
            ChooseSort(MenuLajittelu, MenuLLaskuno, TDR3Ostolaskluet::kInvoiceNumberOrder);
    };

    MenuK = MenuForm.Add("&Kirjanpito");
    MenuKTiliointi = MenuK->Add("&Tiliöinti");
    MenuKTiliointi->OnClick = [this](QObject*) { ShowPostings(); };
    MenuK->AddSeparator();
    MenuKPaivakirja = MenuK->Add("&Päiväkirja");
    MenuKPaivakirja->OnClick = [this](QObject*) {
        // MakeJournal returns null when nothing is built or a posting failed, and in the latter
        // case the user has already been told. The view lives until the modal call returns; the
        // ledger and the voucher work the same way.
        if (auto view = MakeJournal()) view->ShowModal();
    };
    MenuKPaakirja = MenuK->Add("Pää&kirja");
    MenuKPaakirja->OnClick = [this](QObject*) {
        if (auto view = MakeLedger()) view->ShowModal();
    };
    MenuKTosite = MenuK->Add("&Yhteenvetotosite");
    MenuKTosite->OnClick = [this](QObject*) {
        if (auto view = MakeSummaryVoucher()) view->ShowModal();
    };

    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        ExportReport(sender, tuir3ostolaskluet::kPurchaseListTotals, PeriodCaption(1),
                     ExportFileName("Ostolaskuluettelo"));
    };
    SetFooter("LASKUNO", {{"LASKUSUMMA", &Module->Total1}});
}

TUIR3Ostolaskluet::~TUIR3Ostolaskluet() {
    // The postings list reads this window's rows; it goes first.
    delete PostingsWindow;
    // OnChildClosed and OnDataChanged both test this pointer before using it.
    PostingsWindow = nullptr;
}

void TUIR3Ostolaskluet::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Ostolaskluet::UpdateTitle() {
    SetCaption(Title);
    Period.Show(StartDate, EndDate);
}

// kPurchaseListTotals refers to this order, counted from 1: 5 is LASKUSUMMA, 7 ALVOSUUS, 8 SUMMA2
// and 9 SUMMA1. Inserting or moving a column means changing that table too.
void TUIR3Ostolaskluet::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LASKUNO", 1, "Lasku", 50);
        AddGridColumn("LASKUPAIVA", 1, "Laskupäivä", 64);
        AddGridColumn("LUKU1", 1, "Toimno", 50);
        AddGridColumn("NIMI", 1, "Toimittaja", 197);
        AddGridColumn("LASKUSUMMA", 0, "Laskusumma", 70);
        AddGridColumn("TEKSTI2", 1, "V/H", 45);
        AddGridColumn("ALVOSUUS", 0, "Alv", 70);
        AddGridColumn("SUMMA2", 0, "Ostot alv", 70);
        AddGridColumn("SUMMA1", 0, "Ostot ei alv", 70);
        AddGridColumn("TEKSTI1", 1, "Toim. laskuno", 87);
    });
}

void TUIR3Ostolaskluet::Build() {
    if (StartDate == 0) return;
    // The module is built from the dates alone, so the tick and the caption go back to "Kaikki"
    // and do not keep naming an earlier view.
    ShowAll();
    RunBuild([this] { Module->Build(StartDate, EndDate); });
}

void TUIR3Ostolaskluet::ShowAll() {
    TickItem(MenuNayta, MenuNKaikki);
    SetCaption(Title + "Kaikki");
}

// The filter is a pointer to a member function of the module, which lets all view items share one
// path. Nothing changes before a finished build, so tick, caption and rows stay in step.
void TUIR3Ostolaskluet::ChooseView(ui::TMenuItem* item, const std::string& suffix,
                                   void (TDR3Ostolaskluet::*filter)()) {
    if (Module->Built != 1) return;
    SetCaption(Title + suffix);
    TickItem(MenuNayta, item);
    (Module->*filter)();
    NudgeGridWidth();
}

void TUIR3Ostolaskluet::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, tuir3ostolaskluet::kPurchaseListTotals, PeriodCaption(1));
}

void TUIR3Ostolaskluet::MenuVAikavaliClick() {
    if (AskDateRange() && GridVisible()) Build();
}

void TUIR3Ostolaskluet::ShowPostings() {
    if (Module->Built != 1) return;
    // An open list is only brought to the front, since OnDataChanged already keeps it on the
    // current row.
    if (PostingsWindow == nullptr) {
        DO3Raportti row;
        if (Module->ReadInto(&row) != 0) return;
        auto* window = ui::CreateForm<TUIL1Oslatili>(this, TKVL1Istunto::MenuDatabase());
        window->Reopen();
        window->ShowInvoice(row);
        // Stored only once the list is filled; until then OnDataChanged finds null and leaves the
        // half-prepared window alone.
        PostingsWindow = window;
    }
    PostingsWindow->show();
    PostingsWindow->raise();
}

void TUIR3Ostolaskluet::OnChildClosed(ui::TMessage& message) {
    if (PostingsWindow == nullptr || message.WParam != TUIL1Oslatili::kWindowId) return;
    // Deletion is deferred because the list may still be handling its own closing. The pointer is
    // cleared at once, so the next ShowPostings creates a new window.
    PostingsWindow->deleteLater();
    PostingsWindow = nullptr;
}

void TUIR3Ostolaskluet::OnDataChanged(ui::TMessage&) {
    if (PostingsWindow == nullptr) return;
    DO3Raportti row;
    // If the row cannot be read, the list keeps the invoice it showed before.
    if (Module->ReadInto(&row) == 0) PostingsWindow->ShowInvoice(row);
}

// Passes the postings of each invoice to take, which becomes their owner. Returns 0 when the walk
// reaches the end, otherwise the LISTA of the invoice that failed. With invoices 11, 12 and 13
// where 12 fails, take has run for 11, the result is 12 and 13 is never visited. Rows already
// passed on are not called back, so the caller must discard its partial result.
int32_t TUIR3Ostolaskluet::CollectPostings(const std::function<void(std::unique_ptr<CKVL3Oblist>)>& take) {
    ReportRowWalk walk(*Module->KVLTable);
    vcl::TDataSet& table = *Module->KVLTable;
    CBS1Oslatiliointi generator;
    DO3Raportti row;
    for (table.First(); !table.Eof(); table.Next()) {
        if (Module->ReadInto(&row) != 0) continue;
        // True means failure here: the invoice could not be posted. The reason is kept in
        // PostingFailure for PostingsFailed to show.
        if (generator.EnsurePosted(row)) {
            PostingFailure =
                "Lasku " + std::to_string(row.LASKUNO) + ": " + generator.UnpostedReason(row.LISTA);
            return row.LISTA;
        }
        // An invoice without a posting list is passed over and does not count as a failure.
        if (auto rows = generator.Store().ReadRows(row)) take(std::move(rows));
    }
    return 0;
}

// Expects PostingFailure to be set by the CollectPostings call that returned this lista.
void TUIR3Ostolaskluet::PostingsFailed(int32_t lista) {
    ShowError(0, tuir3ostolaskluet::kPurchasePostingsUnbalanced + std::string("\n") + PostingFailure);
    // The postings list opens on the invoice that failed, the report's row with it.
    QApplication::processEvents();
    // The row is moved before the postings list is shown, because ShowPostings opens a new list on
    // the current row. PostingsWindow is tested only after the queued events have run, as they may
    // have closed it.
    Module->LocateInt("LISTA", lista);
    if (PostingsWindow != nullptr) {
        DO3Raportti row;
        if (Module->ReadInto(&row) == 0) PostingsWindow->ShowInvoice(row);
    }
    ShowPostings();
}

std::unique_ptr<TUIR3Paivakirja> TUIR3Ostolaskluet::MakeJournal() {
    if (Module->Built != 1) return nullptr;
    std::unique_ptr<TUIR3Paivakirja> view(ui::CreateForm<TUIR3Paivakirja>(this));
    if (const int32_t failed =
            CollectPostings([&](std::unique_ptr<CKVL3Oblist> rows) { view->AddRows(*rows); })) {
        // The journal holds only the invoices before the failed one, so it is discarded before the
        // error is shown.
        view.reset();
        PostingsFailed(failed);
        return nullptr;
    }
    // Added after the walk, when the rows of all invoices are in.
    view->AddTotal();
    // The window's caption goes into the heading, so the journal tells which view it was made
    // from, for example "Kaikki".
    view->SetPeriod("Päiväkirja " + Caption(), PeriodCaption(1));
    view->ExpandAll();
    return view;
}

// Works as MakeJournal does, with the same postings going into a ledger view.
std::unique_ptr<TUIR3Paakirja> TUIR3Ostolaskluet::MakeLedger() {
    if (Module->Built != 1) return nullptr;
    std::unique_ptr<TUIR3Paakirja> view(ui::CreateForm<TUIR3Paakirja>(this));
    if (const int32_t failed =
            CollectPostings([&](std::unique_ptr<CKVL3Oblist> rows) { view->AddRows(*rows); })) {
        view.reset();
        PostingsFailed(failed);
        return nullptr;
    }
    view->AddTotal();
    view->SetPeriod("Pääkirja " + Caption(), PeriodCaption(1));
    view->ExpandAll();
    return view;
}

std::unique_ptr<TUIR3Kptosite> TUIR3Ostolaskluet::MakeSummaryVoucher() {
    if (Module->Built != 1) return nullptr;
    // Collects the postings of the whole walk, since merging needs them together and not invoice
    // by invoice.
    CKVL3Oblist all;
    const int32_t failed = CollectPostings([&](std::unique_ptr<CKVL3Oblist> rows) {
        all.AppendAll(*rows);
        // The items are now in `all` as well. Without this, rows would delete them at the end of
        // the lambda while `all` still points to them.
        rows->OwnsItems = false;
    });
    // The view is not created until this check has passed, so a failure leaves no window to
    // discard.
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
