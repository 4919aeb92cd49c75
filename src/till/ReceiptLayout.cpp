/*
 * Builds the fonts and labels of the roll receipts and closes the gaps that unwanted lines leave
 * in a band. Callers add lines to a RollBand from top to bottom, mark some left out, hidden or
 * moved up, and then call Apply, which places the items. A mark made after Apply shows only at the
 * next Apply.
 */
#include "till/ReceiptLayout.h"

#include "common/Ckvl4struc.h"
#include "platform/report/ReportTypes.h"

namespace till {

double UnitsToMm(double units) {
    return report::PixelsToMm(units);
}

report::TFont ReceiptFont() {
    report::TFont font;
    font.Name = "Arial";
    font.Size = ReceiptFontSize > 0 ? ReceiptFontSize : 10;
    return font;
}

report::TFont CompanyNameFont() {
    report::TFont font;
    font.Name = DocCompanyFont.empty() ? "Arial" : DocCompanyFont;
    font.Size = 12;
    font.Bold = true;
    return font;
}

report::TQRLabel& AddLabel(report::TQRBand& band, const std::string& name, double left, double top,
                           const std::string& caption) {
    auto& label = band.Add<report::TQRLabel>(name);
    label.SetFont(ReceiptFont());
    label.SetLeft(UnitsToMm(left));
    label.SetTop(UnitsToMm(top));
    label.SetHeight(UnitsToMm(kLineUnits));
    label.SetCaption(caption);
    return label;
}

report::TQRLabel& AddRightLabel(report::TQRBand& band, const std::string& name, double right, double top,
                                double width, const std::string& caption) {
    // The left edge follows from the right one: right 264 and width 60 give left 204. Auto-size is
    // off so that the given width holds.
    auto& label = AddLabel(band, name, right - width, top, caption);
    label.SetAutoSize(false);
    label.SetWidth(UnitsToMm(width));
    label.SetAlignment(report::TAlignment::taRightJustify);
    return label;
}

RollBand::RollBand(report::TQRBand& band, double designedHeight)
    : band_(band), designedHeight_(designedHeight) {
    band_.SetHeight(UnitsToMm(designedHeight));
}

int RollBand::AddLine(double top, std::vector<report::TQRPrintable*> items) {
    lines_.push_back({top, std::move(items)});
    return static_cast<int>(lines_.size()) - 1;
}

void RollBand::LeaveOut(int line) {
    lines_[line].LeftOut = true;
}

void RollBand::Hide(int line) {
    lines_[line].Hidden = true;
}

void RollBand::Show(int line) {
    lines_[line].Hidden = false;
}

void RollBand::MoveUpFrom(int line, double extraUnits) {
    lines_[line].ExtraUp += extraUnits;
}

int RollBand::LeftOutCount() const {
    int n = 0;
    for (const Line& line : lines_) n += line.LeftOut ? 1 : 0;
    return n;
}

double RollBand::Apply(double extraShrink) {
    double shift = 0;
    for (Line& line : lines_) {
        shift += line.ExtraUp;
        for (report::TQRPrintable* item : line.Items) item->SetEnabled(!line.LeftOut && !line.Hidden);
        // With lines at 0, 17 and 34 and the second left out, the third lands at 34 - 17 = 17. A
        // hidden line is still placed, so its gap stays.
        if (line.LeftOut) {
            shift += kLineUnits;
            continue;
        }
        line.PlacedTop = line.Top - shift;
        for (report::TQRPrintable* item : line.Items) item->SetTop(UnitsToMm(line.PlacedTop));
    }
    // ExtraUp moves lines but does not lower the band; a caller that wants the height to follow
    // passes the same units as extraShrink.
    const double shrink = kLineUnits * LeftOutCount() + extraShrink;
    band_.SetHeight(UnitsToMm(designedHeight_ - shrink));
    return shrink;
}

double RollBand::TopOf(int line) const {
    return lines_[line].PlacedTop;
}

}  // namespace till
