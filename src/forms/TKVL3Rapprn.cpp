#include "forms/TKVL3Rapprn.h"

#include <algorithm>
#include <cmath>

#include "app/Ckvl4struc.h"
#include "platform/report/ReportFonts.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/NumericFields.h"

namespace {

// Gaps of the layout, mm.
constexpr double kColumnGap = 1.0;
constexpr double kLineGap = 1.0;
// What a first extra header adds to the header band, layout units (pixels).
constexpr int kExtraHeaderHeight = 21;

report::TFont MakeFont(const std::string& name, int size, bool bold) {
    report::TFont font;
    font.Name = name;
    font.Size = size;
    font.Bold = bold;
    return font;
}

// The height of a data row: the font's pixel height and a margin, per text line.
double RowHeightMm(int fontSize, int linesPerRow) {
    const int fontPixels = static_cast<int>(std::lround(std::abs(fontSize) * report::kDesignDpi / 72.0));
    return report::PixelsToMm((fontPixels + 4) * std::max(1, linesPerRow));
}

report::TAlignment ToReportAlignment(bool right) {
    return right ? report::TAlignment::taRightJustify : report::TAlignment::taLeftJustify;
}

// A total: its text on paper and its number in the workbook.
class TotalLabel : public report::TQRLabel {
  public:
    using report::TQRLabel::TQRLabel;
    bool IsNumber = false;
    double Number = 0;

  protected:
    report::SheetCell CurrentCell() const override { return {Caption(), IsNumber, Number}; }
};

}  // namespace

TKVL3Rapprn::TKVL3Rapprn(ui::TForm* owner, vcl::TDataSet& dataSet, const ui::TDBGrid& grid,
                         const SRAPTULAsetus& settings)
    : owner_(owner),
      settings_(settings),
      caption_(settings.Title),
      quickRep_(std::make_unique<report::TQuickRep>("QuickRep")) {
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
    dataRowHeight_ = RowHeightMm(settings_.DataFontSize, settings_.LinesPerRow);
    TakeColumns(dataSet, grid);
    if (settings_.ExportMode != 1) FitToPage();
    BuildHeader();
    BuildColumnTitles();
    BuildDetail();
}

TKVL3Rapprn::~TKVL3Rapprn() = default;

void TKVL3Rapprn::TakeColumns(vcl::TDataSet& dataSet, const ui::TDBGrid& grid) {
    double left = 0;
    for (int i = 0; i < grid.ColumnCount(); ++i) {
        const ui::TColumn& c = grid.Column(i);
        vcl::TField* field = dataSet.FindField(c.FieldName);
        if (!c.Visible || field == nullptr) continue;
        Column column;
        column.GridIndex = i;
        column.FieldName = c.FieldName;
        column.Title = c.Title.empty() ? field->DisplayName() : c.Title;
        column.Format = c.DisplayFormat;
        column.TotalFormat = c.DisplayFormat;
        if (auto* number = dynamic_cast<vcl::TNumericField*>(field); number && column.TotalFormat.empty())
            column.TotalFormat = number->DisplayFormat;
        const int pixels = grid.columnWidth(i) > 0 ? grid.columnWidth(i) : c.Width;
        column.Width = report::PixelsToMm(std::max(pixels, 1));
        column.Left = left;
        column.RightAligned = c.Alignment.value_or(field->Alignment) == vcl::taRightJustify;
        left += column.Width;
        columns_.push_back(column);
    }
}

void TKVL3Rapprn::FitToPage() {
    if (columns_.empty()) return;
    report::TQRPage& page = quickRep_->Page();
    const double total = columns_.back().Left + columns_.back().Width;
    auto printable = [&] { return page.PaperWidth() - page.LeftMargin - page.RightMargin; };
    if (total <= printable()) return;
    page.Orientation = report::TPrinterOrientation::poLandscape;
    if (total <= printable() || printable() <= 0) return;
    const double scale = printable() / total;
    for (Column& c : columns_) {
        c.Left *= scale;
        c.Width *= scale;
    }
}

void TKVL3Rapprn::BuildHeader() {
    header_ = &quickRep_->AddBand(report::TQRBandType::rbPageHeader, "BandHeader");
    const report::TFont company = MakeFont(settings_.CompanyFont, settings_.CompanyFontSize, true);
    const report::TFont title = MakeFont(settings_.TitleFont, settings_.TitleFontSize, true);
    const report::TFont data = MakeFont(settings_.DataFont, settings_.DataFontSize, true);
    double y = 0;
    auto addLabel = [&](const char* name, const std::string& caption, const report::TFont& font) {
        auto& label = header_->Add<report::TQRLabel>(name);
        label.SetFont(font);
        label.SetCaption(caption);
        label.SetTop(y);
        y += report::LineHeight(font) + kLineGap;
        return &label;
    };
    addLabel("LYritys", CompanyName, company);
    addLabel("LOtsikko", settings_.Title, title);
    if (!settings_.ExtraHeader1.empty()) addLabel("LLisaotsikko1", settings_.ExtraHeader1, data);
    if (!settings_.ExtraHeader2.empty()) addLabel("LLisaotsikko2", settings_.ExtraHeader2, data);
    if (settings_.VatLine) addLabel("LAlv", kVatLinePrefix + CompanyVatNumber, data);

    const report::TFont plain = MakeFont(settings_.DataFont, settings_.DataFontSize, false);
    auto& date = header_->Add<report::TQRSysData>("SDPaiva");
    date.SetData(report::TQRSysDataType::qrsDate);
    date.SetFont(plain);
    date.SetAlignment(report::TAlignment::taRightJustify);
    date.SetAlignToBand(true);
    auto& page = header_->Add<report::TQRSysData>("SDSivu");
    page.SetData(report::TQRSysDataType::qrsPageNumber);
    page.SetText("Sivu ");
    page.SetFont(plain);
    page.SetAlignment(report::TAlignment::taRightJustify);
    page.SetAlignToBand(true);
    page.SetTop(report::LineHeight(plain) + kLineGap);

    const int units = settings_.HeaderHeight + (settings_.ExtraHeader1.empty() ? 0 : kExtraHeaderHeight);
    header_->SetHeight(std::max(report::PixelsToMm(units), y + kLineGap));
}

