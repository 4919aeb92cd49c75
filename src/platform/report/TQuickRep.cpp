/*
 * Lays a report out into a PreparedDocument in one pass over the row source, positions being in mm
 * from the top left corner of the paper. RunPass refuses a nested pass, resets the page number and
 * hands over to Pass, whose Run opens the first page, places the detail bands record by record,
 * then the summaries, and closes the last page. A band that does not fit makes the pass end the
 * page with its footers and start the next one with its headers. The layout reads the report's
 * bands and page values live, so what an event handler changes affects the bands still to come.
 */
#include "platform/report/TQuickRep.h"

#include <algorithm>

#include "platform/report/TDataSetRowSource.h"

namespace report {

namespace {

constexpr double kA4Width = 210.0;
constexpr double kA4Length = 297.0;
// Below this a band counts as standing at the top of the page body.
constexpr double kEpsilon = 1e-6;

}  // namespace

double TQRPage::Value(int index) const {
    switch (index) {
        case 0:
            return BottomMargin;
        case 1:
            return Length;
        case 2:
            return TopMargin;
        case 3:
            return Width;
        case 4:
            return LeftMargin;
        case 5:
            return RightMargin;
        case 6:
            return ColumnSpace;
        default:
            return 0;
    }
}

// With A4 paper, indexes 1 and 3 are stored but have no effect on the layout, since PaperWidth and
// PaperLength read them for a custom paper only.
void TQRPage::SetValue(int index, double mm) {
    switch (index) {
        case 0:
            BottomMargin = mm;
            break;
        case 1:
            Length = mm;
            break;
        case 2:
            TopMargin = mm;
            break;
        case 3:
            Width = mm;
            break;
        case 4:
            LeftMargin = mm;
            break;
        case 5:
            RightMargin = mm;
            break;
        case 6:
            ColumnSpace = mm;
            break;
        default:
            break;
    }
}

// Landscape swaps the two sides: A4 gives 297 here and 210 from PaperLength, and a custom 100 x
// 150 paper gives 150 and 100.
double TQRPage::PaperWidth() const {
    const double w = PaperSize == TQRPaperSize::A4 ? kA4Width : Width;
    const double l = PaperSize == TQRPaperSize::A4 ? kA4Length : Length;
    return Orientation == TPrinterOrientation::poPortrait ? w : l;
}

double TQRPage::PaperLength() const {
    const double w = PaperSize == TQRPaperSize::A4 ? kA4Width : Width;
    const double l = PaperSize == TQRPaperSize::A4 ? kA4Length : Length;
    return Orientation == TPrinterOrientation::poPortrait ? l : w;
}

TQuickRep::TQuickRep(std::string name) : name_(std::move(name)) {}
TQuickRep::~TQuickRep() = default;

TQRBand& TQuickRep::AddBand(TQRBandType type, std::string name) {
    bands_.push_back(std::make_unique<TQRBand>(*this, std::move(name), type));
    return *bands_.back();
}

double TQuickRep::BandWidth(const TQRBand& band) const {
    const double printable = page_.PaperWidth() - page_.LeftMargin - page_.RightMargin;
    if (band.BandType() != TQRBandType::rbDetail || page_.Columns <= 1) return printable;
    const int columns = page_.Columns;
    // A4 portrait with side margins of 10 leaves 190 mm; two columns with a space of 10 between
    // them are then (190 - 10) / 2 = 90 mm wide each.
    return (printable - page_.ColumnSpace * (columns - 1)) / columns;
}

void TQuickRep::SetDataSet(vcl::TDataSet* dataSet) {
    ownSource_ = dataSet ? std::make_unique<TDataSetRowSource>(*dataSet) : nullptr;
    // Taken after the assignment, which has destroyed any earlier adapter, so source_ never keeps
    // pointing at the old one.
    source_ = ownSource_.get();
}

int TQuickRep::RecordNumber() const {
    return source_ ? source_->RecNo() : 0;
}

// One pass over the data: lays the bands out page by page.
class TQuickRep::Pass {
  public:
    Pass(TQuickRep& report, bool withSheetRows) : r_(report), withSheetRows_(withSheetRows) {}

