// The documents of a sales order besides the invoice: the delivery note (with
// warehouse columns, signature lines and the order barcode for the handheld
// terminal), the order confirmation with its total, and the unpriced work
// order. Each entry is called twice per output run; the first call resolves
// the print form.
#include <QImage>
#include <algorithm>
#include <cstdio>

#include "common/Ckvl4struc.h"
#include "platform/report/QRBarcode.h"
#include "platform/report/ReportFonts.h"
#include "printing/TUIQ3Myyntulo.h"
#include "sales/BC1Myyntila.h"

namespace {

// Upper limit for the top margin taken from the layout settings: a setting of 30 prints as 23, a
// setting of 15 stays 15.
constexpr double kOrdersTopMarginCap = 23.0;
constexpr double kOrdersRightCaptionX = 95.0;
constexpr double kOrdersRightValueX = 129.3;
constexpr double kOrdersLeftValueX = 34.0;
constexpr double kOrdersCopyGap = 5.0;
constexpr double kOrdersTimeGap = 5.0;
constexpr double kOrdersSignatureGap = 10.0;
// Added to the width of HTKePaiva, so the order barcode stands clear of the date however long its
// text is.
constexpr double kOrdersBarcodeLeft = 134.3;
constexpr double kOrdersBarcodeWidth = 60.0;
constexpr double kOrdersBarcodeLines = 3.0;
constexpr double kOrdersRowBarcodeTop = 0.1;  // lines
constexpr double kOrdersWorkOrderCharFactor = 1.2;
// Field of the HTKeNumero label. MakeOrderBarcodeImage takes its offsets from the same field, so
// moving the number on the form moves the barcode with it.
constexpr int kOrdersNumberField = 16;

// Caption sets of SetDocumentCaptions.
constexpr int kOrdersCaptionsDeliveryNote = 1;
constexpr int kOrdersCaptionsConfirmation = 5;
constexpr int kOrdersCaptionsWorkOrder = 6;

// Pads with zeros to six places: 42 gives "000042". The width is a minimum, so 1234567 keeps its
// seven digits, and 0 gives "000000"; callers that want no number at zero switch the item off
// themselves.
std::string OrdersNumber6(int32_t number) {
    char text[32];
    std::snprintf(text, sizeof text, "%06ld", long(number));
    return text;
}

// Day 0 stands for "no date" and gives an empty text instead of the calendar's day zero.
std::string OrdersDate(int32_t day) {
    return day == 0 ? "" : vcl::DateToStr(day);
}

std::string OrdersToday() {
    return vcl::DateToStr(vcl::Date());
}

}  // namespace

// Joins first names and surname with one space, and leaves the space out when either part is
// empty. A null person gives an empty text, so an order without a seller or handler can be passed
// straight in.
std::string MyyntuloPersonName(const DO3Henkkunta* person) {
    if (!person) return "";
    std::string name = person->ETUNIMET;
    if (!person->SUKUNIMI.empty()) name += (name.empty() ? "" : " ") + person->SUKUNIMI;
    return name;
}

// The callers run this before they test for a missing order, so the margins are set even when
// nothing else is laid out. The index must be one of the layouts in PrintLayouts; the top margin
// alone is capped.
void TUIQ3Myyntulo::ApplyPageSetting(int kind) {
    const PrintLayoutSetting& setting = PrintLayouts[kind];
    auto& page = Tuloste.Page();
    page.LeftMargin = setting.LeftMargin;
    page.TopMargin = std::min(setting.TopMargin, kOrdersTopMarginCap);
    page.BottomMargin = setting.BottomMargin;
}

// The row is counted in text lines and may be fractional, while left is already a page measure:
// row 3 with a line height of 4 gives 12. Font and caption are set before placing, and callers
// read the label's width afterwards to put other items behind it.
void TUIQ3Myyntulo::PlaceOrderText(const char* name, int field, double left, double row,
                                   const std::string& text) {
    report::TQRLabel& label = Label(name);
    label.SetFont(NormalFont);
    label.SetCaption(text);
    PlaceItem(name, field, left, row * LineHeight);
}

