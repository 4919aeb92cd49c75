/*
 * Builds the filter texts of the offer lists and sets them on the table. ListFilterText starts
 * from the state condition and lets the helpers append the other criteria, so one that is not
 * given leaves no trace in the text. It is static and needs no table; SetListFilter hands its
 * result to SetFilter.
 */
#include "data/CDAO3Tarjous.h"

#include <cstdio>

#include "data/TDB3Tarjous.h"
#include "platform/vcl/SysUtils.h"

namespace {

// 5 March 2024 becomes '2024-03-05', quotes included. Only year, month and day are written, so a
// time of day in the value is dropped.
std::string QuotedDate(double day) {
    int year = 0, month = 0, dayOfMonth = 0;
    vcl::DecodeDate(day, year, month, dayOfMonth);
    char text[24];
    std::snprintf(text, sizeof text, "'%04d-%02d-%02d'", year, month, dayOfMonth);
    return text;
}

// Id 15 for SIDOSID adds " AND (SIDOSID = 15)". The leading AND requires that the filter already
// holds a condition.
void AddId(std::string& filter, const char* field, int32_t id) {
    if (id != 0) filter += std::string(" AND (") + field + " = " + std::to_string(id) + ")";
}

// " AND (F >= 'from') AND (F <= 'to')", each bound only when given.
void AddDates(std::string& filter, const char* field, double from, double to) {
    // Without this return a lone AND would end the filter. With only the upper bound given, the
    // result is like " AND (TILAPAIVA <= '2024-01-31')"; the inner AND is added only between two
    // bounds.
    if (from == 0 && to == 0) return;
    filter += " AND ";
    if (from != 0) filter += std::string("(") + field + " >= " + QuotedDate(from) + ")";
    if (from != 0 && to != 0) filter += " AND ";
    if (to != 0) filter += std::string("(") + field + " <= " + QuotedDate(to) + ")";
}

}  // namespace

std::unique_ptr<TKVL3Table> CDAO3Tarjous::CreateTable(TKVL3Database* database) {
    return std::make_unique<TDB3Tarjous>(database, 1);
}

void CDAO3Tarjous::FilterByTila(int32_t state) {
    Table()->SetFilter(TilaFilterText(state));
}

std::string CDAO3Tarjous::ListFilterText(int32_t state, int32_t sidosId, int32_t sidosnimiId,
                                         int32_t kasittelijaId, double offerFrom, double offerTo,
                                         double stateFrom, double stateTo) {
    std::string filter = TilaFilterText(state);
    AddId(filter, "SIDOSID", sidosId);
    AddId(filter, "SIDOSNIMIID", sidosnimiId);
    AddId(filter, "KASITTELIJAID", kasittelijaId);
    AddDates(filter, "TARJOUSPAIVA", offerFrom, offerTo);
    AddDates(filter, "TILAPAIVA", stateFrom, stateTo);
    return filter;
}

void CDAO3Tarjous::SetListFilter(int32_t state, int32_t sidosId, int32_t sidosnimiId, int32_t kasittelijaId,
                                 double offerFrom, double offerTo, double stateFrom, double stateTo) {
    Table()->SetFilter(
        ListFilterText(state, sidosId, sidosnimiId, kasittelijaId, offerFrom, offerTo, stateFrom, stateTo));
}