    PreparedDocument Run() {
        doc_.Title = r_.title_;
        doc_.PaperWidth = r_.page_.PaperWidth();
        doc_.PaperLength = r_.page_.PaperLength();
        doc_.Landscape = r_.page_.Orientation == TPrinterOrientation::poLandscape;
        if (r_.OnBeforePrint) r_.OnBeforePrint(r_);
        // Read after OnBeforePrint, so that event can still attach or replace the data set for
        // this pass.
        RowSource* source = r_.source_;
        // The source is moved to its first record before StartPage, so the first page's event and
        // headers can already read that record.
        if (source) source->First();
        const bool hasRecords = source && !source->Eof();
        // The document goes back without a page, which PrintDocument takes as no job at all.
        if (!hasRecords && !r_.PrintIfEmpty) return std::move(doc_);
        StartPage();
        while (source && !source->Eof()) {
            if (r_.OnCalcRecord) r_.OnCalcRecord(r_);
            for (const auto& band : r_.bands_)
                if (band->BandType() == TQRBandType::rbDetail && WantsPrint(*band)) PlaceDetail(*band);
            source->Next();
        }
        FinishRow();
        for (const auto& band : r_.bands_)
            if (band->BandType() == TQRBandType::rbSummary && WantsPrint(*band)) PlaceSummary(*band);
        EndPage(true);
        // The explicit move is needed because doc_ is a member: a plain return would copy all the
        // pages.
        return std::move(doc_);
    }

  private:
    // Runs the band's BeforePrint, which may have effects of its own, so call it once per intended
    // print. Measuring code such as FooterHeight tests Enabled instead.
    bool WantsPrint(TQRBand& band) {
        if (!band.Enabled()) return false;
        bool print = true;
        if (band.BeforePrint) band.BeforePrint(band, print);
        return print;
    }

    // A page footer reaches down to its lowest item when that stands below the
    // band's height, so no item runs into the bottom margin.
    static double FooterReach(const TQRBand& band) {
        double h = band.Height();
        for (const auto& item : band.Items())
            if (item->Enabled()) h = std::max(h, item->Top() + item->Height());
        return h;
    }
    double FooterHeight() const {
        double h = 0;
        for (const auto& band : r_.bands_)
            if (band->BandType() == TQRBandType::rbPageFooter && band->Enabled()) h += FooterReach(*band);
        return h;
    }
    // The lower limit for detail and summary bands. On A4 portrait with a bottom margin of 10 and
    // footers reaching 8 and 5 mm, it is 297 - 10 - 13 = 274; EndPage puts the footers at 274 and
    // 282.
    double BodyBottom() const { return r_.page_.PaperLength() - r_.page_.BottomMargin - FooterHeight(); }
    bool AtBodyTop() const { return y_ <= bodyTop_ + kEpsilon; }

    void StartPage() {
        // Counted up before OnStartPage and the header events run, so they read the number of the
        // new page.
        ++r_.pageNumber_;
        doc_.Pages.emplace_back();
        y_ = r_.page_.TopMargin;
        column_ = 0;
        rowHeight_ = 0;
        if (r_.OnStartPage) r_.OnStartPage(r_);
        if (r_.pageNumber_ > 1 || r_.FirstPageHeader) {
            for (const auto& band : r_.bands_) {
                if (band->BandType() != TQRBandType::rbPageHeader || !WantsPrint(*band)) continue;
                Emit(*band, r_.page_.LeftMargin, y_, SheetRowOf(*band, doc_.HeadRows));
                y_ += band->Height();
            }
        }
        // Set once the headers are placed; AtBodyTop compares against it to tell whether the page
        // has any finished body row yet.
        bodyTop_ = y_;
    }

    void EndPage(bool last) {
        if (last && !r_.LastPageFooter) return;
        // The footers stand at the foot of the page, in their order.
        double top = BodyBottom();
        for (const auto& band : r_.bands_) {
            if (band->BandType() != TQRBandType::rbPageFooter || !band->Enabled()) continue;
            const double h = FooterReach(*band);
            if (WantsPrint(*band)) Emit(*band, r_.page_.LeftMargin, top);
            // The space is used up even when BeforePrint refuses the footer, so the footers after
            // it keep their places.
            top += h;
        }
    }

