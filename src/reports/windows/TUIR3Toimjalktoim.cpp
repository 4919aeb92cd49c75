/*
 * Shows one supplier's back-order rows on request of its caller. RunForDelivery is the entry
 * point: it names the supplier in the window, makes a filter from the supplier's id and has the
 * module build the rows.
 */
#include "reports/windows/TUIR3Toimjalktoim.h"

#include <memory>
#include <string>

#include "data/DO3Sidos.h"
#include "dbengine/components/TQDBTable.h"
#include "reportframework/TDR3Toimjalktoim.h"

TUIR3Toimjalktoim::TUIR3Toimjalktoim(ui::TForm* owner) : BackOrderReportWindow(owner) {
    auto module = std::make_unique<TDR3Toimjalktoim>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Toimittajan jälkitoimitus tuotteet ", std::move(module));
    CreateParts("Toimittaja", "Toimittaja : ", "Toimit_jalkitoim");
    // Second names for the base class's own controls, copied after CreateParts has run; they own
    // nothing.
    LblToimitta = LblOsapuoli;
    ViewToimitta = ViewOsapuoli;
    MenuTMuodosta->SetVisible(false);
    MenuTN2->SetVisible(false);
}

void TUIR3Toimjalktoim::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Toimjalktoim::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LISTA", 1, "Lista", 50);
        AddGridColumn("NIMI", 1, "Ryhmä", 40);
        AddGridColumn("TEKSTI1", 1, "Tuotenumero", 177);
        AddGridColumn("TEKSTI2", 1, "Tuotenimi", 177);
        AddGridColumn("SUMMA1", 0, "Määrä", 80);
        AddGridColumn("TEKSTI3", 1, "Yks.", 40);
        AddGridColumn("SUMMA2", 0, "Hinta", 80);
    });
}

void TUIR3Toimjalktoim::RunForDelivery(const DO3Sidos& supplier) {
    UpdateTitle();
    const int32_t id = DO3Sidos::IdOf(&supplier);
    if (id == 0) return;
    ViewToimitta->SetCaption(supplier.NIMI + " " + supplier.NIMI2);
    // Id 42 gives "(ToimitusID = 42)". The builder below holds filter by reference, so it must not
    // be kept beyond this call.
    const std::string filter = "(ToimitusID = " + std::to_string(id) + ")";
    RunBuild([this, &filter] { Module->Build(filter); });
}
