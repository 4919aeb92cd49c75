/*
 * Turns the visible columns of a grid into a printed list. The constructor works in a fixed order:
 * the columns are taken from the grid, placed on lines, and then the header, title and detail
 * bands are built from those places. Positions are in millimetres, converted from pixel sizes. The
 * summing variant marks columns by grid number, adds up their values as records are printed and
 * fills the labels of a summary band. The grid is read only during construction, but the dataset
 * must outlive the report.
 */
#include "forms/TKVL3Rapprn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "platform/report/ReportFonts.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/NumericFields.h"

namespace {

// Layout units are pixels at 96 per inch.
constexpr int kColumnGapPixels = 5;
constexpr int kExtraHeaderHeight = 21;
constexpr double kLineGap = 1.0;  // mm between header lines

report::TFont MakeFont(const std::string& name, int size, bool bold) {
    report::TFont font;
    font.Name = name;
    font.Size = size;
    font.Bold = bold;
    return font;
}

// One text line of a record: the font's pixel height and a margin.
int LinePixels(int fontSize, int linesPerRow) {
    // At 96 pixels per inch, size 10 gives 13 pixels, so a line is 17 with the margin and two
    // lines are 34. A negative size counts by its magnitude, and a line count below 1 as 1.
    const int fontPixels = static_cast<int>(std::lround(std::abs(fontSize) * report::kDesignDpi / 72.0));
    return (fontPixels + 4) * std::max(1, linesPerRow);
}

report::TAlignment ToReportAlignment(bool right) {
    return right ? report::TAlignment::taRightJustify : report::TAlignment::taLeftJustify;
}

std::string TwoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2lf", value);
    return text;
}

}  // namespace

// Keeps the unrounded number beside the two-decimal caption.
void TKVL3TotalLabel::SetTotal(double total) {
    SetCaption(TwoDecimals(total));
    isNumber_ = true;
    number_ = total;
}

TKVL3Rapprn::TKVL3Rapprn(ui::TForm* owner, vcl::TDataSet& dataSet, const ui::TDBGrid& grid,
                         const SRAPTULAsetus& settings)
    : owner_(owner),
      settings_(settings),
      caption_(settings.Title),
      quickRep_(std::make_unique<report::TQuickRep>("PerusRaportti")) {
    report::TQuickRep& rep = *quickRep_;
    rep.Page().PaperSize = report::TQRPaperSize::A4;
    rep.Page().LeftMargin = settings_.LeftMargin;
    rep.Page().RightMargin = settings_.RightMargin;
    rep.Page().TopMargin = settings_.TopMargin;
    rep.Page().BottomMargin = settings_.BottomMargin;
    rep.SetCopies(settings_.Copies);
    rep.SetTitle(settings_.Title);
    rep.Font() = MakeFont(settings_.DataFont, settings_.DataFontSize, false);
    rep.SetDataSet(&dataSet);
    // Every later step reads columns_ and the line positions, so these two calls must come before
    // the bands are built.
    TakeColumns(dataSet, grid);
    LayOut();
    BuildHeader();
    BuildColumnTitles();
    BuildDetail();
}

TKVL3Rapprn::~TKVL3Rapprn() = default;

void TKVL3Rapprn::TakeColumns(vcl::TDataSet& dataSet, const ui::TDBGrid& grid) {
    const double printSize = std::abs(settings_.DataFontSize);
    // Qt reports a point size of -1 for a font set in pixels; the print size then stands in, which
    // makes the scale 1.
    const double gridSize = grid.font().pointSizeF() > 0 ? grid.font().pointSizeF() : printSize;
    // The limit counts the columns taken, so hidden ones do not use it up.
    for (int i = 0; i < grid.ColumnCount() && int(columns_.size()) < kMaxColumns; ++i) {
        const ui::TColumn& c = grid.Column(i);
        vcl::TField* field = dataSet.FindField(c.FieldName);
        if (!c.Visible || field == nullptr) continue;
        Column column;
        // The grid position is kept because it differs from the printed position once a column has
        // been skipped.
        column.GridIndex = i;
        column.FieldName = c.FieldName;
        column.Title = c.Title.empty() ? field->DisplayName() : c.Title;
        column.Format = c.DisplayFormat;
        column.TotalFormat = c.DisplayFormat;
        // A numeric field lends its own format to the total only when the grid column has none.
        if (auto* number = dynamic_cast<vcl::TNumericField*>(field); number && column.TotalFormat.empty())
            column.TotalFormat = number->DisplayFormat;
        // A grid width of 0 falls back to the column's set width. With a grid font of 8 and a
        // print font of 10, 100 pixels become 125.
        const int pixels = grid.columnWidth(i) > 0 ? grid.columnWidth(i) : c.Width;
        // The print font over the grid's: a column keeps its share of the text.
        column.Width = report::PixelsToMm(std::max(1, static_cast<int>(pixels * printSize / gridSize)));
        // The column's own alignment wins; the field's is used only when the column has none.
        column.RightAligned = c.Alignment.value_or(field->Alignment) == vcl::taRightJustify;
        columns_.push_back(column);
    }
}

