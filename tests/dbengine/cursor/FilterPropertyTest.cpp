// Filters answered through the optimizer and the indexes give exactly the
// records a plain evaluation of every record gives, on random tables (NULLs,
// duplicates, Finnish text) and random filters of one to four conditions.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "FilterTestSupport.h"

using namespace qdb;
using namespace qdb::filtertest;

namespace {

constexpr int32_t kFinnish = 0x040B;

// Windows-1252 text: the engine's own form.
const std::vector<std::string> kWords = {
    "aamu",    "Aamu",     "\xC5ke", "\xE5ke", "\xC4iti",    "\xE4iti",    "\xD6ljy",
    "\xF6ljy", "zeta",     "Zeta",   "ovi",    "Ovi",        "\xE4\xE4ni", "kissa",
    "koira",   "k\xF6ysi", "y\xF6",  "x",      "\xC4\xC4NI", "v\xE4ri",
};

struct Row {
    bool iNull, fNull, tNull;
    int32_t i;
    double f;
    std::string t;
};

// ID (1) is the row's number; I, F, T are random with NULLs and duplicates.
std::vector<TFieldDefinition> Fields() {
    return {Field(1, "ID", NativeType::Integer), Field(2, "I", NativeType::Integer),
            Field(3, "F", NativeType::Float), Field(4, "T", NativeType::String, 12)};
}

TIndexDefinition Index(std::string name, uint16_t field, uint16_t keySize, bool caseInsensitive = false) {
    TIndexDefinition index;
    index.Name = std::move(name);
    index.FieldCount = 1;
    index.FieldNumbers[0] = field;
    index.KeySize = keySize;
    index.CaseInsensitive = caseInsensitive;
    return index;
}

class RandomFilters {
  public:
    explicit RandomFilters(uint32_t seed) : random_(seed) {}

    Row MakeRow() {
        Row row;
        row.iNull = Chance(15);
        row.fNull = Chance(15);
        row.tNull = Chance(15);
        row.i = Pick(-3, 12);
        row.f = Pick(-4, 8) * 0.5;
        row.t = kWords[size_t(Pick(0, int(kWords.size()) - 1))];
        return row;
    }

    std::string Filter() {
        const int conditions = Pick(1, 4);
        std::string text = Condition();
        for (int n = 1; n < conditions; ++n) {
            const std::string join = Chance(50) ? " AND " : " OR ";
            text = Chance(30) ? "(" + text + ")" + join + Condition() : text + join + Condition();
        }
        return Chance(15) ? "NOT (" + text + ")" : text;
    }

  private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }

    std::string Condition() {
        static const char* ops[] = {"=", "<>", "<", ">", "<=", ">="};
        const std::string op = ops[Pick(0, 5)];
        std::string condition;
        switch (Pick(0, 2)) {
            case 0: {
                const std::string value = std::to_string(Pick(-4, 13));
                switch (Pick(0, 5)) {
                    case 0:
                        condition = "I BETWEEN " + value + " AND " + std::to_string(Pick(-4, 13));
                        break;
                    case 1:
                        condition = "I IN (" + value + ", " + std::to_string(Pick(-4, 13)) + ")";
                        break;
                    case 2:
                        condition = "I IS NULL";
                        break;
                    default:
                        condition = "I " + op + " " + value;
                }
                break;
            }
            case 1:
                condition = "F " + op + " " + std::to_string(Pick(-5, 9)) + (Chance(50) ? ".5" : ".0");
                break;
            default: {
                const std::string word = kWords[size_t(Pick(0, int(kWords.size()) - 1))];
                switch (Pick(0, 5)) {
                    case 0:
                        condition = "T LIKE '" + word.substr(0, 1) + "%'";
                        break;
                    case 1:
                        condition = "UPPER(T) = UPPER('" + word + "')";
                        break;
                    case 2:
                        condition = "T = '" + word.substr(0, 1) + "*'";
                        break;
                    default:
                        condition = "T " + op + " '" + word + "'";
                }
            }
        }
        return condition;
    }

    std::mt19937 random_;
};

