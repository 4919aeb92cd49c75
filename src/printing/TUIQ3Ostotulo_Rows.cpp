// The purchase order's build, its row columns under their headings, the row
// calculation that fills each record from the caller's row objects, and the
// order total (last page) or continuation mark (other pages).
#include <algorithm>
#include <cstdio>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CF4DBReadKey.h"
#include "data/CKVL3Oblist.h"
#include "forms/DocumentFile.h"
#include "paradox/COV1Ostotila.h"
#include "paradox/TDB1AOstorivi.h"
#include "platform/legacydb/TQuery.h"
#include "platform/report/ReportFonts.h"
#include "platform/vcl/TField.h"
#include "printing/TDV1Ostotulo.h"
#include "printing/TUIQ3Myyntulo.h"
#include "printing/TUIQ3Ostotulo.h"

namespace {

// Upper limit for the top margin in BuildDocument: a setting of 30 becomes 23, while a setting of
// 15 stays 15.
constexpr double kOstotuloTopMarginCap = 23.0;
constexpr double kOstotuloFixGap = 20.0;
// Stands in for a length setting of 0 in OstotuloLength, so an unset length gives the same column
// width as 24.
constexpr double kOstotuloDefaultLength = 24.0;
constexpr double kOstotuloTotalFromRight = 60.0;
// In layout pixels, as the amount's gap to its currency.
constexpr double kOstotuloTotalExtraGapPixels = 20.0;
constexpr double kOstotuloRtfTotalShift = 30.0;
constexpr double kOstotuloCaptionGap = 2.0;
// Ten equal digits: the measured width times 0.1 is the width of one digit, the unit in which
// column widths are counted.
constexpr const char* kOstotuloMeasureText = "8888888888";
constexpr const char* kOstotuloContinuationMark = "./..";
// Index into ColumnOn, like the next constant. Indexes 1 to 11 belong to the RO/RD column pairs,
// so the comment text takes 0 and the VAT text takes 12.
constexpr int kOstotuloColComment = 0;    // RDK
constexpr int kOstotuloColFixFirst = 12;  // RDFix1

struct OstotuloColumn {
    const char* heading;
    const char* data;
    const char* field;
    double units;  // 0: from the length settings
    bool right;
};

// The order is fixed by the code that walks it: entry i is column i + 1 in ColumnOn, entries 0 to
// 4 are placed by LayoutRowColumns and entries 5 to 10 by LayoutPriceColumns. The two entries with
// 0 units get their width from the length settings, and LayoutRowColumns picks them by index, so
// moving a row here means changing those indexes too.
constexpr OstotuloColumn kOstotuloColumns[] = {
    {"RO1", "RD1", "Ryhma", 5, false},     {"RO2", "RD2", "Tuotenumero", 0, false},
    {"RO3", "RD3", "Tuotenimi", 0, false}, {"RO4", "RD4", "Maara", 9, true},
    {"RO5", "RD5", "Yksikko", 4, false},   {"RO6", "RD6", "AHinta", 9, true},
    {"RO7", "RD7", "Alennus", 5, true},    {"RO8", "RD8", "Yhteialv", 9, true},
    {"RO9", "RD9", "Alvyht", 8, true},     {"RO10", "RD10", "Riviyht", 9, true},
    {"RO11", "RD11", "Alvpros", 4, true},
};

double OstotuloLength(int16_t value) {
    return value != 0 ? value : kOstotuloDefaultLength;
}

// The format pads to eleven characters, so 1234.5 becomes "1234.50" with four blanks in front
// before the text is trimmed. ShowTotals places the amount by its measured width, which padding
// would distort.
std::string OstotuloAmount(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%11.2lf", value);
    return TrimMyyntuloText(text);
}

}  // namespace

// Without a phase record the order counts as domestic.
bool TUIQ3Ostotulo::Foreign() const {
    return PhaseRecord && PhaseRecord->Laskutyyppi != 0;
}

