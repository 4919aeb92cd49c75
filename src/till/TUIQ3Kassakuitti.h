// The cash receipt ("Kassakuitti") on the roll: header with the company and the
// customer, one detail band per receipt row, and the footer with totals, cash
// and change, the VAT table, the card block, the standard texts and the company
// lines. Lines without content are left out and the lines below move up; the
// page is exactly as long as what is printed.
//
// Order of use: construct, LoadRows (rows not yet stored) or LoadStoredRows (a
// stored sale), FillHeader, SetNumberAndTime, SetPageLength (the height either
// load gave), FillTotals or FillInvoiceFooter, then print or export through
// Report(). PageUnits follows the designed page-length rule; the paper itself is
// the header shrink longer, so the last row never spills onto a second page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/DO3Kassamaksu.h"
#include "paradox/TDB1AKassa.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/TableRowSource.h"
#include "platform/ui/TForm.h"
#include "platform/vcl/SysUtils.h"
#include "till/ReceiptLayout.h"

// The customer lines of the receipt header.
struct ReceiptCustomer {
    std::string Nimi;
    std::string Nimi2;
    std::string Katuosoite;
    std::string Postiosoite;
    std::string Ytunnus;
};

class TUIQ3Kassakuitti {
  public:
    static constexpr uint8_t kModeSale = 0;
    static constexpr uint8_t kModeTerminalPayment = 1;

    TUIQ3Kassakuitti(ui::TForm* owner, int32_t receiptNumber, uint8_t mode, const std::string& text);
    TUIQ3Kassakuitti(const TUIQ3Kassakuitti&) = delete;
    TUIQ3Kassakuitti& operator=(const TUIQ3Kassakuitti&) = delete;

    // Takes the rows for printing (in sale mode only rows with a product), numbered
    // from 1 under the receipt number; rowsHeight gets their height in layout units.
    // Returns 0, or 1 on failure.
    int LoadRows(const std::vector<COB1Kassrivi*>& rows, int32_t receiptNumber, int& rowsHeight);
    // The rows of a stored receipt from the till's row view (KASSRIVI with its row
    // totals), in row order; rowsHeight as LoadRows. Returns 0, or 1 on failure.
    int LoadStoredRows(int32_t receiptNumber, int& rowsHeight);
    void FillHeader(const std::string& salesperson, const ReceiptCustomer* customer);
    void SetNumberAndTime(int32_t number, vcl::TDateTime time);
    void SetPageLength(int rowsHeight);
    void FillTotals(const COB1Kassmyyn& header, const DO3Kassamaksu* card);
    void FillInvoiceFooter(const COB1Kassmyyn& header);

    report::TQuickRep& Report() { return PerusRaportti; }
    // The item of that name in any band; null when there is none.
    report::TQRCustomText* Item(const std::string& name) const;
    // The page length in layout units.
    double PageUnits() const { return pageUnits_; }
    uint8_t Mode() const { return mode_; }

    report::TQuickRep PerusRaportti;

  private:
    void BuildHeader();
    void BuildDetail();
    void BuildFooter();
    void BandDataBeforePrint(report::TQRBand& band, bool& print);
    // The row's printed height: 17 for one line, 34 for two.
    int RowUnits(const COB1Kassrivi& row) const;
    void SetCaption(const std::string& name, const std::string& caption);
    void ApplyPageLength();
    void ResetRows();
    // Appends one row for printing; returns its height.
    int AddRow(const COB1Kassrivi& row, double rowTotal);

    uint8_t mode_;
    int headerShrink_ = 0;
    double pageUnits_ = 0;
    report::TableRowSource rows_;
    report::TQRBand* header_ = nullptr;
    report::TQRBand* detail_ = nullptr;
    report::TQRBand* footer_ = nullptr;
    std::unique_ptr<till::RollBand> headerLines_;
    std::unique_ptr<till::RollBand> footerLines_;
    // Footer line indexes.
    int totalLine_ = 0, cashLine_ = 0, changeLine_ = 0, vatHeadLine_ = 0, vatTotalLine_ = 0;
    int rateLines_[COB1Kassmyyn::kVatClasses] = {};
    int cardLines_[12] = {};
    int textLines_[6] = {};
    int companyLines_[3] = {};
    // Header line indexes.
    int sellerLines_[2] = {};
    int customerLines_[6] = {};
};
