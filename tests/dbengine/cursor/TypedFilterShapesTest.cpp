// Typed tests over every stored type they read: small, word, large and BCD
// numbers, dates, times, timestamps, booleans and texts, with NULL tests,
// NULL constants on both sides of every operator, UPPER and LOWER of a text,
// and shapes that stay with the tree evaluator (two fields, arithmetic,
// SUBSTRING) mixed in, which the tree then evaluates in their place. Each random condition runs as a cursor
// filter and as SQL WHERE with the typed tests off (the reference) and on.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "FilterPropertyCheck.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/util/QdbNumbers.h"
#include "dbengine/util/expr/TTypedFilter.h"
#include "platform/vcl/SysUtils.h"

using namespace qdb;
using namespace qdb::filtertest;

namespace {

namespace T = NativeType;

// Generates random tables and random filter texts over ten columns and compares the answers with
// typed tests off and on. RandomShapes makes both the rows and the conditions from a seed; the
// fixture stores the rows, then runs each condition as a cursor filter, a SELECT, or an UPDATE or
// DELETE. A run yields a TAnswer with ids and error text, so a condition that fails must fail with
// the same message on both sides. The enum values are field numbers starting at 1, and their order
// ties together the field definitions and the value array in Fill.
enum ShapeColumn : uint16_t {
    kShapeId = 1,
    kShapeSmall,
    kShapeWord,
    kShapeLarge,
    kShapeMoney,
    kShapeDay,
    kShapeStamp,
    kShapeFlag,
    kShapeText,
    kShapeClock
};

std::vector<TFieldDefinition> ShapeFields() {
    std::vector<TFieldDefinition> fields = {
        Field(kShapeId, "ID", T::Integer),      Field(kShapeSmall, "S", T::SmallInt),
        Field(kShapeWord, "W", T::Word),        Field(kShapeLarge, "G", T::LargeInt),
        Field(kShapeMoney, "B", T::BCD),        Field(kShapeDay, "D", T::Date),
        Field(kShapeStamp, "TS", T::Timestamp), Field(kShapeFlag, "L", T::Boolean),
        Field(kShapeText, "T", T::String, 12),  Field(kShapeClock, "TM", T::Time)};
    // Field numbers start at 1 and the vector at 0, hence the minus one. The size is worked out
    // again once the scale is set, and before MakeTable assigns the offsets that depend on it.
    fields[kShapeMoney - 1].Scale = 2;
    UpdateFieldSize(fields[kShapeMoney - 1]);
    return fields;
}

int32_t DayOf(int day) {
    return vcl::DateTimeToTimeStamp(vcl::EncodeDate(2024, 3, day)).Date;
}

class RandomShapes {
  public:
    explicit RandomShapes(uint32_t seed) : random_(seed) {}

