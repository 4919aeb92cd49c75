#include "dbengine/components/AdminWrapperValues.h"

#include <algorithm>

#include "dbengine/error/Win1252.h"

namespace qdb::adminvalues {

namespace {
constexpr size_t kShortStringLength = 255;
}

std::string Short(const std::string& text) {
    std::string native = Utf8ToWin1252(text);
    if (native.size() > kShortStringLength) native.resize(kShortStringLength);
    return native;
}

std::string Utf8(const std::string& native) {
    return Win1252ToUtf8(native);
}

void ToUtf8(std::vector<std::string>& list) {
    for (auto& s : list) s = Utf8(s);
}

TServerEventValues EventValues(const std::string& description, TEventRunType runType, vcl::TDateTime startDate,
                               vcl::TDateTime endDate, vcl::TDateTime startTime, vcl::TDateTime endTime,
                               uint16_t interval, const TEventDays& days, TEventDayOfMonth dayOfMonth,
                               TEventDayOfWeek dayOfWeek, const TEventMonths& months) {
    TServerEventValues v;
    v.Description = Short(description);
    v.RunType = static_cast<uint8_t>(runType);
    v.StartDate = startDate;
    v.EndDate = endDate;
    v.StartTime = startTime;
    v.EndTime = endTime;
    v.Interval = interval;
    v.Days = days;
    v.DayOfMonth = static_cast<uint8_t>(dayOfMonth + 1);
    v.DayOfWeek = static_cast<uint8_t>(dayOfWeek + 1);
    v.Months = months;
    return v;
}

void ReadEventValues(const TServerEventValues& v, std::string& description, TEventRunType& runType,
                     vcl::TDateTime& startDate, vcl::TDateTime& endDate, vcl::TDateTime& startTime,
                     vcl::TDateTime& endTime, uint16_t& interval, TEventDays& days, TEventDayOfMonth& dayOfMonth,
                     TEventDayOfWeek& dayOfWeek, TEventMonths& months, vcl::TDateTime& lastRun) {
    description = Utf8(v.Description);
    runType = static_cast<TEventRunType>(v.RunType);
    startDate = v.StartDate;
    endDate = v.EndDate;
    startTime = v.StartTime;
    endTime = v.EndTime;
    interval = v.Interval;
    days = v.Days;
    dayOfMonth = static_cast<TEventDayOfMonth>(std::max(1, int(v.DayOfMonth)) - 1);
    dayOfWeek = static_cast<TEventDayOfWeek>(std::max(1, int(v.DayOfWeek)) - 1);
    months = v.Months;
    lastRun = v.LastRun;
}

}  // namespace qdb::adminvalues
