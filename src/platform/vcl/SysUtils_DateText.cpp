// Date and time texts of the platform: the formatter and the parsers that follow FormatSettings.
#include <cctype>
#include <cmath>

#include "platform/vcl/SysUtils.h"

namespace vcl {

namespace {

// The cast matters: toupper is undefined for negative values, which bytes of UTF-8 text can be
// where char is signed.
char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Only the text is folded to upper case, so word must be given in capitals. A text that ends
// before the word does is no match.
bool StartsWithNoCase(const std::string& s, size_t pos, const char* word) {
    for (size_t i = 0; word[i] != '\0'; ++i)
        if (pos + i >= s.size() || Upper(s[pos + i]) != word[i]) return false;
    return true;
}

// Pads but never cuts: 7 at width 2 gives "07", while 12 at width 1 stays "12". This lets a single
// "d" or "h" show two-digit values in full.
std::string Padded(int value, int width) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return s;
}

// Length of the run of one letter, ignoring case, so "Mm" counts as 2. The position must lie
// inside the text, since the count starts at 1.
size_t RunLength(const std::string& s, size_t pos) {
    size_t n = 1;
    while (pos + n < s.size() && Upper(s[pos + n]) == Upper(s[pos])) ++n;
    return n;
}

// Looked up before any output, because the hour usually stands ahead of the designator, as in
// "h:nn am/pm".
bool HasTwelveHourDesignator(const std::string& format) {
    for (size_t i = 0; i < format.size(); ++i)
        if (StartsWithNoCase(format, i, "AM/PM") || StartsWithNoCase(format, i, "A/P")) return true;
    return false;
}

// Copies the designator in the format's own letter case: "am/pm" gives "pm".
std::string Designator(const std::string& format, size_t pos, size_t length, bool pm) {
    // Skips the first half and the slash: for "am/pm" 5 / 2 + 1 = 3 reaches "pm", for "a/p" 3 / 2
    // + 1 = 2 reaches "p".
    const size_t at = pm ? pos + length / 2 + 1 : pos;
    return format.substr(at, length == 5 ? 2 : 1);
}

enum class DateOrder { DMY, MDY, YMD };

// The first D, M or Y in ShortDateFormat decides alone: "d.M.yyyy" gives DMY. A format with none
// of them falls back to DMY.
DateOrder ShortDateOrder() {
    for (char c : FormatSettings.ShortDateFormat) {
        switch (Upper(c)) {
            case 'D':
                return DateOrder::DMY;
            case 'M':
                return DateOrder::MDY;
            case 'Y':
                return DateOrder::YMD;
            default:
                break;
        }
    }
    return DateOrder::DMY;
}

// Reads numbers and separators of a date or time text from left to right.
class Scanner {
  public:
    // Keeps a reference, so the text must outlive the scanner.
    explicit Scanner(const std::string& text) : text_(text) {}

