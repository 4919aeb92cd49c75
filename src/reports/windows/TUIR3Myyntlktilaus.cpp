/*
 * Shows the order stock one row per order and lets the user set the period, the phases counted and
 * the sort order. The menus, the panel button and the phase dialog only change this state. Build
 * then hands the period to the module as a day filter and the phases as a bit mask, and sorts the
 * finished rows. Print and export read the same built listing.
 */
#include "reports/windows/TUIR3Myyntlktilaus.h"

#include <memory>

#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Myyntlktilaus.h"
#include "reportframework/TUIP3TilkanLaj.h"

// Flag i stands for entry i of kOrderStockPhases, so the two must keep the same order. The default
// flags {true, true, true, false} give the first three entries' bits ORed together; with no flag
// set the mask is 0.
int32_t OrderStockPhaseFlags::Mask() const {
    int32_t mask = 0;
    for (size_t i = 0; i < Flags.size(); ++i)
        if (Flags[i]) mask |= kOrderStockPhases[i].bit;
    return mask;
}

TUIR3Myyntlktilaus::TUIR3Myyntlktilaus(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Myyntlktilaus>(nullptr);
    // Taken before std::move empties the unique_ptr; the handlers, Build and the footer's total
    // addresses all go through this pointer.
    Module = module.get();
    InitReport(kWindowId, "Tilauskanta tilauksittain : ", std::move(module));
    Period.Create(PanelRapo, "Tilauskanta aikavälillä", "Aikaväli");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuVAikavali = MenuValitse->Add("&Aikavälillä", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuVN1 = MenuValitse->AddSeparator();
    MenuVSislista = MenuValitse->Add("&Sisällytettävät listat");
    MenuVSislista->OnClick = [this](QObject*) { MenuVSislistaClick(); };
    MenuLajittelu = MenuForm.Add("&Lajittelu");
    MenuLLista = MenuLajittelu->Add("&Listan mukaan");
    MenuLN1 = MenuLajittelu->AddSeparator();
    MenuLToimpaiva = MenuLajittelu->Add("&Toim.päivän mukaan");
    TickItem(MenuLajittelu, MenuLLista);
    MenuLLista->OnClick = [this](QObject*) {
        ChooseSort(MenuLajittelu, MenuLLista, -1);
        NudgeGridWidth();
    };
    MenuLToimpaiva->OnClick = [this](QObject*) {
        ChooseSort(MenuLajittelu, MenuLToimpaiva, 170);
        NudgeGridWidth();
    };
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        // Columns are counted from 1 in the order of SetupColumns: 4 is LASKUSUMMA and 5 is
        // SUMMA1, and the zeros fill unused places. MenuTTulostaClick passes the same positions,
        // so moving a column means changing both.
        ExportReport(sender, {4, 5, 0, 0, 0, 0}, PeriodCaption(1),
                     ExportFileName("Tilauskanta_tilauksittain"));
    };
    SetFooter("LISTA",
              {{"LASKUSUMMA", &Module->Total1}, {"SUMMA1", &Module->Total2}, {"SUMMA2", &Module->Total3}});
    UpdateTitle();
}

void TUIR3Myyntlktilaus::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Myyntlktilaus::UpdateTitle() {
    SetCaption(Title + " " + PeriodCaption(0));
    Period.Show(StartDate, EndDate);
}

void TUIR3Myyntlktilaus::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LISTA", 0, "Lista", 50);
        AddGridColumn("LASKUPAIVA", 1, "Toim.päivä", 64);
        AddGridColumn("NIMI", 1, "Asiakas", 217);
        AddGridColumn("LASKUSUMMA", 0, "Tilaus yht.", 80);
        AddGridColumn("SUMMA1", 0, "Katesumma", 80);
        AddGridColumn("SUMMA2", 0, "Kate %", 40);
        AddGridColumn("VALUUTTA", 1, "Val.", 30);
        AddGridColumn("TEKSTI1", 1, "Myyjä", 65);
        AddGridColumn("TEKSTI2", 1, "Tila", 50);
        AddGridColumn("LUKU1", 0, "Läheteno", 60);
    });
}

void TUIR3Myyntlktilaus::Build() {
    if (!HasPeriod()) return;
    RunBuild([this] {
        Module->Build(reportfilters::DayRangeFilter("Tilapaiva", StartDate, EndDate), Phases.Mask());
        // The ticked menu item is the only record of the chosen order, so it is read back here and
        // a rebuild keeps the user's choice.
        if (Module->Built == 1) Module->SetSortOrder(MenuLLista->Checked() ? -1 : 170);
    });
}

void TUIR3Myyntlktilaus::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, {4, 5, 0, 0, 0, 0}, PeriodCaption(1));
}

void TUIR3Myyntlktilaus::MenuVAikavaliClick() {
    if (AskDateRange() && GridVisible()) Build();
}

void TUIR3Myyntlktilaus::MenuVSislistaClick() {
    std::unique_ptr<TUIP3TilkanVal> dialog(ui::CreateForm<TUIP3TilkanVal>(this));
    // Same order as Phases.Flags, because both loops pair them by index.
    ui::TCheckBox* boxes[] = {dialog->CBLahelupa, dialog->CBJalktoim, dialog->CBLasklupa, dialog->CBLaskutus};
    for (size_t i = 0; i < Phases.Flags.size(); ++i) boxes[i]->SetChecked(Phases.Flags[i]);
    if (dialog->ShowModal() != ui::mrOk) return;
    bool changed = false;
    for (size_t i = 0; i < Phases.Flags.size(); ++i) {
        // Compared before the flag is overwritten on the next line; otherwise no change would ever
        // be seen and the listing would not be rebuilt.
        changed = changed || boxes[i]->Checked() != Phases.Flags[i];
        Phases.Flags[i] = boxes[i]->Checked();
    }
    if (changed) Build();
}
