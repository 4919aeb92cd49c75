// Number and date texts of reports.
//
// Masks ("0.00", "#", "#,##0.00;-#,##0.00;") follow the program's own format
// settings (vcl::FormatSettings), never the process locale. A mask may have up
// to three sections separated by ';': positive, negative and zero. The negative
// section prints the magnitude (its own text supplies any sign); an empty zero
// section prints zero as the empty text.
//
// C formats ("%11.2lf", "%.2lf", "%02i") always use '.' as the decimal
// separator, whatever locale the process runs in. A format must hold exactly
// one conversion of the argument's kind; anything else raises EReportError.
#pragma once

#include <cstdint>
#include <string>

#include "platform/report/ReportTypes.h"

namespace report {

std::string FormatMask(const std::string& mask, double value);
// Dates through vcl::FormatDateTime; numbers through the number mask.
std::string FormatFieldValue(const std::string& mask, const FieldValue& value);
// The display text of a value without a mask: numbers as FloatToStr, dates as
// the short date (with the time when there is one), booleans "True"/"False".
std::string DefaultText(const FieldValue& value);

std::string FormatC(const std::string& format, double value);
std::string FormatC(const std::string& format, int64_t value);
inline std::string FormatC(const std::string& format, int value) {
    return FormatC(format, static_cast<int64_t>(value));
}

}  // namespace report
