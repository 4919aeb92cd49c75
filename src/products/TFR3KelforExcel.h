// The wide sales export "Myynti_Laaja_Csv_<yyyymmdd_hhnnss>.csv" in the work
// directory: a header line of 30 columns and one line per row of every sales document
// that the report's rows name (LISTA), in the report's order: the document's handler,
// salesperson, delivery and billing customers (with their customer group codes),
// order texts, the row's product, quantity, unit, net unit price and purchase price,
// and the document's dates. The payment date is that of the document's last payment
// row, for a document in the paid phase only. A report row whose document is missing
// is left out; an empty report gives the header line alone. Every run writes a new
// file. Errors of the write reach the caller (sheet::ESheetError). GUI thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/vcl/SysUtils.h"
#include "products/TKVL3ExcelFrame.h"

class COB1Myyntila;
class COB1Myynrivi;
class TDR3Raportti;
class TKVL1Database;

class TFR3KelforExcel : public TKVL3ExcelFrame {
  public:
    static constexpr int kColumns = 30;
    static constexpr int16_t kPaidPhase = 210;

    // module: where the sales tables are read (the session's report module when null).
    explicit TFR3KelforExcel(ui::TForm* owner, TKVL1Database* module = nullptr);

    void ExportSales(TDR3Raportti& report) { Export(report); }
    void ExportInvoicing(TDR3Raportti& report) { Export(report); }
    void Export(TDR3Raportti& report);
    // The file the last Export wrote.
    const std::string& WrittenFile() const { return written_; }

    // The time the file is named by.
    std::function<vcl::TDateTime()> Clock;

  private:
    void WriteHeader();
    void WriteRow(int32_t row, const COB1Myyntila& header, const COB1Myynrivi& line, int16_t deliveryGroup,
                  int16_t billingGroup, int32_t paymentDay);
    void SetText(int32_t column, int32_t row, const std::string& text);
    TKVL1Database* module_;
    std::string written_;
};
