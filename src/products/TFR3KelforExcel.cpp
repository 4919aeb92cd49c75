/*
 * Fills a grid with one row per sales line and saves it as a semicolon-separated file. Export
 * walks the report's rows, finds each one's document, looks up its customer groups and payment day
 * once, and passes every readable line to WriteRow. The three sales tables are opened once and
 * shared by all documents, so the filter and range set for one document must be removed before the
 * next. Columns are matched by position alone: the headings and the texts in WriteRow have to stay
 * in the same order.
 */
#include "products/TFR3KelforExcel.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "data/CKVL3Istunto.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyynsuor.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Istunto.h"
#include "reportframework/TDR3Raportti.h"

namespace tfr3kelforexcel {

// The customer headings appear twice, first for delivery and then for billing, so only their
// position tells them apart. With fewer texts than kColumns the array would still compile and end
// in null pointers.
constexpr const char* kHeaders[TFR3KelforExcel::kColumns] = {"Käsittelijä",
                                                             "Myyjä",
                                                             "Toimitus as asiakasryhmä",
                                                             "Toimitus as nro",
                                                             "Asiakas",
                                                             "Osasto",
                                                             "Lähiosoite",
                                                             "Postiosoite",
                                                             "Laskutus as asiakasryhmä",
                                                             "Laskutusosoite as nro",
                                                             "Asiakas",
                                                             "Osasto",
                                                             "Lähiosoite",
                                                             "Postiosoite",
                                                             "Tilausnumero",
                                                             "Tilausmerkki",
                                                             "Tuoteryhmä",
                                                             "Tuotenumero",
                                                             "Tuotenimi",
                                                             "Määrä",
                                                             "Yksikkö",
                                                             "Nettohinta alv 0%",
                                                             "Ostohinta alv 0%",
                                                             "Myyntilista",
                                                             "Tilaus-/myyntipäivä",
                                                             "Lähetenumero",
                                                             "Toimitus-/lähetepäivä",
                                                             "Laskunumero",
                                                             "Laskupäivä",
                                                             "Maksupäivä"};
constexpr int kMaxPriceDecimals = 4;

// A product text beginning with "-" is kept as text by a spreadsheet only with an apostrophe.
std::string AsText(const std::string& text) {
    // "-12A" becomes "'-12A"; other texts, empty ones included, pass unchanged.
    return !text.empty() && text[0] == '-' ? "'" + text : text;
}

// Dates are whole day numbers, where 45292 is 01.01.2024. Zero means no date and leaves the cell
// empty instead of printing the calendar's starting day.
std::string DayText(int32_t day) {
    return day == 0 ? std::string() : vcl::FormatDateTime("dd.mm.yyyy", static_cast<vcl::TDateTime>(day));
}

// Used where 0 means that nothing is set, such as a missing group, delivery note or invoice.
// Customer numbers do not pass through here, so a 0 there is printed.
std::string NumberOrEmpty(int32_t value) {
    return value == 0 ? std::string() : std::to_string(value);
}

std::string Price(double value, int decimals) {
    // The decimals setting is held between 0 and 4 before it goes into the format text: with a
    // setting of 6, 1.23456 is written as 1,2346.
    const int d = std::clamp(decimals, 0, kMaxPriceDecimals);
    return FormatDecimalComma("%." + std::to_string(d) + "lf", RoundTo(value, d));
}

// A customer that is missing or cannot be read gives group 0, which NumberOrEmpty turns into an
// empty cell, so one bad customer does not stop the export.
int16_t GroupOf(CDAO3Asiakas& customers, int32_t number) {
    try {
        return customers.LocateAsiakasno(number) ? customers.CurrentSidoslajitunnus() : int16_t(0);
    } catch (const std::exception&) {
        return 0;
    }
}

// The day of the document's last payment in the payment table's key order; 0 when none.
int32_t LastPaymentDay(TDB1AMyynsuor& payments, int32_t document) {
    int32_t day = 0;
    try {
        payments.FilterEquals("Myyntilista", document);
        COB1Myynsuor payment;
        // Each row replaces the day before it, so the last row in key order decides, even if an
        // earlier row has a later date.
        for (payments.KVLTable->First(); !payments.KVLTable->Eof(); payments.KVLTable->Next())
            day = payments.ReadCurrent(&payment) == 0 ? payment.Maksupaiva : 0;
    } catch (const std::exception&) {
        day = 0;
    }
    // Reached after a failed read as well, so the shared payment table does not keep this
    // document's filter.
    payments.ClearFilter();
    return day;
}

}  // namespace tfr3kelforexcel

// The module may be null here; Export picks the report database when it runs. Clock is a
// replaceable function, so the time in the file name can be set from outside.
TFR3KelforExcel::TFR3KelforExcel(ui::TForm* owner, TKVL1Database* module)
    : TKVL3ExcelFrame(owner), Clock([] { return vcl::Now(); }), module_(module) {}

void TFR3KelforExcel::SetText(int32_t column, int32_t row, const std::string& text) {
    ExcelGrid.SetCells(column, row, text);
}

