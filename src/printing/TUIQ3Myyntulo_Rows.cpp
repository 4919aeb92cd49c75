// The row columns under their headings, and the row calculation that fills the
// calculated fields of each record from the order's row objects and decides
// which row items print.
#include <algorithm>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CF4DBReadKey.h"
#include "platform/legacydb/TQuery.h"
#include "platform/report/QRBarcode.h"
#include "platform/report/ReportFonts.h"
#include "printing/TDV1Myyntulo.h"
#include "printing/TUIQ3Myyntulo.h"
#include "sales/BC1Myyntila.h"

namespace {

// ColumnOn indexes.
constexpr int kMyyntuloColComment = 0;    // RDK
// ColumnOn holds the comment at 0, RD1 to RD11 at 1 to 11 and the RDFix items from 12, so column i
// of a zero-based table needs an offset.
constexpr int kMyyntuloColFixFirst = 12;  // RDFix1
constexpr double kMyyntuloFixGap = 20.0;
constexpr double kMyyntuloDefaultLength = 24.0;
// Ten equal digits: their measured width divided by ten gives the character width that the columns
// are counted in.
constexpr const char* kMyyntuloMeasureText = "8888888888";

// Ties a heading to the data item below it and to the query field that item shows. The table order
// is the printing order from left to right.
struct MyyntuloColumn {
    const char* heading;
    const char* data;
    const char* field;
    double chars;  // 0: from the length settings
    bool right;
};

// RO1..RO5 with RD1..RD5; widths of RO2 and RO3 come from the length settings.
constexpr MyyntuloColumn kMyyntuloRowColumns[] = {
    {"RO1", "RD1", "Ryhma", 5, false},     {"RO2", "RD2", "Tuotenumero", 0, false},
    {"RO3", "RD3", "Tuotenimi", 0, false}, {"RO4", "RD4", "Maara", 9, true},
    {"RO5", "RD5", "Yksikko", 4, false},
};

// RO6..RO11 with RD6..RD11, all right-aligned.
constexpr MyyntuloColumn kMyyntuloPriceColumns[] = {
    {"RO6", "RD6", "AHINTA", 9, true},    {"RO7", "RD7", "ALENNUS", 5, true},
    {"RO8", "RD8", "YHTEIALV", 9, true},  {"RO9", "RD9", "ALVYHT", 8, true},
    {"RO10", "RD10", "RIVIYHT", 9, true}, {"RO11", "RD11", "ALVPROS", 4, true},
};

// An unset length counts as 24 characters; other values pass unchanged.
double MyyntuloLengthSetting(int16_t value) {
    return value != 0 ? value : kMyyntuloDefaultLength;
}

}  // namespace

// The document layouts test the same options themselves to size the bands and choose data lines.
// Both answers must agree, or headings and data would land on different lines.
bool TUIQ3Myyntulo::RowsCarryBarcode() const {
    if (DocumentKind == kDeliveryNote)
        return (PrintLayouts[plDeliveryNote].Options & kPrintDeliveryBarcode) != 0;
    if (DocumentKind == kConfirmation)
        return (PrintLayouts[plConfirmation].Options & kPrintConfirmationBarcode) != 0;
    return false;
}

// Heading and data item of one column: the heading at (x, y), the data item under it.
// The column is as wide as its characters, or as its heading when that is wider,
// so no heading is cut; returns the width.
static double PlaceMyyntuloColumn(TUIQ3Myyntulo& form, const MyyntuloColumn& c, double chars, double cw,
                                  double left, double headingTop, double dataTop) {
    report::TQRLabel& heading = form.Label(c.heading);
    // With a character width of 2, a column of 5 characters is 10 wide, but under a heading
    // measuring 14 it becomes 14.
    const double width = std::max(chars * cw, report::MeasureText(heading.Font(), heading.Caption()).Width);
    heading.SetEnabled(true);
    heading.SetAutoSize(false);
    heading.SetAlignment(c.right ? report::TAlignment::taRightJustify : report::TAlignment::taLeftJustify);
    heading.SetTop(headingTop);
    heading.SetLeft(left);
    heading.SetWidth(width);
    heading.SetHeight(report::LineHeight(heading.Font()));
    report::TQRDBText& data = form.DBText(c.data);
    data.SetDataField(c.field);
    data.SetAutoSize(false);
    // The data item copies the heading's alignment and width, so right-aligned figures end exactly
    // under the heading's edge.
    data.SetAlignment(heading.Alignment());
    data.SetTop(dataTop);
    data.SetLeft(left);
    data.SetWidth(heading.Width());
    data.SetHeight(report::LineHeight(data.Font()));
    return width;
}

