// What the engine component's and the session component's administration methods
// both turn their arguments into: the engine's Windows-1252 short strings and its
// event values.
#pragma once

#include <string>
#include <vector>

#include "dbengine/components/TQDBEngine.h"
#include "dbengine/core/TServerObject.h"

namespace qdb::adminvalues {

// Windows-1252, cut to a short string.
std::string Short(const std::string& text);
std::string Utf8(const std::string& native);
void ToUtf8(std::vector<std::string>& list);
// The engine counts days of the month and week from 1, the component from 0.
TServerEventValues EventValues(const std::string& description, TEventRunType runType, vcl::TDateTime startDate,
                               vcl::TDateTime endDate, vcl::TDateTime startTime, vcl::TDateTime endTime,
                               uint16_t interval, const TEventDays& days, TEventDayOfMonth dayOfMonth,
                               TEventDayOfWeek dayOfWeek, const TEventMonths& months);

// The engine's event values back into the component's arguments.
void ReadEventValues(const TServerEventValues& v, std::string& description, TEventRunType& runType,
                     vcl::TDateTime& startDate, vcl::TDateTime& endDate, vcl::TDateTime& startTime,
                     vcl::TDateTime& endTime, uint16_t& interval, TEventDays& days, TEventDayOfMonth& dayOfMonth,
                     TEventDayOfWeek& dayOfWeek, TEventMonths& months, vcl::TDateTime& lastRun);

}  // namespace qdb::adminvalues
