#include "platform/report/QRItems.h"

#include <algorithm>

#include "platform/report/ReportFonts.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/TQRBand.h"
#include "platform/report/TQuickRep.h"

namespace report {

namespace {

// Rounding in the metrics must not cut a text that fits.
constexpr double kClipTolerance = 0.01;  // mm

}  // namespace

TQRPrintable::TQRPrintable(TQRBand& band, std::string name) : band_(band), name_(std::move(name)) {}

void TQRPrintable::SetBounds(double left, double top, double width, double height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

TQuickRep& TQRPrintable::Report() const {
    return band_.Report();
}

TQRCustomText::TQRCustomText(TQRBand& band, std::string name)
    : TQRPrintable(band, std::move(name)), font_(band.Report().Font()) {}

RectMm TQRCustomText::BoxFor(const std::string& text) const {
    RectMm box{Left(), Top(), TQRPrintable::Width(), TQRPrintable::Height()};
    if (autoSize_) {
        const TextExtent extent = MeasureText(font_, text, wordWrap_ ? box.Width : 0);
        box.Width = extent.Width;
        box.Height = extent.Height;
    }
    if (alignToBand_) {
        const double room = Band().Width() - box.Width;
        switch (alignment_) {
            case TAlignment::taLeftJustify:
                box.Left = 0;
                break;
            case TAlignment::taRightJustify:
                box.Left = room;
                break;
            case TAlignment::taCenter:
                box.Left = room / 2;
                break;
        }
    }
    return box;
}

double TQRCustomText::Width() const {
    return BoxFor(CurrentText()).Width;
}
double TQRCustomText::Height() const {
    return BoxFor(CurrentText()).Height;
}

void TQRCustomText::Emit(double bandLeft, double bandTop, std::vector<DrawOp>& ops,
                         std::vector<SheetCell>* cells) const {
    const std::string text = CurrentText();
    RectMm box = BoxFor(text);
    box.Left += bandLeft;
    box.Top += bandTop;
    bool clip = false;
    if (!autoSize_ && !wordWrap_ && !text.empty()) {
        clip = !FitsWidth(font_, text, box.Width + kClipTolerance);
        // Cut sideways only: a box a little lower than its font keeps its descenders.
        if (clip) box.Height = std::max(box.Height, MeasureText(font_, text).Height);
    }
    ops.push_back(TextOp{box, font_, alignment_, wordWrap_, clip, text});
    if (cells) cells->push_back(CurrentCell(text));
}

std::string TQRDBText::CurrentText() const {
    const RowSource* source = Report().DataSet();
    if (!source || dataField_.empty()) return "";
    if (mask_.empty()) return source->DisplayText(dataField_);
    return FormatFieldValue(mask_, source->Value(dataField_));
}

SheetCell TQRDBText::CurrentCell(const std::string& text) const {
    SheetCell cell{text};
    const RowSource* source = Report().DataSet();
    if (source && !dataField_.empty()) {
        const FieldValue value = source->Value(dataField_);
        if (IsNumeric(value)) {
            cell.IsNumber = true;
            cell.Number = AsDouble(value);
        }
    }
    return cell;
}

std::string TQRMemo::CurrentText() const {
    std::string text;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i) text += '\n';
        text += lines_[i];
    }
    return text;
}

std::string TQRSysData::CurrentText() const {
    if (data_ == TQRSysDataType::qrsPageNumber) return text_ + std::to_string(Report().PageNumber());
    return text_ + vcl::FormatDateTime(vcl::FormatSettings.ShortDateFormat, vcl::Date());
}

void TQRShape::Emit(double bandLeft, double bandTop, std::vector<DrawOp>& ops,
                    std::vector<SheetCell>*) const {
    const RectMm box{bandLeft + Left(), bandTop + Top(), Width(), Height()};
    ops.push_back(ShapeOp{box, shape_, PixelsToMm(penWidth_)});
}

void TQRImage::Emit(double bandLeft, double bandTop, std::vector<DrawOp>& ops,
                    std::vector<SheetCell>*) const {
    if (picture_.isNull()) return;
    const RectMm box{bandLeft + Left(), bandTop + Top(), Width(), Height()};
    ops.push_back(ImageOp{box, picture_, stretch_, center_});
}

}  // namespace report
