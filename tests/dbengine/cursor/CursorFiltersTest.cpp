/*
 * Adds filters to a cursor, as expression text or as a callback, and checks which records it then
 * shows. A filter goes through AddFilter, which parses and lists it, then ActivateFilter, which
 * puts it to work, and finally DropFilter. Most tests compare Values, read forwards and backwards,
 * with a hand-worked list of N. Later tests change records through this cursor or another session
 * and check that the filtered set follows. The callbacks are plain functions and share state with
 * the tests through globals.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FilterTestSupport.h"
#include "dbengine/cursor/TCursorFilters.h"

using namespace qdb;
using namespace qdb::filtertest;

namespace {

// N integer, NIMI text of 20, SUMMA float.
class CursorFilters : public ::testing::Test, protected FilterFixture {
  protected:
    void SetUp() override {
        Create("kassa", {Field(1, "N", NativeType::Integer), Field(2, "NIMI", NativeType::String, 20),
                         Field(3, "SUMMA", NativeType::Float)});
        cursor = Open("kassa");
        // Odd N gets "Åke" and even N "Öljy", ten of each. Stored in order into a new table,
        // record n lies in slot n, which the tests that change or free slots rely on.
        for (int32_t n = 1; n <= 20; ++n) Store(*cursor, n, n % 2 ? "Åke" : "Öljy");
    }
    std::vector<uint8_t> Image(TDataCursor& c, int32_t n, const std::string& name) {
        std::vector<uint8_t> image(c.GetRecordSize());
        c.PutField(1, image.data(), &n);
        c.PutField(2, image.data(), name.c_str());
        // SUMMA follows from N, so a filter on it can be worked out by hand: N = 19 gives 28.5.
        const double sum = n * 1.5;
        c.PutField(3, image.data(), &sum);
        return image;
    }
    int32_t Store(TDataCursor& c, int32_t n, const std::string& name) {
        // Returns the slot the record went to, which RefreshFilterUpdate needs.
        return StoreRecord(c, Image(c, n, name).data());
    }
    TFilter* Add(const std::string& text, bool dependent = false) {
        // The returned pointer is the handle for the later calls. The filter is listed but does
        // not yet hide anything.
        return cursor->Filters().AddFilter(0, text.c_str(), nullptr, true, nullptr, dependent, true, false,
                                           false);
    }
    std::unique_ptr<TDataCursor> cursor;
};

TEST_F(CursorFilters, ActiveFilterShowsOnlyPassingRecordsBothWays) {
    TFilter* filter = Add("N > 5 AND N <= 10");
    EXPECT_EQ(Values(*cursor, true).size(), 20u) << "an added filter waits for activation";
    cursor->Filters().ActivateFilter(filter);
    const std::vector<int32_t> expected{6, 7, 8, 9, 10};
    EXPECT_EQ(Values(*cursor, true), expected);
    // Values gives a backward read in the same order as a forward one, so one expected list serves
    // both directions.
    EXPECT_EQ(Values(*cursor, false), expected);
    EXPECT_EQ(cursor->GetFilteredRecordCount(), 5);
    cursor->Filters().DeactivateFilter(filter);
    EXPECT_EQ(Values(*cursor, true).size(), 20u);
    // A null handle activates the filters on the list; here that is the one just deactivated.
    cursor->Filters().ActivateFilter(nullptr);
    EXPECT_EQ(Values(*cursor, true), expected);
    // The filter is still active when it is dropped. That must also switch off bitmap navigation,
    // or the cursor would go on hiding records.
    cursor->Filters().DropFilter(filter);
    EXPECT_EQ(cursor->Filters().GetFilterCount(), 0u);
    EXPECT_FALSE(cursor->GetBitmapNavigation());
    EXPECT_EQ(Values(*cursor, true).size(), 20u);
}

TEST_F(CursorFilters, FiltersOfOneCursorAllApply) {
    struct Case {
        std::vector<std::string> filters;
        std::vector<int32_t> expected;
    } cases[] = {
        {{"N < 4", "NIMI = 'Åke'"}, {1, 3}},
        {{"NOT (N > 2)", "N <> 1"}, {2}},
        {{"NIMI LIKE 'Ö%'", "N BETWEEN 3 AND 8"}, {4, 6, 8}},
        {{"N IN (1, 19, 40)"}, {1, 19}},
        {{"1 = 2"}, {}},
        {{"1 = 1", "N >= 19"}, {19, 20}},
        {{"SUMMA > 27.5 OR N = 2"}, {2, 19, 20}},
        {{"UPPER(NIMI) = 'ÖLJY' AND N < 5"}, {2, 4}},
    };
    // The filters of a case are joined as if by AND. "NOT (N > 2)" leaves 1 and 2, and "N <> 1"
    // then leaves 2. For SUMMA > 27.5, N = 18 gives 27 and fails, while 19 gives 28.5 and passes.
    // Conditions on constants alone let through all records or none.
    for (const Case& c : cases) {
        for (const std::string& text : c.filters) Add(text);
        cursor->Filters().ActivateFilter(nullptr);
        EXPECT_EQ(Values(*cursor, true), c.expected) << c.filters[0];
        EXPECT_EQ(Values(*cursor, false), c.expected) << c.filters[0];
        EXPECT_EQ(cursor->GetFilteredRecordCount(), int32_t(c.expected.size())) << c.filters[0];
        // A null handle drops the whole list, so the next case starts without filters.
        cursor->Filters().DropFilter(nullptr);
    }
}

TEST_F(CursorFilters, ListKeepsNonDependentFiltersFirstAndAtMostSixtyFour) {
    TFilter* a = Add("N > 1");
    // The dependent filter is added second but listed last: the order becomes a, c, b. Dependent
    // filters are thus placed behind those whose result they build on.
    TFilter* b = Add("N > 2", true);
    TFilter* c = Add("N > 3");
    ASSERT_EQ(cursor->Filters().GetFilterCount(), 3u);
    EXPECT_EQ(cursor->Filters().GetFilter(0), a);
    EXPECT_EQ(cursor->Filters().GetFilter(1), c);
    EXPECT_EQ(cursor->Filters().GetFilter(2), b);
    while (cursor->Filters().GetFilterCount() < kMaxCursorFilters) Add("N > 0");
    // One filter past the limit is refused, and the count below shows that the refused one was not
    // listed.
    EXPECT_EQ(ErrorOf([&] { Add("N > 0"); }), QDB_INTERNALLIMIT);
    EXPECT_EQ(cursor->Filters().GetFilterCount(), kMaxCursorFilters);
}

TEST_F(CursorFilters, BadFiltersAreRefusedAndLeaveTheListAlone) {
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"N + 1", "filter expression must be a boolean expression"},
        {"PUUTTUU = 1", ""},
        {"N = ", ""},
        {"N = 1 N", ""},
    };
    // "N + 1" parses but yields a number, PUUTTUU is no field of the table, "N = " lacks its right
    // side, and "N = 1 N" goes on after a complete condition. All of them must give the same error
    // code.
    for (const Case& c : cases) {
        try {
            Add(c.text);
            // Reached when AddFilter did not throw. It records the failure without ending the
            // test, so the remaining cases still run.
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const EQDBEngineError& e) {
            EXPECT_EQ(e.ErrorCode(), QDB_INVALIDFILTER) << c.text;
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(cursor->Filters().GetFilterCount(), 0u);
    }
    // With neither text nor callback there is nothing to evaluate, and the call is refused with
    // the same code as a bad expression.
    EXPECT_EQ(ErrorOf([&] {
                  cursor->Filters().AddFilter(0, nullptr, nullptr, false, nullptr, false, true, false, false);
              }),
              QDB_INVALIDFILTER);
}

TEST_F(CursorFilters, UnknownHandleFailsAfterTheFlagIsRecomputed) {
    TFilter* filter = Add("N = 3");
    cursor->Filters().ActivateFilter(filter);
    // From here on the handle is no longer on the list, so each of the three calls below must
    // report it as unknown. Bitmap navigation must stay off after them.
    cursor->Filters().DropFilter(filter);
    EXPECT_EQ(ErrorOf([&] { cursor->Filters().ActivateFilter(filter); }), QDB_NOSUCHFILTER);
    EXPECT_EQ(ErrorOf([&] { cursor->Filters().DeactivateFilter(filter); }), QDB_NOSUCHFILTER);
    EXPECT_EQ(ErrorOf([&] { cursor->Filters().DropFilter(filter); }), QDB_NOSUCHFILTER);
    EXPECT_FALSE(cursor->GetBitmapNavigation());
}

TEST_F(CursorFilters, ConstantOnTheLeftIsNormalisedOnlyAtTheTop) {
    struct Case {
        std::string text;
        TExpOperator op;
        bool fieldLeft;
    } cases[] = {
        {"1 = N", eoEQ, true},
        {"1 < N", eoGT, true},
        {"N <= 4", eoLE, true},
    };
    // A constant on the left is swapped to the right and the comparison mirrored with it: "1 < N"
    // becomes N > 1, so eoLT turns into eoGT. Equality keeps its operator, and "N <= 4" is already
    // in order.
    for (const Case& c : cases) {
        TFilter* filter = Add(c.text);
        TExpToken* root = filter->Expression;
        EXPECT_EQ(root->TokenOperator, c.op) << c.text;
        EXPECT_EQ(root->LeftToken->TokenType == etFIELD, c.fieldLeft) << c.text;
        cursor->Filters().DropFilter(filter);
    }
    // Inside AND nothing is turned, yet the set is the same.
    cursor->Filters().ActivateFilter(Add("2 < N AND 5 > N"));
    EXPECT_EQ(Values(*cursor, true), (std::vector<int32_t>{3, 4}));
}

// The callback sees only what the expression filter let through.
std::vector<int32_t> g_asked;
bool EvenOnly(int32_t /*tag*/, int32_t /*size*/, const uint8_t* record, int32_t number) {
    g_asked.push_back(number);
    // Reads N straight from the record bytes. The offset belongs to this fixture's table, where N
    // is the first field, so a change to the field list in SetUp must keep it true.
    return ReadInt32LE(record + 26) % 2 == 0;
}

