// Shared layout of the roll receipts. Positions are designed in 1/96-inch units
// (one text line 17 high) and turned into the report layer's millimetres here.
// A band's lines are kept in their designed order; a line that is left out is
// not printed and every later line of the band moves up by one line height, so
// nothing ever overprints.
#pragma once

#include <string>
#include <vector>

#include "platform/report/QRItems.h"
#include "platform/report/TQRBand.h"

namespace till {

inline constexpr double kLineUnits = 17;
inline constexpr double kRollWidthUnits = 264;

double UnitsToMm(double units);

// The receipt font: Arial at the KUITTIFONTKOKO size.
report::TFont ReceiptFont();
// The company-name font of the print settings, bold.
report::TFont CompanyNameFont();

report::TQRLabel& AddLabel(report::TQRBand& band, const std::string& name, double left, double top,
                           const std::string& caption = "");
// A label right-aligned to end at right (units).
report::TQRLabel& AddRightLabel(report::TQRBand& band, const std::string& name, double right, double top,
                                double width, const std::string& caption = "");

class RollBand {
  public:
    explicit RollBand(report::TQRBand& band, double designedHeight);

    // Adds a line at its designed top; returns its index.
    int AddLine(double top, std::vector<report::TQRPrintable*> items);
    void LeaveOut(int line);
    bool IsLeftOut(int line) const { return lines_[line].LeftOut; }
    // Moves this line and all after it up by extra units, on top of left-out lines.
    void MoveUpFrom(int line, double extraUnits);
    // Not printed, and taking no place away from the lines below.
    void Hide(int line);
    void Show(int line);
    int LeftOutCount() const;
    // Places every line and sets the band's height (less extraShrink units as well);
    // returns the units the band shrank.
    double Apply(double extraShrink = 0);
    // The line's top after Apply, in units.
    double TopOf(int line) const;

  private:
    struct Line {
        double Top;
        std::vector<report::TQRPrintable*> Items;
        bool LeftOut = false;
        bool Hidden = false;
        double ExtraUp = 0;
        double PlacedTop = 0;
    };
    report::TQRBand& band_;
    double designedHeight_;
    std::vector<Line> lines_;
};

}  // namespace till