// Left to right from x = 0; the first column that does not fit turns the page,
// one that still does not fit starts the next line. Export mode keeps one line.
void TKVL3Rapprn::LayOut() {
    report::TQRPage& page = quickRep_->Page();
    // Computed anew at each call, because the loop may turn the page.
    auto usable = [&] { return page.PaperWidth() - page.LeftMargin - page.RightMargin; };
    const double gap = report::PixelsToMm(kColumnGapPixels);
    double used = 0;
    double x = 0;
    int line = 0;
    for (size_t k = 0; k < columns_.size(); ++k) {
        Column& c = columns_[k];
        // The first column is never tested, so one wider than the page still stands on the first
        // line and causes no empty line.
        if (k > 0 && settings_.ExportMode != 1) {
            // On A4 with margins of 10 mm, 190 mm are usable. With 150 used, a column of 50 needs
            // 200: the page turns, 277 mm become usable, and the column stays on its line.
            const double needed = used + c.Width;
            if (needed > usable() && page.Orientation == report::TPrinterOrientation::poPortrait)
                page.Orientation = report::TPrinterOrientation::poLandscape;
            // Tested again after the turn, so the same column can both turn the page and move down
            // a line. The page never turns back, and columns already placed keep their positions.
            if (page.Orientation == report::TPrinterOrientation::poLandscape && needed > usable()) {
                used = 0;
                x = 0;
                ++line;
            }
        }
        c.Left = x;
        c.Line = line;
        x += c.Width + gap;
        used += c.Width + gap;
    }
    // line counts from 0, so the number of lines is one more.
    lines_ = line + 1;
    const int rowPixels = LinePixels(settings_.DataFontSize, settings_.LinesPerRow);
    dataRowHeight_ = report::PixelsToMm(rowPixels);
}

void TKVL3Rapprn::BuildHeader() {
    header_ = &quickRep_->AddBand(report::TQRBandType::rbPageHeader, "BandHeader");
    const report::TFont company = MakeFont(settings_.CompanyFont, settings_.CompanyFontSize, false);
    const report::TFont title = MakeFont(settings_.TitleFont, settings_.TitleFontSize, true);
    const report::TFont plainTitle = MakeFont(settings_.TitleFont, settings_.TitleFontSize, false);
    const report::TFont data = MakeFont(settings_.DataFont, settings_.DataFontSize, true);
    double y = report::PixelsToMm(2);
    // Each label is placed at y and moves y down by its own height, so the order of the calls is
    // the order on paper.
    auto addLabel = [&](const char* name, const std::string& caption, const report::TFont& font) {
        auto& label = header_->Add<report::TQRLabel>(name);
        label.SetFont(font);
        label.SetCaption(caption);
        label.SetTop(y);
        y += report::LineHeight(font) + kLineGap;
        return &label;
    };
    addLabel("LblYritys", CompanyName, company);
    addLabel("LblRapnimi", settings_.Title, title);
    if (!settings_.ExtraHeader1.empty()) addLabel("lisaOts1", settings_.ExtraHeader1, data);
    if (settings_.VatLine) {
        auto& vat = header_->Add<report::TQRLabel>("LblVat");
        vat.SetFont(MakeFont("Arial", 10, false));
        vat.SetCaption(kVatLinePrefix + CompanyVatNumber);
        vat.SetTop(report::PixelsToMm(2));
        vat.SetLeft(report::PixelsToMm(376));
    }

    auto& date = header_->Add<report::TQRSysData>("SysPaiva");
    date.SetData(report::TQRSysDataType::qrsDate);
    date.SetFont(plainTitle);
    date.SetAlignment(report::TAlignment::taRightJustify);
    date.SetAlignToBand(true);
    date.SetTop(report::PixelsToMm(2));
    auto& page = header_->Add<report::TQRSysData>("SysSivu");
    page.SetData(report::TQRSysDataType::qrsPageNumber);
    page.SetText("Sivu ");
    page.SetFont(plainTitle);
    page.SetAlignment(report::TAlignment::taRightJustify);
    page.SetAlignToBand(true);
    page.SetTop(report::PixelsToMm(30));

    const int units = settings_.HeaderHeight + (settings_.ExtraHeader1.empty() ? 0 : kExtraHeaderHeight);
    // The set height is a minimum: the band grows when larger fonts push y further down. A set
    // height of 80 becomes 101 pixels with an extra header.
    header_->SetHeight(std::max(report::PixelsToMm(units), y + kLineGap));
}

