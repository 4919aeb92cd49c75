// The store of posting rows of one posting table (MYLATILI for sales invoices,
// OSLATILI for purchase invoices): the rows of one voucher read as objects
// that carry their account's name, and a voucher's rows written once.
//
// The voucher of an invoice is its invoice number (a report row's LASKUNO).
// A voucher is written whole or not at all, and never twice: the check that it
// has no rows yet and the writes run in one engine transaction. Amounts are
// stored as doubles of whole cents.
//
// Errors: engine errors of opening the table reach the caller; a failed write
// has been shown by the frame and answers non-zero. GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/CKVL3Oblist.h"
#include "paradox/TDB1ATilirivi.h"

class DO3Raportti;
class TKVL1Database;

inline constexpr const char* kSalesPostingTable = "MYLATILI";
inline constexpr const char* kPurchasePostingTable = "OSLATILI";

// One account's amounts of a voucher about to be written.
struct PostingLine {
    int32_t Tilino = 0;
    double Debet = 0;
    double Kredit = 0;
};

class CLK1Tilirivi {
  public:
    // The posting table of that name on the module (the session's data module when null).
    explicit CLK1Tilirivi(const std::string& tableName, TKVL1Database* module = nullptr);
    virtual ~CLK1Tilirivi();
    CLK1Tilirivi(const CLK1Tilirivi&) = delete;
    CLK1Tilirivi& operator=(const CLK1Tilirivi&) = delete;

    // The voucher a report row names: its invoice number, 0 when it has none.
    static int32_t VoucherOf(const DO3Raportti& row);

    // A new owning list of the posting rows of the row's invoice, each with its
    // account's name in Teksti; null when the invoice has none.
    std::unique_ptr<CKVL3Oblist> ReadRows(const DO3Raportti& row);
    std::unique_ptr<CKVL3Oblist> ReadVoucher(int32_t voucher);
    bool HasRows(int32_t voucher);

    enum WriteResult { Written = 0, AlreadyPosted = 1, Failed = 2 };
    // Writes the voucher's rows unless it has rows already, in one transaction.
    WriteResult WriteVoucher(int32_t voucher, const std::vector<PostingLine>& rows);

    // The ledger account's name, "" for an account missing from KPTILI.
    std::string AccountName(int32_t account);

    TDB1ATilirivi& Table() { return *table_; }
    const std::string& TableName() const { return tableName_; }

  private:
    void LoadAccountNames();

    std::string tableName_;
    std::unique_ptr<TDB1ATilirivi> table_;
    bool namesLoaded_ = false;
    std::map<int32_t, std::string> accountNames_;
};

// Whole cents of an amount in euros.
int64_t PostingCents(double amount);