// Returns the character width, which callers reuse as the gap and unit for the columns they add,
// and leaves x at the start of the next free column. headingTop is a copy, so the caller must make
// the step to the second heading line itself.
double TUIQ3Myyntulo::LayoutRowColumns(int line, double& x, double headingTop) {
    // Measured in the font of RO1, so that font must be set beforehand. Ten digits 20 wide give 2
    // per character, or 2.4 with a factor of 1.2.
    const double cw =
        report::MeasureText(Label("RO1").Font(), kMyyntuloMeasureText).Width / 10 * CharWidthFactor;
    const double n = MyyntuloLengthSetting(ProductNumberLength);
    const double m = MyyntuloLengthSetting(ProductNameLength);
    const bool barcode = RowsCarryBarcode();
    double y = headingTop;
    int dataLine = line;
    for (int i = 0; i < 5; ++i) {
        const MyyntuloColumn& c = kMyyntuloRowColumns[i];
        double left = x;
        // The step down happens before the column switch is tested, so quantity and unit go to the
        // second line even when the name is switched off.
        if (i == 2 && barcode) {
            // Name and the columns after it stand on a second line under the number.
            y += LineHeight;
            left = Label("RO2").Left();
            ++dataLine;
        }
        if (!ColumnOn[size_t(i + 1)]) {
            Item(c.heading).SetEnabled(false);
            continue;
        }
        double chars = c.chars;
        // Both lengths follow the same line, length * 11 / 12 + 1: a setting of 12 gives 12
        // characters, 24 gives 23 and 36 gives 34. The lengths are doubles, so the division by 12
        // loses nothing.
        if (i == 1) chars = (n - 12) / 12 * 11 + 12;
        if (i == 2) chars = (m - 24) / 12 * 11 + 23;
        x = left + PlaceMyyntuloColumn(*this, c, chars, cw, left, y, dataLine * LineHeight) + cw;
    }
    return cw;
}

// Continues at the x left by LayoutRowColumns. A column switched off takes no space, and its data
// item is decided per record in CalcRow.
void TUIQ3Myyntulo::LayoutPriceColumns(int line, double cw, double& x, double headingTop) {
    for (int i = 0; i < 6; ++i) {
        const MyyntuloColumn& c = kMyyntuloPriceColumns[i];
        if (!ColumnOn[size_t(i + 6)]) {
            Item(c.heading).SetEnabled(false);
            continue;
        }
        x += PlaceMyyntuloColumn(*this, c, c.chars, cw, x, headingTop, line * LineHeight) + cw;
    }
    // The VAT text lies over the VAT columns to the right of RO8. That works because CalcRow fills
    // either this text or those columns for a record.
    if (ColumnOn[kMyyntuloColFixFirst]) {
        report::TQRLabel& fix = Label("RDFix1");
        const report::TQRLabel& ro8 = Label("RO8");
        fix.SetAutoSize(false);
        fix.SetTop(line * LineHeight);
        fix.SetLeft(ro8.Left() + ro8.Width() + kMyyntuloFixGap);
        // Equals the characters of RO9 to RO11 with the two gaps between them: 8 + 9 + 4 + 2 = 23.
        fix.SetWidth(23 * cw);
        fix.SetHeight(report::LineHeight(fix.Font()));
    }
    // Shares the line of the product columns, because a comment record prints nothing else.
    if (ColumnOn[kMyyntuloColComment]) {
        report::TQRDBText& comment = DBText("RDK");
        comment.SetDataField("TEKSTI");
        comment.SetAutoSize(false);
        comment.SetTop(line * LineHeight);
        comment.SetLeft(DBText("RD1").Left());
        comment.SetWidth(BandHeader->Width());
        comment.SetHeight(report::LineHeight(comment.Font()));
    }
}

// CalcRow can therefore run outside the calculation of a record too: it then switches the items on
// and off without writing to the query.
void TUIQ3Myyntulo::SetCalc(const char* field, double value) {
    legacydb::TQuery& query = *Rows->QueryForm;
    // Values belong to the record being calculated; outside that the switches alone are set.
    if (query.State() == vcl::dsCalcFields) query.FieldByName(field)->SetAsFloat(value);
}

void TUIQ3Myyntulo::SetCalc(const char* field, const std::string& value) {
    legacydb::TQuery& query = *Rows->QueryForm;
    if (query.State() == vcl::dsCalcFields) query.FieldByName(field)->SetAsString(value);
}