TEST_F(CursorFilters, DependentCallbackIsAskedOnlyAboutRecordsThatPassBefore) {
    g_asked.clear();
    TFilter* expression = Add("N <= 6");
    TFilter* callback =
        cursor->Filters().AddFilter(7, nullptr, nullptr, false, &EvenOnly, true, true, false, false);
    EXPECT_TRUE(callback->IsCallback);
    EXPECT_EQ(cursor->Filters().GetFilterOptimizeLevel(), olNone);
    // The expression goes first so that its result exists when the dependent callback is
    // activated.
    cursor->Filters().ActivateFilter(expression);
    cursor->Filters().ActivateFilter(callback);
    EXPECT_TRUE(cursor->Filters().HasCallbackFilters());
    // Checked before any record is read: activation itself asks the callback about the six records
    // that passed N <= 6. The even ones among them make up the list below.
    EXPECT_EQ(g_asked, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Values(*cursor, true), (std::vector<int32_t>{2, 4, 6}));
}

TEST_F(CursorFilters, OwnWritesKeepTheBitmapsCurrent) {
    cursor->Filters().ActivateFilter(Add("NIMI = 'Åke' AND N < 30"));
    ASSERT_EQ(cursor->GetFilteredRecordCount(), 10);
    // Appended: one passes, one does not.
    int32_t slot = Store(*cursor, 21, "Åke");
    // The test reports each write to the filters itself, after the write and with the same image.
    // The refresh tests that image against the filter and updates the slot's place in the set.
    cursor->RefreshFilterUpdate(slot, Image(*cursor, 21, "Åke").data());
    slot = Store(*cursor, 22, "Öljy");
    cursor->RefreshFilterUpdate(slot, Image(*cursor, 22, "Öljy").data());
    // Changed into and out of the set.
    ChangeSlot(*cursor, 2, Image(*cursor, 2, "Åke").data());
    cursor->RefreshFilterUpdate(2, Image(*cursor, 2, "Åke").data());
    ChangeSlot(*cursor, 3, Image(*cursor, 33, "Åke").data());
    cursor->RefreshFilterUpdate(3, Image(*cursor, 33, "Åke").data());
    // Deleted.
    FreeSlot(*cursor, 5);
    cursor->RefreshFilterDelete(5);
    // Of the ten odd records, 21 joins, 22 does not, slot 2 joins by its new name, slot 3 leaves
    // because 33 is not below 30, and slot 5 is freed. That is 10 + 1 + 1 - 1 - 1 = 10, so the
    // count alone would not show a missed change; the list does.
    EXPECT_EQ(Values(*cursor, true), (std::vector<int32_t>{1, 2, 7, 9, 11, 13, 15, 17, 19, 21}));
    EXPECT_EQ(Values(*cursor, false), (std::vector<int32_t>{1, 2, 7, 9, 11, 13, 15, 17, 19, 21}));
    EXPECT_EQ(cursor->GetFilteredRecordCount(), 10);
}

