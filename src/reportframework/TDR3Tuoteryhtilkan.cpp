/*
 * Limits the inherited order stock walk to one product group and keys its rows by product. Build
 * must store the group code before it starts BuildPhases, because Takes compares each row's Ryhma
 * with it.
 */
#include "reportframework/TDR3Tuoteryhtilkan.h"

#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"

bool TDR3Tuoteryhtilkan::Takes(const COB1Myynrivi& row) const {
    return row.Ryhma == groupCode_;
}

void TDR3Tuoteryhtilkan::FillKey(DO3Raportti& report, const COB1Myynrivi& row, const COB1Myynkeyt&) const {
    report.LISTA = row.Tuoteindex;
    report.TEKSTI1 = row.Yksikko;
    report.TEKSTI3 = row.Tuotenumero;
    report.TEKSTI4 = row.Tuotenimi;
}

void TDR3Tuoteryhtilkan::Build(const std::string& phaseFilter, const std::string& groupCode,
                               int32_t phaseMask, int mode, TKVL1Database* module) {
    groupCode_ = groupCode;
    BuildPhases(phaseFilter, phaseMask, mode, module);
}
