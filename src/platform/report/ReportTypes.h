// Plain values shared by the report layer: fonts, alignment, field values, the
// report's own error. Every length of the layer is in millimetres (double);
// texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/vcl/SysUtils.h"

namespace report {

// A failure of a report: a missing field, a file that cannot be written, an
// unknown printer. The message is Finnish and ready to show.
class EReportError : public vcl::Exception {
  public:
    using vcl::Exception::Exception;
};

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;
// The unit of pen widths and of the pixel values the callers convert: 1/96 inch.
constexpr double kDesignDpi = 96.0;
inline double PixelsToMm(double pixels) {
    return pixels * kMmPerInch / kDesignDpi;
}
inline double MmToPixels(double mm) {
    return mm * kDesignDpi / kMmPerInch;
}

// Style bits as the settings store them: 1 bold, 2 italic, 4 underline.
struct TFont {
    std::string Name = "Arial";
    double Size = 10.0;  // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    void SetStyleBits(int bits) {
        Bold = (bits & 1) != 0;
        Italic = (bits & 2) != 0;
        Underline = (bits & 4) != 0;
    }
    bool operator==(const TFont&) const = default;
};

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// A date-time value of a field, kept apart from plain numbers so that masks
// and sheets treat it as a date.
struct DateValue {
    vcl::TDateTime Value = 0;
    bool operator==(const DateValue&) const = default;
};

// A field value: null, text, number, integer, boolean or date-time.
using FieldValue = std::variant<std::monostate, std::string, double, int64_t, bool, DateValue>;

inline bool IsNumeric(const FieldValue& v) {
    return std::holds_alternative<double>(v) || std::holds_alternative<int64_t>(v);
}
inline double AsDouble(const FieldValue& v) {
    if (const double* d = std::get_if<double>(&v)) return *d;
    if (const int64_t* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
    if (const DateValue* t = std::get_if<DateValue>(&v)) return t->Value;
    return 0.0;
}

struct RectMm {
    double Left = 0, Top = 0, Width = 0, Height = 0;
    double Right() const { return Left + Width; }
    double Bottom() const { return Top + Height; }
};

}  // namespace report
