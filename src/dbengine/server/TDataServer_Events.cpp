// Scheduled events: once a minute the due events start, each on a thread of its own.
#include <chrono>
#include <cmath>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/server/TDataServer.h"

namespace qdb {

namespace {

// Date-times are counted in days, with the time of day as the fraction: 0.25 is 06:00, or
// 21,600,000 milliseconds.
constexpr double kMsPerDay = 86400000.0;

// Rounds down, not toward zero, so moments before day 0 fall on the right day: -0.5 belongs to day
// -1.
int64_t DayOf(double dateTime) {
    return static_cast<int64_t>(std::floor(dateTime));
}

// Time of day in whole milliseconds.
int64_t TimeOf(double dateTime) {
    const double fraction = dateTime - std::floor(dateTime);
    // Rounded because most times of day have no exact binary fraction; cutting off the rest could
    // lose a millisecond and miss the edge of a window.
    return static_cast<int64_t>(std::llround(fraction * kMsPerDay));
}

// Turns the day number into a calendar date; day 2, for example, is 1 January 1900.
std::chrono::year_month_day CivilOf(double dateTime) {
    // Day 0 is 30 December 1899.
    const std::chrono::sys_days epoch = std::chrono::sys_days(std::chrono::year{1899} / 12 / 30);
    return std::chrono::year_month_day(epoch + std::chrono::days(DayOf(dateTime)));
}

// 1 = Sunday to 7 = Saturday.
int WeekdayOf(double dateTime) {
    const std::chrono::sys_days d(CivilOf(dateTime));
    // The library counts weekdays from 0 for Sunday, hence the added 1. Day 0 was a Saturday and
    // gives 7.
    return static_cast<int>(std::chrono::weekday(d).c_encoding()) + 1;
}

// Whole units between two date-times, truncated.
int64_t WholeUnits(double from, double to, double unitsPerDay) {
    // With one unit per day, 36 hours make 1.5 and count as 1. The small addend keeps a full unit
    // that comes out as 0.9999999999 from being cut to 0.
    const double diff = std::fabs(to - from) * unitsPerDay;
    return static_cast<int64_t>(std::floor(diff + 1e-9));
}

// Time and date are tested apart, with both ends included. A window of 08:00 to 10:00 in June is
// open for two hours on each June day, not from the first morning to the last.
bool WindowsHold(const TConfigEventValues& e, double now) {
    const int64_t t = TimeOf(now);
    const int64_t d = DayOf(now);
    return t >= TimeOf(e.StartTime) && t <= TimeOf(e.EndTime) && d >= DayOf(e.StartDate) && d <= DayOf(e.EndDate);
}

bool IsDayOfMonth(double now, int dayOfMonth, int dayOfWeek) {
    const auto ymd = CivilOf(now);
    const int day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    // Values up to 31 name a day, 32 to 35 the first to fourth dayOfWeek of the month, and higher
    // ones the last. With 33, day 14 gives 13 / 7 + 1 = 2, which equals 33 - 31, so the second
    // such weekday matches.
    if (dayOfMonth <= 31) return day == dayOfMonth;
    if (WeekdayOf(now) != dayOfWeek) return false;
    if (dayOfMonth <= 35) return (day - 1) / 7 + 1 == dayOfMonth - 31;
    // The last such weekday: a week later is in the next month.
    const auto last = std::chrono::year_month_day_last(ymd.year(), std::chrono::month_day_last(ymd.month()));
    // In a month of 30 days, day 24 matches because 31 is past the end, while day 23 gives 30 and
    // does not.
    return day + 7 > static_cast<int>(static_cast<unsigned>(last.day()));
}

}  // namespace

bool TDataServer::EventDue(const TConfigEventValues& e, double now) {
    switch (e.RunType) {
        case rtOnce:
            // A LastRun of 0 means the event has not run. In the interval cases below it lies so
            // far back that the first run need not wait for an interval.
            return e.LastRun == 0 && WindowsHold(e, now);
        case rtHourly:
            return WholeUnits(e.LastRun, now, 24.0) >= e.Interval && WindowsHold(e, now);
        case rtDaily:
            return WholeUnits(e.LastRun, now, 1.0) >= e.Interval && WindowsHold(e, now);
        case rtWeekly:
            return WholeUnits(e.LastRun, now, 1.0 / 7.0) >= e.Interval && e.Days[WeekdayOf(now) - 1] &&
                   WindowsHold(e, now);
        case rtMonthly: {
            const int64_t d = DayOf(now);
            if (d < DayOf(e.StartDate) || d > DayOf(e.EndDate)) return false;
            const unsigned month = static_cast<unsigned>(CivilOf(now).month());
            if (!e.Months[month - 1]) return false;
            if (!IsDayOfMonth(now, e.DayOfMonth, e.DayOfWeek)) return false;
            const int64_t t = TimeOf(now);
            if (t < TimeOf(e.StartTime) || t > TimeOf(e.EndTime)) return false;
            // Once on each matching day, not at every check of its window.
            return e.LastRun == 0 || DayOf(e.LastRun) != d;
        }
        default:
            return false;
    }
}

void TDataServer::CheckForScheduledEvents(double now) {
    std::vector<std::string> names;
    configuration_->GetEventList(names);
    for (const auto& name : names) {
        TConfigEventValues event;
        // Events that cannot be read or are still running are passed over.
        if (!configuration_->GetEvent(name, event) || event.InProgress) continue;
        if (EventDue(event, now)) LaunchScheduledEvent(name);
    }
}

void TDataServer::LaunchScheduledEvent(const std::string& name) {
    {
        std::lock_guard lock(eventsLock_);
        // Counted before the thread exists, so WaitForScheduledEvents cannot see zero while a
        // launch is under way.
        ++runningEvents_;
    }
    // Marked in progress here, before the thread runs, so the next check cannot
    // launch it a second time while the thread is still starting.
    configuration_->ModifyEventInProgress(name, true, vcl::Now());
    std::thread([this, name] {
        const std::string prefix = "Scheduled event " + name;
        try {
            LogEvent(lcInformation, leScheduledEvent, prefix + " started");
            bool completed = false;
            if (OnScheduledEvent)
                completed = OnScheduledEvent(name);
            else
                DataEngine().ServerScheduledEvent(name, completed);
            // Only a completed run sets LastRun. An event that fails or does not complete stays
            // due and is tried again at a later check while its window is open.
            if (completed) {
                configuration_->ModifyEventLastRun(name);
                LogEvent(lcInformation, leScheduledEvent, prefix + " completed");
            } else {
                LogEvent(lcWarning, leScheduledEvent, prefix + " did not complete");
            }
        } catch (const std::exception& e) {
            // An exception that left the thread function would end the whole process, so it
            // becomes a log entry here.
            LogEvent(lcError, leScheduledEvent, prefix + " error [" + e.what() + "]");
        }
        configuration_->ModifyEventInProgress(name, false, vcl::Now());
        std::lock_guard lock(eventsLock_);
        --runningEvents_;
        // Notified with the lock still held, so the waiting thread cannot go on until this call is
        // done.
        eventsDone_.notify_all();
    }).detach();
}

// The detached threads use this server and cannot be joined, so the count is the only way to wait
// for them. There is no time limit: a run that does not end keeps the caller here.
void TDataServer::WaitForScheduledEvents() {
    std::unique_lock lock(eventsLock_);
    eventsDone_.wait(lock, [this] { return runningEvents_ == 0; });
}

}  // namespace qdb