// The titles stand one line per line of a wrapped record.
void TKVL3Rapprn::BuildColumnTitles() {
    auto& band = quickRep_->AddBand(report::TQRBandType::rbPageHeader, "BandOtsikot");
    band.SetSheetRow(true);
    const report::TFont font = MakeFont(settings_.DataFont, settings_.DataFontSize, true);
    // The bold title may be taller than a data row, so the larger of the two is used for each
    // line.
    const double height = std::max(report::LineHeight(font), dataRowHeight_);
    for (size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        // Names count from 1 with two digits: index 8 gives keOts09 and index 9 gives keOts10.
        auto& label =
            band.Add<report::TQRLabel>("keOts" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1));
        label.SetFont(font);
        label.SetAutoSize(false);
        label.SetWordWrap(true);
        label.SetBounds(c.Left, c.Line * height, c.Width, height);
        label.SetAlignment(ToReportAlignment(c.RightAligned));
        label.SetCaption(c.Title);
    }
    auto& line = band.Add<report::TQRShape>("ViivaOtsikot");
    line.SetShape(report::TShapeType::qrsHorLine);
    // The rule lies just under the last title line: two lines of 5 mm put it at 10.5 in a band
    // 11.5 high.
    line.SetBounds(0, lines_ * height + 0.5, quickRep_->BandWidth(band), 0.5);
    band.SetHeight(lines_ * height + 1.5);
}

void TKVL3Rapprn::BuildDetail() {
    auto& band = quickRep_->AddBand(report::TQRBandType::rbDetail, "BandData");
    // A wrapped record takes its lines and half a line of space after them.
    const int rowPixels = LinePixels(settings_.DataFontSize, settings_.LinesPerRow);
    // With rows of 17 pixels, a record on two lines takes 34 + 8 = 42 pixels; the half line is
    // rounded down.
    band.SetHeight(lines_ > 1 ? report::PixelsToMm(rowPixels * lines_ + rowPixels / 2) : dataRowHeight_);
    const report::TFont font = MakeFont(settings_.DataFont, settings_.DataFontSize, false);
    for (size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        auto& text =
            band.Add<report::TQRDBText>("keData" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1));
        text.SetFont(font);
        text.SetAutoSize(false);
        text.SetWordWrap(settings_.LinesPerRow > 1);
        text.SetBounds(c.Left, c.Line * dataRowHeight_, c.Width, dataRowHeight_);
        text.SetAlignment(ToReportAlignment(c.RightAligned));
        text.SetDataField(c.FieldName);
        text.SetMask(c.Format);
    }
}