// Title, copy mark (fixed place, or after a long title) and the page caption's line.
void TUIQ3Myyntulo::LayoutOrderTitle(bool copyAfterLongTitle) {
    report::TQRLabel& title = Label("HOtLomake");
    title.SetFont(HeadingFont);
    PlaceItem("HOtLomake", 12, kOrdersRightCaptionX, 0);
    // The right edge is read after the heading font is set and the title placed, because both
    // change it.
    const double titleRight = title.Left() + title.Width();
    const FormFieldEntry copy = Fields.Get(13);
    report::TQRLabel& copyMark = Label("HOtKopio");
    copyMark.SetFont(NormalFont);
    // With the flag set, a title at 95 that is 40 wide ends at 135, past 129.3, so the copy mark
    // starts at 140. A title 30 wide ends at 125 and the mark keeps its fixed place. The offset of
    // field 13 is added in both cases.
    const bool after = copyAfterLongTitle && titleRight >= kOrdersRightValueX;
    copyMark.SetLeft((after ? titleRight + kOrdersCopyGap : kOrdersRightValueX) + copy.OffsetX);
    copyMark.SetTop(copy.OffsetY);
    Label("HOtSivu").SetFont(NormalFont);
    Label("HOtSivu").SetTop(Fields.Get(14).OffsetY);
}

// Prints one pair of caption and value per side on successive lines. Four pairs from row 15 fill
// rows 15 to 18, and five reach row 19, which is why the rule below stands at 19.5 for the
// delivery note and at 20.5 for the other two documents.
void TUIQ3Myyntulo::LayoutOrderRows(const OrderRowPairs& rows, int firstRow) {
    int row = firstRow;
    for (const auto& [left, right] : rows) {
        for (const auto* pair : {&left, &right}) {
            // An empty half has a null caption and is skipped, but the row still counts, so the
            // other side stays on its line.
            if (!pair->caption) continue;
            // The loop walks over the addresses of the two halves, so comparing the address tells
            // which side is being placed.
            const bool isLeft = pair == &left;
            Label(pair->caption).SetFont(NormalFont);
            PlaceItem(pair->caption, pair->captionField, isLeft ? 0 : kOrdersRightCaptionX, row * LineHeight);
            PlaceOrderText(pair->value, pair->valueField, isLeft ? kOrdersLeftValueX : kOrdersRightValueX,
                           row, pair->text);
        }
        ++row;
    }
}

// Call this after HTKePaiva has its font and text, since the left edge is built from that label's
// width: a date 20 wide puts the barcode at 154.3 plus the field offset. The bars carry
// Myyntilista, not the Lahnumero printed as the document's number.
void TUIQ3Myyntulo::MakeOrderBarcodeImage() {
    report::TQRImage& image = Image("ImageListaean");
    const FormFieldEntry number = Fields.Get(kOrdersNumberField);
    image.SetBounds(Label("HTKePaiva").Width() + kOrdersBarcodeLeft + number.OffsetX,
                    2 * LineHeight + number.OffsetY, kOrdersBarcodeWidth, kOrdersBarcodeLines * LineHeight);
    // Drops the picture left from an earlier layout before the new code is drawn.
    image.SetPicture(QImage());
    image.SetStretch(true);
    BarCode39.SetCode(std::to_string(Order ? Order->Myyntilista : 0));
    // A number the generator refuses leaves the image off rather than blank.
    report::DrawBarcode(image, BarCode39);
}

// Needs the bounds of RO2, and perhaps RO3, so it comes after LayoutRowColumns. The image stands
// one character width behind the heading it follows.
void TUIQ3Myyntulo::PlaceRowBarcodeImage(double cw) {
    report::TQRImage& image = Image("ImageViivakoodi");
    const report::TQRLabel& number = Label("RO2");
    const double top = kOrdersRowBarcodeTop * LineHeight;
    // The configured size counts when both height and width are set; place 0 puts the image behind
    // the number, another value behind the name. If either is zero, the image goes behind the
    // number, as wide as that column and BarcodeLines lines high, and the place setting is not
    // used.
    if (ProductBarcodeHeight != 0 && ProductBarcodeWidth != 0) {
        const report::TQRLabel& after = ProductBarcodePlace == 0 ? number : Label("RO3");
        image.SetBounds(after.Left() + after.Width() + cw, top, ProductBarcodeWidth, ProductBarcodeHeight);
    } else {
        image.SetBounds(number.Left() + number.Width() + cw, top, number.Width(), BarcodeLines * LineHeight);
    }
    image.SetStretch(true);
}