// Joins the current query record to the order's row object by position alone, so query and order
// must list the rows in the same sequence. Item switches persist from record to record, so a
// branch that hides an item relies on another branch to show it again.
void TUIQ3Myyntulo::CalcRow() {
    if (!Order || !Rows->QueryForm->Active()) return;
    const int record = Rows->QueryForm->RecNo();
    // Record numbers start at 1 and rows at 0: record 3 reads row 2. A number outside the order's
    // rows stops the print instead of reading a row that is not there.
    if (record < 1 || record > Order->Rows.Count()) throw report::EReportError(kRowsMismatchText);
    BC1Myynrivi& row = *Order->Row(record - 1);

    // A comment row hides the product items and the barcode, and returns before the end of the
    // method, where the comment item is switched off for product rows.
    if (row.IsComment()) {
        for (int i = 1; i <= 11; ++i) Item("RD" + std::to_string(i)).SetEnabled(false);
        for (int i = 1; i <= 3; ++i) Item("RDFix" + std::to_string(i)).SetEnabled(false);
        Item("ImageViivakoodi").SetEnabled(false);
        Item("RDK").SetEnabled(ColumnOn[kMyyntuloColComment] != 0);
        SetCalc("Teksti", row.CommentText);
        return;
    }

    // Group, number or name must hold something besides blanks. A row with just a quantity prints
    // none of the columns that go through perSwitch.
    const bool hasData = !TrimMyyntuloText(row.Ryhma).empty() || !TrimMyyntuloText(row.Tuotenumero).empty() ||
                         !TrimMyyntuloText(row.Tuotenimi).empty();
    // Column n prints exactly when the row has product data and the column is switched on.
    const auto perSwitch = [&](const std::string& name, int column) {
        Item(name).SetEnabled(hasData && ColumnOn[size_t(column)] != 0);
    };
    perSwitch("RD1", 1);
    SetCalc("Ryhma", row.Ryhma);
    perSwitch("RD2", 2);
    SetCalc("Tuotenumero", row.Tuotenumero);
    perSwitch("RD3", 3);
    SetCalc("Tuotenimi", row.Tuotenimi);
    perSwitch("RD4", 4);
    if (DocumentKind == kInvoice || DocumentKind == kConfirmation) {
        // Must follow perSwitch for RD4, which would otherwise switch the item on again. The test
        // works at two decimals, so a quantity of 0.001 counts as none.
        if (IsZeroAtDecimals(row.Maara, 2)) Item("RD4").SetEnabled(false);
        SetCalc("Maara", row.Maara);
    } else if (DocumentKind == kDeliveryNote) {
        // The delivery note shows the quantity with the back order added: 7 on the row and 3 on
        // back order print as 10, with the 3 repeated in the back order column. A zero is printed
        // here, unlike on the invoice.
        SetCalc("Maara", row.Maara + row.BackOrderQuantity);
    } else {
        SetCalc("Maara", row.Maara);
    }
    perSwitch("RD5", 5);
    SetCalc("Yksikko", row.Yksikko);

    // Stays empty for a row without a product, and the tests on it below therefore also protect
    // DrawRowBarcode from a null product.
    const std::string ean = row.Product ? TrimMyyntuloText(row.Product->Viivakoodi) : "";
    if (DocumentKind == kDeliveryNote) {
        // Lines the data item up with its heading at the first record that gets here while the
        // flag is unset; later records skip it.
        if (!ColumnsAligned) {
            DBText("RD9").SetLeft(Label("RO9").Left());
            DBText("RD9").SetWidth(Label("RO9").Width());
            ColumnsAligned = true;
        }
        perSwitch("RD6", 6);
        SetCalc("Hyllypaikka", row.Product ? row.Product->Hyllypaikka : "");
        perSwitch("RDFix1", 12);
        // RD7 and RDFix2 occupy the same column, so one is switched off whenever the other is
        // considered.
        if (IsZeroAtDecimals(row.BackOrderQuantity, 2)) {
            Item("RD7").SetEnabled(false);
            perSwitch("RDFix2", 13);
        } else {
            Item("RDFix2").SetEnabled(false);
            perSwitch("RD7", 7);
            SetCalc("Jalktoim", row.BackOrderQuantity);
        }
        if (PrintLayouts[plDeliveryNote].Options & kPrintDeliveryPrices) {
            SetDeliveryNotePrice(row);
            perSwitch("RD8", 8);
            perSwitch("RD9", 9);
            perSwitch("RDFix3", 14);
        } else {
            for (const char* name : {"RD8", "RD9", "RDFix3"}) Item(name).SetEnabled(false);
        }
        if ((PrintLayouts[plDeliveryNote].Options & kPrintDeliveryBarcode) && !ean.empty())
            DrawRowBarcode(row);
        else
            Item("ImageViivakoodi").SetEnabled(false);
    } else if (DocumentKind == kInvoice || DocumentKind == kConfirmation) {
        if (IsZeroAtDecimals(row.Maara, 2)) {
            // No quantity, no prices: the price fields stay unset and print empty.
            Item("RDFix1").SetEnabled(false);
            Item("ImageViivakoodi").SetEnabled(false);
        } else {
            if (!ColumnsAligned) {
                // Takes the final left edge and width of the headings, so it needs the headings
                // placed before the first record is calculated.
                for (int i = 6; i <= 11; ++i) {
                    const std::string n = std::to_string(i);
                    DBText("RD" + n).SetLeft(Label("RO" + n).Left());
                    DBText("RD" + n).SetWidth(Label("RO" + n).Width());
                }
                Label("RDFix1").SetLeft(Label("RO8").Left() + Label("RO8").Width() + kMyyntuloFixGap);
                ColumnsAligned = true;
            }
            SetUnitPrice(row);
            perSwitch("RD6", 6);
            perSwitch("RD7", 7);
            SetCalc("Alennus", row.Alennus);
            perSwitch("RD8", 8);
            SetCalc("Yhteialv", row.RowNet);
            // A row with a zero rate leaves the fields for VAT, gross and rate unset, so nothing
            // shows through the text printed over them.
            if (row.Maksalvpros == 0) {
                // A zero-rated row names its VAT treatment in place of the VAT columns.
                perSwitch("RDFix1", 12);
                Label("RDFix1").SetCaption(VatCodeText(row.Alvkoodi));
            } else {
                Item("RDFix1").SetEnabled(false);
                perSwitch("RD9", 9);
                SetCalc("Alvyht", row.RowVat);
                perSwitch("RD10", 10);
                SetCalc("Riviyht", row.RowGross);
                perSwitch("RD11", 11);
                // The rate is stored in tenths of a percent: 255 prints as 25.5.
                SetCalc("Alvpros", row.Maksalvpros * 0.1);
            }
            if (DocumentKind == kConfirmation &&
                (PrintLayouts[plConfirmation].Options & kPrintConfirmationBarcode) && !ean.empty())
                DrawRowBarcode(row);
            else
                Item("ImageViivakoodi").SetEnabled(false);
        }
    } else if (DocumentKind == kWorkOrder && (PrintLayouts[plWorkOrder].Options & kPrintWorkOrderDelivered)) {
        perSwitch("RDFix1", 12);
    }
    // The counterpart of the comment branch: a product row does not print the comment item that a
    // previous row may have switched on.
    Item("RDK").SetEnabled(false);
}

