/*
 * Drives the window of purchase invoice payments, from its menus and period panel to the grid,
 * print and export. A date range feeds Build, which has the module collect the payments; the
 * account and sort commands then work on that result and do nothing until Module->Built is 1. The
 * account code ties the parts together, as it indexes both the view table and AccountItems and is
 * what the module filters by.
 */
#include "reports/windows/TUIR3Ostosuorluet.h"

#include <array>
#include <memory>

#include "dbengine/components/TQDBTable.h"
#include "reportframework/TDR3Ostosuorluet.h"

namespace tuir3ostosuorluet {
namespace {

// Maksettu and Kassa-alen.
constexpr std::array<int, 6> kPurchasePaymentTotals = {5, 6, 0, 0, 0, 0};

// One entry of the view menu: item is the menu text, where & marks the access key, and caption is
// what ChooseAccount appends to the window title.
struct PurchaseAccountView {
    const char* item;
    const char* caption;
};

// The position is the account code handed to the module's filter, so code 2 is Pankki 3.
// Reordering or inserting entries changes which payments each menu item shows.
constexpr PurchaseAccountView kPurchaseAccountViews[] = {
    {"Pankkitili &1", "Pankki 1"}, {"Pankkitili &2", "Pankki 2"}, {"Pankkitili &3", "Pankki 3"},
    {"Pankkitili &4", "Pankki 4"}, {"K&assatili", "Kassa"},       {"&Muu kredittili", "Muu kredittili"},
};

}  // namespace
}  // namespace tuir3ostosuorluet

TUIR3Ostosuorluet::TUIR3Ostosuorluet(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Ostosuorluet>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Ostolaskujen suoritusluettelo ", std::move(module));
    Period.Create(PanelRapo, "Ostolaskujen suoritukset aikav.", "Aikaväli");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuVAikavali = MenuValitse->Add("&Aikaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };

    MenuNayta = MenuForm.Add("&Näytä");
    MenuNKaikki = MenuNayta->Add("&Kaikki");
    MenuNKaikki->SetChecked(true);
    MenuNKaikki->OnClick = [this](QObject*) { MenuNKaikkiClick(); };
    int code = 0;
    for (const auto& view : tuir3ostosuorluet::kPurchaseAccountViews) {
        ui::TMenuItem* item = MenuNayta->Add(view.item);
        // code is captured by value, so each item keeps its own number while the loop counts on.
        item->OnClick = [this, code](QObject*) { ChooseAccount(code); };
        AccountItems.push_back(item);
        ++code;
    }

    MenuLajittelu = MenuForm.Add("&Lajittelu");
    MenuLTosite = MenuLajittelu->Add("&Tositenumerolla");
    MenuLTosite->SetChecked(true);
    MenuLTosite->OnClick = [this](QObject*) {
        if (Module->Built == 1) ChooseSort(MenuLajittelu, MenuLTosite, -1);
    };
    MenuLLaskuno = MenuLajittelu->Add("&Laskunumerolla");
    MenuLLaskuno->OnClick = [this](QObject*) {
        if (Module->Built == 1)
            ChooseSort(MenuLajittelu, MenuLLaskuno, TDR3Ostosuorluet::kInvoiceNumberOrder);
    };

    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        ExportReport(sender, tuir3ostosuorluet::kPurchasePaymentTotals, PeriodCaption(1),
                     ExportFileName("Ostosuoritusluettelo"));
    };
    SetFooter("LISTA", {{"SUMMA1", &Module->Total2}, {"SUMMA2", &Module->Total3}});
}

void TUIR3Ostosuorluet::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Ostosuorluet::UpdateTitle() {
    SetCaption(Title);
    Period.Show(StartDate, EndDate);
}

void TUIR3Ostosuorluet::SetupColumns() {
    // kPurchasePaymentTotals counts these columns from 1, which makes SUMMA1 number 5 and SUMMA2
    // number 6; a column added before them shifts both.
    SetupGrid([this] {
        AddGridColumn("LISTA", 1, "Tosite", 50);
        AddGridColumn("LASKUNO", 1, "Lasku", 50);
        AddGridColumn("NIMI", 1, "Toimittaja", 217);
        AddGridColumn("LASKUPAIVA", 1, "Laskupäivä", 64);
        AddGridColumn("SUMMA1", 0, "Maksettu", 80);
        AddGridColumn("SUMMA2", 0, "Kassa-alen", 80);
        AddGridColumn("TEKSTI1", 1, "Tililtä", 140);
    });
}

void TUIR3Ostosuorluet::Build() {
    if (StartDate == 0) return;
    // The module is built from the dates alone, so a tick or caption left from an account view has
    // to go back to Kaikki first.
    ShowAll();
    RunBuild([this] {
        Module->Build(StartDate, EndDate);
        Module->SetDecimals({{"SUMMA1", 2}, {"SUMMA2", 2}});
    });
}

// Sets the tick and caption only; MenuNKaikkiClick also has to lift the module's filter.
void TUIR3Ostosuorluet::ShowAll() {
    TickItem(MenuNayta, MenuNKaikki);
    SetCaption(Title + "Kaikki");
}

void TUIR3Ostosuorluet::MenuNKaikkiClick() {
    if (Module->Built != 1) return;
    ShowAll();
    Module->FilterAll();
    NudgeGridWidth();
}

void TUIR3Ostosuorluet::ChooseAccount(int accountCode) {
    if (Module->Built != 1) return;
    SetCaption(Title + " - " + tuir3ostosuorluet::kPurchaseAccountViews[accountCode].caption);
    TickItem(MenuNayta, AccountItems[size_t(accountCode)]);
    Module->FilterByAccount(accountCode);
    NudgeGridWidth();
}

void TUIR3Ostosuorluet::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, tuir3ostosuorluet::kPurchasePaymentTotals, PeriodCaption(1));
}

void TUIR3Ostosuorluet::MenuVAikavaliClick() {
    // The range is asked for first. If no report is showing yet, accepting it builds nothing.
    if (AskDateRange() && GridVisible()) Build();
}