void TFR3KelforExcel::WriteHeader() {
    // Cutting the grid to one row drops the lines of an earlier export from the same frame.
    // Columns are added only where they are lacking, so repeated runs do not widen the grid.
    ExcelGrid.SetRowCount(1);
    for (int column = 0; column < kColumns; ++column) {
        if (column >= ExcelGrid.ColCount()) ExcelGrid.AddColumn();
        SetText(column, 0, tfr3kelforexcel::kHeaders[column]);
    }
}

void TFR3KelforExcel::WriteRow(int32_t row, const COB1Myyntila& header, const COB1Myynrivi& line,
                               int16_t deliveryGroup, int16_t billingGroup, int32_t paymentDay) {
    using namespace tfr3kelforexcel;
    while (row >= ExcelGrid.RowCount()) ExcelGrid.AddRow();
    // The order here must follow kHeaders. The net price is written without its sign, while the
    // quantity and the purchase price keep theirs, so a line of -2 at -5 shows -2,00 and a
    // positive 5.
    const std::string texts[kColumns] = {
        header.Kasittelija,
        header.Myyja,
        NumberOrEmpty(deliveryGroup),
        std::to_string(header.Toimasnum),
        header.Toimnimi,
        header.Toimosasto,
        header.Toimkatuos,
        header.Toimpostios,
        NumberOrEmpty(billingGroup),
        std::to_string(header.Laskuasnum),
        header.Laskunimi,
        header.Laskuosasto,
        header.Laskukatuos,
        header.Laskupostios,
        header.Tilausnumero,
        header.Tilausmerkki,
        line.Ryhma,
        AsText(line.Tuotenumero),
        AsText(line.Tuotenimi),
        FormatDecimalComma("%.2lf", line.Maara),
        line.Yksikko,
        Price(std::fabs(line.Alehinta), SalesPriceDecimals),
        Price(line.Ostohinta, PurchasePriceDecimals),
        std::to_string(header.Myyntilista),
        DayText(header.Tilauspaiva),
        NumberOrEmpty(header.Lahnumero),
        DayText(header.Lahetepaiva),
        NumberOrEmpty(header.Laskunumero),
        DayText(header.Laskupaiva),
        DayText(paymentDay),
    };
    for (int column = 0; column < kColumns; ++column) SetText(column, row, texts[column]);
}

// The header row is written first, so a report without rows still produces a file. Report rows and
// sales lines that cannot be read are passed over, and the run goes on.
void TFR3KelforExcel::Export(TDR3Raportti& report) {
    WriteHeader();
    TKVL1Database* module = module_ != nullptr ? module_ : TKVL1Istunto::ReportDatabase();
    TDB1AMyyntila headers(module, true);
    TDB1AMyynrivi lines(module, true);
    TDB1AMyynsuor payments(module, true);
    CDAO3Asiakas customers;
    DO3Raportti reportRow;
    COB1Myyntila header;
    COB1Myynrivi line;
    // Row 0 holds the headings. The counter advances only when a line is written, so skipped lines
    // and documents leave no gaps.
    int32_t row = 1;
    for (report.KVLTable->First(); !report.KVLTable->Eof(); report.KVLTable->Next()) {
        if (report.ReadInto(&reportRow) != 0) continue;
        if (!headers.FindKey(reportRow.LISTA) || headers.ReadCurrent(&header) != 0) continue;
        // Looked up per document and reused for all of its lines, since the customers belong to
        // the header.
        const int16_t deliveryGroup = tfr3kelforexcel::GroupOf(customers, header.Toimasnum);
        const int16_t billingGroup = tfr3kelforexcel::GroupOf(customers, header.Laskuasnum);
        // Outside the paid phase the payment table is not searched, and the 0 becomes an empty
        // cell.
        const int32_t paymentDay =
            header.Tila == kPaidPhase ? tfr3kelforexcel::LastPaymentDay(payments, reportRow.LISTA) : 0;
        // Limits the line table to this document. The range is cancelled on both ways out: in the
        // handler before the error is passed on, and after the loop when all went well.
        lines.SetRangeInt(reportRow.LISTA);
        try {
            for (lines.KVLTable->First(); !lines.KVLTable->Eof(); lines.KVLTable->Next()) {
                if (lines.ReadCurrent(&line) != 0) continue;
                // Has to run before WriteRow, which reads the line's net price.
                line.CalcNet();
                WriteRow(row++, header, line, deliveryGroup, billingGroup, paymentDay);
            }
        } catch (...) {
            lines.KVLTable->CancelRange();
            throw;
        }
        lines.KVLTable->CancelRange();
    }
    // Numbers are written with a decimal comma, so a comma could not separate the columns as well.
    ExcelGrid.Delimiter = ';';
    // In this format mm after the year is the month and nn is the minutes; the quoted underscore
    // is copied as it is. 5 March 2024 at 14:07:09 gives 20240305_140709.
    written_ = WorkDir + "/Myynti_Laaja_Csv_" + vcl::FormatDateTime("yyyymmdd'_'hhnnss", Clock()) + ".csv";
    ExcelGrid.SaveToCSV(written_);
}
