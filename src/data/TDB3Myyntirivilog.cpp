/*
 * Writes and reads the event rows of MYYNTIRIVILOG, which are keyed by a row id and a time stamp.
 * ObjectToRecord takes a fresh stamp from NextStamp for each write, and NextStamp keeps the last
 * one given in a file-wide variable under a mutex, so that all threads and table objects share one
 * rising sequence.
 */
#include "data/TDB3Myyntirivilog.h"

#include <cstdint>
#include <mutex>

#include "data/DO3Myynrivilog.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"
#include "platform/vcl/SysUtils.h"

namespace {

std::mutex myyntirivilogStampMutex;
// Milliseconds since 1 January 0001 of the last stamp given; guarded by the mutex above.
int64_t myyntirivilogLastStamp = 0;

}  // namespace

const TKVL3TableDef& TDB3Myyntirivilog::Definition() {
    // The key joins two columns with a semicolon: one MYYNRIVIID may have many rows, but no two
    // with the same AIKALEIMA.
    static const TKVL3TableDef definition{"MYYNTIRIVILOG",
                                          {{"MYYNRIVIID", vcl::ftInteger, 0, true},
                                           {"AIKALEIMA", vcl::ftDateTime, 0, true},
                                           {"MYYNLISTA", vcl::ftInteger, 0, true},
                                           {"MYYNLISTAORG", vcl::ftInteger, 0, true},
                                           {"MYYNRIVIIDORG", vcl::ftInteger, 0, true},
                                           {"AKTIVITEETTI", vcl::ftSmallint, 0, false},
                                           {"MAARATILAT", vcl::ftFloat, 0, false},
                                           {"MAARATOIM", vcl::ftFloat, 0, false},
                                           {"MAARAJALK", vcl::ftFloat, 0, false},
                                           {"MAARAPERUTTU", vcl::ftFloat, 0, false},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "MYYNRIVIID;AIKALEIMA",
                                          {}};
    return definition;
}

void TDB3Myyntirivilog::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Myynrivilog&>(*object);
    o.RecordId = GetFieldInt("MYYNRIVIID");
    o.AIKALEIMA = GetDateTime(*this, "AIKALEIMA");
    o.MYYNLISTA = GetFieldInt("MYYNLISTA");
    o.MYYNLISTAORG = GetFieldInt("MYYNLISTAORG");
    o.MYYNRIVIIDORG = GetFieldInt("MYYNRIVIIDORG");
    o.AKTIVITEETTI = int16_t(GetFieldInt("AKTIVITEETTI"));
    o.MAARATILAT = GetFloat(*this, "MAARATILAT");
    o.MAARATOIM = GetFloat(*this, "MAARATOIM");
    o.MAARAJALK = GetFloat(*this, "MAARAJALK");
    o.MAARAPERUTTU = GetFloat(*this, "MAARAPERUTTU");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

double TDB3Myyntirivilog::NextStamp() {
    const vcl::TTimeStamp now = vcl::DateTimeToTimeStamp(vcl::Now());
    // A single 64-bit count makes comparing and adding one simple. A day has 86,400,000 ms, so a
    // signed 32-bit count would overflow within 25 days.
    int64_t stamp = int64_t(now.Date) * vcl::MSecsPerDay + now.Time;
    {
        // Comparison and update stay under one lock, or two threads could both take the same
        // stamp. With a last stamp of 5000 and a clock at 5000 or 4990, the result is 5001.
        const std::lock_guard<std::mutex> lock(myyntirivilogStampMutex);
        // Also when the clock is set back: the program's own events stay in order.
        if (stamp <= myyntirivilogLastStamp) stamp = myyntirivilogLastStamp + 1;
        myyntirivilogLastStamp = stamp;
    }
    vcl::TTimeStamp given;
    // Division and remainder split the count again and carry over midnight: day 10 with 86,399,999
    // ms plus one becomes day 11 with 0 ms.
    given.Date = int32_t(stamp / vcl::MSecsPerDay);
    given.Time = int32_t(stamp % vcl::MSecsPerDay);
    return vcl::TimeStampToDateTime(given);
}

void TDB3Myyntirivilog::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Myynrivilog&>(*object);
    SetFieldInt("MYYNRIVIID", o.RecordId);
    // o.AIKALEIMA is neither used nor updated here, so the object does not learn the key it is
    // stored under; mapping it twice gives two different keys.
    SetDateTime(*this, "AIKALEIMA", NextStamp());
    SetFieldInt("MYYNLISTA", o.MYYNLISTA);
    SetFieldInt("MYYNLISTAORG", o.MYYNLISTAORG);
    SetFieldInt("MYYNRIVIIDORG", o.MYYNRIVIIDORG);
    SetFieldInt("AKTIVITEETTI", o.AKTIVITEETTI);
    SetFloat(*this, "MAARATILAT", o.MAARATILAT);
    SetFloat(*this, "MAARATOIM", o.MAARATOIM);
    SetFloat(*this, "MAARAJALK", o.MAARAJALK);
    SetFloat(*this, "MAARAPERUTTU", o.MAARAPERUTTU);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
