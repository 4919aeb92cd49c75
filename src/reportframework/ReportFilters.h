// Filter texts of the report windows over the older-generation tables. Dates are
// written as "yyyy-mm-dd" (and a moment as "yyyy-mm-dd hh:nn:ss"), the form the
// table layer reads whatever the user's locale, so a filter never depends on the
// short date format of the machine.
#pragma once

#include <string>

namespace reportfilters {

// "yyyy-mm-dd" of a day (the time of day dropped).
std::string FilterDate(double day);
// "(field >= 'start')", " AND ", "(field <= 'end')", each part only when its day
// is set (not 0): the whole end day belongs to the period of a day field.
std::string DayRangeFilter(const std::string& field, double start, double end);
// As DayRangeFilter for a moment field, whose end bound is "before the next
// midnight": "(field < 'end + 1 day')", so a moment of 00:00 on the day after
// the end belongs to that day only.
std::string MomentRangeFilter(const std::string& field, double start, double end);

}  // namespace reportfilters