    void SkipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    // Trailing blanks are skipped first, so the parsers accept them.
    bool AtEnd() {
        SkipBlanks();
        return pos_ == text_.size();
    }
    // Also reports how many digits were read, because the value alone cannot tell "24" from "0024"
    // and ScanDate treats those years differently.
    bool Number(int& value, int& length) {
        SkipBlanks();
        value = 0;
        length = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            // Nine digits at most also keep the value within an int: 999999999 fits, a tenth digit
            // might not.
            if (length == 9) return false;  // no part of a date or time is this long
            value = value * 10 + (text_[pos_++] - '0');
            ++length;
        }
        return length > 0;
    }
    bool Char(char c) {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Moves past the word only on a match, so ScanTime can try "AM" and then "PM" at the same
    // place.
    bool Word(const char* upperWord) {
        SkipBlanks();
        if (!StartsWithNoCase(text_, pos_, upperWord)) return false;
        pos_ += std::char_traits<char>::length(upperWord);
        return true;
    }
    size_t Position() const { return pos_; }
    void Reset() { pos_ = 0; }

  private:
    const std::string& text_;
    size_t pos_ = 0;
};

// Leaves the scanner just after the date, so that a time may follow; callers check for the end
// themselves.
bool ScanDate(Scanner& s, TDateTime& value) {
    const char sep = FormatSettings.DateSeparator;
    int n1, n2, n3, l1, l2, l3 = 0;
    if (!(s.Number(n1, l1) && s.Char(sep) && s.Number(n2, l2))) return false;
    const bool hasThird = s.Char(sep);
    // A second separator commits the text to a third number: "5.3" is a date of the current year,
    // but "5.3." is refused.
    if (hasThird && !s.Number(n3, l3)) return false;
    int year, month, day, yearLength;
    const DateOrder order = ShortDateOrder();
    if (!hasThird) {
        year = CurrentYear();
        // Four digits mark the current year as complete, so it is not expanded below.
        yearLength = 4;
        if (order == DateOrder::DMY) {
            day = n1;
            month = n2;
        } else {
            month = n1;
            day = n2;
        }
    } else if (order == DateOrder::DMY) {
        day = n1, month = n2, year = n3, yearLength = l3;
    } else if (order == DateOrder::MDY) {
        month = n1, day = n2, year = n3, yearLength = l3;
    } else {
        year = n1, yearLength = l1, month = n2, day = n3;
    }
    // Decided by the digits typed, not by the value: "5.3.24" is expanded, "5.3.0024" stays year
    // 24.
    if (yearLength <= 2) year = ExpandTwoDigitYear(year);
    return TryEncodeDate(year, month, day, value);
}

bool ScanTime(Scanner& s, TDateTime& value) {
    int hour, min = 0, sec = 0, msec = 0, length;
    if (!s.Number(hour, length)) return false;
    const bool hasMinutes = s.Char(FormatSettings.TimeSeparator);
    if (hasMinutes) {
        if (!s.Number(min, length)) return false;
        if (s.Char(FormatSettings.TimeSeparator)) {
            if (!s.Number(sec, length)) return false;
            // The digits are a count of milliseconds, not a decimal fraction: with the default
            // separator ",250" is 250 ms and ",5" is 5 ms.
            if (s.Char(FormatSettings.DecimalSeparator) && !s.Number(msec, length)) return false;
        }
    }
    // -1 means no designator was found; 0 and 12 are the hours that AM and PM add.
    int offset = -1;
    if (s.Word("AM"))
        offset = 0;
    else if (s.Word("PM"))
        offset = 12;
    if (offset < 0 && !hasMinutes) return false;  // a bare number is not a time
    if (offset >= 0) {
        if (hour == 0 || hour > 12) return false;
        // Twelve counts as zero before the offset is added: 12 AM gives 0, 12 PM gives 12 and 2 PM
        // gives 14.
        hour = (hour == 12 ? 0 : hour) + offset;
    }
    return TryEncodeTime(hour, min, sec, msec, value);
}

}  // namespace