// The line under the column headings, across the band.
void TUIQ3Myyntulo::PlaceHeadingRule(double headingTop) {
    report::TQRPrintable& rule = Item("HOtViiva4");
    rule.SetEnabled(true);
    rule.SetTop(headingTop + Item("RO1").Height());
    rule.SetLeft(0);
    rule.SetWidth(BandHeader->Width());
}

// The row comment under the product columns, across the band.
void TUIQ3Myyntulo::PlaceRowComment(int line) {
    if (!ColumnOn[0]) return;
    report::TQRDBText& comment = DBText("RDK");
    comment.SetDataField("Teksti");
    comment.SetAutoSize(false);
    comment.SetTop(line * LineHeight);
    comment.SetLeft(DBText("RD1").Left());
    comment.SetWidth(BandHeader->Width());
    comment.SetHeight(report::LineHeight(comment.Font()));
}

// One warehouse or price column of the delivery note and the work order: the
// heading at (x, y), its data items under it on the data line.
void TUIQ3Myyntulo::PlaceExtraColumn(const char* heading, int column, double chars, bool right,
                                     std::initializer_list<const char*> data, double cw, double& x, double y,
                                     int dataLine) {
    // A column that is switched off leaves x alone, so the next one closes the gap. Its data items
    // are not touched here; CalcRow decides about them for each record.
    if (!ColumnOn[size_t(column)]) {
        Item(heading).SetEnabled(false);
        return;
    }
    report::TQRLabel& h = Label(heading);
    h.SetEnabled(true);
    h.SetAutoSize(false);
    h.SetAlignment(right ? report::TAlignment::taRightJustify : report::TAlignment::taLeftJustify);
    // A heading wider than its characters widens the column rather than being cut.
    const double width = std::max(chars * cw, report::MeasureText(h.Font(), h.Caption()).Width);
    h.SetBounds(x, y, width, report::LineHeight(h.Font()));
    for (const char* name : data) {
        // The data items may be plain labels such as RDFix1 or database texts such as RD6, so the
        // shared text base is used. A name that belongs to another kind of item makes the
        // reference cast throw.
        auto& item = dynamic_cast<report::TQRCustomText&>(Item(name));
        item.SetAutoSize(false);
        item.SetAlignment(h.Alignment());
        item.SetBounds(x, dataLine * LineHeight, h.Width(), report::LineHeight(item.Font()));
    }
    // x moves past the column and one character of gap. With x at 100, 8 characters of width 2 and
    // a narrower heading, the column is 16 wide and the next one starts at 118.
    x += h.Width() + cw;
}