void TUIQ3Ostotulo::BuildDocument() {
    // Makes the first priced row in CalcRow copy the heading positions again, since this build may
    // move them.
    ColumnsAligned = false;
    DocumentKind = kPurchaseOrder;
    // Captions, fonts and defaults are set only while the form is unresolved, and before
    // ResolveDocumentForm runs. A later build of the same object skips the whole block.
    if (!Fields.FormResolved) {
        SetDocumentCaptions();
        ApplyRowFont(RowFont);
        SetRowColumnCaptions();
        SetColumnDefaults();
        ResolveDocumentForm();
    }
    const PrintLayoutSetting& setting = PrintLayouts[plPurchaseOrder];
    if (ElectronicPrinter.empty()) {
        Tuloste.SetTitle("Quorv ostotilaus");
    } else {
        // The electronic printer names its file by the title: only safe characters.
        const std::string number = OrderHeader ? forms::DocumentFileToken(OrderHeader->Tilausnumero) : "";
        // When the order number gives no usable token, the list number takes its place: list 512
        // gives "Order_512". With neither an order number nor a phase record the title is just
        // "Order_".
        Tuloste.SetTitle("Order_" +
                         (number.empty() && PhaseRecord ? std::to_string(PhaseRecord->Lista) : number));
    }
    auto& page = Tuloste.Page();
    page.LeftMargin = setting.LeftMargin;
    page.TopMargin = std::min(setting.TopMargin, kOstotuloTopMarginCap);
    page.BottomMargin = setting.BottomMargin;
    // The headings stand two lines above the band's lower edge. With a line height of 5 and a top
    // part of 10 the band is 130 high and headingTop is 120, so a larger top part pushes the
    // headings down with it.
    BandHeader->SetHeight(24 * LineHeight + setting.TopPartSize);
    const double headingTop = BandHeader->Height() - 2 * LineHeight;
    const bool prePrinted = (setting.Options & kPrintPreprinted) != 0;

    LayoutCompanyHeader(prePrinted, 0);
    LayoutTitleBlock();
    LayoutSupplierBlock(0, 5.5);
    LayoutDeliveryBlock(95.0, 5.5);
    LayoutOrderData();

    // The running left edge of the next column. LayoutRowColumns advances it by reference and
    // LayoutPriceColumns continues from there, so the two calls must keep this order and share the
    // same unit.
    double x = 0;
    const double unit = LayoutRowColumns(0, x, headingTop);
    report::TQRPrintable& rule = Item("HOtViiva4");
    rule.SetEnabled(true);
    // RO1's height is read after LayoutRowColumns, which gives the heading its box when the column
    // is on.
    rule.SetTop(Item("RO1").Height() + headingTop);
    rule.SetLeft(0);
    rule.SetWidth(BandHeader->Width());
    BandData->SetHeight(LineHeight);
    LayoutPriceColumns(0, unit, x, headingTop);
    LayoutFooter();
}

// Places what is the same on every page and sizes the band. The amount's text and the horizontal
// positions that depend on it are left to ShowTotals, because they differ between the last page
// and the others.
void TUIQ3Ostotulo::LayoutFooter() {
    const PrintLayoutSetting& setting = PrintLayouts[plPurchaseOrder];
    int line = 1;
    LayoutPurchaseText((setting.Options & kPrintPurchaseText) != 0, line, 0);
    const double top = line * LineHeight;
    const double width = BandFooter->Width();
    report::TQRLabel& caption = Label("FOtsMaksu");
    caption.SetFont(NormalFont);
    caption.SetTop(top + Fields.Get(447).OffsetY);
    caption.SetLeft(width - kOstotuloTotalFromRight + Fields.Get(447).OffsetX);
    report::TQRLabel& currency = Label("FOtsValMaksu");
    currency.SetFont(SmallFont);
    currency.SetCaption(OrderHeader ? OrderHeader->Valuutta : "");
    currency.SetTop(top + Fields.Get(449).OffsetY);
    // Left edge at which the currency ends flush with the band's right edge. It is taken after the
    // font and caption are set, as both affect the width, and is kept without the field offset or
    // RTF shift, which ShowTotals applies itself.
    AmountColumnX = width - currency.Width();
    report::TQRLabel& amount = Label("FTKeMaksu");
    amount.SetFont(NormalFont);
    amount.SetEnabled(Fields.Get(448).Visible != 0);
    amount.SetAlignment(report::TAlignment::taRightJustify);
    amount.SetTop(top + Fields.Get(448).OffsetY);
    line += 2;
    const int n = LayoutFooterCompany((setting.Options & kPrintPreprinted) != 0,
                                      (setting.Options & kPrintPurchaseBankAccount) != 0, line, 0);
    // Three spare lines follow the last used one, and company lines add their own count plus one.
    // With line at 4, n at 2 and a line height of 5, that is 35 + 15 = 50, before the bottom part
    // is added.
    double height = (line + 3) * LineHeight;
    if (n > 0) height += (n + 1) * LineHeight;
    BandFooter->SetHeight(height + setting.BottomPartSize);
}

