/*
 * Shows the invoiced sales of one customer group per product. The group, the period, the build and
 * the outputs come from CustomerGroupSalesWindow; only the module, the columns and the footer are
 * set here.
 */
#include "reports/windows/TUIR3AsiakryhmaT.h"

#include <memory>

#include "common/Ckvl4struc.h"
#include "reportframework/TDR3AsiakryhmaT.h"

TUIR3AsiakryhmaT::TUIR3AsiakryhmaT(ui::TForm* owner)
    : CustomerGroupSalesWindow(owner, kWindowId, "Asiakasryhmän tuotekohtainen myynti : ",
                               std::make_unique<TDR3AsiakryhmaT>(nullptr), {3, 7, 8, 0, 0, 0},
                               "Asiakasryhmän_tuotekohtainen_myynti") {
    // The base was given a TDR3AsiakryhmaT just above, so the cast holds. The footer needs the
    // pointer for the addresses of the totals.
    Module = static_cast<TDR3AsiakryhmaT*>(TableForm);
    SetFooter("NIMI", {{"SUMMA1", &Module->Total2},
                       {"SUMMA4", &Module->Total5},
                       {"SUMMA5", &Module->Total6},
                       {"SUMMA6", &Module->Total7}});
}

void TUIR3AsiakryhmaT::InitWindowState() {
    WindowId = kWindowId;
    CustomerGroupSalesWindow::InitWindowState();
}

void TUIR3AsiakryhmaT::SetupColumns() {
    SetupGrid([this] {
        // The number and name columns both take their width from the product number length, so
        // they must be given the same one.
        AddGridColumn("NIMI", 1, "Tuotenumero", ProductNumberColumnWidth(ProductNumberLength));
        AddGridColumn("TEKSTI1", 1, "Tuotenimi", ProductNameColumnWidth(ProductNumberLength));
        AddGridColumn("SUMMA1", 0, "Määrä", 70);
        AddGridColumn("SUMMA2", 0, "Bruttohinta", 70);
        AddGridColumn("ALVOSUUS", 0, "Alv %", 40);
        AddGridColumn("SUMMA3", 0, "Nettohinta", 70);
        AddGridColumn("SUMMA4", 0, "Yhteensä", 70);
        AddGridColumn("SUMMA5", 0, "Katesumma", 70);
        AddGridColumn("SUMMA6", 0, "Kate %", 40);
    });
}

// Uses the typed Module, since the base knows its module only by the general report type.
void TUIR3AsiakryhmaT::Fill(const std::string& filter, int32_t groupCode) {
    Module->Build(filter, groupCode);
}
