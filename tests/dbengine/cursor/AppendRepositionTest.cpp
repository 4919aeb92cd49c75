// An append with reposition leaves the cursor on its new record. Where the
// key went to the end of the whole active index the cursor takes its place
// from the leaf the append wrote; anywhere else it searches as usual. Either
// way it must stand where a search for its bookmark stands: the same record,
// record number, neighbours and end of the set, also when another cursor
// wrote in between, inside a transaction and with a range.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "IndexTestSupport.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace appendreposition {

struct Case {
    const char* name;
    uint8_t index;  // 0 KOODI (primary, rising), 1 NRO (rising), 2 SEKA (scattered)
    bool transaction;
    bool otherWrites;  // another cursor appends into the last leaf and deletes
    bool range;
};

class AppendReposition : public ::testing::Test, protected IndexFixture {
  protected:
    void Make(const std::string& name) { CreateCodeNumberScatterTable(directory_, name); }
    static void Prepare(TDataCursor& cursor, const Case& c) {
        cursor.SetIndexPos(c.index);
        if (!c.range) return;
        std::vector<uint8_t> low(cursor.GetRecordSize()), high(cursor.GetRecordSize());
        SetInt(cursor, low.data(), 2, 0);
        SetInt(cursor, high.data(), 2, 1 << 30);
        cursor.SetRange(false, low.data(), 1, high.data(), 1);
    }
};

// What a read through the cursor shows: the code and the record.
std::string Read(TDataCursor& cursor, uint16_t (TDataCursor::*read)(uint8_t*)) {
    std::vector<uint8_t> row(cursor.GetRecordSize());
    const uint16_t code = (cursor.*read)(row.data());
    return std::to_string(code) + ":" + std::string(row.begin(), row.end());
}

std::string Current(TDataCursor& cursor) {
    std::vector<uint8_t> row(cursor.GetRecordSize());
    const uint16_t code = cursor.GetCurrentRecord(row.data(), false);
    return std::to_string(code) + ":" + std::string(row.begin(), row.end()) + " #" +
           std::to_string(cursor.GetRecordNumber()) + "/" + std::to_string(cursor.GetRecordCount());
}

TEST_F(AppendReposition, TheAppendedRecordStandsWhereASearchForItsBookmarkStands) {
    const Case cases[] = {
        {"primary", 0, false, false, false},
        {"primary in a transaction", 0, true, false, false},
        {"primary with another cursor's writes", 0, false, true, false},
        {"rising secondary with another cursor's writes in a transaction", 1, true, true, false},
        {"rising secondary in a range", 1, false, true, true},
        {"scattered secondary", 2, false, true, false},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string table = "paikat" + std::to_string(made++);
        Make(table);
        auto writer = Open(table);
        auto other = Open(table);
        auto probe = Open(table);
        Prepare(*writer, c);
        Prepare(*probe, c);
        other->SetIndexPos(0);
        if (c.transaction) directory_.StartTransaction(false, nullptr);
        std::vector<uint8_t> bookmark(writer->GetBookmarkSize());
        for (int32_t i = 1; i <= 400; ++i) {
            SCOPED_TRACE(i);
            // As a table component appends: to the end of the set, then the row.
            writer->SetToEnd();
            std::vector<uint8_t> row = CodeNumberScatterRow(*writer, i * 10);
            writer->AppendRecord(row.data(), true);
            writer->GetBookmark(bookmark.data());
            ASSERT_TRUE(probe->SetToBookmark(bookmark.data(), false));
            ASSERT_EQ(Current(*writer), Current(*probe));
            if (i % 3 == 0) {
                // The neighbours on both sides, and back onto the record.
                ASSERT_EQ(Read(*writer, &TDataCursor::GetPriorRecord),
                          Read(*probe, &TDataCursor::GetPriorRecord));
                ASSERT_EQ(Read(*writer, &TDataCursor::GetNextRecord),
                          Read(*probe, &TDataCursor::GetNextRecord));
                ASSERT_EQ(Read(*writer, &TDataCursor::GetNextRecord),
                          Read(*probe, &TDataCursor::GetNextRecord));
                ASSERT_EQ(Current(*writer), Current(*probe));
            }
            if (c.otherWrites && i % 5 == 0) {
                std::vector<uint8_t> between = CodeNumberScatterRow(*other, i * 10 - 3);
                other->AppendRecord(between.data(), false);
            }
            if (c.otherWrites && i % 11 == 0) {
                std::vector<uint8_t> gone(other->GetRecordSize());
                other->SetToEnd();
                if (other->GetPriorRecord(gone.data()) == 0 && other->GetPriorRecord(gone.data()) == 0)
                    other->DeleteRecord(gone.data(), false);
            }
            if (i % 7 == 0) {
                // The end of the set as the next append finds it, against a
                // cursor that has to search for it.
                auto fresh = Open(table);
                Prepare(*fresh, c);
                writer->SetToEnd();
                fresh->SetToEnd();
                ASSERT_EQ(Current(*writer), Current(*fresh));
                ASSERT_EQ(Read(*writer, &TDataCursor::GetPriorRecord),
                          Read(*fresh, &TDataCursor::GetPriorRecord));
                ASSERT_EQ(Current(*writer), Current(*fresh));
            }
        }
        if (c.transaction) directory_.CommitTransaction(false, true, false);
        EXPECT_EQ(CheckTableConsistent(*writer), "");
        writer.reset();
        other.reset();
        probe.reset();
    }
}

}  // namespace appendreposition