// BeginDocument comes first, then title and margins, and after that the layout that needs an
// order. Header items are placed before the rows and the footer, since several of them take their
// position from the width of an item placed earlier.
void TUIQ3Myyntulo::PrintDeliveryNote() {
    BeginDocument(kDeliveryNote, kOrdersCaptionsDeliveryNote, false);
    const bool electronic = !ElectronicPrinter.empty();
    Tuloste.SetTitle(electronic ? "Lähete_" + OrdersNumber6(Order ? Order->Lahnumero : 0) : "Quorv lähete");
    ApplyPageSetting(plDeliveryNote);
    // Without an order the title and margins are already set, but the bands keep the state
    // BeginDocument gave them.
    if (!Order) return;
    const PrintLayoutSetting& setting = PrintLayouts[plDeliveryNote];
    const bool prePrinted = (setting.Options & kPrintPreprinted) != 0;
    const bool barcode = (setting.Options & kPrintDeliveryBarcode) != 0;
    const double lh = LineHeight;
    BandHeader->SetHeight((barcode ? 24 : 23) * lh + setting.TopPartSize);
    // The headings start at the same height with or without barcodes: 24 - 3 and 23 - 2 both give
    // 21 lines plus TopPartSize. The extra header line makes room for the second heading line
    // below that point.
    double y = BandHeader->Height() - (barcode ? 3 : 2) * lh;

    LayoutHeaderCompany(prePrinted, 0);
    LayoutOrderTitle(false);
    PlaceOrderText("HTKeNumero", kOrdersNumberField, kOrdersRightValueX, 2, OrdersNumber6(Order->Lahnumero));
    Label("HOtNumero").SetFont(NormalFont);
    PlaceItem("HOtNumero", 15, kOrdersRightCaptionX, 2 * lh);
    // A note without a number keeps its caption and loses the value, which would otherwise read
    // 000000. The confirmation switches off both.
    if (Order->Lahnumero == 0) Item("HTKeNumero").SetEnabled(false);
    report::TQRLabel& number = Label("HTKeNumero");
    // The position given here is provisional: the next two calls replace both coordinates, so the
    // time follows the number label wherever the form puts it.
    PlaceOrderText("HTKeLaheteaika", 84, 0, 0, vcl::DateTimeToStr(vcl::Now()));
    Label("HTKeLaheteaika").SetLeft(number.Left() + number.Width() + kOrdersTimeGap);
    Label("HTKeLaheteaika").SetTop(number.Top());
    // The setting chooses which of the order's two dates is printed: 1 takes Toimpaiva, other
    // values take Lahetepaiva.
    const int32_t day = DeliveryNoteDateBasis == 1 ? Order->Toimpaiva : Order->Lahetepaiva;
    Label("HOtPaiva").SetFont(NormalFont);
    PlaceItem("HOtPaiva", 17, kOrdersRightCaptionX, 3 * lh);
    PlaceOrderText("HTKePaiva", 18, kOrdersRightValueX, 3, OrdersDate(day));
    if (day == 0) Item("HTKePaiva").SetEnabled(false);
    // Stands after the date because the barcode's left edge depends on the width of HTKePaiva.
    if (DeliveryNoteEan) MakeOrderBarcodeImage();

    PlaceItem("HOtViiva1", 19, 0, 5.5 * lh);
    LayoutLeftParty(false, 0, 5.5);
    LayoutRightParty(false, kOrdersRightCaptionX, 5.5);
    PlaceItem("HOtViiva2", 37, 0, 14.5 * lh);
    LayoutOrderRows(
        {
            {{"HOtTilausnumero", "HTKeTilausnumero", 38, 39, Order->Tilausnumero},
             {"HOtAsiakasno", "HTKeAsiakasno", 46, 47, std::to_string(Order->Toimasnum)}},
            {{"HOtTilausmerkki", "HTKeTilausmerkki", 40, 41, Order->Tilausmerkki},
             {"HOtViitteemme", "HTKeViitteemme", 48, 49, std::to_string(Order->Myyntilista)}},
            {{"HOtToimehto", "HTKeToimehto", 42, 43, Order->Toimehto},
             {"HOtMyyja", "HTKeMyyja", 52, 53, MyyntuloPersonName(Order->Seller.get())}},
            {{"HOtToimtapa", "HTKeToimtapa", 44, 45, Order->Toimtapa},
             {"HOtKasittelija", "HTKeKasittelija", 73, 74, MyyntuloPersonName(Order->Handler.get())}},
        },
        15);
    PlaceItem("HOtViiva3", 75, 0, 19.5 * lh);
    LayoutDeliveryNoteRows(barcode, y);
    LayoutDeliveryNoteFooter();
}

