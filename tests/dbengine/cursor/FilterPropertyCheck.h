// The property check of optimised filters, shared by the test (small) and
// the benchmark (full size): random tables with NULLs, duplicates and Finnish
// text, each stored twice (with indexes on every field and without any), and
// random filters of one to four conditions over AND, OR and NOT. The records
// seen through the indexed table, forwards, backwards and by record number in
// physical order and in the order of an index, must be those of the plain one.
#pragma once

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "FilterTestSupport.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TRecordBlocks.h"
#include "dbengine/util/expr/TTypedFilter.h"

namespace qdb::filtertest {

// Turns the typed tests on or off for one scope.
class TTypedTests {
  public:
    // The old setting is saved before the new one is set and put back by the destructor, so scopes
    // can nest.
    explicit TTypedTests(bool inUse) : saved_(TTypedFilter::InUse()) { TTypedFilter::SetInUse(inUse); }
    ~TTypedTests() { TTypedFilter::SetInUse(saved_); }
    // A copy would restore the setting a second time, at the end of its own life.
    TTypedTests(const TTypedTests&) = delete;
    TTypedTests& operator=(const TTypedTests&) = delete;

  private:
    bool saved_;
};

// MakeTable passes this for the indexed and the plain table alike, so both sides compare text
// under the same setting.
constexpr int32_t kFinnish = 0x040B;

// Windows-1252 text: the engine's own form.
const std::vector<std::string> kWords = {
    "aamu",    "Aamu",     "\xC5ke", "\xE5ke", "\xC4iti",    "\xE4iti",    "\xD6ljy",
    "\xF6ljy", "zeta",     "Zeta",   "ovi",    "Ovi",        "\xE4\xE4ni", "kissa",
    "koira",   "k\xF6ysi", "y\xF6",  "x",      "\xC4\xC4NI", "v\xE4ri",
};

// Values are drawn even for a field that will be NULL; the flags alone decide whether MakeTable
// stores them.
struct Row {
    bool iNull, fNull, tNull;
    int32_t i;
    double f;
    std::string t;
};

// ID (1) is the row's number; I, F, T are random with NULLs and duplicates.
inline std::vector<TFieldDefinition> Fields() {
    // ID must stay field 1, because Values and CurrentID read the record's identity from there.
    // MakeTable's indexes refer to fields 2 to 4 by number.
    return {Field(1, "ID", NativeType::Integer), Field(2, "I", NativeType::Integer),
            Field(3, "F", NativeType::Float), Field(4, "T", NativeType::String, 12)};
}

// One generator feeds both rows and filters, so the seed and the order of calls fix the whole run.
// Adding or removing a draw changes everything drawn after it.
class RandomFilters {
  public:
    explicit RandomFilters(uint32_t seed) : random_(seed) {}

    Row MakeRow() {
        Row row;
        row.iNull = Chance(15);
        row.fNull = Chance(15);
        row.tNull = Chance(15);
        // Only 16 different values, so a table of 120 rows is bound to hold duplicates.
        row.i = Pick(-3, 12);
        // Gives -2.0 to 4.0 in steps of a half. These are exact in binary, so equality tests on F
        // do not depend on rounding.
        row.f = Pick(-4, 8) * 0.5;
        row.t = kWords[size_t(Pick(0, int(kWords.size()) - 1))];
        return row;
    }

    std::string Filter() {
        const int conditions = Pick(1, 4);
        std::string text = Condition();
        for (int n = 1; n < conditions; ++n) {
            const std::string join = Chance(50) ? " AND " : " OR ";
            // The parentheses close over everything built so far and change the grouping: (a OR b)
            // AND c is a different filter from a OR b AND c.
            text = Chance(30) ? "(" + text + ")" + join + Condition() : text + join + Condition();
        }
        return Chance(15) ? "NOT (" + text + ")" : text;
    }

  private:
    // Both ends are included, which is why picks from kWords stop at size() - 1.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }

    std::string Condition() {
        static const char* ops[] = {"=", "<>", "<", ">", "<=", ">="};
        const std::string op = ops[Pick(0, 5)];
        std::string condition;
        switch (Pick(0, 2)) {
            case 0: {
                // The range goes one past the stored -3 to 12 at each end, so some conditions lie
                // outside all the data.
                const std::string value = Chance(8) ? "NULL" : std::to_string(Pick(-4, 13));
                switch (Pick(0, 5)) {
                    case 0:
                        // The bounds are drawn independently: the lower may exceed the upper, as
                        // in BETWEEN 9 AND 2, or be NULL.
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
                // The fraction is appended as text, so 3 becomes 3.5 or 3.0 and -1 becomes -1.5.
                // The whole numbers from -5 to 9 reach well past the stored values on both sides.
                condition = "F " + op + " " +
                            (Chance(8) ? "NULL" : std::to_string(Pick(-5, 9)) + (Chance(50) ? ".5" : ".0"));
                break;
            default: {
                const std::string word = kWords[size_t(Pick(0, int(kWords.size()) - 1))];
                switch (Pick(0, 5)) {
                    case 0:
                        // One byte is one whole character in Windows-1252, so the prefix cannot
                        // cut a letter in half. No word holds a quote, so none of these texts
                        // needs escaping.
                        condition = "T LIKE '" + word.substr(0, 1) + "%'";
                        break;
                    case 1:
                        condition = "UPPER(T) = UPPER('" + word + "')";
                        break;
                    case 2:
                        // A star at the end of an equality asks for a prefix match, a different
                        // route from LIKE.
                        condition = "T = '" + word.substr(0, 1) + "*'";
                        break;
                    case 3:
                        condition = "T " + op + (Chance(20) ? " NULL" : " '" + word + "'");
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

// Builds each random table twice and holds the indexed cursor to the answers of the plain one. The
// comparing helpers return an empty string for agreement and a description otherwise, so a run can
// stop at its first difference.
class FilterPropertyRun : public FilterFixture {
  public:
    // "" when every filter agreed, else what differed first.
    std::string RunTable(int table, int rowCount, int filterCount) {
        // The seed depends on the table number alone, so a failing table can be run again by
        // itself. Keep rowCount the same: the rows are drawn first, and another count gives other
        // filters as well.
        RandomFilters random(uint32_t(1000 + table));
        std::vector<Row> rows;
        for (int n = 0; n < rowCount; ++n) rows.push_back(random.MakeRow());
        const std::string indexed = "indeksit" + std::to_string(table);
        const std::string plain = "ilman" + std::to_string(table);
        // Every other indexed table keeps I and F in descending order.
        MakeTable(indexed, rows, true, table % 2 == 1);
        MakeTable(plain, rows, false);
        auto fast = Open(indexed);
        auto slow = Open(plain);
        for (int f = 0; f < filterCount; ++f) {
            const std::string text = random.Filter();
            const bool caseInsensitive = f % 3 == 0;
            TFilter* a = fast->Filters().AddFilter(0, text.c_str(), nullptr, true, nullptr, false, true,
                                                   caseInsensitive, false);
            TFilter* b = slow->Filters().AddFilter(0, text.c_str(), nullptr, true, nullptr, false, true,
                                                   caseInsensitive, false);
            fast->Filters().ActivateFilter(a);
            slow->Filters().ActivateFilter(b);
            const std::string where = "table " + std::to_string(table) + ", " + text + ": ";
            // The plain table is the reference only while its records are evaluated one by one; an
            // index in use there would make the comparison worthless.
            if (b->OptimizeLevel != olNone) return where + "the plain table used an index";
            const std::vector<int32_t> expected = Values(*slow, true);
            std::string difference = ComparePhysical(*fast, expected);
            // The index runs through positions 1 to 4 while every third filter is
            // case-insensitive. As 3 and 4 share no factor, twelve filters in a row meet each
            // index with both settings.
            if (difference.empty()) difference = CompareIndexOrder(*fast, uint8_t(1 + f % 4), expected);
            if (!difference.empty()) return where + difference;
            // Both filters go before the next pair is added, as filters on one cursor work
            // together.
            fast->Filters().DropFilter(a);
            slow->Filters().DropFilter(b);
        }
        return {};
    }

  protected:
    void MakeTable(const std::string& name, const std::vector<Row>& rows, bool indexed,
                   bool descending = false) {
        std::vector<TIndexDefinition> indexes;
        if (indexed)
            indexes = {IndexOn("I", 2, 9, false, descending), IndexOn("F", 3, 13, false, descending),
                       IndexOn("T", 4, 18), IndexOn("T_ci", 4, 18, true)};
        RegisterTableFiles();
        std::vector<TFieldDefinition> fields = Fields();
        AssignFieldOffsets(fields);
        // Slot 0 is the primary index and the secondary ones follow it. The count handed to
        // CreateDataTable leaves the primary out.
        std::vector<TIndexDefinition> definitions(32);
        definitions[0] = TIndexDefinition::DefaultPrimary();
        for (size_t n = 0; n < indexes.size(); ++n) definitions[n + 1] = indexes[n];
        TDataTable* created = directory_.CreateDataTable(
            name, kFinnish, 0, 0, false, "", "", 4096, 512, 0, uint16_t(fields.size()), fields.data(),
            uint8_t(indexes.size()), definitions.data(), false, false);
        directory_.CloseDataTable(created, false, false, false, false);
        auto cursor = Open(name);
        std::vector<uint8_t> image(cursor->GetRecordSize());
        for (size_t n = 0; n < rows.size(); ++n) {
            const Row& row = rows[n];
            cursor->ClearRecord(image.data());
            // IDs start at 1, which leaves 0 free for CurrentID to mean that no record could be
            // read.
            const int32_t id = int32_t(n + 1);
            cursor->PutField(1, image.data(), &id);
            // A null pointer stores NULL in the field.
            cursor->PutField(2, image.data(), row.iNull ? nullptr : &row.i);
            cursor->PutField(3, image.data(), row.fNull ? nullptr : &row.f);
            cursor->PutField(4, image.data(), row.tNull ? nullptr : row.t.c_str());
            cursor->AppendRecord(image.data(), false);
        }
    }

    static std::string Text(const std::vector<int32_t>& values) {
        std::ostringstream text;
        for (int32_t value : values) text << value << ' ';
        return text.str();
    }
    static std::string Differ(const char* what, const std::vector<int32_t>& seen,
                              const std::vector<int32_t>& expected) {
        if (seen == expected) return {};
        return std::string(what) + " gave " + Text(seen) + "instead of " + Text(expected);
    }
    // Record numbers 1 to count: all of the first 40, then about 40 more spread
    // to the last (going to a number walks the set, so every one would be slow).
    static std::vector<int32_t> Sample(int32_t count) {
        std::vector<int32_t> numbers;
        // For 120 records the step is 3: 1 to 40 one by one, then 43, 46 and so on to 118, and the
        // last line adds 120. Below 80 records the step is 1 and all are taken.
        const int32_t step = std::max<int32_t>(1, count / 40);
        for (int32_t n = 1; n <= count; n += n < 40 ? 1 : step) numbers.push_back(n);
        // The check on count comes first because back() is not allowed on an empty vector.
        if (count > 0 && numbers.back() != count) numbers.push_back(count);
        return numbers;
    }
    static int32_t CurrentID(TDataCursor& cursor) {
        std::vector<uint8_t> record(cursor.GetRecordSize());
        if (cursor.GetCurrentRecord(record.data(), false) != 0) return 0;
        int32_t id = 0;
        bool isNull;
        cursor.GetField(1, record.data(), &id, isNull);
        return id;
    }

    // Physical order: forwards, backwards, the n-th record by record blocks, the count.
    static std::string ComparePhysical(TDataCursor& cursor, const std::vector<int32_t>& expected) {
        std::string difference = Differ("forwards", Values(cursor, true), expected);
        if (difference.empty()) difference = Differ("backwards", Values(cursor, false), expected);
        if (!difference.empty()) return difference;
        std::vector<int32_t> byNumber, wanted;
        std::vector<uint8_t> record(cursor.GetRecordSize());
        std::vector<uint8_t> bookmark(cursor.GetBookmarkSize());
        TRecordBlocks blocks(cursor);
        for (int32_t n : Sample(int32_t(expected.size()))) {
            // Passed by reference and checked after the call, so it is set to one afresh for each
            // record.
            int32_t count = 1;
            if (blocks.ReadAbsoluteRecordBlock(n, count, record.data(), bookmark.data()) != 0 || count != 1)
                break;
            int32_t value = 0;
            bool isNull;
            cursor.GetField(1, record.data(), &value, isNull);
            byNumber.push_back(value);
            // Record numbers start at 1, vector positions at 0.
            wanted.push_back(expected[size_t(n - 1)]);
        }
        difference = Differ("by number", byNumber, wanted);
        if (difference.empty() && cursor.GetFilteredRecordCount() != int32_t(expected.size()))
            difference = "the count is " + std::to_string(cursor.GetFilteredRecordCount());
        return difference;
    }

    // Index order: the same records, the way back the mirror of the way there,
    // and going to the n-th record of the set lands on it.
    static std::string CompareIndexOrder(TDataCursor& cursor, uint8_t index, std::vector<int32_t> expected) {
        cursor.SetIndexPos(index);
        std::vector<int32_t> forward = Values(cursor, true);
        // Values turns a backward read round before returning it, so the two lists must be equal
        // element by element, records with equal keys included.
        std::string difference = Differ("backwards in index order", Values(cursor, false), forward);
        std::vector<int32_t> byNumber, wanted;
        for (int32_t n : Sample(int32_t(forward.size()))) {
            // Once something differs, the slow walks to record numbers are skipped and the first
            // difference is kept.
            if (!difference.empty()) break;
            cursor.SetToRecordNumber(n);
            byNumber.push_back(CurrentID(cursor));
            wanted.push_back(forward[size_t(n - 1)]);
        }
        if (difference.empty()) difference = Differ("by number in index order", byNumber, wanted);
        // Sorting has to wait until the checks by number are done, as they need the index order.
        // Sorted lists still show a record that is missing or seen twice.
        std::sort(forward.begin(), forward.end());
        std::sort(expected.begin(), expected.end());
        if (difference.empty()) difference = Differ("in index order", forward, expected);
        // The next filter's ComparePhysical relies on the cursor being back in physical order.
        cursor.SetIndexPos(kPhysicalIndexPos);
        // The index is named only when something differs, since the caller takes an empty string
        // as agreement.
        return difference.empty() ? difference : "index " + std::to_string(index) + ": " + difference;
    }
};

}  // namespace qdb::filtertest