// Works from right to left: the currency is placed first, the amount against the currency, and the
// caption against the amount. Changing the order would place an item against a stale position.
void TUIQ3Ostotulo::ShowTotals(bool last) {
    report::TQRLabel& currency = Label("FOtsValMaksu");
    Item("FOtsMaksu").SetEnabled(last && Fields.Get(447).Visible != 0);
    currency.SetEnabled(last && Fields.Get(449).Visible != 0);
    const double rtf = RtfExport ? kOstotuloRtfTotalShift : 0;
    currency.SetLeft(AmountColumnX + Fields.Get(449).OffsetX - rtf);
    report::TQRLabel& amount = Label("FTKeMaksu");
    // The amount label also carries the continuation mark, so it is not switched off on earlier
    // pages as the caption and currency are. A last page without an order header shows the mark
    // too.
    amount.SetCaption(last && OrderHeader ? OstotuloAmount(OrderHeader->Tilausyht)
                                          : kOstotuloContinuationMark);
    const double w = amount.Width();
    amount.SetLeft(currency.Left() - report::PixelsToMm(kOstotuloTotalExtraGapPixels) - w +
                   Fields.Get(448).OffsetX - TUIQ3Myyntulo::AmountDueGap(w) - rtf);
    // The caption never runs into the amount: a wide caption or amount moves the caption left.
    report::TQRLabel& caption = Label("FOtsMaksu");
    // With a band width of 190 and no offsets the caption would start at 130. If the amount starts
    // at 140 and the caption is 15 wide, 140 - 2 - 15 = 123 is smaller and wins.
    const double captionLeft = BandFooter->Width() - kOstotuloTotalFromRight + Fields.Get(447).OffsetX - rtf;
    caption.SetLeft(std::min(captionLeft, amount.Left() - kOstotuloCaptionGap - caption.Width()));
}

double TUIQ3Ostotulo::LayoutRowColumns(int line, double& x, double headingTop) {
    // Ten digits in the heading font; measured, not taken from RO1's box, which the first build sized.
    const double unit =
        report::MeasureText(Label("RO1").Font(), kOstotuloMeasureText).Width * 0.1 * CharWidthFactor;
    const double n = OstotuloLength(ProductNumberLength);
    const double m = OstotuloLength(ProductNameLength);
    for (int i = 0; i < 5; ++i) {
        const OstotuloColumn& c = kOstotuloColumns[i];
        double units = c.units;
        // Every 12 characters of the length setting add 11 units. A product number length of 12
        // gives 12 units, 24 gives 23, and 18 gives 17.5, as the division is done in doubles.
        if (i == 1) units = (n - 12) / 12 * 11 + 12;
        // The same slope for the product name, starting from 23 units at length 24: a length of 36
        // gives 34 units.
        if (i == 2) units = (m - 24) / 12 * 11 + 23;
        PlaceColumn(c.heading, c.data, c.field, i + 1, units, c.right, unit, x, headingTop, line);
    }
    return unit;
}