// LayoutRowColumns leaves x behind its last column, and the extra columns continue from there in
// call order, each moving x on. The order of the calls is therefore the order of the columns on
// paper.
void TUIQ3Myyntulo::LayoutDeliveryNoteRows(bool barcode, double y) {
    const double lh = LineHeight;
    const bool prices = (PrintLayouts[plDeliveryNote].Options & kPrintDeliveryPrices) != 0;
    double x = 0;
    const double cw = LayoutRowColumns(1, x, y);
    // LayoutRowColumns gets the heading top by value and steps down to the second line on its own
    // copy, so the same step is repeated here for the headings and the rule that follow.
    if (barcode) y += lh;
    const int line = barcode ? 2 : 1;
    // Own headings of the delivery note: shelf, delivered blank, back order, then the prices.
    PlaceExtraColumn("RO6", 6, 8, false, {"RD6"}, cw, x, y, line);
    DBText("RD6").SetDataField("Hyllypaikka");
    PlaceExtraColumn("ROFix1", 12, 8, false, {"RDFix1"}, cw, x, y, line);
    // Two data items share this column. CalcRow prints RD7 with the back order quantity when there
    // is one, and RDFix2 otherwise.
    PlaceExtraColumn("ROFix2", 13, 8, false, {"RD7", "RDFix2"}, cw, x, y, line);
    DBText("RD7").SetDataField("Jalktoim");
    if (prices) {
        PlaceExtraColumn("RO8", 8, 9, true, {"RD8"}, cw, x, y, line);
        DBText("RD8").SetDataField("AHinta");
        PlaceExtraColumn("RO9", 9, 4, true, {"RD9"}, cw, x, y, line);
        DBText("RD9").SetDataField("Alvpros");
        PlaceExtraColumn("ROFix3", 14, 3, true, {"RDFix3"}, cw, x, y, line);
        Label("RDFix3").SetCaption(Order->Valuutta);
    } else {
        // Switches off the headings here; CalcRow tests the same option and switches off the data
        // items under them.
        for (const char* name : {"RO8", "RO9", "ROFix3"}) Item(name).SetEnabled(false);
    }
    // The calculation lines RD7 up under its own heading, not under RO7's.
    Item("RO7").SetEnabled(false);
    PlaceHeadingRule(y);
    BandData->SetHeight((barcode ? 3 : 2) * lh);
    if (barcode) PlaceRowBarcodeImage(cw);
    PlaceRowComment(1);
}

// f counts the footer lines from 1, and each block is placed on the line it holds at that moment,
// so blocks must be laid out from top to bottom.
void TUIQ3Myyntulo::LayoutDeliveryNoteFooter() {
    const PrintLayoutSetting& setting = PrintLayouts[plDeliveryNote];
    int f = 1;
    LayoutDocumentTexts((setting.Options & kPrintDeliveryText) != 0, 1, f, 0);
    report::TQRLabel& date = Label("FOtstek1");
    date.SetFont(NormalFont);
    Label("FOtstek2").SetFont(NormalFont);
    PlaceItem("FOtstek1", 455, 0, f * LineHeight);
    // The second text starts behind the date text. The offset of field 455 is added so that moving
    // the date on the form takes this one along.
    PlaceItem("FOtstek2", 456, date.Width() + kOrdersSignatureGap + Fields.Get(455).OffsetX, f * LineHeight);
    // Only the last page is signed; the page start switches them per page.
    if (PageCount <= 1) DeliveryNotePageFooter(false);
    ++f;
    const int n = LayoutFooterCompany((setting.Options & kPrintPreprinted) != 0,
                                      (setting.Options & kPrintDeliveryBankAccount) != 0, 0, f, 0);
    double height = (f + 3) * LineHeight;
    // Company lines add their own count and one spare line. With f at 2 and n at 3 the footer is 5
    // + 4 = 9 lines plus BottomPartSize; with n at 0 it is 5 lines.
    if (n > 0) height += (n + 1) * LineHeight;
    BandFooter->SetHeight(height + setting.BottomPartSize);
}