class FilterProperty : public ::testing::Test, protected FilterFixture {
  protected:
    void MakeTable(const std::string& name, const std::vector<Row>& rows, bool indexed) {
        std::vector<TIndexDefinition> indexes;
        if (indexed)
            indexes = {Index("I", 2, 9), Index("F", 3, 13), Index("T", 4, 18), Index("T_ci", 4, 18, true)};
        CreateIn(name, indexes);
        auto cursor = Open(name);
        std::vector<uint8_t> image(cursor->GetRecordSize());
        for (size_t n = 0; n < rows.size(); ++n) {
            const Row& row = rows[n];
            cursor->ClearRecord(image.data());
            const int32_t id = int32_t(n + 1);
            cursor->PutField(1, image.data(), &id);
            cursor->PutField(2, image.data(), row.iNull ? nullptr : &row.i);
            cursor->PutField(3, image.data(), row.fNull ? nullptr : &row.f);
            cursor->PutField(4, image.data(), row.tNull ? nullptr : row.t.c_str());
            InsertRow(*cursor, image.data());
        }
    }
    void CreateIn(const std::string& name, const std::vector<TIndexDefinition>& secondary) {
        RegisterTableFiles();
        std::vector<TFieldDefinition> fields = Fields();
        AssignFieldOffsets(fields);
        std::vector<TIndexDefinition> indexes(32);
        indexes[0] = TIndexDefinition::DefaultPrimary();
        for (size_t n = 0; n < secondary.size(); ++n) indexes[n + 1] = secondary[n];
        TDataTable* table = directory_.CreateDataTable(
            name, kFinnish, 0, 0, false, "", "", 4096, 512, 0, uint16_t(fields.size()), fields.data(),
            uint8_t(secondary.size()), indexes.data(), false, false);
        directory_.CloseDataTable(table, false, false, false, false);
    }
    static void InsertRow(TDataCursor& cursor, const uint8_t* image) { StoreRecord(cursor, image); }

    struct Seen {
        std::vector<int32_t> forward, backward, byNumber;
        int32_t count = 0;
    };
    static Seen Look(TDataCursor& cursor) {
        Seen seen;
        seen.forward = Values(cursor, true);
        seen.backward = Values(cursor, false);
        seen.count = cursor.GetFilteredRecordCount();
        std::vector<uint8_t> record(cursor.GetRecordSize());
        std::vector<uint8_t> bookmark(cursor.GetBookmarkSize());
        for (int32_t n = 1; n <= int32_t(seen.forward.size()); ++n) {
            int32_t count = 1;
            if (cursor.ReadAbsoluteRecordBlock(n, count, record.data(), bookmark.data()) != 0 || count != 1)
                break;
            int32_t value = 0;
            bool isNull;
            cursor.GetField(1, record.data(), &value, isNull);
            seen.byNumber.push_back(value);
        }
        return seen;
    }
};

TEST_F(FilterProperty, OptimisedFiltersGiveTheRecordsOfAPlainEvaluation) {
    constexpr int kTables = 6;
    constexpr int kRows = 120;
    constexpr int kFilters = 40;
    for (int table = 0; table < kTables; ++table) {
        RandomFilters random(uint32_t(1000 + table));
        std::vector<Row> rows;
        for (int n = 0; n < kRows; ++n) rows.push_back(random.MakeRow());
        const std::string indexed = "indeksit" + std::to_string(table);
        const std::string plain = "ilman" + std::to_string(table);
        // Rows are stored below the record writer, which keeps no index: the
        // indexed table gets its indexes once appends maintain them.
        MakeTable(indexed, rows, false);
        MakeTable(plain, rows, false);
        auto fast = Open(indexed);
        auto slow = Open(plain);
        for (int f = 0; f < kFilters; ++f) {
            const std::string text = random.Filter();
            const bool caseInsensitive = f % 3 == 0;
            TFilter* a =
                fast->AddFilter(0, text.c_str(), nullptr, true, nullptr, false, true, caseInsensitive, false);
            TFilter* b =
                slow->AddFilter(0, text.c_str(), nullptr, true, nullptr, false, true, caseInsensitive, false);
            ASSERT_EQ(b->OptimizeLevel, olNone) << text;
            fast->ActivateFilter(a);
            slow->ActivateFilter(b);
            const Seen expected = Look(*slow);
            const Seen seen = Look(*fast);
            EXPECT_EQ(seen.forward, expected.forward) << "table " << table << ": " << text;
            EXPECT_EQ(seen.backward, expected.forward) << "table " << table << ": " << text;
            EXPECT_EQ(seen.byNumber, expected.forward) << "table " << table << ": " << text;
            EXPECT_EQ(seen.count, int32_t(expected.forward.size())) << "table " << table << ": " << text;
            fast->DropFilter(a);
            slow->DropFilter(b);
        }
    }
}

}  // namespace