// Each pointer passed must point into columns_ or be null. The result has one entry per pointer in
// the same order, null for null.
std::vector<TKVL3TotalLabel*> TKVL3Rapprn::AddTotalsBand(const std::vector<const Column*>& columns) {
    auto& band = quickRep_->AddBand(report::TQRBandType::rbSummary, "BandTotal");
    band.SetSheetRow(true);
    const report::TFont font = MakeFont(settings_.DataFont, settings_.DataFontSize, true);
    auto& line = band.Add<report::TQRShape>("ViivaSumma");
    line.SetShape(report::TShapeType::qrsHorLine);
    line.SetBounds(0, 0, quickRep_->BandWidth(band), 0.5);
    const double top = report::PixelsToMm(20);
    // One label per printed column keeps the workbook's cells under their titles;
    // "Yhteensä" stands in the first column unless that one is totalled.
    std::vector<TKVL3TotalLabel*> slots;
    for (size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        // These names count from 0, unlike the titles: LblTotal0 stands under keOts01.
        auto& label = band.Add<TKVL3TotalLabel>("LblTotal" + std::to_string(i));
        label.SetFont(font);
        label.SetAutoSize(false);
        label.SetBounds(c.Left, top, c.Width, dataRowHeight_);
        label.SetAlignment(ToReportAlignment(c.RightAligned));
        slots.push_back(&label);
    }
    std::vector<TKVL3TotalLabel*> labels;
    // The distance from the start of columns_ is the column's index, and so also its label's.
    for (const Column* c : columns) labels.push_back(c != nullptr ? slots[c - columns_.data()] : nullptr);
    if (!slots.empty() && std::find(columns.begin(), columns.end(), &columns_.front()) == columns.end()) {
        // From the column's left edge and whole, however narrow the column.
        TKVL3TotalLabel& caption = *slots.front();
        caption.SetCaption(kTotalsCaption);
        caption.SetAlignment(report::TAlignment::taLeftJustify);
        caption.SetWidth(std::max(caption.Width(), report::MeasureText(font, kTotalsCaption).Width));
    }
    band.SetHeight(std::max(report::PixelsToMm(40), top + dataRowHeight_));
    return labels;
}

TKVL3RapprnSum::TKVL3RapprnSum(ui::TForm* owner, vcl::TDataSet& dataSet, const ui::TDBGrid& grid,
                               const SRAPTULAsetus& settings, const std::array<int, 6>& totalColumns)
    : TKVL3Rapprn(owner, dataSet, grid, settings) {
    // Both vectors run parallel to Columns() and share its indexes.
    summed_.assign(Columns().size(), false);
    totals_.assign(Columns().size(), 0.0);
    // A zero in the first place means no totals band at all; zeros further on are just skipped.
    if (totalColumns[0] == 0) return;
    // The numbers count grid columns from 1, hidden ones included. If the second grid column is
    // hidden, number 3 finds GridIndex 2, which is the second printed column. A repeated number
    // marks its column once, and the number of an unprinted column marks nothing.
    for (int number : totalColumns)
        for (size_t i = 0; i < Columns().size(); ++i)
            if (number > 0 && Columns()[i].GridIndex == number - 1) summed_[i] = true;
    BuildTotals();
}

void TKVL3RapprnSum::BuildTotals() {
    report::TQuickRep& rep = QuickRep();
    // Cleared at the start of each run, so printing the same report twice does not double the
    // sums.
    rep.OnBeforePrint = [this](report::TQuickRep&) { std::fill(totals_.begin(), totals_.end(), 0.0); };
    rep.OnCalcRecord = [this](report::TQuickRep& r) {
        for (size_t i = 0; i < Columns().size(); ++i) {
            if (!summed_[i]) continue;
            const report::FieldValue value = r.DataSet()->Value(Columns()[i].FieldName);
            // Each value is rounded before it is added, so the total agrees with amounts shown to
            // two decimals: 1.004 twice gives 2.00, where the raw sum would show 2.01. A value
            // that is not numeric adds nothing.
            if (report::IsNumeric(value)) totals_[i] += RoundTo(report::AsDouble(value), 2);
        }
    };
    std::vector<const Column*> columns;
    std::vector<size_t> indexes;
    for (size_t i = 0; i < Columns().size(); ++i)
        if (summed_[i]) {
            columns.push_back(&Columns()[i]);
            indexes.push_back(i);
        }
    // When no column was marked, the band is still added and carries only its caption.
    const std::vector<TKVL3TotalLabel*> labels = AddTotalsBand(columns);
    // The band just added is the last one, so no other band may be added in between. The labels
    // are filled just before it prints, after the records have been summed; both lists are
    // captured by value because they are local, and they share one order.
    QuickRep().Bands().back()->BeforePrint = [this, labels, indexes](report::TQRBand&, bool&) {
        for (size_t k = 0; k < labels.size(); ++k)
            if (labels[k] != nullptr) labels[k]->SetTotal(totals_[indexes[k]]);
    };
}
