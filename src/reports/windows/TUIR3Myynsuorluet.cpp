/*
 * Lists the payments booked in a period and narrows them by the account they were booked to. Build
 * always returns to the view of all accounts before it fetches the rows, whereas the account menu
 * only filters rows already built. Either way the totals are computed anew through
 * RecomputeTotals, because they cover the rows shown. One account code, 0 to 6, links the view
 * table, the menu items and the filter.
 */
#include "reports/windows/TUIR3Myynsuorluet.h"

#include <QApplication>
#include <exception>
#include <memory>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AMyynsuor.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Myynsuorluet.h"

namespace tuir3myynsuorluet {
namespace {

// Maksettu to Muusumma.
constexpr std::array<int, 6> kPaymentListTotals = {5, 6, 7, 8, 9, 10};

// The place in the table is the account code itself, so the order of the rows below must not
// change.
struct AccountView {
    const char* item;
    const char* caption;  // empty: "Pankkitili " + the account's name
};

constexpr AccountView kAccountViews[] = {
    {"Pankkitili &1", ""},
    {"Pankkitili &2", ""},
    {"Pankkitili &3", ""},
    {"Pankkitili &4", ""},
    {"K&assatili", "Kassa"},
    {"&Luottotappiot", "Luottotappiot"},
    {"&Muu debet tili", "Muu kirjaustili"},
};

}  // namespace
}  // namespace tuir3myynsuorluet

TUIR3Myynsuorluet::TUIR3Myynsuorluet(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Myynsuorluet>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Myyntilaskujen suoritusluettelo : ", std::move(module));
    Period.Create(PanelRapo, "Suoritukset aikavälillä", "Aikaväli");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuVAikavali = MenuValitse->Add("&Aikavälillä", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };

    MenuNayta = MenuForm.Add("&Näytä");
    MenuNKaikki = MenuNayta->Add("&Kaikki");
    MenuNKaikki->SetChecked(true);
    MenuNKaikki->OnClick = [this](QObject*) { MenuNKaikkiClick(); };
    for (int code = 0; code < 7; ++code) {
        // Separators go before code 0 and code 4, which sets the four bank accounts apart from
        // "Kaikki" above and the other accounts below.
        if (code == 0 || code == 4) MenuNayta->AddSeparator();
        ui::TMenuItem* item = MenuNayta->Add(tuir3myynsuorluet::kAccountViews[code].item);
        // The code is captured by value, so each item keeps its own number after the loop has
        // moved on.
        item->OnClick = [this, code](QObject*) { ChooseAccount(code); };
        // Added in code order, as ChooseAccount finds the item to tick by its code.
        AccountItems.push_back(item);
    }

    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        ExportReport(sender, tuir3myynsuorluet::kPaymentListTotals, PeriodCaption(1),
                     ExportFileName("Myyntisuoritusluettelo"));
    };
    // The totals run one number ahead of the fields: SUMMA1 is in Total2 and SUMMA6 in Total7.
    SetFooter("LISTA", {{"SUMMA1", &Module->Total2},
                        {"SUMMA2", &Module->Total3},
                        {"SUMMA3", &Module->Total4},
                        {"SUMMA4", &Module->Total5},
                        {"SUMMA5", &Module->Total6},
                        {"SUMMA6", &Module->Total7}});
}

void TUIR3Myynsuorluet::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Myynsuorluet::UpdateTitle() {
    SetCaption(Title);
    Period.Show(StartDate, EndDate);
}

void TUIR3Myynsuorluet::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LISTA", 1, "Tositeno", 64);
        AddGridColumn("LASKUNO", 0, "Laskuno", 64);
        AddGridColumn("NIMI", 1, "Laskutusnimi", 197);
        AddGridColumn("LASKUPAIVA", 1, "Kirjauspäivä", 64);
        AddGridColumn("SUMMA1", 0, "Maksettu", 70);
        AddGridColumn("SUMMA2", 0, "Kassa-alen.", 65);
        AddGridColumn("SUMMA3", 0, "Korko", 65);
        AddGridColumn("SUMMA5", 0, "Per.kulu", 65);
        AddGridColumn("SUMMA6", 0, "Kurssiero", 65);
        // SUMMA4 stands after SUMMA6 so that the other amount is next to its account in LUKU1. The
        // footer is tied to field names and does not depend on this order.
        AddGridColumn("SUMMA4", 0, "Muusumma", 65);
        AddGridColumn("LUKU1", 0, "Muutili", 50);
        AddGridColumn("TEKSTI1", 1, "Pankkitili", 110);
    });
}

void TUIR3Myynsuorluet::Build() {
    if (!HasPeriod()) return;
    ShowAll();
    // Built still tells of the previous build here. An account filter left from it is removed, so
    // that the new rows match the "Kaikki" view.
    if (Module->Built == 1) Module->ClearFilter();
    RunBuild([this] { Module->Build(reportfilters::DayRangeFilter("Kirjauspaiva", StartDate, EndDate)); });
    // Tested again because the build just run may have failed, and then there is nothing to sum.
    if (Module->Built == 1) RecomputeTotals();
}

void TUIR3Myynsuorluet::ShowAll() {
    TickItem(MenuNayta, MenuNKaikki);
    SetCaption(Title + "Kaikki");
}

void TUIR3Myynsuorluet::RecomputeTotals() {
    vcl::TDataSet& table = *Module->KVLTable;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    table.DisableControls();
    // The error text is kept until the controls and the cursor are restored, so the message comes
    // up over a working window and not under the wait cursor.
    std::string failure;
    try {
        Module->SumTotals();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    NudgeGridWidth();
    table.EnableControls();
    QApplication::restoreOverrideCursor();
    if (!failure.empty()) ShowError(0, failure);
}

void TUIR3Myynsuorluet::MenuNKaikkiClick() {
    ShowAll();
    Module->ClearFilter();
    if (Module->Built == 1) RecomputeTotals();
}

void TUIR3Myynsuorluet::ChooseAccount(int accountCode) {
    // Leaves the caption, tick and filter untouched until there is a report to narrow.
    if (Module->Built != 1) return;
    const char* named = tuir3myynsuorluet::kAccountViews[accountCode].caption;
    // Code 4 gives the title followed by "Kassa"; code 1 has no fixed caption and gives
    // "Pankkitili " and the name of account 1.
    SetCaption(Title + (*named != '\0' ? std::string(named)
                                       : "Pankkitili " + AccountTypeName(int16_t(accountCode), 0)));
    TickItem(MenuNayta, AccountItems[size_t(accountCode)]);
    // A payment carries its account code either plain or raised by kEuroFlag, and both belong to
    // the same account. Testing only the plain code would drop the flagged rows from the list and
    // its totals.
    Module->SetFilter("(LUKU2 = " + std::to_string(accountCode) +
                      " OR LUKU2 = " + std::to_string(accountCode + kEuroFlag) + ")");
    RecomputeTotals();
}

void TUIR3Myynsuorluet::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, tuir3myynsuorluet::kPaymentListTotals, PeriodCaption(1));
}

void TUIR3Myynsuorluet::MenuVAikavaliClick() {
    // Rebuilding also drops a chosen account view, since Build starts again from all accounts.
    if (AskDateRange() && GridVisible()) Build();
}