    // One record image's values through the cursor, NULL in about one field of seven.
    void Fill(TDataCursor& cursor, uint8_t* image, int32_t id) {
        // MakeTable reuses one image for all its rows, so the previous row's values must be
        // cleared before new ones go in.
        cursor.ClearRecord(image);
        cursor.PutField(kShapeId, image, &id);
        const int16_t small = int16_t(Pick(-3, 12));
        const uint16_t word = uint16_t(Pick(0, 12));
        // About three in ten values are multiplied by ten billion, so 12 becomes 120,000,000,000,
        // which a 32-bit comparison would get wrong; zero stays zero.
        const int64_t large = Pick(-3, 12) * (Chance(30) ? int64_t(10'000'000'000) : 1);
        uint8_t money[TBcd::ImageSize] = {};
        // Raw Currency counts ten-thousandths, so 2500 is 0.25 and the amounts run from -2.00 to
        // 4.00 in quarters, which fit the column's two decimals exactly.
        CurrToTBCD(Currency::FromRaw(int64_t(Pick(-8, 16)) * 2500), 2).WriteTo(money);
        const int32_t day = DayOf(Pick(1, 9));
        // A timestamp is held as milliseconds in a double: the day number times the milliseconds
        // of a day, plus zero to three full hours. The filter texts use the same days and hours,
        // so equality can hit.
        const double stamp = double(DayOf(Pick(1, 9))) * vcl::MSecsPerDay + Pick(0, 3) * 3'600'000.0;
        const uint16_t flag = uint16_t(Pick(0, 1));
        const std::string text = kWords[size_t(Pick(0, int(kWords.size()) - 1))];
        const int32_t clock = Pick(0, 5) * 3'600'000;
        // The order must follow the enum from kShapeSmall on, because the loop picks by column -
        // kShapeSmall: kShapeText is 9, less 2 gives index 7, the text. A column added in one
        // place only would store values in the wrong fields.
        const void* values[] = {&small, &word, &large, money, &day, &stamp, &flag, text.c_str(), &clock};
        // The loop starts after the ID, which therefore is never NULL and can identify a row in
        // the answers.
        for (uint16_t column = kShapeSmall; column <= kShapeClock; ++column)
            cursor.PutField(column, image, Chance(14) ? nullptr : values[column - kShapeSmall]);
    }

    std::string Filter() {
        // Cleared for each filter; Condition sets it again if any of the parts drawn is a tree
        // shape. WithTreeShape must thus be asked before the next Filter call.
        withTreeShape_ = false;
        std::string text = Condition();
        // One to four conditions: a count of 1 skips the loop, a count of 4 joins three more to
        // the first.
        for (int n = 1, count = Pick(1, 4); n < count; ++n) {
            const std::string join = Chance(50) ? " AND " : " OR ";
            // Without brackets a mix of AND and OR is left to operator precedence; with them the
            // text so far is grouped first. Both readings of \"a OR b AND c\" are thereby covered.
            text = Chance(30) ? "(" + text + ")" + join + Condition() : text + join + Condition();
        }
        return Chance(15) ? "NOT (" + text + ")" : text;
    }

    // Whether the last filter has a part the typed tests leave to the tree.
    bool WithTreeShape() const { return withTreeShape_; }

  private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }
    std::string Op() {
        static const char* ops[] = {"=", "<>", "<", ">", "<=", ">="};
        return ops[Pick(0, 5)];
    }
    // The range reaches one past the small numbers stored, -3 to 12, at both ends, so a comparison
    // may accept or refuse all of them. A \".5\" can equal a B amount but no whole-number column.
    std::string Number() { return std::to_string(Pick(-4, 13)) + (Chance(30) ? ".5" : ""); }
    // One digit after the fixed 0 keeps the date well formed, and days 1 to 9 are the ones Fill
    // stores.
    std::string Day() { return "'2024-03-0" + std::to_string(Pick(1, 9)) + "'"; }
    std::string Word() { return "'" + kWords[size_t(Pick(0, int(kWords.size()) - 1))] + "'"; }
    std::string Value(const std::string& value) { return Chance(10) ? "NULL" : value; }

    std::string Condition() {
        static const char* names[] = {"S", "W", "G", "B", "D", "TS", "L", "T", "TM"};
        // Twelve equally likely kinds; the default takes 11 alone, so about one condition in
        // twelve is a tree shape.
        switch (Pick(0, 11)) {
            case 0:
                return std::string(names[Pick(0, 8)]) + (Chance(50) ? " IS NULL" : " IS NOT NULL");
            case 1: {
                static const char* numbers[] = {"S", "W", "G", "B"};
                return std::string(numbers[Pick(0, 3)]) + " " + Op() + " " + Value(Number());
            }
            case 2: {
                static const char* numbers[] = {"S", "W", "G", "B"};
                const std::string field = numbers[Pick(0, 3)];
                if (Chance(50))
                    return field + (Chance(20) ? " NOT" : "") + " BETWEEN " + Value(Number()) + " AND " +
                           Number();
                // Only the first element may turn into NULL here, as only the lower bound may in
                // BETWEEN above, so NULL always stands beside a real number.
                return field + (Chance(20) ? " NOT" : "") + " IN (" + Value(Number()) + ", " + Number() + ")";
            }
            case 3:
                return "D " + Op() + " " + Value(Day());
            case 4:
                return "TS " + Op() + " " +
                       Value(Chance(50) ? Day()
                                        : "'2024-03-0" + std::to_string(Pick(1, 9)) + " 0" +
                                              std::to_string(Pick(0, 3)) + ":00:00'");
            case 5:
                return "TM " + Op() + " " + Value("'0" + std::to_string(Pick(0, 5)) + ":00:00'");
            case 6:
                return std::string("L ") + (Chance(50) ? "=" : "<>") + (Chance(50) ? " TRUE" : " FALSE");
            case 7: {
                const std::string fold = Chance(50) ? "UPPER(T)" : "LOWER(T)";
                switch (Pick(0, 3)) {
                    case 0:
                        // Word returns its text within quotes, so position 0 is the quote and
                        // position 1 the first letter, giving a pattern such as 'k%'.
                        return fold + " LIKE '" + Word().substr(1, 1) + "%'";
                    case 1:
                        return fold + " IN (" + Word() + ", UPPER(" + Word() + "))";
                    case 2:
                        return fold + " BETWEEN " + Word() + " AND " + Word();
                    default:
                        return fold + " " + Op() + " " + (Chance(50) ? "UPPER(" + Word() + ")" : Word());
                }
            }
            case 8:
                return "T " + Op() + (Chance(50) ? " ''" : " NULL");
            case 9:
                return Value(Word()) + " " + Op() + " T";
            case 10:
                // The first four names are the number columns S, W, G and B, so the number on the
                // left meets a column of a matching kind. This is the reverse of case 1.
                return Value(Number()) + " " + Op() + " " + names[Pick(0, 3)];
            default: {
                // Shapes the typed tests leave to the tree.
                withTreeShape_ = true;
                switch (Pick(0, 2)) {
                    case 0:
                        return "S " + Op() + " W";
                    case 1:
                        return "S + 1 " + Op() + " " + Number();
                    default:
                        return "SUBSTRING(T FROM 1 FOR 2) " + Op() + " " + Word();
                }
            }
        }
    }

    // Rows and conditions come from this one sequence, so an extra draw anywhere changes
    // everything after it. Two objects with the same seed and the same calls give equal rows.
    std::mt19937 random_;
    bool withTreeShape_ = false;
};

// A result, or the error both sides must raise alike.
struct TAnswer {
    std::vector<int32_t> ids;
    std::string error;
    // Compares the ids in order and the error text, so two runs that return the same rows in a
    // different order are not equal.
    bool operator==(const TAnswer&) const = default;
};

class TypedFilterShapes : public ::testing::Test, protected FilterFixture {
  protected:
    void MakeTable(const std::string& name, int32_t locale, RandomShapes& random, int rows) {
        RegisterTableFiles();
        std::vector<TFieldDefinition> fields = ShapeFields();
        AssignFieldOffsets(fields);
        // The array has 32 slots but the index count passed below is 0; only slot 0 is filled,
        // with the default primary definition.
        std::vector<TIndexDefinition> indexes(32);
        indexes[0] = TIndexDefinition::DefaultPrimary();
        TDataTable* created = directory_.CreateDataTable(name, locale, 0, 0, false, "", "", 4096, 512, 0,
                                                         uint16_t(fields.size()), fields.data(), 0,
                                                         indexes.data(), false, false);
        // The table object from creation is closed before the cursor opens the table by name to
        // append the rows.
        directory_.CloseDataTable(created, false, false, false, false);
        auto cursor = Open(name);
        std::vector<uint8_t> image(cursor->GetRecordSize());
        for (int32_t id = 1; id <= rows; ++id) {
            random.Fill(*cursor, image.data(), id);
            cursor->AppendRecord(image.data(), false);
        }
    }