    void NewPage() {
        EndPage(false);
        StartPage();
    }

    void PlaceDetail(TQRBand& band) {
        const double h = band.Height();
        // A break is considered only at the start of a row of columns, so a row stays on one page.
        // With a body from 10 to 287 and 10 mm bands, the 27th ends at 280 and the 28th, which
        // would end at 290, moves on. A band taller than the body is placed at the top anyway;
        // without the AtBodyTop test it would leave an empty page before it. The source already
        // stands on the record being placed when the old page's footers run.
        if (column_ == 0 && y_ + h > BodyBottom() + kEpsilon && !AtBodyTop()) NewPage();
        const double x = r_.page_.LeftMargin + column_ * (band.Width() + r_.page_.ColumnSpace);
        std::vector<SheetCell>* cells = nullptr;
        // The pointer holds only until DetailRows grows again, so it is used at once for this band
        // and not kept.
        if (withSheetRows_) cells = &doc_.DetailRows.emplace_back();
        Emit(band, x, y_, cells);
        rowHeight_ = std::max(rowHeight_, h);
        if (++column_ >= std::max(1, r_.page_.Columns)) FinishRow();
    }

    // Closes a row of columns, also a partly filled one, and moves down by its tallest band. With
    // no row open it does nothing, so repeated calls are harmless.
    void FinishRow() {
        if (column_ == 0) return;
        y_ += rowHeight_;
        column_ = 0;
        rowHeight_ = 0;
    }

    void PlaceSummary(TQRBand& band) {
        FinishRow();
        const double h = band.Height();
        if (y_ + h > BodyBottom() + kEpsilon && !AtBodyTop()) NewPage();
        Emit(band, r_.page_.LeftMargin, y_, SheetRowOf(band, doc_.TailRows));
        y_ += h;
    }

    // Where a header or summary band's cells go: a new row when the band is a sheet row
    // (a page header on the first page only), else nowhere.
    std::vector<SheetCell>* SheetRowOf(const TQRBand& band, std::vector<std::vector<SheetCell>>& rows) {
        if (!withSheetRows_ || !band.SheetRow()) return nullptr;
        if (band.BandType() == TQRBandType::rbPageHeader && r_.pageNumber_ > 1) return nullptr;
        rows.emplace_back();
        return &rows.back();
    }

    // Items in reading order, so that a sheet row lists them left to right.
    void Emit(const TQRBand& band, double x, double y, std::vector<SheetCell>* cells = nullptr) {
        std::vector<const TQRPrintable*> items;
        for (const auto& item : band.Items())
            if (item->Enabled()) items.push_back(item.get());
        // Left edge decides first, then top: items at (50, 0), (10, 5) and (10, 0) come out as
        // (10, 0), (10, 5), (50, 0). Items at the same position keep the order in which they were
        // added.
        std::stable_sort(items.begin(), items.end(), [](const TQRPrintable* a, const TQRPrintable* b) {
            return a->Left() != b->Left() ? a->Left() < b->Left() : a->Top() < b->Top();
        });
        for (const TQRPrintable* item : items) item->Emit(x, y, doc_.Pages.back().Ops, cells);
    }

    TQuickRep& r_;
    const bool withSheetRows_;
    PreparedDocument doc_;
    // Top of the row being filled; it stays put while the columns of that row are placed.
    double y_ = 0;
    double bodyTop_ = 0;
    double rowHeight_ = 0;
    // The next column to fill; 0 means that no row is open.
    int column_ = 0;
};

PreparedDocument TQuickRep::RunPass(bool withSheetRows) {
    // Tested before the guard exists, so a refused nested call does not clear the flag of the pass
    // still running. The guard clears it also when an event or a field lookup throws.
    if (inPass_) throw EReportError("Raportti on jo tulostumassa");
    struct PassGuard {
        TQuickRep& r;
        ~PassGuard() { r.inPass_ = false; }
    } guard{*this};
    inPass_ = true;
    pageNumber_ = 0;
    PreparedDocument doc = Pass(*this, withSheetRows).Run();
    pageCount_ = static_cast<int>(doc.Pages.size());
    return doc;
}

int TQuickRep::Prepare() {
    RunPass(false);
    return pageCount_;
}

}  // namespace report
