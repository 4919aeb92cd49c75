/*
 * Opens the archive-id table beside a given table, making it if needed, then looks up, adds,
 * renumbers and removes its rows. The constructor returns with the table open, which the other
 * methods rely on. They share one cursor, so a successful search also moves the current row, and
 * an edit or delete acts on the row just found.
 */
#include "paradox/TDB1AMaksarki.h"

#include <chrono>
#include <thread>

#include "common/Ckvl4struc.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TIndexDefs.h"

namespace tdb1amaksarki {

constexpr int kMakeAttempts = 40;
constexpr int kMakeWaitMs = 50;

}  // namespace tdb1amaksarki

TDB1AMaksarki::TDB1AMaksarki(legacydb::TTable& like) {
    Construct(nullptr);
    KVLTable->SetSessionName(like.SessionName());
    KVLTable->SetDatabaseName(like.DatabaseName());
    KVLTable->SetTableName(tableBaseName_);
    // Two workstations may make the table at the same moment: the one that loses
    // finds it made, or being made, and opens it once it is whole.
    for (int attempt = 1;; ++attempt) {
        // Existence is checked anew on each attempt, so a table made meanwhile by another
        // workstation is just opened. The waits add up to at most 39 x 50 = 1950 ms before the
        // last error is rethrown.
        try {
            if (!KVLTable->Exists()) KVLTable->CreateTable();
            KVLTable->Open();
            return;
        } catch (const std::exception&) {
            if (attempt == tdb1amaksarki::kMakeAttempts) throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(tdb1amaksarki::kMakeWaitMs));
    }
}

void TDB1AMaksarki::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("Arkistotunnus", vcl::ftString, kArchiveIdLength);
    f.Add("Tosite", vcl::ftFloat);
    auto& i = KVLTable->IndexDefs();
    i.Add("KVLTableIndex1", "Arkistotunnus", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
    i.Add("Tosite", "Tosite", vcl::TIndexOptions{});
}

void TDB1AMaksarki::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "Arkistotunnus";
    entityCaption_ = "Maksun arkistotunnus";
    tableBaseName_ = "MAKSARKI";
    if (useAlias) KVLTable->SetDatabaseName(SalesAlias);
}

bool TDB1AMaksarki::Known(const std::string& archiveId) {
    return KVLTable->Locate("Arkistotunnus", vcl::Variant(archiveId), {});
}

void TDB1AMaksarki::Add(const std::string& archiveId, int32_t voucher) {
    KVLTable->Append();
    try {
        SetText(0, archiveId);
        Field(1)->SetAsInteger(voucher);
        KVLTable->Post();
    } catch (...) {
        // Ends the insert a failed Post leaves behind, for instance on a duplicate id, before the
        // error goes on.
        if (KVLTable->State() == vcl::dsInsert) KVLTable->Cancel();
        throw;
    }
}

void TDB1AMaksarki::Revoucher(int32_t voucher, int32_t newVoucher) {
    // Changing the voucher takes each found row out of the search, which ends the loop below; with
    // equal numbers the same row would be found forever.
    if (voucher == newVoucher) return;
    while (Locate("Tosite", voucher)) {
        KVLTable->Edit();
        Field(1)->SetAsInteger(newVoucher);
        KVLTable->Post();
    }
}

void TDB1AMaksarki::ForgetVoucher(int32_t voucher) {
    while (Locate("Tosite", voucher)) KVLTable->Delete();
}
