// Date and time functions: EXTRACT and the current date, time and timestamp.
#include "dbengine/util/QdbDates.h"
#include "dbengine/util/expr/ExpFunctions.h"
#include "dbengine/util/expr/ExpFunctionsInternal.h"
#include "dbengine/util/expr/ExpValueAccess.h"

namespace qdb {

namespace {

namespace T = NativeType;

// A timestamp satisfies this test and CarriesTime, so it yields parts of both kinds; a date or a
// time satisfies just one.
bool CarriesDate(uint8_t type) {
    return type == T::Date || type == T::Timestamp;
}
bool CarriesTime(uint8_t type) {
    return type == T::Time || type == T::Timestamp;
}

// The caller must have checked the day with IsCalendarDay, since the day number is converted here
// without a further test.
int32_t DatePart(TExpOperator op, const vcl::TTimeStamp& ts) {
    const vcl::TDateTime dt = NativeDateToDateTime(ts.Date);
    int year = 0;
    int month = 0;
    int day = 0;
    switch (op) {
        case eoEXTRACTWEEK:
            return ISOWeekNumber(dt);
        case eoEXTRACTDAYOFWEEK:
            return ISODayOfWeek(dt);
        case eoEXTRACTDAYOFYEAR:
            return ISODayOfYear(dt);
        default:
            vcl::DecodeDate(dt, year, month, day);
            return op == eoEXTRACTYEAR ? year : (op == eoEXTRACTMONTH ? month : day);
    }
}

// The time is a count of milliseconds since midnight. For 13:45:30.250 it is 49530250: divided by
// 3600000 it gives hour 13, by 60000 it gives 825 and modulo 60 minute 45, by 1000 it gives 49530
// and modulo 60 second 30, and modulo 1000 leaves 250.
int32_t TimePart(TExpOperator op, int32_t ms) {
    switch (op) {
        case eoEXTRACTHOUR:
            return ms / 3600000;
        case eoEXTRACTMINUTE:
            return ms / 60000 % 60;
        case eoEXTRACTSECOND:
            return ms / 1000 % 60;
        default:
            return ms % 1000;
    }
}

}  // namespace

void EvaluateExtract(const TExpToken& source, TExpToken& result) {
    if (source.IsNull || source.DataType == T::Unknown) return SetNullValue(result);
    vcl::TTimeStamp ts;
    if (source.DataType == T::Timestamp) {
        if (!TrySplitNativeTimestamp(ReadDoubleValue(source), ts)) return SetNullValue(result);
    } else if (source.DataType == T::Date) {
        // A date fills just this half of the structure and a time just the other. The type tests
        // below keep the half that was not filled from being read.
        ts.Date = ReadInt32Value(source);
    } else if (source.DataType == T::Time) {
        ts.Time = ReadInt32Value(source);
    }
    const TExpOperator op = result.TokenOperator;
    int32_t part = 0;
    // The two range tests rely on the order of the enumerators: date parts from year to day of
    // year, then time parts from hour to millisecond. A new operator has to be placed inside the
    // matching range.
    if (op >= eoEXTRACTYEAR && op <= eoEXTRACTDAYOFYEAR) {
        // A day the calendar cannot encode has no parts.
        if (CarriesDate(source.DataType) && !IsCalendarDay(ts.Date)) return SetNullValue(result);
        if (CarriesDate(source.DataType)) part = DatePart(op, ts);
    } else if (op >= eoEXTRACTHOUR && op <= eoEXTRACTMSECOND) {
        if (CarriesTime(source.DataType)) part = TimePart(op, ts.Time);
    }
    result.IsNull = false;
    WriteInt32Value(result, part);
}

bool EvaluateDateFunction(const TFunctionCall& call) {
    TExpToken& token = call.token;
    const TExpOperator op = token.TokenOperator;
    // This range spans the date parts and the time parts together; EvaluateExtract tells them
    // apart.
    if (op >= eoEXTRACTYEAR && op <= eoEXTRACTMSECOND) {
        const TExpToken* source = call.Eval(0);
        if (source == nullptr) {
            SetNullValue(token);
        } else {
            EvaluateExtract(*source, token);
        }
        return true;
    }
    switch (op) {
        case eoCURDATE:
            // The clock is read at each evaluation, so two of these functions in one expression
            // may see slightly different moments.
            WriteInt32Value(token, vcl::DateTimeToTimeStamp(vcl::Now()).Date);
            return true;
        case eoCURTIME:
            WriteInt32Value(token, vcl::DateTimeToTimeStamp(vcl::Now()).Time);
            return true;
        case eoCURTIMESTAMP:
            WriteDoubleValue(token, JoinNativeTimestamp(vcl::DateTimeToTimeStamp(vcl::Now())));
            return true;
        default:
            return false;
    }
}

}  // namespace qdb
