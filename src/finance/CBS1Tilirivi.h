// The posting generators of invoices: the common part of the sales-invoice
// generator (MYLATILI) and the purchase-invoice generator (OSLATILI).
//
// An invoice is posted once: EnsurePosted writes its rows only when its
// voucher has none, then judges the stored rows. The rows of one voucher are
// one row per account, the debit or the credit of the account's net amount in
// whole cents. A credit note posts the same rows with the signs turned.
//
// The rule (Generate of each generator): a sales invoice debits its total to
// the receivables account (a cash invoice to the cash account), credits each
// row's net amount to the row's account and the VAT of each VAT code to the
// code's sales VAT account; a purchase invoice debits the row accounts and the
// input VAT and credits the payables (or cash) account. An invoice whose
// header cannot be read is skipped and counted: nothing is written for it and
// it never counts as balanced.
//
// GUI thread only. Engine errors of the posting table reach the caller.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/CKVL3Oblist.h"
#include "finance/CLK1Tilirivi.h"

class DO3Raportti;

// Invoice kinds (SUMMA5 of the invoice-list rows).
inline constexpr int kInvoiceKindCash = 1;
inline constexpr int kInvoiceKindCreditNote = 2;

class CBS1Tilirivi {
  public:
    virtual ~CBS1Tilirivi();
    CBS1Tilirivi(const CBS1Tilirivi&) = delete;
    CBS1Tilirivi& operator=(const CBS1Tilirivi&) = delete;

    // The generator's posting-row store.
    virtual CLK1Tilirivi& Store() { return *store_; }

    // Posts the row's invoice unless its voucher has rows already. True when
    // the voucher's stored rows do not net to zero at whole cents, and when the
    // invoice could not be posted at all.
    bool EnsurePosted(const DO3Raportti& row);

    // A new owning list with one row per account of the given rows, in account
    // order: debits and credits of the account added, the first row's text kept.
    static std::unique_ptr<CKVL3Oblist> MergeRows(const CKVL3Oblist& rows);

    // Invoices skipped since the generator was made because they could not be read.
    int SkippedInvoices() const { return skipped_; }

  protected:
    explicit CBS1Tilirivi(const std::string& tableName);

    // Signed whole cents per account, debits positive.
    class Amounts {
      public:
        void Debit(int32_t account, int64_t cents) { cents_[account] += cents; }
        void Credit(int32_t account, int64_t cents) { cents_[account] -= cents; }
        void TurnSigns();
        // One row per account with a non-zero amount, in account order.
        std::vector<PostingLine> Rows() const;

      private:
        std::map<int32_t, int64_t> cents_;
    };

    // The postings of the row's invoice; false when the invoice cannot be read.
    virtual bool Generate(const DO3Raportti& row, Amounts& amounts) = 0;

    // The number of the VAT code's sales or purchase account; 0 when it has none.
    int32_t VatAccount(int16_t vatCode, bool purchase);

  public:
    // The amounts of a document in another currency than the euro, at a rate that is
    // not zero at 5 decimals, are in markka at that rate; 1 otherwise.
    static double EuroFactor(const std::string& currency, double rate);

  protected:
    // A credit note by its kind whose stored total is not negative yet.
    static bool TurnsSigns(const DO3Raportti& row);

  private:
    struct VatAccounts {
        int32_t Sales = 0;
        int32_t Purchase = 0;
    };

    std::unique_ptr<CLK1Tilirivi> store_;
    std::map<int16_t, VatAccounts> vatAccounts_;
    int skipped_ = 0;
};

// The whole-cent difference of debits and credits of posting rows.
int64_t PostingBalanceCents(const CKVL3Oblist& rows);
