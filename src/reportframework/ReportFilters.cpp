/*
 * Writes date conditions as filter text. Both range functions go through RangeFilterText and
 * differ only in the operator and day of the end bound; with both days 0 the text is empty.
 */
#include "reportframework/ReportFilters.h"

#include <cmath>
#include <cstdio>

#include "platform/vcl/SysUtils.h"

namespace reportfilters {

std::string FilterDate(double day) {
    int year = 0, month = 0, dayOfMonth = 0;
    vcl::DecodeDate(std::floor(day), year, month, dayOfMonth);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, dayOfMonth);
    return text;
}

namespace {

// The end argument decides whether there is an upper bound, endDay is what gets written. For an
// open end MomentRangeFilter passes 1 as endDay, so testing that instead would add a false bound.
std::string RangeFilterText(const std::string& field, double start, double end, const char* endOperator,
                            double endDay) {
    std::string text;
    if (start != 0) text += "(" + field + " >= '" + FilterDate(start) + "')";
    if (start != 0 && end != 0) text += " AND ";
    if (end != 0) text += "(" + field + " " + endOperator + " '" + FilterDate(endDay) + "')";
    return text;
}

}  // namespace

std::string DayRangeFilter(const std::string& field, double start, double end) {
    return RangeFilterText(field, start, end, "<=", end);
}

std::string MomentRangeFilter(const std::string& field, double start, double end) {
    return RangeFilterText(field, start, end, "<", std::floor(end) + 1);
}

}  // namespace reportfilters
