// The first five row columns under their headings, and the row calculation that
// fills the calculated fields of each record from the document's row objects
// and decides which row items print.
#include <algorithm>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Tilaus.h"
#include "dbengine/components/TQDBQuery.h"
#include "offers/TDQ3Tilaustulo.h"
#include "offers/TUIQ3Tilaustulo.h"
#include "platform/report/ReportFonts.h"
#include "printing/MyyntuloLayout.h"

namespace {

constexpr int kTilaustuloColComment = 0;    // RDK
constexpr int kTilaustuloColFixFirst = 12;  // RDFix1
constexpr double kTilaustuloFixGap = 20.0;
constexpr double kTilaustuloDefaultLength = 24.0;
constexpr const char* kTilaustuloMeasureText = "8888888888";

struct TilaustuloColumn {
    const char* heading;
    const char* data;
    const char* field;
    double chars;  // 0: from the length settings
    bool right;
};

constexpr TilaustuloColumn kTilaustuloRowColumns[] = {
    {"RO1", "RD1", "RYHMA", 5, false},     {"RO2", "RD2", "TUOTETUNNUS", 0, false},
    {"RO3", "RD3", "TUOTENIMI", 0, false}, {"RO4", "RD4", "MAARA", 9, true},
    {"RO5", "RD5", "YKSIKKO", 4, false},
};

double TilaustuloLength(int16_t value) {
    return value != 0 ? value : kTilaustuloDefaultLength;
}

}  // namespace

void TUIQ3Tilaustulo::SetCalc(const char* field, double value) {
    qdb::TQDBQuery& query = *Rows->KVLQuery;
    // Values belong to the record being calculated; outside that the switches alone are set.
    if (query.State() == vcl::dsCalcFields) query.FieldByName(field)->SetAsFloat(value);
}

void TUIQ3Tilaustulo::SetCalc(const char* field, const std::string& value) {
    qdb::TQDBQuery& query = *Rows->KVLQuery;
    if (query.State() == vcl::dsCalcFields) query.FieldByName(field)->SetAsString(value);
}

void TUIQ3Tilaustulo::LayoutRowColumns(int dataTop, double& charWidth, double& x, double headingTop) {
    // Measured apart from the headings, so the captions a form gave them stay.
    charWidth =
        report::MeasureText(Label("RO1").Font(), kTilaustuloMeasureText).Width * 0.1 * CharWidthFactor;
    const double numberLength = TilaustuloLength(ProductNumberLength);
    const double nameLength = TilaustuloLength(ProductNameLength);
    for (int i = 0; i < 5; ++i) {
        const TilaustuloColumn& c = kTilaustuloRowColumns[i];
        report::TQRLabel& heading = Label(c.heading);
        if (!ColumnOn[size_t(i + 1)]) {
            heading.SetEnabled(false);
            continue;
        }
        double chars = c.chars;
        if (i == 1) chars = (numberLength - 12) / 12 * 11 + 12;
        if (i == 2) chars = (nameLength - 24) / 12 * 11 + 23;
        const auto alignment =
            c.right ? report::TAlignment::taRightJustify : report::TAlignment::taLeftJustify;
        heading.SetEnabled(true);
        heading.SetAutoSize(false);
        heading.SetAlignment(alignment);
        // A heading wider than its characters widens the column rather than being cut.
        const double width =
            std::max(chars * charWidth, report::MeasureText(heading.Font(), heading.Caption()).Width);
        heading.SetBounds(x, headingTop, width, report::LineHeight(heading.Font()));
        report::TQRDBText& data = DBText(c.data);
        data.SetDataField(c.field);
        data.SetAutoSize(false);
        data.SetAlignment(alignment);
        data.SetBounds(x, dataTop * LineHeight, heading.Width(), report::LineHeight(data.Font()));
        x += heading.Width() + charWidth;
    }
}

void TUIQ3Tilaustulo::CalcRow() {
    DO3Tilaus* document = Document();
    if (!document || !Rows->KVLQuery->Active()) return;
    const int record = Rows->KVLQuery->RecNo();
    DO3Tilausrivi* found = record >= 1 ? document->RowAt(record - 1) : nullptr;
    if (!found) throw report::EReportError(kTilaustuloRowsMismatchText);
    DO3Tilausrivi& row = *found;

    if (row.Kommentti) {
        for (int i = 1; i <= 11; ++i) Item("RD" + std::to_string(i)).SetEnabled(false);
        for (int i = 1; i <= 3; ++i) Item("RDFix" + std::to_string(i)).SetEnabled(false);
        Item("RDK").SetEnabled(ColumnOn[kTilaustuloColComment] != 0);
        SetCalc("TEKSTI", row.TEKSTI);
        return;
    }

    const std::string group = row.Tuoteryhma ? row.Tuoteryhma->RyhmaTunnus : "";
    const bool hasText = !TrimMyyntuloText(group).empty() || !TrimMyyntuloText(row.TUOTETUNNUS).empty() ||
                         !TrimMyyntuloText(row.TUOTENIMI).empty();
    // Column n prints exactly when the row has product text and its switch is on.
    const auto perSwitch = [&](const std::string& name, int column) {
        Item(name).SetEnabled(hasText && ColumnOn[size_t(column)] != 0);
    };
    const bool noQuantity = IsZeroAtDecimals(row.MAARA, 2);
    perSwitch("RD1", 1);
    SetCalc("RYHMA", group);
    perSwitch("RD2", 2);
    SetCalc("TUOTETUNNUS", row.TUOTETUNNUS);
    perSwitch("RD3", 3);
    SetCalc("TUOTENIMI", row.TUOTENIMI);
    perSwitch("RD4", 4);
    if (noQuantity) Item("RD4").SetEnabled(false);
    SetCalc("MAARA", row.MAARA);
    perSwitch("RD5", 5);
    SetCalc("YKSIKKO", row.YKSIKKO);

    if (!noQuantity) {
        if (!ColumnsAligned) {
            for (int i = 6; i <= 11; ++i) {
                const std::string n = std::to_string(i);
                DBText("RD" + n).SetLeft(Label("RO" + n).Left());
                DBText("RD" + n).SetWidth(Label("RO" + n).Width());
            }
            Label("RDFix1").SetLeft(Label("RO8").Left() + Label("RO8").Width() + kTilaustuloFixGap);
            ColumnsAligned = true;
        }
        SetRowPrice(row);
        perSwitch("RD6", 6);
        perSwitch("RD7", 7);
        SetCalc("ALENNUS", row.ALENNUS);
        perSwitch("RD8", 8);
        SetCalc("YHTEIALV", row.RiviVeroton);
        const DO3Alvkoodi* vat = DO3Alvkoodi::Ensure(row.Alvkoodi);
        if (IsZeroAtDecimals(vat->ALVPROS, 2)) {
            // A tax-free row names its VAT treatment in place of the VAT columns.
            perSwitch("RDFix1", kTilaustuloColFixFirst);
            Label("RDFix1").SetCaption(vat->ALVTEXT);
        } else {
            Item("RDFix1").SetEnabled(false);
            perSwitch("RD9", 9);
            SetCalc("ALVYHT", row.RiviAlv);
            perSwitch("RD10", 10);
            SetCalc("RIVIYHT", row.RiviVerollinen);
            perSwitch("RD11", 11);
            SetCalc("ALVPROS", vat->ALVPROS);
        }
    } else {
        // No quantity, no prices: those columns print empty.
        for (int i = 6; i <= 11; ++i) Item("RD" + std::to_string(i)).SetEnabled(false);
        Item("RDFix1").SetEnabled(false);
    }
    Item("RDK").SetEnabled(false);
}