// Follows the delivery note's order of steps with a header one line taller, which the fifth row of
// pairs needs. The date takes row 2 and the number row 3, the reverse of the delivery note.
void TUIQ3Myyntulo::PrintOrderConfirmation() {
    BeginDocument(kConfirmation, kOrdersCaptionsConfirmation, false);
    const int32_t list = Order ? Order->Myyntilista : 0;
    // The electronic printer names its file by the title: each order its own file.
    Tuloste.SetTitle(!ElectronicPrinter.empty() ? "Tilausvahvistus_" + OrdersNumber6(list)
                                                : "Quorv tilausvahvistus");
    ApplyPageSetting(plConfirmation);
    if (!Order) return;
    const PrintLayoutSetting& setting = PrintLayouts[plConfirmation];
    const bool prePrinted = (setting.Options & kPrintPreprinted) != 0;
    const bool barcode = (setting.Options & kPrintConfirmationBarcode) != 0;
    const double lh = LineHeight;
    BandHeader->SetHeight((barcode ? 25 : 24) * lh + setting.TopPartSize);
    double y = BandHeader->Height() - (barcode ? 3 : 2) * lh;

    LayoutHeaderCompany(prePrinted, 0);
    LayoutOrderTitle(true);
    Label("HOtPaiva").SetFont(NormalFont);
    PlaceItem("HOtPaiva", 17, kOrdersRightCaptionX, 2 * lh);
    // Prints the current day, not a date stored in the order, so a confirmation printed again
    // later carries the later date.
    PlaceOrderText("HTKePaiva", 18, kOrdersRightValueX, 2, OrdersToday());
    Label("HOtNumero").SetFont(NormalFont);
    PlaceItem("HOtNumero", 15, kOrdersRightCaptionX, 3 * lh);
    PlaceOrderText("HTKeNumero", 16, kOrdersRightValueX, 3, OrdersNumber6(Order->Lahnumero));
    // Without a delivery note number both caption and value go, since "000000" would look like a
    // real number.
    if (Order->Lahnumero == 0)
        for (const char* name : {"HOtNumero", "HTKeNumero"}) Item(name).SetEnabled(false);

    PlaceItem("HOtViiva1", 19, 0, 5.5 * lh);
    LayoutLeftParty(true, 0, 5.5);
    LayoutRightParty(true, kOrdersRightCaptionX, 5.5);
    PlaceItem("HOtViiva2", 37, 0, 14.5 * lh);
    LayoutOrderRows(
        {
            {{"HOtTilausnumero", "HTKeTilausnumero", 38, 39, Order->Tilausnumero},
             {"HOtAsiakasno", "HTKeAsiakasno", 46, 47, std::to_string(Order->Laskuasnum)}},
            {{"HOtTilausmerkki", "HTKeTilausmerkki", 40, 41, Order->Tilausmerkki},
             {"HOtViitteemme", "HTKeViitteemme", 48, 49, std::to_string(Order->Myyntilista)}},
            {{"HOtToimehto", "HTKeToimehto", 42, 43, Order->Toimehto},
             {"HOtMaksuehto", "HTKeMaksuehto", 60, 61, Order->Maksuehto}},
            {{"HOtToimtapa", "HTKeToimtapa", 44, 45, Order->Toimtapa},
             {"HOtMyyja", "HTKeMyyja", 52, 53, MyyntuloPersonName(Order->Seller.get())}},
            {{"HOtToimpaiva", "HTKeToimpaiva", 71, 72, OrdersDate(Order->Toimpaiva)},
             {"HOtKasittelija", "HTKeKasittelija", 73, 74, MyyntuloPersonName(Order->Handler.get())}},
        },
        15);
    // The number was turned into text above, so a missing customer would print as "0" if the value
    // were not switched off.
    if (Order->Laskuasnum == 0) Item("HTKeAsiakasno").SetEnabled(false);
    PlaceItem("HOtViiva3", 75, 0, 20.5 * lh);

    LayoutConfirmationRows(barcode, y);
    LayoutConfirmationFooter(prePrinted);
}

// x runs on from the row columns into the price columns, so LayoutRowColumns must come first.
// Without barcodes a record takes one line.
void TUIQ3Myyntulo::LayoutConfirmationRows(bool barcode, double y) {
    const double lh = LineHeight;
    double x = 0;
    const double cw = LayoutRowColumns(barcode ? 1 : 0, x, y);
    if (barcode) y += lh;
    PlaceHeadingRule(y);
    BandData->SetHeight((barcode ? 3 : 1) * lh);
    LayoutPriceColumns(barcode ? 2 : 0, cw, x, y);
    if (barcode) PlaceRowBarcodeImage(cw);
}

void TUIQ3Myyntulo::LayoutConfirmationFooter(bool prePrinted) {
    const PrintLayoutSetting& setting = PrintLayouts[plConfirmation];
    const double lh = LineHeight;
    int f = 1;
    LayoutDocumentTexts((setting.Options & kPrintConfirmationClause) != 0, 3, f, 0);
    LayoutTotals(f, 0);
    f += 2;
    LayoutAmountDueLine(f);
    f += 2;
    const int n =
        LayoutFooterCompany(prePrinted, (setting.Options & kPrintConfirmationBankAccount) != 0, 0, f, 0);
    double height = (f + 3) * lh;
    if (n > 0) height += (n + 1) * lh;
    BandFooter->SetHeight(height + setting.BottomPartSize);
}

