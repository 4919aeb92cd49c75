/*
 * Runs the inherited pass with a customer group code always given, so 0 is compared as a code.
 */
#include "reportframework/TDR3AsiakryhmaR.h"

TDR3AsiakryhmaR::TDR3AsiakryhmaR(vcl::TComponent* owner) : TDR3AsiakryhmaA(owner) {}

void TDR3AsiakryhmaR::Build(const std::string& phaseFilter, int32_t groupCode, TKVL1Database* module) {
    BuildSales(phaseFilter, groupCode, module);
}
