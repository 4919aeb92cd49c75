/*
 * Presents the purchase invoices open on one day. StartDate is the only criterion:
 * MenuVAikavaliClick asks for it, UpdateTitle shows it in the caption and the panel, and Build
 * passes it to the module, or returns at once while it is 0. The sort commands reorder the
 * finished list and need a visible grid.
 */
#include "reports/windows/TUIR3Ostovelkper.h"

#include <memory>

#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/TDR3Ostovelkper.h"

namespace tuir3ostovelkper {
namespace {

// NIMI;LASKUNO and LASKUNO;LISTA.
constexpr int32_t kPayablesByName = 1;
constexpr int32_t kPayablesByNumber = 2;

}  // namespace
}  // namespace tuir3ostovelkper

TUIR3Ostovelkper::TUIR3Ostovelkper(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Ostovelkper>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Ostovelat per ", std::move(module));
    Period.Create(PanelRapo, "Ostovelat per", "Päivä");
    // The shared period panel has two dates and this report uses one, so LblVali and the end date
    // are hidden and UpdateTitle passes 0 as the end.
    Period.LblVali->hide();
    Period.DateLoppu->hide();
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuVAikavali = MenuValitse->Add("&Aikaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuLajittelu = MenuForm.Add("Lajittelu");
    MenuLNimi = MenuLajittelu->Add("&Toimittajanimellä");
    MenuLNimi->SetChecked(true);
    MenuLNimi->OnClick = [this](QObject*) {
        if (GridVisible()) ChooseSort(MenuLajittelu, MenuLNimi, tuir3ostovelkper::kPayablesByName);
    };
    MenuLNumero = MenuLajittelu->Add("&Laskunumerolla");
    MenuLNumero->OnClick = [this](QObject*) {
        if (GridVisible()) ChooseSort(MenuLajittelu, MenuLNumero, tuir3ostovelkper::kPayablesByNumber);
    };
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        // 5 is LASKUSUMMA, the fifth column of SetupColumns counted from 1; the zeros leave the
        // other places unused. MenuTTulostaClick passes the same list, so both must follow a
        // change of the columns.
        ExportReport(sender, {5, 0, 0, 0, 0, 0}, "", ExportFileName("Ostovelkaper"));
    };
    SetFooter("NIMI", {{"LASKUSUMMA", &Module->Total1}});
}

void TUIR3Ostovelkper::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Ostovelkper::UpdateTitle() {
    SetCaption(StartDate != 0 ? Title + " " + vcl::DateToStr(StartDate) : Title);
    Period.Show(StartDate, 0);
}

void TUIR3Ostovelkper::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("NIMI", 1, "Nimi", 217);
        AddGridColumn("LASKUNO", 1, "Laskuno", 50);
        AddGridColumn("LASKUPAIVA", 1, "Laskupäivä", 64);
        AddGridColumn("TEKSTI1", 1, "Toimittajan laskuno", 144);
        AddGridColumn("LASKUSUMMA", 0, "Laskusumma", 90);
        AddGridColumn("VALUUTTA", 1, "Val", 30);
    });
}

void TUIR3Ostovelkper::Build() {
    if (StartDate == 0) return;
    UpdateTitle();
    RunBuild([this] { Module->Build(StartDate); });
    // A new build puts the tick back on supplier name, even if invoice number order was chosen
    // before.
    TickItem(MenuLajittelu, MenuLNimi);
}

void TUIR3Ostovelkper::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, {5, 0, 0, 0, 0, 0}, "");
}

void TUIR3Ostovelkper::MenuVAikavaliClick() {
    if (AskDate() && GridVisible()) Build();
}
