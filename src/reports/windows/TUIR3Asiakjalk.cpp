/*
 * Lists the products still owed to one customer, on top of the shared back-order window. The
 * constructor hands the report module to the base class and leaves selection disabled.
 * RunForCustomer then shows the customer's name, builds the module with a filter on the delivery
 * customer and lets selection follow the outcome.
 */
#include "reports/windows/TUIR3Asiakjalk.h"

#include <QApplication>
#include <memory>
#include <string>

#include "common/Ckvl4struc.h"
#include "data/DO3Sidos.h"
#include "dbengine/components/TQDBTable.h"
#include "reportframework/TDR3Asiakjalk.h"

TUIR3Asiakjalk::TUIR3Asiakjalk(ui::TForm* owner) : BackOrderReportWindow(owner) {
    auto module = std::make_unique<TDR3Asiakjalk>(nullptr);
    // Taken before the move below empties the unique_ptr; RunForCustomer builds through this plain
    // pointer.
    Module = module.get();
    InitReport(kWindowId, "Asiakkaan jälkitoimitus tuotteet : ", std::move(module));
    CreateParts("Asiakas", "Asiakas : ", "Asiak_jalkitoim");
    LblAsiakas = LblOsapuoli;
    ViewNimi = ViewOsapuoli;
    EnableSelection(false);
}

void TUIR3Asiakjalk::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Asiakjalk::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LISTA", 0, "Lista", 50);
        AddGridColumn("NIMI", 1, "Ryhmä", 40);
        AddGridColumn("TEKSTI1", 1, "Tuotenumero", ProductNumberColumnWidth(ProductNumberLength));
        AddGridColumn("TEKSTI2", 1, "Tuotenimi", ProductNameColumnWidth(ProductNumberLength));
        AddGridColumn("SUMMA1", 0, "Määrä", 80);
        AddGridColumn("TEKSTI3", 1, "Yks.", 40);
        AddGridColumn("SUMMA2", 0, "Hinta", 80);
    });
}

void TUIR3Asiakjalk::RunForCustomer(const DO3Sidos& customer) {
    UpdateTitle();
    std::string name = customer.NIMI;
    if (!customer.NIMI2.empty()) name += " " + customer.NIMI2;
    ViewNimi->SetCaption(name);
    const std::string filter = "(Toimasid = " + std::to_string(DO3Sidos::IdOf(&customer)) + ")";
    RunBuild([this, &filter] { Module->Build(filter); });
    // A run that leaves no grid visible turns selection and accepting off again, even if an
    // earlier run had enabled them.
    EnableSelection(GridVisible());
    MenuHyvaksy->SetEnabled(GridVisible());
}
