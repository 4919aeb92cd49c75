/*
 * Fills a table with five records, opens the cache cursor of its base cursor, edits through the
 * cache and applies the edits back with ApplyTo. The helpers take any cursor, so the same Append,
 * Rename, Delete and Rows serve both base and cache. Conflicts are made by changing a record in
 * the base table after the cache was filled and before Apply. A callback then records each refused
 * update in gCalls and answers from gAnswers; both are globals, so a test clears and sets them
 * before it applies.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "IndexTestSupport.h"
#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/cursor/TCachedUpdates.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/error/EngineErrorCodes.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// N integer (the primary key), NIMI text of 30, MUISTIO memo.
class CachedUpdates : public ::testing::Test, protected IndexFixture {
  protected:
    void SetUp() override {
        std::vector<TFieldDefinition> fields{Field(1, "N", NativeType::Integer),
                                             Field(2, "NIMI", NativeType::String, 30),
                                             Field(3, "MUISTIO", NativeType::Blob, 0, NativeSubType::Memo)};
        AssignFieldOffsets(fields);
        CreateIndexedTable(directory_, "tuote", fields, {MakeIndex(fields, "", {1}, true)});
        base = Open("tuote");
        // The records go into a new table in order, so record n lies in slot n. The conflict test
        // relies on this when it expects base slot 2 for record 2.
        for (int32_t n = 1; n <= 5; ++n)
            Append(*base, n, "nimi" + std::to_string(n), "muistio " + std::to_string(n));
    }
    static void Append(TDataCursor& cursor, int32_t n, const std::string& name, const std::string& memo) {
        std::vector<uint8_t> record(cursor.GetRecordSize());
        cursor.Rules().InitRecord(record.data());
        SetInt(cursor, record.data(), 1, n);
        SetText(cursor, record.data(), 2, name);
        // The memo is written while the image is still the caller's own. AppendRecord comes last
        // because it stores the finished image, including what the BLOB calls left in it.
        cursor.Blobs().OpenBlob(3, record.data(), true, true, false, kBlobOpenReadWrite);
        cursor.Blobs().PutBlob(3, record.data(), 0, memo.data(), int32_t(memo.size()), false);
        cursor.AppendRecord(record.data());
    }
    // Stands on record n and hands its image, read for an edit, to the change.
    template <typename Change>
    static void OnRecord(TDataCursor& cursor, int32_t n, bool lock, Change change) {
        std::vector<uint8_t> record(cursor.GetRecordSize());
        cursor.SetToBegin();
        while (cursor.GetNextRecord(record.data()) == 0) {
            if (GetInt(cursor, record.data(), 1) != n) continue;
            // The image from the scan served to find N. It is read again here, with the lock if
            // asked for, so that the change starts from the record as it stands under that lock.
            ASSERT_EQ(cursor.GetCurrentRecord(record.data(), lock), 0);
            change(record.data());
            return;
        }
        // FAIL and the ASSERT above return from this helper alone. The calling test runs on and
        // shows the failure with whatever it checks next.
        FAIL() << "no record " << n;
    }
    static void Rename(TDataCursor& cursor, int32_t n, const std::string& name) {
        // The record is read with the lock, since ModifyRecord follows on the same image. Delete
        // below reads without it.
        OnRecord(cursor, n, true, [&](uint8_t* record) {
            SetText(cursor, record, 2, name);
            cursor.ModifyRecord(record);
        });
    }
    static void Delete(TDataCursor& cursor, int32_t n) {
        OnRecord(cursor, n, false, [&](uint8_t* record) { cursor.DeleteRecord(record); });
    }
    // N -> NIMI / MUISTIO of every record the cursor shows.
    static std::map<int32_t, std::string> Rows(TDataCursor& cursor) {
        // The map is keyed by N, so the result does not depend on reading order, and two cursors
        // compare equal when they show the same records. Record 2 of the fresh table gives 2 ->
        // "nimi2/muistio 2".
        std::map<int32_t, std::string> rows;
        std::vector<uint8_t> record(cursor.GetRecordSize());
        cursor.SetToBegin();
        while (cursor.GetNextRecord(record.data()) == 0) {
            // OpenBlob returns the memo's length, which sizes the string. An empty memo skips
            // GetBlob, but the BLOB is still freed before the next record is read into the same
            // buffer.
            const int32_t size = cursor.Blobs().OpenBlob(3, record.data(), true, false, false, kBlobOpenRead);
            std::string memo(size_t(size), '\0');
            if (size > 0) cursor.Blobs().GetBlob(3, record.data(), 0, memo.data(), size, false);
            cursor.Blobs().FreeBlob(3, record.data(), false);
            rows[GetInt(cursor, record.data(), 1)] = GetText(cursor, record.data(), 2) + "/" + memo;
        }
        return rows;
    }
    // Another session on the same files changes a record while the cache is out.
    void OtherSessionRenames(int32_t n, const std::string& name) {
        // A second session on the same engine, with its own directory object over the same path,
        // so its write reaches the base cursor as a foreign change.
        TDataSession otherSession(engine);
        TDataDirectory other(otherSession, "Muut", dir_.Path() + "/");
        auto cursor = std::make_unique<TDataCursor>(other);
        cursor->SetTableName("tuote");
        cursor->OpenCursor();
        Rename(*cursor, n, name);
        cursor.reset();
    }
    uint16_t Apply(TDataCursor& cache) {
        // Turns a refused apply into its engine error code, with 0 for success. Other exception
        // types pass through and fail the test.
        try {
            cache.CachedUpdates().ApplyTo(*base);
        } catch (const EQDBEngineError& e) {
            return e.ErrorCode();
        }
        return 0;
    }
    // As a member of the derived class it is destroyed before the base fixture, whose directory it
    // was opened in.
    std::unique_ptr<TDataCursor> base;
};

struct CacheCall {
    int32_t original;
    uint8_t kind;
    bool retrying;
};
std::vector<CacheCall> gCalls;
// Must hold at least one answer whenever the callback is set, because the last one is repeated
// when the calls outnumber the answers.
std::vector<uint8_t> gAnswers;

void RecordCacheError(uint32_t, int32_t original, uint16_t, const uint8_t*, const uint8_t*,
                      const std::exception&, uint8_t kind, bool retrying, uint8_t& action) {
    // The call is stored first, so gCalls.size() is its one-based number. With answers {2, 3},
    // call 1 gets 2, call 2 gets 3, and so would a third.
    gCalls.push_back({original, kind, retrying});
    action = gCalls.size() <= gAnswers.size() ? gAnswers[gCalls.size() - 1] : gAnswers.back();
}

TEST_F(CachedUpdates, EditsInTheCacheReachTheBaseOnlyWhenApplied) {
    TDataCursor* cache = base->CachedUpdates().OpenCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(base->CachedUpdates().OpenCache(), cache) << "asked again: the same cursor, filled again";
    EXPECT_EQ(Rows(*cache), Rows(*base));

    Rename(*cache, 2, "uusi");
    OnRecord(*cache, 4, true, [&](uint8_t* record) {
        const std::string memo = "muutettu";
        cache->Blobs().OpenBlob(3, record, true, true, false, kBlobOpenReadWrite);
        // The new memo has 8 bytes and "muistio 4" has 9. Cutting the BLOB to nothing first makes
        // sure that no byte of the old text stays behind the new one.
        cache->Blobs().TruncateBlob(3, record, 0, false);
        cache->Blobs().PutBlob(3, record, 0, memo.data(), int32_t(memo.size()), false);
        cache->ModifyRecord(record);
    });
    Delete(*cache, 3);
    Append(*cache, 10, "lis\xE4tty", "uusi muistio");
    // Added and deleted within the cache, so record 11 must leave no trace in the base after the
    // apply.
    Append(*cache, 11, "poistuu", "");
    Delete(*cache, 11);
    const auto before = Rows(*base);
    EXPECT_EQ(before.size(), 5u) << "the base sees nothing of the cache";

    EXPECT_EQ(Apply(*cache), 0);
    const std::map<int32_t, std::string> expected{{1, "nimi1/muistio 1"},
                                                  {2, "uusi/muistio 2"},
                                                  {4, "nimi4/muutettu"},
                                                  {5, "nimi5/muistio 5"},
                                                  {10, "lis\xE4tty/uusi muistio"}};
    EXPECT_EQ(Rows(*base), expected);
    EXPECT_EQ(CheckTableConsistent(*base), "");

    // Asking again fills the cache from the base as it now is.
    cache = base->CachedUpdates().OpenCache();
    EXPECT_EQ(Rows(*cache), expected);
    // Closing the base gives up its cache cursor and session as well, so the cache pointer is not
    // used after this.
    base->CloseCursor();
    EXPECT_EQ(base->CachedUpdates().CacheCursor(), nullptr);
    EXPECT_EQ(base->CachedUpdates().CacheSession(), nullptr);
}

TEST_F(CachedUpdates, AChangeByAnotherSessionMeanwhileIsRefusedAndSurvives) {
    struct Case {
        const char* name;
        std::vector<uint8_t> answers;  // empty: no callback
        uint16_t error;
        const char* four;  // record 4 after the apply
        size_t calls;
    } cases[] = {
        {"no callback", {}, QDB_KEYORRECDELETED, "nimi4", 0},
        {"fail", {0}, QDB_KEYORRECDELETED, "nimi4", 1},
        {"skip", {3}, 0, "oma4", 1},
        {"retry then skip", {2, 3}, 0, "oma4", 2},
        {"unknown answer", {9}, QDB_KEYORRECDELETED, "nimi4", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a newly opened base with records 2 and 4 put back to their first
        // names, since the case before may have changed both.
        base.reset();
        base = Open("tuote");
        Rename(*base, 2, "nimi2");
        Rename(*base, 4, "nimi4");
        TDataCursor* cache = base->CachedUpdates().OpenCache();
        Rename(*cache, 2, "oma2");
        Rename(*cache, 4, "oma4");
        // Must come after the cache was filled and edited. Record 2 in the base then no longer
        // matches what the cache started from, which is the conflict.
        OtherSessionRenames(2, "toisen");

        gCalls.clear();
        gAnswers = c.answers;
        if (!c.answers.empty()) base->CachedUpdates().SetCacheErrorCallback(7, &RecordCacheError);
        EXPECT_EQ(Apply(*cache), c.error);
        base->CachedUpdates().SetCacheErrorCallback(0, nullptr);

        const auto rows = Rows(*base);
        EXPECT_EQ(rows.at(2), "toisen/muistio 2") << "the other session's change stays";
        EXPECT_EQ(rows.at(4), std::string(c.four) + "/muistio 4");
        ASSERT_EQ(gCalls.size(), c.calls);
        for (size_t i = 0; i < gCalls.size(); ++i) {
            EXPECT_EQ(gCalls[i].kind, 1);
            EXPECT_EQ(gCalls[i].original, 2) << "the base slot of record 2";
            // The first call reports a fresh attempt; a further call for the same record, after
            // answer 2, is marked as a retry.
            EXPECT_EQ(gCalls[i].retrying, i > 0);
        }
        EXPECT_EQ(CheckTableConsistent(*base), "");
    }
}

TEST_F(CachedUpdates, ADeletionOfARecordDeletedMeanwhileReachesTheCallback) {
    TDataCursor* cache = base->CachedUpdates().OpenCache();
    Delete(*cache, 1);
    Rename(*cache, 5, "viides");
    // The base loses record 1 after the cache was filled, so the cached deletion finds nothing to
    // delete. Skipping it must still let the rename of record 5 through, leaving four records.
    Delete(*base, 1);
    gCalls.clear();
    gAnswers = {3};
    base->CachedUpdates().SetCacheErrorCallback(1, &RecordCacheError);
    EXPECT_EQ(Apply(*cache), 0);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].kind, 2);
    EXPECT_EQ(Rows(*base).at(5), "viides/muistio 5");
    EXPECT_EQ(Rows(*base).size(), 4u);
}

}  // namespace