void TUIQ3Myyntulo::PrintWorkOrder() {
    // Wider row columns; a print form's row font field may still change the factor.
    if (!Fields.FormResolved) CharWidthFactor = kOrdersWorkOrderCharFactor;
    BeginDocument(kWorkOrder, kOrdersCaptionsWorkOrder, false);
    const int32_t list = Order ? Order->Myyntilista : 0;
    Tuloste.SetTitle(!ElectronicPrinter.empty() ? "Työmääräin_" + OrdersNumber6(list) : "Quorv työmääräin");
    ApplyPageSetting(plWorkOrder);
    if (!Order) return;
    const PrintLayoutSetting& setting = PrintLayouts[plWorkOrder];
    const bool prePrinted = (setting.Options & kPrintPreprinted) != 0;
    const double lh = LineHeight;
    // Work order rows carry no product barcode, so there is one heading line and no taller variant
    // of the header.
    BandHeader->SetHeight(23 * lh + setting.TopPartSize);
    const double y = BandHeader->Height() - 2 * lh;

    LayoutHeaderCompany(prePrinted, 0);
    LayoutOrderTitle(false);
    Label("HOtPaiva").SetFont(NormalFont);
    PlaceItem("HOtPaiva", 17, kOrdersRightCaptionX, 2 * lh);
    PlaceOrderText("HTKePaiva", 18, kOrdersRightValueX, 2, OrdersToday());
    for (const char* name : {"HOtNumero", "HTKeNumero"}) Item(name).SetEnabled(false);
    // This is the order's own barcode, switched by its own setting; it too needs the date label
    // finished first.
    if (WorkOrderEan) MakeOrderBarcodeImage();

    PlaceItem("HOtViiva1", 19, 0, 5.5 * lh);
    LayoutLeftParty(false, 0, 5.5);
    LayoutRightParty(false, kOrdersRightCaptionX, 5.5);
    PlaceItem("HOtViiva2", 37, 0, 14.5 * lh);
    // The delivery date prints when the form shows field 55 and the order has a date. The text is
    // built from the same condition, so a hidden date is empty as well as switched off.
    const bool deliveryOn = Fields.Get(55).Visible != 0 && Order->Toimpaiva != 0;
    LayoutOrderRows(
        {
            {{"HOtTilausnumero", "HTKeTilausnumero", 38, 39, Order->Tilausnumero},
             {"HOtAsiakasno", "HTKeAsiakasno", 46, 47, std::to_string(Order->Toimasnum)}},
            {{"HOtTilausmerkki", "HTKeTilausmerkki", 40, 41, Order->Tilausmerkki},
             {"HOtViitteemme", "HTKeViitteemme", 48, 49, std::to_string(Order->Myyntilista)}},
            {{"HOtToimehto", "HTKeToimehto", 42, 43, Order->Toimehto},
             {"HOtMyyja", "HTKeMyyja", 52, 53, MyyntuloPersonName(Order->Seller.get())}},
            {{"HOtToimtapa", "HTKeToimtapa", 44, 45, Order->Toimtapa},
             {"HOtKasittelija", "HTKeKasittelija", 73, 74, MyyntuloPersonName(Order->Handler.get())}},
            {{"HOtLahetyspaiva", "HTKeToimituspaiva", 54, 55, deliveryOn ? OrdersDate(Order->Toimpaiva) : ""},
             {}},
        },
        15);
    // Comes after LayoutOrderRows, which places the item whether or not the date is to be shown.
    Item("HTKeToimituspaiva").SetEnabled(deliveryOn);
    PlaceItem("HOtViiva3", 75, 0, 20.5 * lh);

    double x = 0;
    const double cw = LayoutRowColumns(0, x, y);
    PlaceExtraColumn("ROFix1", 12, 8, false, {"RDFix1"}, cw, x, y, 0);
    PlaceHeadingRule(y);
    BandData->SetHeight(lh);
    PlaceRowComment(0);

    const int n =
        LayoutFooterCompany(prePrinted, (setting.Options & kPrintWorkOrderBankAccount) != 0, 0, 1, 0);
    double height = 4 * lh;
    if (n > 0) height += (n + 1) * lh;
    BandFooter->SetHeight(height + setting.BottomPartSize);
}
