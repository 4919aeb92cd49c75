#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FilterTestSupport.h"
#include "IndexTestSupport.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/cursor/TWordIndex.h"
#include "dbengine/error/EngineErrorCodes.h"

using namespace qdb;
using namespace qdb::filtertest;

namespace {

// N integer, NIMI text of 40, MUISTIO memo. "sanat" keeps a word index over
// NIMI and MUISTIO, "vertailu" none: its word conditions are decided record
// by record.
class TextIndex : public ::testing::Test, protected FilterFixture {
  protected:
    void SetUp() override {
        MakeWordTable("sanat", true);
        MakeWordTable("vertailu", false);
        indexed = Open("sanat");
        plain = Open("vertailu");
    }
    static void PutMemo(TDataCursor& cursor, uint8_t* record, const std::string& text) {
        cursor.Blobs().OpenBlob(3, record, true, true, false, kBlobOpenReadWrite);
        cursor.Blobs().TruncateBlob(3, record, 0, false);
        cursor.Blobs().PutBlob(3, record, 0, text.data(), int32_t(text.size()), false);
    }
    static void Append(TDataCursor& cursor, int32_t n, const std::string& name, const std::string& memo) {
        std::vector<uint8_t> record(cursor.GetRecordSize());
        cursor.Rules().InitRecord(record.data());
        cursor.PutField(1, record.data(), &n);
        cursor.PutField(2, record.data(), name.c_str());
        PutMemo(cursor, record.data(), memo);
        cursor.AppendRecord(record.data());
    }
    // Stands on record n of the cursor's view and hands it to the change.
    template <typename Change>
    static void OnRecord(TDataCursor& cursor, int32_t n, bool lock, Change change) {
        std::vector<uint8_t> record(cursor.GetRecordSize());
        cursor.SetToBegin();
        while (cursor.GetNextRecord(record.data()) == 0) {
            int32_t value = 0;
            bool isNull = false;
            cursor.GetField(1, record.data(), &value, isNull);
            if (value != n) continue;
            ASSERT_EQ(cursor.GetCurrentRecord(record.data(), lock), 0);
            change(record.data());
            return;
        }
        FAIL() << "no record " << n;
    }
    static void ChangeMemo(TDataCursor& cursor, int32_t n, const std::string& memo) {
        OnRecord(cursor, n, true, [&](uint8_t* record) {
            PutMemo(cursor, record, memo);
            cursor.ModifyRecord(record);
        });
    }
    static void ChangeName(TDataCursor& cursor, int32_t n, const std::string& name) {
        OnRecord(cursor, n, true, [&](uint8_t* record) {
            cursor.PutField(2, record, name.c_str());
            cursor.ModifyRecord(record);
        });
    }
    static void Delete(TDataCursor& cursor, int32_t n) {
        OnRecord(cursor, n, false, [&](uint8_t* record) { cursor.DeleteRecord(record); });
    }
    // Both tables get the same writes.
    template <typename Write>
    void Both(Write write) {
        write(*indexed);
        write(*plain);
    }
    std::vector<int32_t> Matching(TDataCursor& cursor, const std::string& filter, TOptimizeLevel& level) {
        TFilter* handle =
            cursor.Filters().AddFilter(0, filter.c_str(), nullptr, true, nullptr, false, true, false, false);
        cursor.Filters().ActivateFilter(handle);
        level = cursor.Filters().GetFilterOptimizeLevel();
        std::vector<int32_t> values = Values(cursor, true);
        cursor.Filters().DropFilter(handle);
        return values;
    }
    int32_t WordKeys() {
        ReadLockRelease release(*indexed);
        const uint8_t saved = indexed->GetIndexPos();
        indexed->InternalSetIndexPos(31);
        const TreeReport report = TreeVerifier(*indexed).Verify();
        indexed->InternalSetIndexPos(saved);
        EXPECT_EQ(report.Error, "");
        return report.Keys;
    }
    std::unique_ptr<TDataCursor> indexed;
    std::unique_ptr<TDataCursor> plain;
};

TEST_F(TextIndex, WordConditionsFromTheIndexAgreeWithAScan) {
    const char* memos[] = {
        "The cat sat on the mat",
        "CATERPILLAR and dog",
        "Kiss\xE4 ja koira, koira ja kiss\xE4",
        "caterpillars eat leaves; the dog barks",
        "",
        "Tilaus 2024: laskut ja tilaukset",
        "cat CAT Cat",
        "hotdog stand",
    };
    int32_t n = 0;
    for (const char* memo : memos) {
        ++n;
        Both([&](TDataCursor& c) { Append(c, n, "Rivi " + std::to_string(n), memo); });
    }
    // The index follows every kind of write.
    Both([](TDataCursor& c) { ChangeMemo(c, 5, "dog and cat together"); });
    Both([](TDataCursor& c) { ChangeMemo(c, 2, "butterfly and DOG"); });
    Both([](TDataCursor& c) { Delete(c, 8); });
    Both([](TDataCursor& c) { ChangeName(c, 3, "Rivi kolme"); });
    Both([](TDataCursor& c) { Append(c, 9, "Viimeinen", "KISS\xC4 catalog"); });

    const char* searches[] = {
        "cat",    "CAT",       "Cat dog", "cat*",    "caterpillar*", "dog",     "kiss\xE4", "KISS\xC4 koira",
        "tilau*", "butterfly", "hotdog",  "missing", "cat missing",  "the cat", "*",        "dog cat*"};
    for (const char* search : searches) {
        for (const char* function : {"TEXTSEARCH", "TEXTOCCURS"}) {
            const std::string condition = std::string(function) + "('" + search + "' IN MUISTIO)";
            const std::string filter = std::string(function) == "TEXTSEARCH" ? condition : condition + " > 1";
            TOptimizeLevel indexedLevel = olNone, plainLevel = olNone;
            const std::vector<int32_t> fromIndex = Matching(*indexed, filter, indexedLevel);
            const std::vector<int32_t> fromScan = Matching(*plain, filter, plainLevel);
            EXPECT_EQ(fromIndex, fromScan) << filter;
            EXPECT_EQ(plainLevel, olNone) << filter;
            if (std::string(function) == "TEXTSEARCH") {
                EXPECT_EQ(indexedLevel, olFull) << filter;
            }
        }
    }
    // The string field has its own words.
    TOptimizeLevel level = olNone;
    EXPECT_EQ(Matching(*indexed, "TEXTSEARCH('kolme' IN NIMI)", level), (std::vector<int32_t>{3}));
    EXPECT_EQ(level, olFull);
    EXPECT_EQ(Matching(*indexed, "TEXTSEARCH('rivi' IN NIMI)", level),
              (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    // Only the search itself is answered from the index.
    EXPECT_EQ(Matching(*indexed, "TEXTSEARCH('dog' IN MUISTIO) = FALSE", level),
              Matching(*plain, "TEXTSEARCH('dog' IN MUISTIO) = FALSE", level));
    EXPECT_EQ(level, olNone);
}

TEST_F(TextIndex, KeysFollowTheWordsOfTheRecords) {
    Append(*indexed, 1, "", "THE CAT, THE HAT");
    EXPECT_EQ(WordKeys(), 2) << "THE is a stop word; each word once";
    ChangeMemo(*indexed, 1, "RED BLUE");
    EXPECT_EQ(WordKeys(), 2);
    ChangeMemo(*indexed, 1, "BLUE GREEN");
    EXPECT_EQ(WordKeys(), 2);
    TOptimizeLevel level = olNone;
    EXPECT_TRUE(Matching(*indexed, "TEXTSEARCH('red' IN MUISTIO)", level).empty());
    EXPECT_EQ(Matching(*indexed, "TEXTSEARCH('green blue' IN MUISTIO)", level), (std::vector<int32_t>{1}));
    ChangeName(*indexed, 1, "Uusi nimi");
    EXPECT_EQ(WordKeys(), 4);
    Append(*indexed, 2, "nimi", std::string(70, 'Q'));
    EXPECT_EQ(WordKeys(), 6);
    Delete(*indexed, 1);
    EXPECT_EQ(WordKeys(), 2);
    Delete(*indexed, 2);
    EXPECT_EQ(WordKeys(), 0);
    // A search of stop words only finds nothing through the index.
    Append(*indexed, 3, "", "the");
    EXPECT_TRUE(Matching(*indexed, "TEXTSEARCH('the' IN MUISTIO)", level).empty());
}

TEST_F(TextIndex, OwnWordRulesAreStoredAcrossPagesAndOutliveEmptying) {
    TLocaleStringList stop;
    for (int i = 0; i < 600; ++i) stop.Add("SANA" + std::to_string(1000 + i));
    stop.Add("KISSA");
    TCharSet space, include;
    space[' '] = space[','] = true;
    for (int c = 'A'; c <= 'Z'; ++c) include[size_t(c)] = include[size_t(c + 32)] = true;
    indexed->Words().SetParams(&stop, space, include);
    indexed.reset();  // closing writes them: more than one data page of 4,083 bytes

    auto reopened = [&](bool exclusive) {
        auto cursor = std::make_unique<TDataCursor>(directory_);
        cursor->SetTableName("sanat");
        cursor->Exclusive = exclusive;
        cursor->OpenCursor();
        return cursor;
    };
    indexed = reopened(true);
    EXPECT_EQ(indexed->Words().StopWords().Count(), 601);
    EXPECT_EQ(indexed->Words().SpaceChars(), space);
    EXPECT_EQ(indexed->Words().IncludeChars(), include);
    TTableOperations(*indexed).EmptyTable();
    indexed.reset();

    indexed = reopened(false);
    int at = 0;
    EXPECT_TRUE(indexed->Words().StopWords().Find("KISSA", at)) << "emptying keeps the stop words";
    EXPECT_EQ(indexed->Words().StopWords().Count(), 601);
    Append(*indexed, 1, "", "kissa ja koira");
    EXPECT_EQ(WordKeys(), 2) << "KISSA is a stop word now; JA is not";

    // A shorter list reuses the chain.
    TLocaleStringList one;
    one.Add("JA");
    indexed->Words().SetParams(&one, space, include);
    indexed.reset();
    indexed = reopened(false);
    EXPECT_EQ(indexed->Words().StopWords().Count(), 1);
}

TEST_F(TextIndex, AParameterChainThatIsNoDataPageIsCorrupt) {
    Append(*indexed, 1, "a", "b");
    indexed.reset();
    {
        auto cursor = std::make_unique<TDataCursor>(directory_);
        cursor->SetTableName("sanat");
        cursor->Exclusive = true;
        cursor->OpenCursor();
        cursor->InternalSetIndexPos(0);
        // The primary index's root stands where the parameters should start.
        cursor->Header().SetDataRootPageNumber(cursor->Header().GetRootPageNumber());
        cursor->FlushBuffers(true, false, false, true, false);
    }
    auto cursor = std::make_unique<TDataCursor>(directory_);
    cursor->SetTableName("sanat");
    cursor->OpenCursor();
    uint16_t code = 0;
    try {
        cursor->Words().ReadParams();
    } catch (const EQDBEngineError& e) {
        code = e.ErrorCode();
    }
    EXPECT_EQ(code, QDB_INDEXCORRUPT);
}

}  // namespace
