// A cursor stepping forward through a filter's set reads dense stretches from
// windows of the file. While it walks, what another process writes ahead of
// it is seen when the walk gets there, and its own edits of each record in
// turn leave every record of the set read once, with the values written.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../util/OSTestSupport.h"
#include "FilterTestSupport.h"
#include "dbengine/cursor/TCursorFilters.h"

using namespace qdb;
using namespace qdb::filtertest;

namespace {

// Records wide enough that a window holds a few hundred of them.
constexpr int32_t kWindowRows = 3000;

// N is the record's number, A = N % 4, B = N unless changed.
class FilteredWindowReads : public ::testing::Test, protected FilterFixture {
  protected:
    void SetUp() override {
        Create("rivit", {Field(1, "N", NativeType::Integer), Field(2, "A", NativeType::Integer),
                         Field(3, "B", NativeType::Integer), Field(4, "PAD", NativeType::String, 200)});
        cursor_ = Open("rivit");
        std::vector<uint8_t> image(cursor_->GetRecordSize());
        for (int32_t n = 1; n <= kWindowRows; ++n) {
            cursor_->ClearRecord(image.data());
            const int32_t a = n % 4;
            cursor_->PutField(1, image.data(), &n);
            cursor_->PutField(2, image.data(), &a);
            cursor_->PutField(3, image.data(), &n);
            cursor_->AppendRecord(image.data());
        }
        cursor_->SetIndexPos(kPhysicalIndexPos);
        TFilter* filter =
            cursor_->Filters().AddFilter(0, "A <> 0", nullptr, true, nullptr, false, true, false, false);
        cursor_->Filters().ActivateFilter(filter);
    }
    int32_t Get(const std::vector<uint8_t>& record, uint16_t field) const {
        int32_t value = 0;
        bool isNull = false;
        cursor_->GetField(field, record.data(), &value, isNull);
        return value;
    }
    // The set read forward: N and B of each record.
    std::vector<std::pair<int32_t, int32_t>> Walk() {
        std::vector<uint8_t> record(cursor_->GetRecordSize());
        std::vector<std::pair<int32_t, int32_t>> rows;
        cursor_->SetToBegin();
        while (cursor_->GetNextRecord(record.data()) == 0) rows.emplace_back(Get(record, 1), Get(record, 3));
        return rows;
    }
    std::unique_ptr<TDataCursor> cursor_;
};

// A dense set, and a thin one whose members a window of these records still
// holds several of.
TEST_F(FilteredWindowReads, ChangesTheCacheHoldsAheadOfTheFileAreRead) {
    struct Set {
        const char* filter;
        int32_t modulo;
        int32_t remainder;  // members: N % modulo = remainder, or <> 0 when remainder < 0
    };
    for (const Set& set : {Set{"A <> 0", 4, -1}, Set{"N MOD 20 = 3", 20, 3}}) {
        SCOPED_TRACE(set.filter);
        // An exclusive cursor keeps its changed blocks until a forced flush.
        cursor_.reset();
        cursor_ = std::make_unique<TDataCursor>(directory_);
        cursor_->SetTableName("rivit");
        cursor_->Exclusive = true;
        cursor_->OpenCursor();
        cursor_->SetIndexPos(kPhysicalIndexPos);
        std::vector<uint8_t> image(cursor_->GetRecordSize());
        auto member = [&](int32_t n) {
            return set.remainder < 0 ? n % set.modulo != 0 : n % set.modulo == set.remainder;
        };
        // Members changed so that they stay members.
        const std::vector<int32_t> changed = {3, 1503, 2983};
        for (int32_t n : changed) {
            ASSERT_EQ(cursor_->GetPhysicalRecord(n, image.data(), false), 0);
            cursor_->GetCurrentRecord(image.data(), true);
            const int32_t b = n + 20 * set.modulo;
            cursor_->PutField(3, image.data(), &b);
            cursor_->ModifyRecord(image.data());
        }
        TFilter* filter =
            cursor_->Filters().AddFilter(0, set.filter, nullptr, true, nullptr, false, true, false, false);
        cursor_->Filters().ActivateFilter(filter);
        std::vector<std::pair<int32_t, int32_t>> expected;
        for (int32_t n = 1; n <= kWindowRows; ++n)
            if (member(n))
                expected.emplace_back(n, std::find(changed.begin(), changed.end(), n) != changed.end()
                                             ? n + 20 * set.modulo
                                             : n);
        EXPECT_EQ(Walk(), expected);
    }
}

TEST_F(FilteredWindowReads, SeeAnotherProcesssWritesAheadWhenTheyGetThere) {
    std::vector<uint8_t> record(cursor_->GetRecordSize());
    cursor_->SetToBegin();
    while (cursor_->GetNextRecord(record.data()) == 0 && Get(record, 1) < 1000) {
    }
    ASSERT_EQ(Get(record, 1), 1001);
    const std::string path = dir_.Path() + "/";
    ASSERT_TRUE(ostest::InChild([&] {
        try {
            OwnEngineCursor own(path, "rivit");
            TDataCursor& other = own.cursor;
            std::vector<uint8_t> image(other.GetRecordSize());
            for (int32_t n : {1501, 2901, kWindowRows - 1}) {
                if (other.GetPhysicalRecord(n, image.data(), false) != 0) return false;
                other.GetCurrentRecord(image.data(), true);
                const int32_t b = -n;
                other.PutField(3, image.data(), &b);
                other.ModifyRecord(image.data());
            }
            return true;
        } catch (...) {
            return false;
        }
    }));
    int32_t expected = 1001;
    while (cursor_->GetNextRecord(record.data()) == 0) {
        if (++expected % 4 == 0) ++expected;
        ASSERT_EQ(Get(record, 1), expected);
        const bool changed = expected == 1501 || expected == 2901 || expected == kWindowRows - 1;
        EXPECT_EQ(Get(record, 3), changed ? -expected : expected) << expected;
    }
    EXPECT_EQ(expected, kWindowRows - 1);
}

TEST_F(FilteredWindowReads, EditingEachRecordInTurnReadsEveryRecordOnce) {
    std::vector<uint8_t> record(cursor_->GetRecordSize());
    std::vector<int32_t> visited;
    cursor_->SetToBegin();
    while (cursor_->GetNextRecord(record.data()) == 0) {
        const int32_t n = Get(record, 1);
        visited.push_back(n);
        cursor_->GetCurrentRecord(record.data(), true);
        const int32_t b = n * 10;
        cursor_->PutField(3, record.data(), &b);
        cursor_->ModifyRecord(record.data());
    }
    std::vector<int32_t> expected;
    for (int32_t n = 1; n <= kWindowRows; ++n)
        if (n % 4 != 0) expected.push_back(n);
    EXPECT_EQ(visited, expected);
    cursor_->SetToBegin();
    size_t read = 0;
    while (cursor_->GetNextRecord(record.data()) == 0) {
        EXPECT_EQ(Get(record, 3), Get(record, 1) * 10);
        ++read;
    }
    EXPECT_EQ(read, expected.size());
}

}  // namespace
