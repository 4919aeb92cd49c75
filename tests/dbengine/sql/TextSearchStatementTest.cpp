// TEXTSEARCH and TEXTOCCURS in statements answer as the same conditions do as
// cursor filters, in WHERE and in the select list, with a word index over the
// columns and without one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../cursor/FilterTestSupport.h"
#include "SqlTestSupport.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TRecordRules.h"

using namespace qdb;
using namespace qdb::filtertest;

namespace {

// N integer, NIMI text of 40, MUISTIO memo; "sanat" keeps a word index over
// NIMI and MUISTIO, "vertailu" none.
class TextSearchStatements : public ::testing::Test, protected FilterFixture {
  protected:
    // Fills both tables with the same seven rows, so that the word index is the difference between
    // them and both must give the same answers.
    void SetUp() override {
        engine.PopulateLocales();
        session.SetPrivateDirectory(dir_.Path() + "/");
        // N is the position in this list, counted from 1. Row 6 alone holds the word cat more than
        // once, and only if case is ignored; rows 2, 4 and 7 hold cat or dog inside longer words.
        // \xE4 is a single Windows-1252 byte, and a hex escape swallows any hex digits after it,
        // so the blank or closing quote behind it matters.
        const char* memos[] = {
            "The cat sat on the mat",
            "CATERPILLAR and dog",
            "Kiss\xE4 ja koira, koira ja kiss\xE4",
            "caterpillars eat leaves; the dog barks",
            "",
            "cat CAT Cat",
            "hotdog stand",
        };
        for (const char* table : {"sanat", "vertailu"}) {
            // The std::string makes this a comparison of text; == on two const char pointers would
            // compare addresses.
            MakeWordTable(table, std::string(table) == "sanat");
            auto cursor = Open(table);
            int32_t n = 0;
            for (const char* memo : memos) {
                ++n;
                // Odd rows are named Rivi and even ones Kissa, so a search in NIMI can match 1, 3,
                // 5, 7 or 2, 4, 6 but not the whole table.
                Append(*cursor, n, n % 2 ? "Rivi " + std::to_string(n) : "Kissa " + std::to_string(n), memo);
            }
        }
    }
    static void Append(TDataCursor& cursor, int32_t n, const std::string& name, const std::string& memo) {
        std::vector<uint8_t> record(cursor.GetRecordSize());
        cursor.Rules().InitRecord(record.data());
        cursor.PutField(1, record.data(), &n);
        cursor.PutField(2, record.data(), name.c_str());
        // The memo is written through the record buffer, so the blob is opened and filled before
        // AppendRecord stores the record. For the empty memo of row 5 the length passed is 0.
        cursor.Blobs().OpenBlob(3, record.data(), true, true, false, kBlobOpenReadWrite);
        cursor.Blobs().TruncateBlob(3, record.data(), 0, false);
        cursor.Blobs().PutBlob(3, record.data(), 0, memo.data(), int32_t(memo.size()), false);
        cursor.AppendRecord(record.data());
    }
    // Gives the reference answer that the statements are measured against. The values are
    // collected into a vector before the filter is dropped.
    std::vector<int32_t> FilterAnswer(const std::string& table, const std::string& condition) {
        auto cursor = Open(table);
        TFilter* handle = cursor->Filters().AddFilter(0, condition.c_str(), nullptr, true, nullptr, false,
                                                      true, false, false);
        cursor->Filters().ActivateFilter(handle);
        std::vector<int32_t> values = Values(*cursor, true);
        cursor->Filters().DropFilter(handle);
        return values;
    }
    // The first column of every row, and the second where there is one.
    std::vector<std::pair<int32_t, int32_t>> Rows(const std::string& sql) {
        // The cursor arrives as a raw pointer that is not freed here; the statement stays in scope
        // until the last row is read.
        TQueryStatement statement(directory_);
        statement.PrepareStatement(sql, 1, 1);
        TDataCursor* cursor = statement.ExecuteStatement(0, nullptr, {});
        std::vector<std::pair<int32_t, int32_t>> rows;
        if (cursor == nullptr) return rows;
        std::vector<uint8_t> record(cursor->GetRecordSize());
        cursor->SetToBegin();
        while (cursor->GetNextRecord(record.data()) == 0) {
            int32_t values[2] = {0, 0};
            // Positions count from 1. With a single column the loop stops early and the second
            // value stays 0.
            for (uint16_t pos = 1; pos <= 2 && pos <= cursor->GetFieldCount(); ++pos) {
                const TFieldDefinition* field = cursor->Fields().GetFieldDefinitionByPos(pos);
                uint8_t bytes[8] = {};
                bool isNull = false;
                cursor->GetField(field->FieldNo, record.data(), bytes, isNull);
                // An Integer column is read as four bytes and any other type as an unsigned
                // two-byte value, so the queries here must select nothing wider. The copy avoids
                // reading the byte buffer through a pointer of another type.
                if (field->DataType == NativeType::Integer) {
                    std::memcpy(&values[pos - 1], bytes, 4);
                } else {
                    uint16_t small = 0;
                    std::memcpy(&small, bytes, 2);
                    values[pos - 1] = small;
                }
            }
            rows.emplace_back(values[0], values[1]);
        }
        return rows;
    }
};

TEST_F(TextSearchStatements, WhereAndSelectAnswerAsTheCursorFilterDoes) {
    // A row passes when the call's value is at least the minimum.
    struct Case {
        const char* call;
        int32_t minimum;
    };
    const Case cases[] = {
        {"TEXTSEARCH('cat' IN MUISTIO)", 1},      {"TEXTSEARCH('dog' IN MUISTIO)", 1},
        {"TEXTSEARCH('cat*' IN MUISTIO)", 1},     {"TEXTSEARCH('kissa' IN NIMI)", 1},
        {"TEXTSEARCH('koira ja' IN MUISTIO)", 1}, {"TEXTOCCURS('cat' IN MUISTIO)", 2},
        {"TEXTOCCURS('koira' IN MUISTIO)", 2},    {"TEXTOCCURS('rivi' IN NIMI)", 1},
    };
    for (const char* table : {"sanat", "vertailu"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(table) + ": " + c.call);
            // Ten is the length of the name compared. TEXTSEARCH is a condition by itself, while
            // TEXTOCCURS yields a count and needs a comparison, as in TEXTOCCURS('cat' IN MUISTIO)
            // >= 2.
            const bool occurs = std::strncmp(c.call, "TEXTOCCURS", 10) == 0;
            const std::string condition =
                occurs ? std::string(c.call) + " >= " + std::to_string(c.minimum) : std::string(c.call);
            const std::vector<int32_t> expected = FilterAnswer(table, condition);
            // Each table has seven rows, so the answer must hold some but not all of them;
            // otherwise a condition that matches nothing or everything could pass unnoticed.
            ASSERT_FALSE(expected.empty());
            ASSERT_LT(expected.size(), 7u);

            std::vector<int32_t> where;
            for (const auto& row :
                 Rows("SELECT N FROM " + std::string(table) + " WHERE " + condition + " ORDER BY N"))
                where.push_back(row.first);
            EXPECT_EQ(where, expected) << "WHERE";

            // Here the call is evaluated for all rows without a WHERE, and the minimum is applied
            // in the test. ORDER BY N makes the order comparable with the filter's, whose rows
            // were appended by ascending N.
            std::vector<int32_t> selected;
            for (const auto& row :
                 Rows("SELECT N, " + std::string(c.call) + " FROM " + table + " ORDER BY N"))
                if (row.second >= c.minimum) selected.push_back(row.first);
            EXPECT_EQ(selected, expected) << "SELECT";
        }
    }
}

}  // namespace