    TAnswer Filtered(TDataCursor& cursor, const std::string& text, bool caseInsensitive, bool typed,
                     bool withTreeShape = false) {
        // Holds for the whole call, so the filter is added, prepared and read under one and the
        // same setting.
        TTypedTests scope(typed);
        TAnswer answer;
        // Declared outside the try block so that the filter can still be dropped after an
        // exception. The cursor serves many filters in turn, and one left behind would narrow the
        // next answer. It stays null when AddFilter itself throws.
        TFilter* filter = nullptr;
        try {
            filter = cursor.Filters().AddFilter(0, text.c_str(), nullptr, true, nullptr, false, true,
                                                caseInsensitive, false);
            cursor.Filters().ActivateFilter(filter);
            if (typed) {
                const bool prepared = cursor.Filters().PrepareTypedFilter(filter->Expression) != nullptr;
                (prepared ? typedFilters_ : treeFilters_)++;
                // The bool counts as 0 or 1: the filter is mixed when it was prepared as typed
                // although its text holds a tree shape.
                mixedFilters_ += prepared && withTreeShape;
            }
            answer.ids = Values(cursor, true);
            // A record checked alone after a change: the filter's own verdict.
            std::vector<uint8_t> record(cursor.GetRecordSize());
            cursor.SetToBegin();
            if (cursor.GetNextRecord(record.data()) == 0) {
                cursor.GetCurrentRecord(record.data(), true);
                cursor.ModifyRecord(record.data());
                // Ids start at 1, so -1 cannot be a row; it separates the ids read before the
                // change from those read after it, and a difference in either part shows.
                answer.ids.push_back(-1);
                for (int32_t id : Values(cursor, true)) answer.ids.push_back(id);
            }
        } catch (const std::exception& e) {
            answer.error = e.what();
        }
        if (filter != nullptr) cursor.Filters().DropFilter(filter);
        return answer;
    }

