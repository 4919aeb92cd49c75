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
// row's net amount to the row's account, each charge's net amount to the
// charge's account, the cash rounding to the rounding account and the VAT of
// each VAT code to the code's sales VAT account; a purchase invoice debits the
// row accounts and the input VAT and credits the payables (or cash) account.
// The amounts are whole cents that add up to the invoice's total (RoundLines),
// so a voucher's debits equal its credits. An invoice whose header cannot be
// read is skipped and counted, and one whose amounts cannot make a balanced
// voucher is listed with the reason: nothing is written for either and neither
// counts as balanced.
//
// GUI thread only. Engine errors of the posting table reach the caller.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/CKVL3Oblist.h"
#include "finance/CLK1Tilirivi.h"

class DO3Raportti;

// One amount of an invoice in euros, as its postings and VAT see it: a product
// row's or a charge's account, VAT code and rate, net amount and VAT.
struct InvoiceLine {
    int32_t Account = 0;
    int16_t VatCode = 0;
    double VatPercent = 0;
    double Net = 0;
    double Vat = 0;
};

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

    // An invoice that was not posted, and why.
    struct Unposted {
        int32_t List = 0;
        int32_t Invoice = 0;
        std::string Reason;
    };
    // The invoices not posted since the generator was made, in the order met.
    const std::vector<Unposted>& UnpostedInvoices() const { return unposted_; }
    // The reason of the invoice of the list, empty when it was not refused.
    std::string UnpostedReason(int32_t list) const;

    // Rounds the lines to whole cents: the VAT of the lines of one rate adds up
    // to the rate's VAT and their net to its net, the rates' amounts rounded by
    // the rule of the printed breakdowns to the lines' VAT total and to
    // grossCents. False, with the reason, when the lines lie more than
    // kLinesTolerance from grossCents: such an invoice cannot be posted.
    static bool RoundLines(std::vector<InvoiceLine>& lines, int64_t grossCents, std::string& reason);
    // The cents that a stored total may lie from its lines: the rounding of
    // the invoice discounts and of the total.
    static constexpr int64_t kLinesTolerance = 2;

  protected:
    explicit CBS1Tilirivi(const std::string& tableName);

    // Signed whole cents per account, debits positive.
    class Amounts {
      public:
        void Debit(int32_t account, int64_t cents) { cents_[account] += cents; }
        void Credit(int32_t account, int64_t cents) { cents_[account] -= cents; }
        void TurnSigns();
        // Debits less credits.
        int64_t Balance() const;
        // One row per account with a non-zero amount, in account order.
        std::vector<PostingLine> Rows() const;

      private:
        std::map<int32_t, int64_t> cents_;
    };

    // The postings of the row's invoice; false when the invoice cannot be
    // read, or, with the reason, when its amounts cannot make a balanced voucher.
    virtual bool Generate(const DO3Raportti& row, Amounts& amounts, std::string& reason) = 0;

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
    std::vector<Unposted> unposted_;
};

// The reason of an invoice whose total is not the sum of its amounts.
std::string TotalMismatchText(int64_t totalCents, int64_t linesCents);

// The whole-cent difference of debits and credits of posting rows.
int64_t PostingBalanceCents(const CKVL3Oblist& rows);