std::string FormatDateTime(const std::string& format, TDateTime dt) {
    int year, month, day, hour, min, sec, msec;
    DecodeDate(dt, year, month, day);
    DecodeTime(dt, hour, min, sec, msec);
    const bool twelveHour = HasTwelveHourDesignator(format);
    // On the 12-hour clock hours 0 and 12 both show as 12, and 13 shows as 1.
    const int shownHour = twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;

    std::string out;
    // The last letter handled outside quotes. Separators leave it alone, so the "mm" in "h:mm"
    // still sees the H and means minutes, while the "M" in "h:mm d.M" follows a D and means the
    // month.
    char lastToken = 0;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        const char token = Upper(c);
        if (c == '"' || c == '\'') {
            const size_t close = format.find(c, i + 1);
            // An unclosed quote copies everything up to the end of the format, and the loop then
            // stops.
            const size_t end = close == std::string::npos ? format.size() : close;
            out += format.substr(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const size_t run = RunLength(format, i);
        size_t used = 1;
        switch (token) {
            case 'D':
                used = std::min<size_t>(run, 2);
                out += Padded(day, static_cast<int>(used));
                break;
            case 'M':
                used = std::min<size_t>(run, 2);
                out += Padded(lastToken == 'H' ? min : month, static_cast<int>(used));
                break;
            case 'Y':
                used = run;
                // One or two letters give the year within its century, as 05 for 2005; a longer
                // run is consumed whole and gives four digits.
                out += run <= 2 ? Padded(year % 100, 2) : Padded(year, 4);
                break;
            case 'H':
                used = std::min<size_t>(run, 2);
                out += Padded(shownHour, static_cast<int>(used));
                break;
            case 'N':
                used = std::min<size_t>(run, 2);
                out += Padded(min, static_cast<int>(used));
                break;
            case 'S':
                used = std::min<size_t>(run, 2);
                out += Padded(sec, static_cast<int>(used));
                break;
            case 'Z':
                used = std::min<size_t>(run, 3);
                // A single "z" is unpadded, so 7 ms shows as "7"; "zz" and "zzz" both show "007".
                out += Padded(msec, used == 1 ? 1 : 3);
                break;
            case 'A':
                if (StartsWithNoCase(format, i, "AM/PM"))
                    used = 5;
                else if (StartsWithNoCase(format, i, "A/P"))
                    used = 3;
                // An "A" that starts no designator is copied like any other character.
                if (used > 1)
                    out += Designator(format, i, used, hour >= 12);
                else
                    out += c;
                break;
            case '/':
                out += FormatSettings.DateSeparator;
                break;
            case ':':
                out += FormatSettings.TimeSeparator;
                break;
            default:
                out += c;
                break;
        }
        if (token >= 'A' && token <= 'Z') lastToken = token;
        i += used;
    }
    return out;
}

std::string DateToStr(TDateTime dt) {
    return FormatDateTime(FormatSettings.ShortDateFormat, dt);
}

std::string TimeToStr(TDateTime dt) {
    return FormatDateTime(FormatSettings.LongTimeFormat, dt);
}

std::string DateTimeToStr(TDateTime dt) {
    std::string text = DateToStr(dt);
    const double days = std::floor(dt);
    // Comparing with the floor only tests for a whole day, so it works for either sign: -1.25 gets
    // a time, -1.0 does not.
    if (dt != days) text += " " + TimeToStr(dt);
    return text;
}

bool TryStrToDate(const std::string& text, TDateTime& value) {
    Scanner s(text);
    // The value may already be written when trailing text makes the result false, so use it only
    // after true.
    return ScanDate(s, value) && s.AtEnd();
}

bool TryStrToTime(const std::string& text, TDateTime& value) {
    Scanner s(text);
    return ScanTime(s, value) && s.AtEnd();
}

bool TryStrToDateTime(const std::string& text, TDateTime& value) {
    Scanner s(text);
    TDateTime date, time;
    // A text that does not scan as a date is read again from its start as a time alone: with the
    // default separators "14:30" fails at the first ":" and then gives a value below 1. The
    // caller's value is set only on success.
    if (ScanDate(s, date)) {
        if (s.AtEnd()) {
            value = date;
            return true;
        }
        if (!ScanTime(s, time) || !s.AtEnd()) return false;
        value = CombineDateTime(date, time);
        return true;
    }
    s.Reset();
    if (!ScanTime(s, time) || !s.AtEnd()) return false;
    value = time;
    return true;
}

TDateTime StrToDate(const std::string& text) {
    TDateTime v;
    if (!TryStrToDate(text, v)) throw EConvertError(Format(SInvalidDate, {text}));
    return v;
}

TDateTime StrToTime(const std::string& text) {
    TDateTime v;
    if (!TryStrToTime(text, v)) throw EConvertError(Format(SInvalidTime, {text}));
    return v;
}

TDateTime StrToDateTime(const std::string& text) {
    TDateTime v;
    if (!TryStrToDateTime(text, v)) throw EConvertError(Format(SInvalidDateTime, {text}));
    return v;
}

TDateTime CombineDateTime(TDateTime date, TDateTime time) {
    // The time moves away from zero on negative dates, the form DateTimeToTimeStamp expects: -1
    // and 0.25 give -1.25, still 06:00 on 29 December 1899.
    return date < 0 ? date - time : date + time;
}

int ExpandTwoDigitYear(int year) {
    const int window = FormatSettings.TwoDigitYearCenturyWindow;
    const int pivot = CurrentYear() - window;
    // Starts in the pivot's century. With 2024 as the current year and a window of 50 the pivot is
    // 1974: 80 becomes 1980, while 24 becomes 1924, lies before the pivot and moves to 2024. With
    // a window of 0 the years stay in the current century.
    year += pivot / 100 * 100;
    if (window > 0 && year < pivot) year += 100;
    return year;
}

int CurrentYear() {
    int year, month, day;
    DecodeDate(Date(), year, month, day);
    return year;
}

}  // namespace vcl
