/*
 * Turns an invoice into debit and credit rows, one per account, and judges the rows its voucher
 * has in the store. EnsurePosted leads the way: the derived class's Generate fills an Amounts, a
 * zero balance lets it through to the store, and the stored rows are then read back and summed
 * once more. RoundLines makes a zero balance possible by bringing the lines to cents that add up
 * to the invoice's total. Sums are kept as integer cents and turn into doubles only in finished
 * rows, so a balance can be compared with zero exactly.
 */
#include "finance/CBS1Tilirivi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "common/Ckvl3lib.h"
#include "data/CF4DBReadKey.h"
#include "reportframework/DO3Raportti.h"

namespace cbs1tilirivi {

// Markka to one euro, the fixed rate of the old documents.
constexpr double kMarkkaPerEuroRate = 5.94573;

// Id 0 and an id without a ledger record both give account 0, so a caller cannot tell the two
// apart.
int32_t AccountNumberOfId(int32_t id) {
    if (id == 0) return 0;
    std::unique_ptr<DO3Kptili> account = CF4DBReadKey::ReadKptili(id, 0);
    return account != nullptr ? account->TILINO : 0;
}

constexpr const char* kUnreadableText = "Laskua ei voitu lukea.";

std::string CentsText(int64_t cents) {
    return DotToComma(FormatFixed(static_cast<double>(cents) / 100, 2));
}

std::string UnbalancedText(int64_t balance) {
    return "Vientien debet ja kredit eroavat " + CentsText(balance) + ".";
}

}  // namespace cbs1tilirivi

std::string TotalMismatchText(int64_t totalCents, int64_t linesCents) {
    return "Laskun summa " + cbs1tilirivi::CentsText(totalCents) + " ei vastaa sen rivejä ja lisiä " +
           cbs1tilirivi::CentsText(linesCents) + ".";
}

CBS1Tilirivi::CBS1Tilirivi(const std::string& tableName)
    : store_(std::make_unique<CLK1Tilirivi>(tableName)) {}

CBS1Tilirivi::~CBS1Tilirivi() = default;

// Negating every amount leaves a zero balance at zero, so EnsurePosted may turn the signs after
// its balance check.
void CBS1Tilirivi::Amounts::TurnSigns() {
    for (auto& [account, cents] : cents_) cents = -cents;
}

std::vector<PostingLine> CBS1Tilirivi::Amounts::Rows() const {
    std::vector<PostingLine> rows;
    for (const auto& [account, cents] : cents_) {
        // Amounts that cancel out on an account leave no row. Otherwise the sign picks the side:
        // 1250 gives Debet 12.50, -1250 gives Kredit 12.50, and the other side stays 0.
        if (cents == 0) continue;
        PostingLine row;
        row.Tilino = account;
        if (cents > 0)
            row.Debet = static_cast<double>(cents) / 100;
        else
            row.Kredit = static_cast<double>(-cents) / 100;
        rows.push_back(row);
    }
    return rows;
}

int64_t CBS1Tilirivi::Amounts::Balance() const {
    int64_t balance = 0;
    for (const auto& [account, cents] : cents_) balance += cents;
    return balance;
}

