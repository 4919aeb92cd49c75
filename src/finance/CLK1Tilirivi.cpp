/*
 * Reads and writes the posting rows of one table, finding a voucher's rows by narrowing the table
 * to the voucher number. The methods share one table object and its range, so the range is
 * cancelled after use; left on, it would hide the other vouchers from the next user of the table.
 * Account names come from the ledger, which is read once, when the first name is asked for.
 */
#include "finance/CLK1Tilirivi.h"

#include <cmath>
#include <exception>

#include "common/Ckvl3lib.h"
#include "data/DO3Kptili.h"
#include "data/TDB3Kptili.h"
#include "paradox/LegacyTransaction.h"
#include "reportframework/DO3Raportti.h"

int64_t PostingCents(double amount) {
    // The product is rounded again because it can fall just beside a whole number: 1.15 * 100
    // comes out slightly under 115, and a plain cast would give 114.
    return static_cast<int64_t>(std::llround(RoundTo(amount, 2) * 100));
}

CLK1Tilirivi::CLK1Tilirivi(const std::string& tableName, TKVL1Database* module)
    : tableName_(tableName), table_(std::make_unique<TDB1ATilirivi>(module, true, tableName)) {}

CLK1Tilirivi::~CLK1Tilirivi() = default;

int32_t CLK1Tilirivi::VoucherOf(const DO3Raportti& row) {
    return row.LASKUNO;
}

bool CLK1Tilirivi::HasRows(int32_t voucher) {
    table_->SetRangeInt(voucher);
    table_->KVLTable->First();
    const bool found = !table_->KVLTable->Eof();
    table_->KVLTable->CancelRange();
    return found;
}

std::unique_ptr<CKVL3Oblist> CLK1Tilirivi::ReadRows(const DO3Raportti& row) {
    const int32_t voucher = VoucherOf(row);
    if (voucher == 0) return nullptr;
    return ReadVoucher(voucher);
}

std::unique_ptr<CKVL3Oblist> CLK1Tilirivi::ReadVoucher(int32_t voucher) {
    auto list = std::make_unique<CKVL3Oblist>();
    table_->SetRangeInt(voucher);
    try {
        for (table_->KVLTable->First(); !table_->KVLTable->Eof(); table_->KVLTable->Next()) {
            auto posting = std::make_unique<COB1Tilirivi>();
            // A record that cannot be read is left out and the reading goes on with the next one.
            if (table_->ReadCurrent(posting.get()) != 0) continue;
            posting->Teksti = AccountName(posting->Tilino);
            list->Add(posting.release());
        }
    } catch (...) {
        // The table outlives this call, so the range must go also when the reading fails.
        table_->KVLTable->CancelRange();
        throw;
    }
    table_->KVLTable->CancelRange();
    // An empty voucher is reported as null, never as an empty list, so callers need only the null
    // test.
    if (list->Count() == 0) return nullptr;
    return list;
}

CLK1Tilirivi::WriteResult CLK1Tilirivi::WriteVoucher(int32_t voucher, const std::vector<PostingLine>& rows) {
    // Commit is reached only when every row was appended. The early returns leave without it, so
    // no part of a voucher stays behind.
    LegacyTransaction transaction({table_->KVLTable});
    // Checked inside the transaction, so two workstations cannot both post it.
    if (HasRows(voucher)) return AlreadyPosted;
    for (const PostingLine& line : rows) {
        COB1Tilirivi posting;
        posting.Tosite = voucher;
        posting.Tilino = line.Tilino;
        posting.Debet = line.Debet;
        posting.Kredit = line.Kredit;
        if (table_->AppendFromObject(&posting) != 0) {
            CancelPendingEdit(table_->KVLTable);
            return Failed;
        }
    }
    transaction.Commit();
    return Written;
}

std::string CLK1Tilirivi::AccountName(int32_t account) {
    if (!namesLoaded_) LoadAccountNames();
    const auto found = accountNames_.find(account);
    return found != accountNames_.end() ? found->second : std::string();
}

void CLK1Tilirivi::LoadAccountNames() {
    // Set before the reading, so a ledger that cannot be read is tried once and not again for
    // every row.
    namesLoaded_ = true;
    try {
        TDB3Kptili accounts(static_cast<TKVL3Database*>(nullptr), 1);
        std::unique_ptr<CKVL3Oblist> all = accounts.ReadAll();
        for (int i = 0; all != nullptr && i < all->Count(); ++i) {
            const auto* account = static_cast<const DO3Kptili*>(all->Items(i));
            // Only records with TILA 0 give a name, and emplace keeps the first one when an
            // account number occurs twice.
            if (account->TILA == 0) accountNames_.emplace(account->TILINO, account->TILINIMI);
        }
    } catch (const std::exception&) {
        // Without the ledger the rows still show, with empty names.
    }
}