void TKVL3Rapprn::BuildColumnTitles() {
    auto& band = quickRep_->AddBand(report::TQRBandType::rbPageHeader, "BandOtsikot");
    band.SetSheetRow(true);
    const report::TFont font = MakeFont(settings_.TitleFont, settings_.TitleFontSize, false);
    const double height = report::LineHeight(font);
    for (size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        auto& label = band.Add<report::TQRLabel>("LOtsikko" + std::to_string(i + 1));
        label.SetFont(font);
        label.SetAutoSize(false);
        label.SetBounds(c.Left, 0, std::max(c.Width - kColumnGap, 0.1), height);
        label.SetAlignment(ToReportAlignment(c.RightAligned));
        label.SetCaption(c.Title);
    }
    auto& line = band.Add<report::TQRShape>("ViivaOtsikot");
    line.SetShape(report::TShapeType::qrsHorLine);
    line.SetBounds(0, height + 0.5, quickRep_->BandWidth(band), 0.5);
    band.SetHeight(height + 1.5);
}

void TKVL3Rapprn::BuildDetail() {
    auto& band = quickRep_->AddBand(report::TQRBandType::rbDetail, "BandData");
    band.SetHeight(dataRowHeight_);
    const report::TFont font = MakeFont(settings_.DataFont, settings_.DataFontSize, false);
    for (size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        auto& text = band.Add<report::TQRDBText>("DBData" + std::to_string(i + 1));
        text.SetFont(font);
        text.SetAutoSize(false);
        text.SetWordWrap(settings_.LinesPerRow > 1);
        text.SetBounds(c.Left, 0, std::max(c.Width - kColumnGap, 0.1), dataRowHeight_);
        text.SetAlignment(ToReportAlignment(c.RightAligned));
        text.SetDataField(c.FieldName);
        text.SetMask(c.Format);
    }
}

TKVL3RapprnSum::TKVL3RapprnSum(ui::TForm* owner, vcl::TDataSet& dataSet, const ui::TDBGrid& grid,
                               const SRAPTULAsetus& settings, const std::array<int, 6>& totalColumns)
    : TKVL3Rapprn(owner, dataSet, grid, settings) {
    summed_.assign(Columns().size(), false);
    totals_.assign(Columns().size(), 0.0);
    for (int number : totalColumns)
        for (size_t i = 0; i < Columns().size(); ++i)
            if (number > 0 && Columns()[i].GridIndex == number - 1) summed_[i] = true;
    BuildTotals();
}

void TKVL3RapprnSum::BuildTotals() {
    report::TQuickRep& rep = QuickRep();
    rep.OnBeforePrint = [this](report::TQuickRep&) { std::fill(totals_.begin(), totals_.end(), 0.0); };
    rep.OnCalcRecord = [this](report::TQuickRep& r) {
        for (size_t i = 0; i < Columns().size(); ++i) {
            if (!summed_[i]) continue;
            const report::FieldValue value = r.DataSet()->Value(Columns()[i].FieldName);
            if (report::IsNumeric(value)) totals_[i] += report::AsDouble(value);
        }
    };

    auto& band = rep.AddBand(report::TQRBandType::rbSummary, "BandSumma");
    band.SetSheetRow(true);
    const report::TFont font = MakeFont(Settings().DataFont, Settings().DataFontSize, true);
    auto& line = band.Add<report::TQRShape>("ViivaSumma");
    line.SetShape(report::TShapeType::qrsHorLine);
    line.SetBounds(0, 0, rep.BandWidth(band), 0.5);
    const auto firstSummed = std::find(summed_.begin(), summed_.end(), true);
    const size_t captionColumn = firstSummed == summed_.begin() ? summed_.size() : 0;
    std::vector<TotalLabel*> labels;
    for (size_t i = 0; i < Columns().size(); ++i) {
        const Column& c = Columns()[i];
        auto& label = band.Add<TotalLabel>("LSumma" + std::to_string(i + 1));
        label.SetFont(font);
        label.SetAutoSize(false);
        label.SetBounds(c.Left, 1, std::max(c.Width - kColumnGap, 0.1), DataRowHeight());
        label.SetAlignment(ToReportAlignment(c.RightAligned || summed_[i]));
        if (i == captionColumn) label.SetCaption(kTotalsCaption);
        labels.push_back(&label);
    }
    band.SetHeight(DataRowHeight() + 1);
    band.BeforePrint = [this, labels](report::TQRBand&, bool&) {
        for (size_t i = 0; i < labels.size(); ++i) {
            if (!summed_[i]) continue;
            labels[i]->SetCaption(TotalText(i));
            labels[i]->IsNumber = true;
            labels[i]->Number = totals_[i];
        }
    };
}

std::string TKVL3RapprnSum::TotalText(size_t column) const {
    const Column& c = Columns()[column];
    const double total = totals_[column];
    return c.TotalFormat.empty() ? vcl::FloatToStr(total) : vcl::FormatFloat(c.TotalFormat, total);
}