bool CBS1Tilirivi::EnsurePosted(const DO3Raportti& row) {
    const int32_t voucher = CLK1Tilirivi::VoucherOf(row);
    // Without an invoice number there is no voucher to post to. Such a row is only counted: it
    // gets no entry in unposted_.
    if (voucher == 0) {
        ++skipped_;
        return true;
    }
    CLK1Tilirivi& store = Store();
    if (!store.HasRows(voucher)) {
        Amounts amounts;
        std::string reason;
        if (!Generate(row, amounts, reason)) {
            // An empty reason is how Generate reports an invoice it could not read. Only that case
            // raises skipped_, but both cases are listed in unposted_.
            if (reason.empty()) {
                ++skipped_;
                reason = cbs1tilirivi::kUnreadableText;
            }
            unposted_.push_back({row.LISTA, row.LASKUNO, reason});
            return true;
        }
        if (amounts.Balance() != 0) {
            unposted_.push_back({row.LISTA, row.LASKUNO, cbs1tilirivi::UnbalancedText(amounts.Balance())});
            return true;
        }
        if (TurnsSigns(row)) amounts.TurnSigns();
        // AlreadyPosted goes on to the check below: rows that another workstation wrote after
        // HasRows are judged like our own.
        if (store.WriteVoucher(voucher, amounts.Rows()) == CLK1Tilirivi::Failed) return true;
    }
    // Judged from the table and not from amounts, so that rows posted earlier get the same check.
    // Null means that the voucher has no rows, as when every amount was zero, and then nothing is
    // out of balance.
    std::unique_ptr<CKVL3Oblist> stored = store.ReadVoucher(voucher);
    if (stored == nullptr) return false;
    const int64_t balance = PostingBalanceCents(*stored);
    if (balance == 0) return false;
    unposted_.push_back({row.LISTA, row.LASKUNO, cbs1tilirivi::UnbalancedText(balance)});
    return true;
}

std::string CBS1Tilirivi::UnpostedReason(int32_t list) const {
    // Searched from the newest entry, because an invoice tried several times is listed each time
    // and the latest reason is the one that holds.
    for (auto it = unposted_.rbegin(); it != unposted_.rend(); ++it)
        if (it->List == list) return it->Reason;
    return "";
}

// Works in three steps: sums the lines by rate, has the rates' sums rounded, then spreads each
// rate's cents over its own lines. The lines are changed only in the last step, so a false return
// leaves them as they were.
bool CBS1Tilirivi::RoundLines(std::vector<InvoiceLine>& lines, int64_t grossCents, std::string& reason) {
    // The rates in the order met, as the breakdown's slots.
    std::vector<int32_t> keys;
    std::vector<VatSlotAmounts> slots;
    double vat = 0, gross = 0;
    for (const InvoiceLine& line : lines) {
        // The rate in tenths of a percent, cut and not rounded: 25.5 gives 255, while 10.01 and
        // 10.09 both give 100 and share a slot. The loop below must build the key in the same way,
        // or a line would belong to no rate and stay unrounded.
        const auto key = static_cast<int32_t>(std::trunc(line.VatPercent * 10));
        auto found = std::find(keys.begin(), keys.end(), key);
        if (found == keys.end()) {
            keys.push_back(key);
            slots.emplace_back();
            // The push_back may have moved the vector's storage, so the iterator is taken anew.
            // keys and slots grow together and share their index.
            found = keys.end() - 1;
        }
        VatSlotAmounts& slot = slots[static_cast<size_t>(found - keys.begin())];
        slot.Net += line.Net;
        slot.Vat += line.Vat;
        vat += line.Vat;
        gross += line.Net + line.Vat;
    }
    const int64_t linesCents = WholeCents(gross);
    // Lines of 100.03 against a total of 100.01 still pass; lines of 100.04 are refused.
    if (std::llabs(linesCents - grossCents) > kLinesTolerance) {
        reason = TotalMismatchText(grossCents, linesCents);
        return false;
    }
    // The stored total goes in here, not the lines' own sum, so the cent or two let through above
    // ends up in the rounded amounts.
    const std::vector<VatSlotCents> rounded = RoundVatBreakdown(slots, WholeCents(vat), grossCents);
    for (size_t k = 0; k < keys.size(); ++k) {
        std::vector<size_t> of;
        std::vector<double> nets, vats;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (static_cast<int32_t>(std::trunc(lines[i].VatPercent * 10)) != keys[k]) continue;
            of.push_back(i);
            nets.push_back(lines[i].Net);
            vats.push_back(lines[i].Vat);
        }
        const std::vector<int64_t> net = CentsAddingUpTo(nets, rounded[k].Net);
        const std::vector<int64_t> tax = CentsAddingUpTo(vats, rounded[k].Vat);
        for (size_t j = 0; j < of.size(); ++j) {
            lines[of[j]].Net = static_cast<double>(net[j]) / 100;
            lines[of[j]].Vat = static_cast<double>(tax[j]) / 100;
        }
    }
    return true;
}