TEST_F(CursorFilters, OtherSessionsWritesAreSeenAfterChangeDetection) {
    cursor->Filters().ActivateFilter(Add("N >= 18 OR NIMI = 'Uusi'"));
    ASSERT_EQ(Values(*cursor, true), (std::vector<int32_t>{18, 19, 20}));
    TDataSession otherSession{engine};
    TDataDirectory otherDirectory{otherSession, "Tests", dir_.Path() + "/"};
    auto other = std::make_unique<TDataCursor>(otherDirectory);
    other->SetTableName("kassa");
    other->OpenCursor();
    // Both new records pass by N >= 18, whatever their names. Slot 1 joins through the name
    // "Uusi", slot 19 leaves because it now holds N = 3, and slot 20 is freed.
    Store(*other, 30, "Uusi");
    Store(*other, 31, "Vanha");
    ChangeSlot(*other, 1, Image(*other, 1, "Uusi").data());
    ChangeSlot(*other, 19, Image(*other, 3, "Vanha").data());
    FreeSlot(*other, 20);
    other.reset();
    // This cursor was told of none of the writes above. Refresh is where it notices them and
    // brings the filtered set up to date.
    cursor->Refresh();
    EXPECT_EQ(Values(*cursor, true), (std::vector<int32_t>{1, 18, 30, 31}));
    EXPECT_EQ(Values(*cursor, false), (std::vector<int32_t>{1, 18, 30, 31}));
    EXPECT_EQ(cursor->GetFilteredRecordCount(), 4);
}