void TUIQ3Ostotulo::LayoutPriceColumns(int line, double unit, double& x, double headingTop) {
    for (int i = 5; i < 11; ++i) {
        const OstotuloColumn& c = kOstotuloColumns[i];
        PlaceColumn(c.heading, c.data, c.field, i + 1, c.units, c.right, unit, x, headingTop, line);
    }
    if (ColumnOn[kOstotuloColFixFirst]) {
        report::TQRLabel& fix = Label("RDFix1");
        const report::TQRLabel& ro8 = Label("RO8");
        // The VAT text has no heading of its own. It is hung to the right of column 8, over the
        // space of the VAT columns it replaces, so RO8 must have been placed by the loop above.
        fix.SetAutoSize(false);
        fix.SetBounds(ro8.Left() + ro8.Width() + kOstotuloFixGap, line * LineHeight, 23 * unit,
                      report::LineHeight(fix.Font()));
    }
    if (ColumnOn[kOstotuloColComment]) {
        report::TQRDBText& comment = DBText("RDK");
        comment.SetDataField("Teksti");
        comment.SetAutoSize(false);
        // Comment text starts where column 1 starts and takes the full band width, since CalcRow
        // hides the other columns on a comment row.
        comment.SetBounds(DBText("RD1").Left(), line * LineHeight, BandHeader->Width(),
                          report::LineHeight(comment.Font()));
    }
}

void TUIQ3Ostotulo::PlaceColumn(const char* heading, const char* data, const char* field, int column,
                                double units, bool right, double unit, double& x, double headingTop,
                                int line) {
    // A column switched off leaves x untouched, so the columns after it close the gap. Only the
    // heading is disabled here; the data item follows the same switch in CalcRow.
    if (!ColumnOn[size_t(column)]) {
        Item(heading).SetEnabled(false);
        return;
    }
    report::TQRLabel& h = Label(heading);
    h.SetEnabled(true);
    h.SetAutoSize(false);
    h.SetAlignment(right ? report::TAlignment::taRightJustify : report::TAlignment::taLeftJustify);
    // A heading wider than its units widens the column rather than being cut.
    const double width = std::max(units * unit, report::MeasureText(h.Font(), h.Caption()).Width);
    h.SetBounds(x, headingTop, width, report::LineHeight(h.Font()));
    report::TQRDBText& d = DBText(data);
    d.SetDataField(field);
    d.SetAutoSize(false);
    d.SetAlignment(h.Alignment());
    d.SetBounds(x, line * LineHeight, h.Width(), report::LineHeight(d.Font()));
    // One unit separates the columns. With a unit of 2, a 9-unit column is 18 wide and x moves on
    // by 20, or by more if the heading text widened the column.
    x += h.Width() + unit;
}

void TUIQ3Ostotulo::SetCalc(const char* field, double value) {
    legacydb::TQuery& query = *Rows->QueryForm;
    // Values belong to the record being calculated; outside that the switches alone are set.
    if (query.State() == vcl::dsCalcFields) query.FieldByName(field)->SetAsFloat(value);
}

void TUIQ3Ostotulo::SetCalc(const char* field, const std::string& value) {
    legacydb::TQuery& query = *Rows->QueryForm;
    if (query.State() == vcl::dsCalcFields) query.FieldByName(field)->SetAsString(value);
}