// Debits and credits are added separately and not set off against each other: an account with
// 10.00 debit and 4.00 credit keeps both. The map gives the account order, and the first row met
// for an account serves as the base of the merged one.
std::unique_ptr<CKVL3Oblist> CBS1Tilirivi::MergeRows(const CKVL3Oblist& rows) {
    struct Merged {
        std::unique_ptr<COB1Tilirivi> Row;
        int64_t Debit = 0, Credit = 0;
    };
    std::map<int32_t, Merged> byAccount;
    for (int i = 0; i < rows.Count(); ++i) {
        const auto* row = dynamic_cast<const COB1Tilirivi*>(rows.Items(i));
        if (row == nullptr) continue;
        Merged& merged = byAccount[row->Tilino];
        if (merged.Row == nullptr) merged.Row = std::make_unique<COB1Tilirivi>(row);
        merged.Debit += PostingCents(row->Debet);
        merged.Credit += PostingCents(row->Kredit);
    }
    auto list = std::make_unique<CKVL3Oblist>();
    for (auto& [account, merged] : byAccount) {
        (void)account;
        merged.Row->Debet = static_cast<double>(merged.Debit) / 100;
        merged.Row->Kredit = static_cast<double>(merged.Credit) / 100;
        list->Add(merged.Row.release());
    }
    return list;
}

int32_t CBS1Tilirivi::VatAccount(int16_t vatCode, bool purchase) {
    auto found = vatAccounts_.find(vatCode);
    if (found == vatAccounts_.end()) {
        VatAccounts accounts;
        try {
            if (std::unique_ptr<DO3Alvkoodi> code = CF4DBReadUnq::ReadAlvkoodi(vatCode, 0)) {
                accounts.Sales = cbs1tilirivi::AccountNumberOfId(DO3Kptili::IdOf(code->MyyntiTili.get()));
                accounts.Purchase = cbs1tilirivi::AccountNumberOfId(DO3Kptili::IdOf(code->OstoTili.get()));
            }
        } catch (const std::exception&) {
            // A VAT code that cannot be read posts its VAT without an account.
        }
        // The result is kept even when the read failed or found nothing, so a code is looked up
        // once in the generator's life. A later change to the code's accounts shows only in a new
        // generator.
        found = vatAccounts_.emplace(vatCode, accounts).first;
    }
    return purchase ? found->second.Purchase : found->second.Sales;
}

// The factor that turns an amount of the document into euros. At rate 1 it is 1 / 5.94573, about
// 0.16819, so 100.00 becomes 16.82; at rate 5.94573 it is 1.
double CBS1Tilirivi::EuroFactor(const std::string& currency, double rate) {
    const double rounded = RoundTo(rate, 5);
    if (IsZeroAtDecimals(rounded, 5) || UpperText(currency) == "EUR") return 1;
    return rounded / cbs1tilirivi::kMarkkaPerEuroRate;
}

// A credit note with a negative total carries the sign in its amounts already, and turning it
// again would post it as an ordinary invoice.
bool CBS1Tilirivi::TurnsSigns(const DO3Raportti& row) {
    return static_cast<int>(row.SUMMA5) == kInvoiceKindCreditNote && row.LASKUSUMMA > 0;
}

int64_t PostingBalanceCents(const CKVL3Oblist& rows) {
    int64_t balance = 0;
    // Each amount is brought to cents before it is summed, so debits of 0.10 and 0.20 against a
    // credit of 0.30 give exactly 0. Items of another type are passed over.
    for (int i = 0; i < rows.Count(); ++i)
        if (const auto* row = dynamic_cast<const COB1Tilirivi*>(rows.Items(i)))
            balance += PostingCents(row->Debet) - PostingCents(row->Kredit);
    return balance;
}