TEST_F(CursorFilters, CurrentRecordThatLeavesTheSetIsLeft) {
    cursor->Filters().ActivateFilter(Add("N < 5"));
    std::vector<uint8_t> buffer(cursor->GetRecordSize());
    cursor->SetToBegin();
    ASSERT_EQ(cursor->GetNextRecord(buffer.data()), 0);
    ASSERT_EQ(cursor->GetNextRecord(buffer.data()), 0);
    // The cursor stands on slot 2 when its record becomes N = 50 and leaves the set. Moving on
    // must still start from that place: next gives 3, and prior then passes over slot 2 to 1.
    ChangeSlot(*cursor, 2, Image(*cursor, 50, "Öljy").data());
    cursor->RefreshFilterUpdate(2, Image(*cursor, 50, "Öljy").data());
    ASSERT_EQ(cursor->GetNextRecord(buffer.data()), 0);
    int32_t value = 0;
    bool isNull;
    cursor->GetField(1, buffer.data(), &value, isNull);
    EXPECT_EQ(value, 3);
    ASSERT_EQ(cursor->GetPriorRecord(buffer.data()), 0);
    cursor->GetField(1, buffer.data(), &value, isNull);
    EXPECT_EQ(value, 1);
}

}  // namespace

namespace {

int32_t g_limit = 0;
bool BelowLimit(int32_t, int32_t, const uint8_t* record, int32_t) {
    // Depends on a global as well as on the record, so its answer can change without any write to
    // the table.
    return ReadInt32LE(record + 26) < g_limit;
}

TEST_F(CursorFilters, CallbackFilterIsAskedAgainAtEveryReadLock) {
    // No record changes between the two reads. The second list can grow from {1, 2} to {1, 2, 3,
    // 4} only if the callback is asked again.
    session.SetStrictChangeDetection(true);
    g_limit = 3;
    cursor->Filters().ActivateFilter(
        cursor->Filters().AddFilter(0, nullptr, nullptr, false, &BelowLimit, false, true, false, false));
    EXPECT_EQ(Values(*cursor, true), (std::vector<int32_t>{1, 2}));
    g_limit = 5;
    EXPECT_EQ(Values(*cursor, true), (std::vector<int32_t>{1, 2, 3, 4}));
}

}  // namespace

