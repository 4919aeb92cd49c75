// One cash sale while it is rung up, and the only code that stores a cash
// sale: the receipt header, the product rows, the customer, the salesperson
// and the card payment of the sale; row pricing from the product, the
// customer's agreed price or price level; the running total; the save as a
// receipt and the reading of a stored receipt.
//
// Storing. The receipt number is read from number series 3 (not taken). The
// rows, the header and the VAT rows go to the older generation's KASSRIVI,
// KASSMYYN and KASSVERO; then one QDB transaction writes the card payment
// (RIVI 10), advances the series by compare-and-set and closes the sale's
// card-payment journal row. A key clash on a receipt table or a series that
// another workstation has moved past the number means that workstation has
// the number: only the rows this save wrote are removed, the number is read
// again and the save tries again, a bounded number of times. Any other
// failure removes this save's rows and rolls the transaction back, so nothing
// of the receipt stays and the card's journal row stays open. Sold quantities
// are taken from stock last; a stock failure does not undo the sale.
//
// Amounts are doubles rounded as the till rounds them; amounts compared or
// journaled are whole cents. Results: 0 done, non-zero not done (the reason has
// been shown). GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/DO3Asiakas.h"
#include "data/DO3Henkkunta.h"
#include "data/DO3Kassamaksu.h"
#include "paradox/TDB1AKassa.h"
#include "platform/ui/TForm.h"

class CDAO1Tuotteet;
class COB1Tuotteet;
class TKVL1AFRTable;

// Number series of till receipts and of terminal-only payments.
inline constexpr int32_t kTillReceiptSeries = 3;
inline constexpr int32_t kTerminalPaymentSeries = 20;
// KASSAMAKSUEX.RIVI of a till sale and of a terminal-only payment.
inline constexpr int16_t kCardRowTill = 10;
inline constexpr int16_t kCardRowTerminal = 20;
// Tries of one save when other workstations take its receipt number.
inline constexpr int kReceiptNumberAttempts = 20;
// The stored length of a row's discount text.
inline constexpr size_t kDiscountTextLength = 4;

class CLK1Kassamyynti {
  public:
    // The step at which a test makes the next save fail.
    enum class SaveStep { None, Rows, Header, Vat, Series, Card };

    explicit CLK1Kassamyynti(ui::TForm* owner);
    ~CLK1Kassamyynti();
    CLK1Kassamyynti(const CLK1Kassamyynti&) = delete;
    CLK1Kassamyynti& operator=(const CLK1Kassamyynti&) = delete;

    // Empties the header, the customer and the card payment, then the rows; the salesperson stays.
    void Clear(bool addEmptyRow);
    void ResetRows(bool addEmptyRow);
    void NextRow();
    void PrevRow();
    void FirstRow();
    // n counted from 1; rows are added up to it.
    void GotoRow(int n);
    void InsertRow();
    void DeleteCurrentRow();

    // 0 when the product (search mode 0 by number, else by barcode) was found
    // and set into the current row.
    int FindProduct(const std::string& text, int searchMode, bool keepPrice);
    void SetProduct(COB1Tuotteet& product, bool keepPrice);
    // The current row's discount as typed; a text longer than its column is
    // refused with a message and the row keeps its discount (false).
    bool SetDiscount(const std::string& text);
    void RecalcCurrentRow();
    void RecalcTotal();
    void CalcDiscounts();

    int Save();
    int SaveTerminalPayment();
    // The caller clears the object first: rows are appended.
    int LoadReceipt(int32_t receiptNumber);
    // Removes every row of the receipt number from the table.
    static void RemoveReceiptRows(TKVL1AFRTable& table, int32_t receiptNumber);

    // A terminal approval that no save has stored yet: the sale must not be
    // emptied or closed while it holds one.
    bool HasUnsavedApproval() const { return card_->TerminalPaid; }

    COB1Kassrivi* CurrentRow() { return rows_[size_t(rowIndex_)].get(); }
    int RowIndex() const { return rowIndex_; }
    int RowCount() const { return int(rows_.size()); }
    COB1Kassrivi* Row(int index) { return rows_[size_t(index)].get(); }
    std::vector<COB1Kassrivi*> RowPointers() const;
    COB1Kassmyyn& Header() { return *header_; }
    DO3Kassamaksu& CardPayment() { return *card_; }
    DO3Henkkunta& Salesperson() { return *salesperson_; }
    DO3Asiakas& Customer() { return *customer_; }
    ui::TForm* Owner() const { return owner_; }

    // The height of the row area of the printed receipt.
    int ReceiptHeight = 0;
    // The owner's refresh of the shown total.
    std::function<void(double total)> OnTotalChanged;

    static void FailSaveAtForTest(SaveStep step);

  private:
    struct Attempt;
    // 0 stored, kClash when another workstation has the number, else failed.
    int SaveAs(int32_t number, Attempt& attempt);
    int WriteReceipt(int32_t number, Attempt& attempt);
    int WriteRows(int32_t number, Attempt& attempt);
    int WriteHeader(int32_t number, Attempt& attempt);
    int WriteVat(int32_t number, Attempt& attempt);
    int StoreCardAndSeries(int32_t number);
    void RemoveWritten(Attempt& attempt);
    void TakeSoldFromStock();
    int CheckDiscounts();
    void RefreshTotal();
    int RowUnitsOf(const COB1Kassrivi& row) const;
    CDAO1Tuotteet& Products();
    // The receipt tables, opened on the first save and kept open for the next ones.
    void OpenReceiptTables();

    ui::TForm* owner_;
    int rowIndex_ = 0;
    std::vector<std::unique_ptr<COB1Kassrivi>> rows_;
    std::unique_ptr<COB1Kassmyyn> header_;
    std::unique_ptr<DO3Kassamaksu> card_;
    std::unique_ptr<DO3Henkkunta> salesperson_;
    std::unique_ptr<DO3Asiakas> customer_;
    std::unique_ptr<CDAO1Tuotteet> products_;
    std::unique_ptr<TDB1AKassrivi> rowTable_;
    std::unique_ptr<TDB1AKassmyyn> headerTable_;
    std::unique_ptr<TDB1AKassvero> vatTable_;
};

// The message of a series that cannot be read (its row missing or held).
std::string MissingSeriesText(int32_t seriesId);
