/*
 * Changes the structure of a small database table, then optimizes and copies it, and checks that
 * no record, memo, record ID or index entry is lost unless the caller agreed to it. The fixture
 * fills the table before each test. A test takes the current definitions, edits them and hands
 * them to Alter, then compares text snapshots of the rows and the list of files on disk from
 * before and after. Loss is handled in three ways: refused with an error, accepted through a mask,
 * or decided by a callback that reports through one global log. Cursors must be closed before the
 * next exclusive open, so most helpers open their own and let it go on return.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "IndexTestSupport.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TCursorFinder.h"
#include "dbengine/cursor/TIndexMaintenance.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TTableAlteration.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/cursor/storage/TBlobBuffer.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

namespace fs = std::filesystem;
using Cause = qdb::TDataLossCause;

// 7919 is prime and shares no factor with 3000, so (i * 7919) % kRows takes each value from 0 to
// 2999 exactly once. Every NIMI is therefore distinct after SetUp, and the tests on unique indexes
// rely on that.
constexpr int kRows = 3000;

// "tuote": ID integer, NIMI varchar(20) with index "Nimi", KOODI varchar(10)
// holding "<n>" (numbers as text), MUISTIO memo on every tenth row.
class AlterTable : public ::testing::Test, protected IndexFixture {
  protected:
    void SetUp() override {
        std::vector<TFieldDefinition> fields = {
            Field(1, "ID", NativeType::Integer), Field(2, "NIMI", NativeType::String, 20),
            Field(3, "KOODI", NativeType::String, 10),
            Field(4, "MUISTIO", NativeType::Blob, 0, NativeSubType::Memo)};
        // Runs before the field list is used to make the index and the table, so both see fields
        // with their offsets set.
        AssignFieldOffsets(fields);
        // The empty definition takes slot 0, which puts "Nimi" in slot 1. The tests address it as
        // Indexes[1].
        CreateIndexedTable(directory_, "tuote", fields,
                           {TIndexDefinition{}, MakeIndex(fields, "Nimi", {2}, false)});
        auto cursor = Open("tuote", true);
        std::vector<uint8_t> row(cursor->GetRecordSize());
        for (int i = 1; i <= kRows; ++i) {
            cursor->Rules().InitRecord(row.data());
            SetInt(*cursor, row.data(), 1, i);
            SetText(*cursor, row.data(), 2, "nimi" + std::to_string((i * 7919) % kRows));
            SetText(*cursor, row.data(), 3, std::to_string(i));
            // Gives 300 of the 3000 rows a memo, the number that dropping MUISTIO must later
            // report as lost.
            if (i % 10 == 0) {
                const std::string memo = "muistio " + std::to_string(i);
                // The memo is put into the row buffer before AppendRecord, so that the record is
                // appended with it.
                cursor->Blobs().OpenBlob(4, row.data(), false, true, false, kBlobOpenReadWrite);
                cursor->Blobs().PutBlob(4, row.data(), 0, memo.data(), int32_t(memo.size()), false);
            }
            cursor->AppendRecord(row.data(), false);
        }
    }

    // The table's current definitions, to be changed by a test.
    struct Structure {
        std::vector<TFieldDefinition> Fields;
        // Has all 32 slots from the start, because Current fills slot 31 whatever the index count
        // is.
        std::vector<TIndexDefinition> Indexes = std::vector<TIndexDefinition>(32);
        uint8_t IndexCount = 0;
    };
    // Returns copies of the definitions, since the cursor they are read from is local and gone on
    // return. A test can edit the result freely; nothing reaches the table until it is passed to
    // Alter.
    Structure Current() {
        auto cursor = Open("tuote", true);
        Structure s;
        for (uint16_t p = 1; p <= cursor->GetPhysicalFieldCount(); ++p)
            s.Fields.push_back(*cursor->Fields().GetPhysicalFieldDefinitionByPos(p));
        TIndexFile& index = FilesOf(*cursor).Index();
        s.IndexCount = index.GetIndexCount();
        // The upper bound is inclusive because the count leaves out slot 0: with only "Nimi" the
        // count is 1 and slots 0 and 1 are copied.
        for (uint8_t n = 0; n <= s.IndexCount; ++n) s.Indexes[n] = index.GetIndexDefinition(n);
        s.Indexes[31] = index.GetIndexDefinition(31);
        return s;
    }
    // Takes the structure by value, so one edited structure can be passed several times, as the
    // failed conversion test does. The report tells what was lost and whether the callback stopped
    // the work; a refused loss comes out as an exception instead, which AlterError turns into a
    // code.
    qdb::TDataLossReport Alter(Structure s, uint8_t accepted = qdb::kAcceptNoLoss,
                                       bool noBackup = false, TDataLostCallback* callback = nullptr) {
        TDataCursor cursor(directory_);
        cursor.SetTableName("tuote");
        cursor.Exclusive = true;
        if (callback) cursor.Callbacks().SetDataLostCallback(7, callback);
        // The field count comes from the vector, so adding or erasing a field is enough. The index
        // count does not: a test that fills a new index slot must raise IndexCount itself.
        return TTableAlteration(cursor).AlterTable(0, 1, 0, false, "", "", 4096, 512, -1, nullptr, {}, {},
                                                   noBackup, false, false, uint16_t(s.Fields.size()),
                                                   s.Fields.data(), s.IndexCount, s.Indexes.data(), accepted);
    }
    // Gives the error code of an alteration that throws. The report is dropped, so a test that
    // needs it calls Alter directly.
    uint16_t AlterError(Structure s, uint8_t accepted = qdb::kAcceptNoLoss) {
        return ErrorOf([&] { Alter(std::move(s), accepted); });
    }
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        // The shared change counters beside the lock file are not the tables'.
        for (const auto& entry : fs::directory_iterator(dir_.Path()))
            if (entry.path().filename() != "qdb.chg.lck") names.push_back(entry.path().filename().string());
        // A directory iterator gives names in no fixed order, so they are sorted to be comparable
        // with the literal lists in the tests.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every record as "field=value" texts of the named fields, in physical order.
    std::vector<std::map<std::string, std::string>> Rows() {
        auto cursor = Open("tuote", true);
        cursor->InternalSetIndexPos(kPhysicalIndexPos);
        std::vector<std::map<std::string, std::string>> rows;
        std::vector<uint8_t> row(cursor->GetRecordSize());
        cursor->SetToBegin();
        while (cursor->GetNextRecord(row.data()) == 0) {
            std::map<std::string, std::string> values;
            // The "#" keeps the record ID apart from the field names and sorts it before them, so
            // it is the first entry of each map.
            values["#id"] = std::to_string(GetRecordID(row.data()));
            for (uint16_t p = 1; p <= cursor->GetFieldCount(); ++p) {
                const TFieldDefinition& f = *cursor->Fields().GetFieldDefinitionByPos(p);
                bool isNull = false;
                cursor->GetField(f.FieldNo, row.data(), nullptr, isNull);
                // Null is settled before the type is looked at, so the branches below read only
                // fields that have a value.
                if (isNull) {
                    values[f.Name] = "null";
                } else if (f.DataType == NativeType::Integer) {
                    values[f.Name] = std::to_string(GetInt(*cursor, row.data(), f.FieldNo));
                } else if (f.DataType == NativeType::String) {
                    values[f.Name] = GetText(*cursor, row.data(), f.FieldNo);
                } else if (f.DataType == NativeType::Blob) {
                    // Opening the blob gives its size, which sizes the text before the read. It is
                    // freed before the same row buffer takes the next record.
                    const int32_t size =
                        cursor->Blobs().OpenBlob(f.FieldNo, row.data(), false, false, false, kBlobOpenRead);
                    std::string text(size_t(size), '\0');
                    cursor->Blobs().GetBlob(f.FieldNo, row.data(), 0, text.data(), size, false);
                    cursor->Blobs().FreeBlob(f.FieldNo, row.data(), false);
                    values[f.Name] = text;
                } else {
                    // Other types all read as "?", so a snapshot cannot show a change in their
                    // values. A test that adds such a field needs a branch of its own here.
                    values[f.Name] = "?";
                }
            }
            rows.push_back(values);
        }
        // Makes every snapshot a consistency check as well: a test fails here even when the row
        // values match.
        EXPECT_EQ(CheckTableConsistent(*cursor), "");
        return rows;
    }
    // The pointer leads into s.Fields, so adding, erasing or replacing fields can invalidate it.
    // It is null for an unknown name, and the tests use it without checking.
    static TFieldDefinition* ByName(Structure& s, const std::string& name) {
        for (auto& f : s.Fields)
            if (f.Name == name) return &f;
        return nullptr;
    }
    // Finds the record by scanning for its ID value and stops after the first match. An ID that is
    // not in the table changes nothing and raises no error.
    void SetKoodi(int id, const std::string& text) {
        auto cursor = Open("tuote", true);
        cursor->InternalSetIndexPos(kPhysicalIndexPos);
        std::vector<uint8_t> row(cursor->GetRecordSize());
        cursor->SetToBegin();
        while (cursor->GetNextRecord(row.data()) == 0) {
            if (GetInt(*cursor, row.data(), 1) != id) continue;
            cursor->GetCurrentRecord(row.data(), true);
            SetText(*cursor, row.data(), 3, text);
            cursor->ModifyRecord(row.data());
            return;
        }
    }
};

// Holds both what the callback was told and what it must answer. By default it lets the work go on
// and wants to be asked again at the next loss.
struct LossLog {
    std::vector<std::pair<uint8_t, std::string>> Reports;
    bool Continue = true;
    bool StopAsking = false;
};
// The callback is a plain function and cannot capture a test's local log, so it finds it here. It
// must point to a live log before Alter is called with RecordLoss.
LossLog* gLossLog = nullptr;
bool RecordLoss(uint32_t, uint8_t cause, std::string_view context, bool& continueOperation,
                bool& stopAsking) {
    // The context is a view, so its text is copied to outlast the call.
    gLossLog->Reports.emplace_back(cause, std::string(context));
    continueOperation = gLossLog->Continue;
    stopAsking = gLossLog->StopAsking;
    return true;
}

// Changes everything at once: KOODI turns from text to integer, the fields change places, HINTA
// comes in and MUISTIO goes. Only the deletion is accepted, so a single KOODI that failed to
// convert would make Alter throw.
TEST_F(AlterTable, AddsDropsRetypesAndReordersFieldsKeepingRecordsIDsAndIndexes) {
    const auto before = Rows();
    Structure s = Current();
    // New order: KOODI as an integer, NIMI, a new HINTA, ID; MUISTIO dropped.
    TFieldDefinition koodi = *ByName(s, "KOODI");
    koodi.DataType = NativeType::Integer;
    koodi.Size = 0;
    UpdateFieldSize(koodi);
    // No current field has number 9, as they run from 1 to 4, so HINTA has no old values and must
    // get its default in each row.
    TFieldDefinition hinta = Field(9, "HINTA", NativeType::Integer);
    hinta.DefaultValue = "5";
    // The list is built in full, copying what ByName points to, before the assignment replaces the
    // vector those pointers lead into.
    s.Fields = {koodi, *ByName(s, "NIMI"), hinta, *ByName(s, "ID")};
    const auto report = Alter(s, qdb::AcceptLoss(qdb::dlFieldDeletion));
    // One loss is counted for each row that had a memo, 3000 / 10 = 300. The equal total on the
    // next line shows that no other kind of loss occurred.
    EXPECT_EQ(report.Counts[qdb::dlFieldDeletion], kRows / 10);
    EXPECT_EQ(report.Total(), kRows / 10);

    const auto after = Rows();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].at("#id"), before[i].at("#id"));
        EXPECT_EQ(after[i].at("KOODI"), before[i].at("KOODI"));  // "42" became 42
        EXPECT_EQ(after[i].at("NIMI"), before[i].at("NIMI"));
        EXPECT_EQ(after[i].at("ID"), before[i].at("ID"));
        EXPECT_EQ(after[i].at("HINTA"), "5");
        EXPECT_EQ(after[i].count("MUISTIO"), 0u);
    }
    auto cursor = Open("tuote", true);
    EXPECT_EQ(cursor->Fields().GetFieldDefinitionByPos(1)->DataType, NativeType::Integer);
    EXPECT_EQ(cursor->Fields().GetFieldDefinitionByPos(2)->FieldNo, 2);
    // The index follows its field to its new position, and finds by it.
    cursor->SetIndexName("Nimi");
    EXPECT_EQ(FilesOf(*cursor).Index().GetIndexDefinition(1).FieldNumbers[0], 2);
    std::vector<uint8_t> row(cursor->GetRecordSize());
    cursor->Rules().InitRecord(row.data());
    SetText(*cursor, row.data(), 2, "nimi17");
    EXPECT_TRUE(cursor->Finder().Find(false, row.data(), 1, false, 0, row.data()));
    cursor->CloseCursor();
    // The old files stay as backups; no temporary table is left.
    EXPECT_EQ(Files(), (std::vector<std::string>{"qdb.lck", "tuote.bbk", "tuote.dat", "tuote.dbk",
                                                 "tuote.ibk", "tuote.idx"}));
}

// Runs the same impossible conversion, "abc" to an integer, under each of the three ways to treat
// a loss: refused, stopped by the callback and accepted.
TEST_F(AlterTable, AFailedConversionChangesNothingUnlessTheLossIsAccepted) {
    SetKoodi(5, "abc");
    Structure s = Current();
    ByName(s, "KOODI")->DataType = NativeType::Integer;
    ByName(s, "KOODI")->Size = 0;
    UpdateFieldSize(*ByName(s, "KOODI"));
    // Both baselines are taken after SetKoodi, so they already hold "abc".
    const auto filesBefore = Files();
    const auto rowsBefore = Rows();

    EXPECT_EQ(AlterError(s), QDB_INVALIDFLDTYPE);
    EXPECT_EQ(Files(), filesBefore);
    EXPECT_EQ(Rows(), rowsBefore);

    // The caller's callback decides: stopping leaves the table as it was.
    LossLog log;
    gLossLog = &log;
    log.Continue = false;
    auto stopped = Alter(s, qdb::kAcceptNoLoss, false, &RecordLoss);
    // A stop by the callback is not an error: Alter returns normally and only this flag tells that
    // nothing was changed.
    EXPECT_TRUE(stopped.Stopped);
    EXPECT_EQ(log.Reports,
              (std::vector<std::pair<uint8_t, std::string>>{{qdb::dlFieldConversion, "KOODI"}}));
    EXPECT_EQ(Files(), filesBefore);
    EXPECT_EQ(Rows(), rowsBefore);

    // Accepted: the value is lost (the field keeps its default) and reported.
    const auto report = Alter(s, qdb::AcceptLoss(qdb::dlFieldConversion));
    ASSERT_EQ(report.Items.size(), 1u);
    EXPECT_EQ(report.Items[0].Cause, qdb::dlFieldConversion);
    EXPECT_EQ(report.Items[0].Context, "KOODI");
    const auto rows = Rows();
    // Rows count from 0 in the order of appending, so rows[4] is ID 5, the one with "abc". KOODI
    // has no default value and ends as null, while its neighbour with ID 6 is converted as usual.
    EXPECT_EQ(rows[4].at("KOODI"), "null");
    EXPECT_EQ(rows[5].at("KOODI"), "6");
    gLossLog = nullptr;
}

// Each case must fail with its own error and leave the rows untouched, after which the unique case
// runs again with a callback that lets it go on.
TEST_F(AlterTable, DroppingAFieldWithValuesOrMakingAnIndexUniqueOverDuplicatesNeedsConsent) {
    struct Case {
        const char* name;
        std::function<void(Structure&)> change;
        uint16_t error;
        Cause cause;
    };
    const std::vector<Case> cases = {
        {"drop memo", [](Structure& s) { s.Fields.erase(s.Fields.begin() + 3); }, QDB_INVALIDFLDTYPE,
         qdb::dlFieldDeletion},
        {"unique over duplicates",
         [](Structure& s) {
             s.Indexes[1].Unique = true;
             // The key of an index that is not unique carries a suffix counted in KeySize. Turning
             // Unique on has to take that suffix off the size too, or the two would not agree.
             s.Indexes[1].KeySize = uint16_t(s.Indexes[1].KeySize - NonUniqueKeySuffixSize);
         },
         QDB_KEYVIOL, qdb::dlKeyViolation},
        {"text cut short",
         [](Structure& s) {
             // KOODI values from "100" up have more than two characters and cannot be kept whole.
             ByName(s, "KOODI")->Size = 2;
             UpdateFieldSize(*ByName(s, "KOODI"));
         },
         QDB_INVALIDFLDTYPE, qdb::dlFieldConversion},
    };
    SetKoodi(1, "1000");  // too long for two characters
    {
        // A duplicate name for the unique case.
        auto cursor = Open("tuote", true);
        std::vector<uint8_t> row(cursor->GetRecordSize());
        cursor->Rules().InitRecord(row.data());
        SetInt(*cursor, row.data(), 1, kRows + 1);
        // SetUp gave "nimi17" to exactly one record, so this row makes exactly one duplicate. That
        // is why the later run expects one key violation and one row fewer.
        SetText(*cursor, row.data(), 2, "nimi17");
        cursor->AppendRecord(row.data(), false);
    }
    const auto rowsBefore = Rows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each case, so that the change of one case does not carry over into the
        // next.
        Structure s = Current();
        c.change(s);
        EXPECT_EQ(AlterError(s), c.error);
        EXPECT_EQ(Rows(), rowsBefore);
    }
    // With the callback going on, the record that repeats a key is left out.
    LossLog log;
    gLossLog = &log;
    Structure s = Current();
    cases[1].change(s);
    const auto report = Alter(s, qdb::kAcceptNoLoss, true, &RecordLoss);
    EXPECT_EQ(report.Counts[qdb::dlKeyViolation], 1);
    EXPECT_EQ(log.Reports,
              (std::vector<std::pair<uint8_t, std::string>>{{qdb::dlKeyViolation, "Nimi"}}));
    EXPECT_EQ(Rows().size(), rowsBefore.size() - 1);
    gLossLog = nullptr;
}

TEST_F(AlterTable, ANameOrDescriptionChangeRewritesNoRecordAndLeavesNoBackup) {
    const auto before = Rows();
    Structure s = Current();
    ByName(s, "NIMI")->Name = "NIMITYS";
    ByName(s, "ID")->Description = "Tunniste";
    Alter(s);
    auto after = Rows();
    // Puts the renamed value back under its old name so that the maps can be compared. The comma
    // makes the assignment finish before the entry it reads from is erased.
    for (auto& row : after) row["NIMI"] = row.at("NIMITYS"), row.erase("NIMITYS");
    EXPECT_EQ(after, before);
    // The absence of .bbk, .dbk and .ibk files is the sign that no file was replaced.
    EXPECT_EQ(Files(), (std::vector<std::string>{"qdb.lck", "tuote.blb", "tuote.dat", "tuote.idx"}));
}

TEST_F(AlterTable, AnIndexChangeRebuildsOnlyTheIndexesAndKeepsTheOldIndexFile) {
    const auto before = Rows();
    Structure s = Current();
    std::vector<TFieldDefinition> fields = s.Fields;
    s.Indexes[2] = MakeIndex(fields, "Koodi", {3}, false);
    // Without this the new definition in slot 2 would lie beyond the count passed to AlterTable.
    s.IndexCount = 2;
    Alter(s);
    EXPECT_EQ(Rows(), before);  // every index checked against the records
    // Only tuote.ibk is new: the data and blob files were not replaced, so they have no backup.
    EXPECT_EQ(Files(),
              (std::vector<std::string>{"qdb.lck", "tuote.blb", "tuote.dat", "tuote.ibk", "tuote.idx"}));
    auto cursor = Open("tuote", true);
    EXPECT_EQ(cursor->GetIndexCount(), 2);
    cursor->SetIndexName("Koodi");
    EXPECT_EQ(cursor->GetRecordCount(), kRows);
    // Closed here because SetKoodi and Alter below open the table exclusively.
    cursor->CloseCursor();

    // A unique rebuild that the callback stops leaves the index file as it was.
    SetKoodi(9, "8");
    const auto withDuplicate = Rows();
    s = Current();
    s.Indexes[1].Unique = true;
    s.Indexes[1].KeySize = uint16_t(s.Indexes[1].KeySize - NonUniqueKeySuffixSize);
    s.Indexes[2] = MakeIndex(fields, "Koodi", {3}, true);
    LossLog log;
    gLossLog = &log;
    log.Continue = false;
    EXPECT_TRUE(Alter(s, qdb::kAcceptNoLoss, false, &RecordLoss).Stopped);
    EXPECT_EQ(Rows(), withDuplicate);
    // The index must still have its old definition, not just its old keys.
    EXPECT_FALSE(Open("tuote")->IsUniqueIndex(2));
    gLossLog = nullptr;
}

// Adding a field does rewrite the table, unlike a rename, so the missing backups here come from
// the noBackup argument.
TEST_F(AlterTable, NoBackupLeavesOnlyTheNewFiles) {
    Structure s = Current();
    s.Fields.push_back(Field(7, "UUSI", NativeType::Integer));
    Alter(s, qdb::kAcceptNoLoss, true);
    EXPECT_EQ(Files(), (std::vector<std::string>{"qdb.lck", "tuote.blb", "tuote.dat", "tuote.idx"}));
    EXPECT_EQ(Rows().size(), size_t(kRows));
}

// --- Optimize and copy -------------------------------------------------------------------------

class OptimizeCopy : public AlterTable {
  protected:
    // Deletes the 1000 records whose ID divides by 3 and leaves 2000, with the freed slots spread
    // through the data file. The scan is physical, so removing index keys on the way does not
    // disturb it.
    void DeleteEveryThird() {
        auto cursor = Open("tuote", true);
        cursor->InternalSetIndexPos(kPhysicalIndexPos);
        std::vector<uint8_t> row(cursor->GetRecordSize());
        cursor->SetToBegin();
        while (cursor->GetNextRecord(row.data()) == 0)
            if (GetInt(*cursor, row.data(), 1) % 3 == 0) cursor->DeleteRecord(row.data());
    }
};

TEST_F(OptimizeCopy, OptimizeWritesTheRecordsInIndexOrderWithoutDeletedSlots) {
    DeleteEveryThird();
    const auto before = Rows();
    TDataCursor cursor(directory_);
    cursor.SetTableName("tuote");
    cursor.Exclusive = true;
    // An unknown index name must be refused before any work is done; the same cursor is used for
    // the real run right after.
    EXPECT_EQ(ErrorOf([&] { TTableAlteration(cursor).OptimizeTable("Puuttuu", false); }),
              QDB_INVALIDINDEXNAME);
    EXPECT_EQ(TTableAlteration(cursor).OptimizeTable("Nimi", false), int32_t(before.size()));
    auto after = Rows();
    ASSERT_EQ(after.size(), before.size());
    // Rows reads in physical order, so rising names show that the records themselves were
    // rewritten in index order. The order is that of text: "nimi10" comes before "nimi2".
    for (size_t i = 1; i < after.size(); ++i) EXPECT_LE(after[i - 1].at("NIMI"), after[i].at("NIMI"));
    // The optimize moved the records, so both snapshots are sorted before comparing. The IDs sort
    // as text, which does no harm as both sides are sorted alike.
    std::sort(after.begin(), after.end());
    auto sorted = before;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(after, sorted);  // IDs, values and memos all kept
    auto opened = Open("tuote", true);
    // Equals the 2000 live records only if none of the 1000 deleted slots was carried over.
    EXPECT_EQ(opened->Header().GetPhysicalRecordsUsed(), int32_t(before.size()));
    opened->CloseCursor();
    EXPECT_EQ(Files(), (std::vector<std::string>{"qdb.lck", "tuote.bbk", "tuote.blb", "tuote.dat",
                                                 "tuote.dbk", "tuote.ibk", "tuote.idx"}));
}

TEST_F(OptimizeCopy, CopyReplacesAnExistingTableOnlyWhenAsked) {
    auto source = Open("tuote");
    source->SetIndexName("Nimi");
    EXPECT_EQ(ErrorOf([&] { TTableAlteration(*source).CopyTable("", "kopio", true); }), 0);
    EXPECT_EQ(ErrorOf([&] { TTableAlteration(*source).CopyTable("", "kopio", false); }), QDB_TABLEEXISTS);
    // Replaces the first copy, this time without indexes, so the checks below expect an index
    // count of 0 where the first copy had "Nimi". A leftover of the first copy would show there.
    EXPECT_EQ(ErrorOf([&] { TTableAlteration(*source).CopyTable("", "kopio", false, false, true); }), 0);
    source->CloseCursor();
    auto copy = Open("kopio");
    EXPECT_EQ(copy->GetRecordCount(), kRows);
    EXPECT_EQ(copy->GetIndexCount(), 0);
    EXPECT_TRUE(TIndexMaintenance(*copy).GetAutoPrimaryIndex());
    EXPECT_EQ(CheckTableConsistent(*copy), "");
}

TEST_F(OptimizeCopy, CopyIntoAnotherDirectoryKeepsEveryRecordAndIndex) {
    TempDir other{"quorv-copy"};
    auto source = Open("tuote");
    TTableAlteration(*source).CopyTable(other.Path(), "tuote", true);
    source->CloseCursor();
    // The copy has the same table name as the source, so it is opened through a directory object
    // of its own.
    TDataDirectory target(session, "Other", other.Path() + "/");
    TDataCursor copy(target);
    copy.SetTableName("tuote");
    copy.OpenCursor();
    EXPECT_EQ(copy.GetRecordCount(), kRows);
    EXPECT_EQ(copy.GetIndexCount(), 1);
    EXPECT_EQ(CheckTableConsistent(copy), "");
}

// Rebuilds an encrypted table under a new password and checks that the session ends with no more
// passwords than it had before.
TEST_F(OptimizeCopy, AnEncryptedTableIsRebuiltWithAPasswordTheSessionOnlyBorrows) {
    std::vector<TFieldDefinition> fields = {Field(1, "N", NativeType::Integer)};
    std::vector<TIndexDefinition> indexes(32);
    {
        TDataCursor create(directory_);
        create.SetTableName("salainen");
        create.Exclusive = true;
        TTableOperations(create).CreateTable(0, 1, 0, true, "sala", "", 4096, 512, -1, false, 1,
                                             fields.data(), 0, indexes.data(), false);
        session.DeletePassword("sala");
    }
    // Counted after the creating password was removed, so a password that AlterTable left in the
    // session would show as a higher count.
    const size_t passwords = session.PasswordCount();
    session.AddPassword("sala");
    {
        auto cursor = Open("salainen", true);
        std::vector<uint8_t> row(cursor->GetRecordSize());
        for (int32_t i = 1; i <= 5; ++i) {
            cursor->Rules().InitRecord(row.data());
            SetInt(*cursor, row.data(), 1, i);
            cursor->AppendRecord(row.data(), false);
        }
    }
    session.DeletePassword("sala");
    fields.push_back(Field(2, "M", NativeType::Integer));
    TDataCursor alter(directory_);
    alter.SetTableName("salainen");
    alter.Exclusive = true;
    // The old password must be in the session while the old table is read; the new one is given
    // only as an argument.
    session.AddPassword("sala");
    TTableAlteration(alter).AlterTable(0, 1, 0, true, "uusi", "", 4096, 512, -1, nullptr, {}, {}, true, false,
                                       false, 2, fields.data(), 0, indexes.data());
    session.DeletePassword("sala");
    EXPECT_EQ(session.PasswordCount(), passwords);
    // With neither password in the session the table must not open, which also shows that it is
    // still encrypted.
    EXPECT_NE(ErrorOf([&] { Open("salainen"); }), 0);
    session.AddPassword("uusi");
    auto cursor = Open("salainen");
    EXPECT_TRUE(cursor->Header().GetEncrypted());
    EXPECT_EQ(cursor->GetRecordCount(), 5);
}

TEST_F(OptimizeCopy, AProcessKilledInTheMiddleOfAnOptimizeLeavesTheTableWhole) {
    DeleteEveryThird();
    const auto before = Rows();
    const std::string path = dir_.Path();
    // The child opens a database of its own on the same path and shares no cursor with the parent.
    const pid_t child = tabletest::StartChild([&] {
        tabletest::Database db(path);
        TDataCursor cursor(*db.directory);
        cursor.SetTableName("tuote");
        cursor.Exclusive = true;
        cursor.Callbacks().SetProgressCallback(0, [](uint32_t, uint16_t percent) {
            // SIGKILL cannot be caught, so no destructor or cleanup runs and the files stay just
            // as they were at that moment.
            if (percent >= 50) kill(getpid(), SIGKILL);
            return true;
        });
        TTableAlteration(cursor).OptimizeTable("Nimi", false);
        return 3;  // never finished: the kill must come first
    });
    // A killed child is reported as 128 plus the signal number, 128 + 9 = 137. One that finished
    // the optimize would give 3, so the test cannot pass without the kill.
    EXPECT_EQ(tabletest::WaitChild(child), 128 + SIGKILL);
    // Compared without sorting: the records must also still be in their old physical order, not
    // partly in index order.
    EXPECT_EQ(Rows(), before);
}

}  // namespace