namespace {

bool NoFields(void*, const uint8_t*, TExpToken*) {
    // Changes no token and reports true; the test supplies the new value through the bound
    // constant instead.
    return true;
}

TEST_F(CursorFilters, ResetFilterTakesNewValuesOfBoundConstants) {
    TFilter* filter = Add("N = 3");
    TExpToken* constant = filter->Expression->RightToken.get();
    ASSERT_EQ(constant->TokenType, etCONST);
    // The constant stands for a value computed elsewhere (another table's row).
    std::unique_ptr<TExpToken, void (*)(TExpToken*)> bound(CopyExpressionTokens(constant),
                                                           [](TExpToken* t) { FreeExpressionTokens(t); });
    // A plain pointer, so the copy must outlive its use by the filter.
    constant->SourceExpression = bound.get();
    cursor->Filters().ActivateFilter(filter);
    EXPECT_EQ(Values(*cursor, true), (std::vector<int32_t>{3}));
    const int32_t seven = 7;
    // Writes to the copy alone. The filter takes up the new value when ResetFilter runs, turning N
    // = 3 into N = 7.
    std::memcpy(bound->ValueBuffer.get(), &seven, sizeof seven);
    cursor->Filters().ResetFilter(filter, nullptr, nullptr, &NoFields, cursor->GetLocaleIDValue());
    EXPECT_EQ(Values(*cursor, true), (std::vector<int32_t>{7}));
    EXPECT_EQ(filter->OptimizeLevel, olNone);
    // Cleared because the copy is destroyed at the end of this test, before the fixture's cursor
    // and the filter it still lists.
    constant->SourceExpression = nullptr;
}

}  // namespace

namespace {

TEST_F(CursorFilters, ClosedCursorRefusesFieldsButKeepsItsList) {
    TFilter* filter = Add("N = 1");
    cursor->CloseCursor();
    EXPECT_EQ(cursor->Filters().GetFilterCount(), 0u) << "closing drops the filters";
    // The field N cannot be resolved on a closed cursor, so the expression is refused.
    EXPECT_EQ(ErrorOf([&] { Add("N = 1"); }), QDB_INVALIDFILTER);
    EXPECT_EQ(ErrorOf([&] { cursor->Filters().ActivateFilter(filter); }), QDB_NOSUCHFILTER);
    // A callback names no field, so it can be added and activated while the cursor is closed. The
    // lambda captures nothing and therefore converts to the function pointer AddFilter takes.
    cursor->Filters().ActivateFilter(cursor->Filters().AddFilter(
        0, nullptr, nullptr, false, [](int32_t, int32_t, const uint8_t*, int32_t) { return true; }, false,
        true, false, false));
    EXPECT_EQ(cursor->Filters().GetFilterCount(), 1u);
}

}  // namespace
