// A filter decided by typed tests reads each record where the read window
// holds it. A block the cache holds may be newer than the file and answers for
// itself; a filter over what the filters before it let through decides only
// those records. Every answer is that of the tree evaluator.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FilterTestSupport.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/util/expr/TTypedFilter.h"

using namespace qdb;
using namespace qdb::filtertest;

namespace {

constexpr int32_t kScreenRows = 3000;

// Typed tests on or off for a scope; off gives the reference answers.
struct TTypedInUse {
    explicit TTypedInUse(bool inUse) { TTypedFilter::SetInUse(inUse); }
    ~TTypedInUse() { TTypedFilter::SetInUse(true); }
};

// N is the record's number, A = N % 7 unless changed.
class FilterScreen : public ::testing::Test, protected FilterFixture {
  protected:
    void SetUp() override {
        Create("rivit", {Field(1, "N", NativeType::Integer), Field(2, "A", NativeType::Integer)});
        cursor_ = std::make_unique<TDataCursor>(directory_);
        cursor_->SetTableName("rivit");
        cursor_->Exclusive = true;
        cursor_->OpenCursor();
        for (int32_t n = 1; n <= kScreenRows; ++n) {
            std::vector<uint8_t> image = Image(n, n % 7);
            cursor_->AppendRecord(image.data());
        }
        cursor_->FlushBuffers(true, false, true, true, false);
    }
    std::vector<uint8_t> Image(int32_t n, int32_t a) const {
        std::vector<uint8_t> image(cursor_->GetRecordSize());
        cursor_->PutField(1, image.data(), &n);
        cursor_->PutField(2, image.data(), &a);
        return image;
    }
    // The cursor is exclusive: the change stays in the cache, the file keeps the old record.
    void Change(int32_t n, int32_t a, bool remove = false) {
        std::vector<uint8_t> record(cursor_->GetRecordSize());
        cursor_->Filters().DropFilter(nullptr);
        cursor_->SetIndexPos(kPhysicalIndexPos);
        ASSERT_EQ(cursor_->GetPhysicalRecord(n, record.data(), false), 0);
        cursor_->GetCurrentRecord(record.data(), true);
        if (remove) {
            cursor_->DeleteRecord(record.data());
        } else {
            std::vector<uint8_t> image = Image(n, a);
            cursor_->ModifyRecord(image.data());
        }
    }
    // The N of the records the filters let through, each later one dependent
    // on those before it.
    std::vector<int32_t> Filtered(const std::vector<std::string>& texts, bool typed) {
        TTypedInUse scope(typed);
        cursor_->Filters().DropFilter(nullptr);
        cursor_->SetIndexPos(kPhysicalIndexPos);
        for (size_t i = 0; i < texts.size(); ++i) {
            TFilter* filter = cursor_->Filters().AddFilter(0, texts[i].c_str(), nullptr, true, nullptr, i > 0,
                                                           true, false, false);
            cursor_->Filters().ActivateFilter(filter);
        }
        std::vector<int32_t> numbers = Values(*cursor_, true);
        std::sort(numbers.begin(), numbers.end());
        cursor_->Filters().DropFilter(nullptr);
        return numbers;
    }
    std::unique_ptr<TDataCursor> cursor_;
};

TEST_F(FilterScreen, ChangesTheCacheHoldsAheadOfTheFileAreSeen) {
    Change(1, 9);
    Change(kScreenRows / 2, 9);
    Change(kScreenRows, 9);
    Change(2, 0, true);
    Change(9, 0, true);
    std::vector<int32_t> nines{1, kScreenRows / 2, kScreenRows};
    EXPECT_EQ(Filtered({"A = 9"}, true), nines);
    std::vector<int32_t> twos;
    for (int32_t n = 1; n <= kScreenRows; ++n)
        if (n % 7 == 2 && n != 2 && n != 9 && n != kScreenRows / 2 && n != kScreenRows) twos.push_back(n);
    EXPECT_EQ(Filtered({"A = 2"}, true), twos);
    EXPECT_EQ(Filtered({"A = 2"}, false), twos);
}

TEST_F(FilterScreen, ChainsOfFiltersGiveTheTreeEvaluatorsRecords) {
    Change(700, 9);
    Change(701, 0, true);
    const std::vector<std::vector<std::string>> chains = {
        {"A = 3"},
        {"A <> 3 AND N > 2500"},
        {"A < 4", "N >= 1000"},
        {"A < 4", "A <> 2", "N < 800"},
        {"N > 100", "A = 9 OR A = 1"},
        // Parts left to the tree, alone and under a typed filter.
        {"A + N > 2990"},
        {"A = 1", "A + N < 100"},
        {"A + N > 2000", "A = 5"},
    };
    for (const auto& chain : chains) {
        std::string trace;
        for (const std::string& text : chain) trace += text + "; ";
        SCOPED_TRACE(trace);
        const std::vector<int32_t> expected = Filtered(chain, false);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(Filtered(chain, true), expected);
    }
}

}  // namespace