    TAnswer Selected(const std::string& table, const std::string& where, bool typed) {
        TTypedTests scope(typed);
        TAnswer answer;
        try {
            TQueryStatement statement(directory_);
            statement.PrepareStatement("SELECT ID FROM " + table + " WHERE " + where, 1, 1);
            TDataCursor* result = statement.ExecuteStatement(0, nullptr, {});
            // A statement without a result cursor gives an empty answer with no error, which is
            // equal to a SELECT that found no rows.
            if (result == nullptr) return answer;
            std::vector<uint8_t> record(result->GetRecordSize());
            result->SetToBegin();
            while (result->GetNextRecord(record.data()) == 0) {
                int32_t id = 0;
                bool isNull = false;
                result->GetField(1, record.data(), &id, isNull);
                answer.ids.push_back(id);
            }
        } catch (const std::exception& e) {
            answer.error = e.what();
        }
        return answer;
    }

    // Exceptions are not caught here, unlike in Selected; the test that calls it reports them with
    // the condition.
    void Execute(const std::string& sql, bool typed) {
        TTypedTests scope(typed);
        TQueryStatement statement(directory_);
        statement.PrepareStatement(sql, 1, 1);
        statement.ExecuteStatement(0, nullptr, {});
    }

    int typedFilters_ = 0;
    int treeFilters_ = 0;
    // Typed with a part evaluated by the tree in its place.
    int mixedFilters_ = 0;
};

TEST_F(TypedFilterShapes, CursorFiltersOfEveryTypeGiveTheRecordsOfTheTreeEvaluator) {
    int failed = 0;
    for (int table = 0; table < 4; ++table) {
        RandomShapes random(uint32_t(9100 + table));
        const std::string name = "muodot" + std::to_string(table);
        // Tables alternate between the Finnish locale and locale 0, so text comparisons run under
        // both.
        MakeTable(name, table % 2 == 0 ? kFinnish : 0, random, 160);
        auto cursor = Open(name);
        for (int f = 0; f < 80; ++f) {
            const std::string text = random.Filter();
            const bool caseInsensitive = f % 3 == 0;
            const TAnswer expected = Filtered(*cursor, text, caseInsensitive, false);
            // Counted from the reference run alone, so a condition that fails on both sides counts
            // once.
            failed += !expected.error.empty();
            const TAnswer typed = Filtered(*cursor, text, caseInsensitive, true, random.WithTreeShape());
            EXPECT_EQ(typed.ids, expected.ids) << text;
            EXPECT_EQ(typed.error, expected.error) << text;
        }
    }
    // Nearly every condition is valid and typed; many have a part left to the
    // tree, and a few are nothing but such parts.
    EXPECT_LT(failed, 16);
    // Four tables of 80 filters make 320 typed runs, each counted as typed or as tree unless it
    // raised an error before the count. The bounds guard against a test that passes because typed
    // filters were hardly ever prepared.
    EXPECT_GT(typedFilters_, 250);
    EXPECT_GT(mixedFilters_, 40);
    EXPECT_GT(treeFilters_, 0);
}

TEST_F(TypedFilterShapes, SqlWhereOfEveryTypeGivesTheRowsOfTheTreeEvaluator) {
    int failed = 0;
    for (int table = 0; table < 2; ++table) {
        RandomShapes random(uint32_t(9300 + table));
        const std::string name = "lauseet" + std::to_string(table);
        MakeTable(name, table == 0 ? kFinnish : 0, random, 200);
        for (int f = 0; f < 100; ++f) {
            const std::string where = random.Filter();
            const TAnswer expected = Selected(name, where, false);
            failed += !expected.error.empty();
            const TAnswer typed = Selected(name, where, true);
            EXPECT_EQ(typed.ids, expected.ids) << where;
            EXPECT_EQ(typed.error, expected.error) << where;
        }
    }
    // Fewer than 10 of the 200 conditions may fail, since two equal error texts say nothing about
    // the rows.
    EXPECT_LT(failed, 10);
}

// Statements that change rows pick them the same way: each runs on one of two
// equal tables, with the typed tests off and on.
TEST_F(TypedFilterShapes, SqlUpdatesAndDeletesOfEveryTypeTouchTheRowsOfTheTreeEvaluator) {
    // The conditions have a generator of their own, so the rows drawn for the tables do not shift
    // them.
    RandomShapes conditions(9500);
    int changed = 0;
    for (int n = 0; n < 24; ++n) {
        const std::string reference = "viite" + std::to_string(n), typed = "tyypit" + std::to_string(n);
        // Two generators with one seed give both tables the same rows. A single shared generator
        // would fill the second table with later draws, and the tables would differ from the
        // start.
        RandomShapes first(uint32_t(9600 + n)), second(uint32_t(9600 + n));
        MakeTable(reference, n % 2 ? kFinnish : 0, first, 120);
        MakeTable(typed, n % 2 ? kFinnish : 0, second, 120);
        const std::string where = conditions.Filter();
        const std::string change = n % 2 ? "DELETE FROM " : "UPDATE ";
        // Fill stores W from 0 to 12, so 99 marks exactly the rows that the UPDATE reached.
        const std::string set = n % 2 ? "" : " SET W = 99";
        try {
            Execute(change + reference + set + " WHERE " + where, false);
            Execute(change + typed + set + " WHERE " + where, true);
        } catch (const std::exception& e) {
            ADD_FAILURE() << where << ": " << e.what();
            continue;
        }
        // After a DELETE the answer is the rows that remain; after an UPDATE it is the rows that
        // were changed.
        const std::string all = n % 2 ? "ID > 0" : "W = 99";
        // Both tables are read with typed tests off, so the check itself does not lean on what is
        // being compared.
        const TAnswer expected = Selected(reference, all, false);
        EXPECT_EQ(Selected(typed, all, false), expected) << change << where;
        // Counts a statement only when it split the 120 rows: an answer of 0 or of 120 ids means
        // that all or none were touched, which would hide a wrong choice of rows.
        changed += !expected.ids.empty() && expected.ids.size() < 120;
    }
    // Most statements change some rows and leave others.
    EXPECT_GT(changed, 12);
}

}  // namespace
