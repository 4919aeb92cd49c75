// Fonts and text measurement of reports.
//
// Layout and output use one set of metrics: unhinted outlines at a fixed
// resolution (kLayoutDpi). Fonts are sized in pixels of that resolution and
// every output draws in its units, scaled to the device, so the width the layer
// reports for an auto-sized text is the width the PDF, the printer and the
// preview show. The Windows font names that documents use
// are mapped to the metric-compatible Liberation fonts. Needs a running
// QGuiApplication (the font database).
#pragma once

#include <QFont>
#include <string>

#include "platform/report/ReportTypes.h"

namespace report {

// The resolution at which reports are measured and written to PDF: 100 dots
// a point, so font sizes in hundredths of a point take whole pixels and the
// font engine rounds nothing.
constexpr int kLayoutDpi = 7200;

// "Arial" -> "Liberation Sans", "Times New Roman" -> "Liberation Serif",
// "Courier New" -> "Liberation Mono"; other names stay.
std::string SubstituteFamily(const std::string& name);
// The font sized in pixels at kLayoutDpi.
QFont ToQFont(const TFont& font);

struct TextExtent {
    double Width = 0;   // mm
    double Height = 0;  // mm
};

// The extent of a text; '\n' starts a new line. With wrapWidth > 0 the lines are
// also broken at word boundaries to fit that width, and the width is wrapWidth.
TextExtent MeasureText(const TFont& font, const std::string& text, double wrapWidth = 0);
// Whether the text's widest line fits the width; cheap for a text that fits by far.
bool FitsWidth(const TFont& font, const std::string& text, double width);
// The height of one line of the font, in mm.
double LineHeight(const TFont& font);

}  // namespace report