// Fills the calculated fields of the current record and switches the data items on or off for it.
// The items are shared by all rows and keep their state, so each path must set whatever an earlier
// row may have left otherwise.
void TUIQ3Ostotulo::CalcRow() {
    if (!RowList || !Rows->QueryForm->Active()) return;
    const int record = Rows->QueryForm->RecNo();
    // Rows and query records are paired by position alone: record 1 is item 0 of the list. A
    // record number outside the list stops the report instead of printing another row's values.
    if (record < 1 || record > RowList->Count()) throw report::EReportError(kOstotuloRowsMismatchText);
    auto* row = dynamic_cast<COB1Ostorivi*>(RowList->Items(record - 1));
    if (!row) throw report::EReportError(kOstotuloRowsMismatchText);
    const auto off = [this](std::initializer_list<const char*> names) {
        for (const char* name : names) Item(name).SetEnabled(false);
    };
    if (row->Kommenttirivi) {
        for (int i = 1; i <= 11; ++i) Item("RD" + std::to_string(i)).SetEnabled(false);
        off({"RDFix1", "RDFix2", "RDFix3"});
        Item("RDK").SetEnabled(ColumnOn[kOstotuloColComment] != 0);
        SetCalc("Teksti", row->Teksti);
        return;
    }
    // A row with no group, number or name prints none of its switched columns, although its values
    // are still written to the record.
    const bool hasText = !TrimMyyntuloText(row->Ryhma).empty() ||
                         !TrimMyyntuloText(row->Tuotenumero).empty() ||
                         !TrimMyyntuloText(row->Tuotenimi).empty();
    const auto perSwitch = [&](const std::string& name, int column) {
        Item(name).SetEnabled(hasText && ColumnOn[size_t(column)] != 0);
    };
    perSwitch("RD1", 1);
    SetCalc("Ryhma", row->Ryhma);
    perSwitch("RD2", 2);
    SetCalc("Tuotenumero", row->Tuotenumero);
    perSwitch("RD3", 3);
    SetCalc("Tuotenimi", row->Tuotenimi);
    const bool noQuantity = IsZeroAtDecimals(row->Maara, 2);
    perSwitch("RD4", 4);
    // Must follow perSwitch, which may just have enabled the item.
    if (noQuantity) Item("RD4").SetEnabled(false);
    SetCalc("Maara", row->Maara);
    perSwitch("RD5", 5);
    SetCalc("Yksikko", row->Yksikko);
    // A row without a quantity prints as text, with no prices or VAT. The unit in RD5 keeps its
    // own switch, and the return skips the price calculation.
    if (noQuantity) {
        off({"RD6", "RD7", "RD8", "RD9", "RD10", "RD11", "RDFix1", "RDK"});
        return;
    }
    // Done once per build, at the first row with a quantity: the price columns take over the left
    // edge and width of their headings as they stand by then.
    if (!ColumnsAligned) {
        for (int i = 6; i <= 11; ++i) {
            const std::string n = std::to_string(i);
            DBText("RD" + n).SetLeft(Label("RO" + n).Left());
            DBText("RD" + n).SetWidth(Label("RO" + n).Width());
        }
        Label("RDFix1").SetLeft(Label("RO8").Left() + Label("RO8").Width() + kOstotuloFixGap);
        ColumnsAligned = true;
    }
    SetUnitPrice(*row);
    perSwitch("RD6", 6);
    perSwitch("RD7", 7);
    SetCalc("Alennus", row->Alennus);
    perSwitch("RD8", 8);
    // The field and member names do not pair up: field Yhteialv takes Riviyht, while field Riviyht
    // further down takes Riviyhtalv.
    SetCalc("Yhteialv", row->Riviyht);
    if (IsZeroAtDecimals(row->Hyvalvpros, 2)) {
        // A row without VAT names its VAT treatment in place of the VAT columns.
        perSwitch("RDFix1", kOstotuloColFixFirst);
        // The text is looked up only when it will be shown, so a hidden column causes no read.
        if (Item("RDFix1").Enabled()) Label("RDFix1").SetCaption(VatCodeText(row->Alvkoodi));
        off({"RD9", "RD10", "RD11"});
    } else {
        // An earlier row without VAT may have left this text enabled, and it would print over the
        // VAT columns.
        Item("RDFix1").SetEnabled(false);
        perSwitch("RD9", 9);
        SetCalc("Alvyht", row->Rivialv);
        perSwitch("RD10", 10);
        SetCalc("Riviyht", row->Riviyhtalv);
        perSwitch("RD11", 11);
        SetCalc("Alvpros", row->Hyvalvpros);
    }
    Item("RDK").SetEnabled(false);
}

void TUIQ3Ostotulo::SetUnitPrice(COB1Ostorivi& row) {
    // Runs before the choice below because it works on the row object whose two prices are then
    // read. A mode other than 1 gives the price without VAT.
    row.CalcVatPrices();
    // The choice is the packed key's index part (0 without VAT, 1 with VAT).
    SetCalc("AHinta", PrintLayouts[plPurchaseOrder].UnitPriceMode == 1 ? row.Hintaalv : row.Eialvhinta);
}

std::string TUIQ3Ostotulo::VatCodeText(int16_t code) {
    if (code == 0) return "";
    // Once per output: a missing code is reported once, not on every row of every pass.
    if (const auto known = vatTexts_.find(code); known != vatTexts_.end()) return known->second;
    const std::unique_ptr<DO3Alvkoodi> read = CF4DBReadUnq::ReadAlvkoodi(code, 1);
    const std::string text = read ? read->ALVTEXT : "";
    // An empty text is stored as well, so a code that could not be read is not looked up again.
    vatTexts_.emplace(code, text);
    return text;
}