// CalcUnitPrices must run before the unit prices are read. The mode comes from the invoice's
// layout for confirmations as well, so both documents show the same kind of price.
void TUIQ3Myyntulo::SetUnitPrice(BC1Myynrivi& row) {
    row.CalcUnitPrices();
    SetCalc("AHinta", PrintLayouts[plInvoice].UnitPriceMode == 1 ? row.UnitListGross : row.UnitListNet);
}

void TUIQ3Myyntulo::SetDeliveryNotePrice(BC1Myynrivi& row) {
    row.CalcUnitPrices();
    const double rate = row.Maksalvpros * 0.1;
    // Modes 0 and 1 print the net and gross unit price, 2 and the rest the list price net and
    // gross. The gross modes print the rate beside the price, 240 as 24.0; the net modes write 0.
    switch (PrintLayouts[plDeliveryNote].UnitPriceMode) {
        case 0:
            SetCalc("AHinta", row.UnitNetPrice);
            SetCalc("Alvpros", 0.0);
            break;
        case 1:
            SetCalc("AHinta", row.UnitGrossPrice);
            SetCalc("Alvpros", rate);
            break;
        case 2:
            SetCalc("AHinta", row.UnitListNet);
            SetCalc("Alvpros", 0.0);
            break;
        default:
            SetCalc("AHinta", row.UnitListGross);
            SetCalc("Alvpros", rate);
            break;
    }
}

// Code 0 means no text and causes no database read.
std::string TUIQ3Myyntulo::VatCodeText(int16_t code) {
    if (code == 0) return "";
    // Once per output: a missing code is reported once, not on every row of every pass.
    if (const auto known = vatTexts_.find(code); known != vatTexts_.end()) return known->second;
    const std::unique_ptr<DO3Alvkoodi> read = CF4DBReadUnq::ReadAlvkoodi(code, 1);
    const std::string text = read ? read->ALVTEXT : "";
    // An empty text is stored too, so a code that was not found is not read again on the next row.
    vatTexts_.emplace(code, text);
    return text;
}

// The row must have a product, since the pointer is used without a test; CalcRow calls this after
// finding a non-empty code, which implies one.
void TUIQ3Myyntulo::DrawRowBarcode(const BC1Myynrivi& row) {
    report::TQRImage& image = Image("ImageViivakoodi");
    BarCode13.SetCode(TrimMyyntuloText(row.Product->Viivakoodi));
    // A code that cannot be drawn switches the image off: no picture of another row prints.
    report::DrawBarcode(image, BarCode13);
}
