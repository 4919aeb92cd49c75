// A filter on a field without an index decides every record by reading it, in
// large reads past the cache; what it decides must follow every change made
// since the last walk, by this cursor and by another session.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FilterTestSupport.h"
#include "dbengine/cursor/TCursorFilters.h"

using namespace qdb;
using namespace qdb::filtertest;

namespace {

constexpr int32_t kWalkRows = 3000;

// N is the record's own number, A = N % 7 unless changed.
class FilterWalkReads : public ::testing::Test, protected FilterFixture {
  protected:
    void SetUp() override {
        Create("rivit", {Field(1, "N", NativeType::Integer), Field(2, "A", NativeType::Integer)});
        cursor = Open("rivit");
        for (int32_t n = 1; n <= kWalkRows; ++n) Append(*cursor, n, n % 7);
        expectedA.assign(kWalkRows + 1, 0);
        for (int32_t n = 1; n <= kWalkRows; ++n) expectedA[size_t(n)] = n % 7;
    }
    static std::vector<uint8_t> Image(TDataCursor& c, int32_t n, int32_t a) {
        std::vector<uint8_t> image(c.GetRecordSize());
        c.PutField(1, image.data(), &n);
        c.PutField(2, image.data(), &a);
        return image;
    }
    static void Append(TDataCursor& c, int32_t n, int32_t a) {
        std::vector<uint8_t> image = Image(c, n, a);
        c.AppendRecord(image.data());
    }
    // Record n is slot n until a slot freed by a delete is used again.
    void Change(TDataCursor& c, int32_t n, int32_t a, bool remove = false) {
        std::vector<uint8_t> record(c.GetRecordSize());
        c.Filters().DropFilter(nullptr);
        c.SetIndexPos(kPhysicalIndexPos);
        ASSERT_EQ(c.GetPhysicalRecord(n, record.data(), false), 0);
        c.GetCurrentRecord(record.data(), !remove);
        if (remove) {
            c.DeleteRecord(record.data());
            expectedA[size_t(n)] = -1;
        } else {
            std::vector<uint8_t> image = Image(c, n, a);
            c.ModifyRecord(image.data());
            expectedA[size_t(n)] = a;
        }
    }
    std::vector<int32_t> Filtered(int32_t a) {
        cursor->Filters().DropFilter(nullptr);
        cursor->SetIndexPos(kPhysicalIndexPos);
        const std::string text = "A = " + std::to_string(a);
        TFilter* filter =
            cursor->Filters().AddFilter(0, text.c_str(), nullptr, true, nullptr, false, true, false, false);
        cursor->Filters().ActivateFilter(filter);
        // A deleted slot is used again, so physical order is not N's order.
        std::vector<int32_t> numbers = Values(*cursor, true);
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
    std::vector<int32_t> Expected(int32_t a) const {
        std::vector<int32_t> numbers;
        for (int32_t n = 1; n < int32_t(expectedA.size()); ++n)
            if (expectedA[size_t(n)] == a) numbers.push_back(n);
        return numbers;
    }
    std::unique_ptr<TDataCursor> cursor;
    std::unique_ptr<TDataCursor> other_;
    std::vector<int32_t> expectedA;
};

TEST_F(FilterWalkReads, FollowChangesOfThisCursorAndOfAnotherSession) {
    ASSERT_EQ(Filtered(3), Expected(3));
    // This cursor: the first, a middle and the last record, one deleted.
    Change(*cursor, 1, 3);
    Change(*cursor, kWalkRows / 2, 3);
    Change(*cursor, kWalkRows, 3);
    Change(*cursor, 3, 0, true);
    EXPECT_EQ(Filtered(3), Expected(3));

    TDataSession otherSession{engine};
    TDataDirectory otherDirectory{otherSession, "Tests", dir_.Path() + "/"};
    {
        TDataCursor other(otherDirectory);
        other.SetTableName("rivit");
        other.OpenCursor();
        Change(other, 2, 3);
        Change(other, 10, 3, true);
        Change(other, kWalkRows - 1, 3);
        Change(other, kWalkRows / 2, 5);
        Append(other, kWalkRows + 1, 3);
        expectedA.push_back(3);
    }
    EXPECT_EQ(Filtered(3), Expected(3));
    EXPECT_EQ(Filtered(5), Expected(5));
}

TEST_F(FilterWalkReads, FollowChangesOfAnotherProcess) {
    ASSERT_EQ(Filtered(6), Expected(6));
    // The child changes records inside the stretch the walk just read; nothing
    // here asks for strict change detection, so only the walk finds them.
    const auto changeInOther = [this] {
        Change(*other_, 1, 6);
        Change(*other_, 6, 0, true);
        Change(*other_, kWalkRows / 3, 6);
        Change(*other_, kWalkRows - 1, 6);
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 1;
        try {
            EngineFixture own;
            TDataDirectory directory(own.session, "Tests", dir_.Path() + "/");
            other_ = std::make_unique<TDataCursor>(directory);
            other_->SetTableName("rivit");
            other_->OpenCursor();
            changeInOther();
            other_.reset();
            status = 0;
        } catch (...) {
            status = 3;
        }
        _exit(status);
    }
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    expectedA[1] = 6;
    expectedA[6] = -1;
    expectedA[kWalkRows / 3] = 6;
    expectedA[kWalkRows - 1] = 6;
    EXPECT_EQ(Filtered(6), Expected(6));
}

TEST_F(FilterWalkReads, InsideATransactionSeeItsOwnChanges) {
    ASSERT_EQ(Filtered(4), Expected(4));
    directory_.StartTransaction(false, nullptr);
    for (int32_t n = 1; n <= kWalkRows; n += 97) Change(*cursor, n, 4);
    EXPECT_EQ(Filtered(4), Expected(4));
    directory_.CommitTransaction(false, true, false);
    EXPECT_EQ(Filtered(4), Expected(4));
}

}  // namespace
