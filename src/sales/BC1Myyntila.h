// A sales order in memory: the header, its rows and comment rows, the phase
// record the phase tables store, the parties, and the VAT breakdown. Computes
// the totals, builds the phase record, books the stock of the rows and saves
// the rows with their movement log.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "data/CKVL3Oblist.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Henkkunta.h"
#include "data/DO3Maksehto.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyyntila.h"
#include "sales/BC1Myynrivi.h"
#include "sales/BC1MyyntilaTables.h"

class TKVL1Database;
class TDB1ATuotteet;
class TDB3Myyntirivilog;
class TDB3Myyntirividef;
class DO3Myynrivilog;
namespace qdb {
class TQDBDatabase;
}
namespace vcl {
class TDataSet;
}

inline constexpr int kVatSlots = 10;
inline constexpr int16_t kUnusedVatSlot = static_cast<int16_t>(0xFFFF);

class BC1Myyntila : public COB1Myyntila {
  public:
    BC1Myyntila();
    ~BC1Myyntila() override;

    // Reads the order of the phase row: header, rows and comment rows in row
    // order, parties, and the VAT breakdown of the stored totals (not
    // recomputed). Keep: the order's first row object takes the first stored
    // row. 0, or 1 when the header is missing.
    static int LoadOrder(BC1Myyntila* order, const MyynkeytRec* rec, TDB1ATuotteet* products, bool keep);

    void Clear() override;
    // The header fields only.
    void Assign(const DA3QuorvObj* source) override;

    // Returns true when a product row has a negative quantity.
    bool CalcTotals(int phase);
    void CalcInvoiceSum();
    double CashDiscountAmount() const;
    // 0, or the error of the number series when no list number could be taken.
    // With numbers, a new list number is taken inside that database's open
    // transaction (CDAO3Numesarj::TakeNextIn).
    int BuildPhaseRow(bool keepState, int phase, qdb::TQDBDatabase* numbers = nullptr);
    int32_t EarliestRowDate() const;
    void AppendToCombinedInvoice(CKVL3Oblist& target, int mode) const;
    int ReverseStock(int phase, TKVL1Database* module, TDB1ATuotteet* products);
    // What a stock move of the stored rows does for a phase: gives back what the
    // phase booked (as ReverseStock), takes that back again, takes back the
    // phase's booking, or books it again.
    enum class StockMove { Reverse, UndoReverse, UndoBook, Book };
    int MoveStoredStock(int phase, StockMove move, TKVL1Database* module, TDB1ATuotteet* products);
    // Books the rows for the new phase and saves them; when the rows cannot be
    // saved their booking is taken back, so the stock is as it was.
    int BookStockAndSaveRows(int oldPhase, int newPhase, TDB1ATuotteet* products, TKVL1Database* module);
    // The order's stored rows and comment rows are replaced as one unit: on a
    // failure they stay as they were, one message has been shown and the
    // result is non-zero. Once saved and logged the rows count as stored rows
    // (their stored quantity is their quantity) and the removed rows are forgotten.
    int SaveRows(int oldPhase, int newPhase, TKVL1Database* module);
    // Gives every product row without an id one of a block taken from the
    // record-id sequence, which no open transaction of the older tables may
    // hold back: taken before such a transaction starts. 0, or 1 with a message.
    int TakeNewRowIds();
    // With DeferRowLog set, SaveRows writes the row tables only, inside the
    // caller's transaction, and LogSavedRows writes the movement log once that
    // transaction has been committed.
    void LogSavedRows(int oldPhase, int newPhase);
    uint8_t DeferRowLog = 0;

    void ClearVatTable();
    void ResetVatTable(double rate);
    // False, with an error naming the rate, when an eleventh rate arrives.
    bool AddVatAmount(double rate, double net, double vat);
    void AddTotals(double vat, double net);
    void ScaleVatAmounts(double factor);
    double VatTotal();
    double NetTotal();
    double ZeroRateNet() const;
    // The slots in whole cents that add up to the VAT total (Alvosuus) and,
    // with their net amounts, to the amount the slots carry: the total less
    // the cash rounding, with a reminder's fee.
    void RoundVatSlots();

    BC1Myynrivi* Row(int index) const { return static_cast<BC1Myynrivi*>(Rows.Items(index)); }

    CKVL3Oblist Rows;
    CKVL3Oblist RemovedRows;
    MyynkeytRec PhaseRecord{};
    std::unique_ptr<DO3Asiakas> BillingCustomer;
    std::unique_ptr<DO3Asiakas> DeliveryCustomer;
    std::unique_ptr<DO3Henkkunta> Seller;
    std::unique_ptr<DO3Henkkunta> Handler;
    std::unique_ptr<DO3Maksehto> PaymentTerm;
    double VatNet[kVatSlots] = {};
    double VatAmount[kVatSlots] = {};
    int16_t VatRateKey[kVatSlots] = {};
    int32_t VatSlotCount = 0;
    uint8_t HasBackOrders = 0;
    uint8_t LogAsCancelled = 0;
    uint8_t ReadOnly = 0;
    uint8_t CreditNote = 0;
    uint8_t Reminder = 0;
    uint8_t InvoiceNumberWanted = 0;
    uint8_t WriteRowLog = 1;
    double RowNetTotal = 0;

    // Test seam: called with MYYNRIVI's and KOMMRIVI's datasets once SaveRows has opened them.
    std::function<void(vcl::TDataSet* rows, vcl::TDataSet* comments)> RowTablesOpened;

    // The session's tables this order's saves write (a save given no module),
    // kept open from save to save.
    BC1MyyntilaTables& Tables() { return tables_; }

  private:
    int SaveRowsInto(TDB1AMyynrivi& rows, TDB1AMyynkomm& comments, int oldPhase, int newPhase);
    void SplitCharge(double charge, double vatShare);
    // Gives every product row without an id one of a block taken at once;
    // raises when the block could not be taken (no row gets an id then).
    void TakeMissingRowIds();
    // Books one row for the phase (reverse: gives back what the phase booked;
    // undo: the opposite quantity of the same move); asks again while the user wants.
    void BookRow(BC1Myynrivi& row, int phase, bool reverse, TDB1ATuotteet* products, bool undo = false);
    void LogRow(int oldPhase, int newPhase, BC1Myynrivi& row, TDB3Myyntirivilog& log,
                TDB3Myyntirividef& definitions, DO3Myynrivilog& record);
    void LogRemovedRows(TDB3Myyntirivilog& log, DO3Myynrivilog& record);
    void LogBase(const BC1Myynrivi& row, DO3Myynrivilog& record) const;

    BC1MyyntilaTables tables_;
};

// The message of an eleventh VAT rate.
std::string TooManyOrderVatRatesText(double rate);
// The message when the rows of an order could not be saved.
inline constexpr const char* kRowsNotSavedText =
    "Tilauksen rivejä ei voitu tallentaa.\nRivit jäivät ennalleen.";
