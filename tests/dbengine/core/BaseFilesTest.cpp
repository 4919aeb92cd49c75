/*
 * Checks reading, writing, seeking, cutting and locking on two file classes, one held in memory
 * and one on disk. Both hand out numbered handles over one shared set of contents; each handle has
 * its own position, and a write of zero bytes cuts the file at that position. The memory tests
 * share one file object in their fixture, while the disk tests make objects over files in a
 * temporary directory. The two classes differ on seeks from the end and on positions before the
 * start, so the expected values of one do not fit the other.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TMemoryFile.h"
#include "dbengine/core/TPhysicalFile.h"
#include "support/Unprivileged.h"

using namespace qdb;

namespace {

class MemoryFileTest : public ::testing::Test {
  protected:
    // A new file holding size bytes of a pattern, with handle h open.
    void Fill(int64_t size) {
        h = file.CreateNew();
        data = filetest::Pattern(static_cast<size_t>(size));
        // A failed ASSERT leaves only this helper and the test itself goes on. On success the
        // position of h is at size, not at 0.
        ASSERT_EQ(file.Write(h, data.data(), static_cast<int32_t>(size)), size);
    }
    // Moves the handle's position to the end of what was read. The result shrinks to the bytes
    // delivered, so a short read gives a shorter string and a negative count an empty one.
    std::string ReadAt(int32_t handle, int64_t position, int32_t count) {
        file.Seek(handle, position, kSeekFromStart);
        std::string out(static_cast<size_t>(count), '?');
        int32_t n = file.Read(handle, out.data(), count);
        out.resize(static_cast<size_t>(std::max(n, 0)));
        return out;
    }

    // Declared before file, which is constructed with a reference to it and so has to be destroyed
    // first.
    TDataEngine engine;
    TMemoryFile file{engine};
    int32_t h = 0;
    std::string data;
};

TEST_F(MemoryFileTest, HandlesKeepSeparatePositions) {
    Fill(100);
    // A second handle starts at 0 although h already stands at 100 after the fill.
    int32_t other = file.Open();
    EXPECT_NE(other, h);
    EXPECT_EQ(file.OpenCount(), 2);
    EXPECT_EQ(ReadAt(h, 40, 10), data.substr(40, 10));
    EXPECT_EQ(file.Seek(other, 0, kSeekFromCurrent), 0);
    std::string first(5, '?');
    ASSERT_EQ(file.Read(other, first.data(), 5), 5);
    EXPECT_EQ(first, data.substr(0, 5));
    // 40 + 10 from the read through h; the five bytes read through the other handle do not count
    // here.
    EXPECT_EQ(file.Seek(h, 0, kSeekFromCurrent), 50);
}

TEST_F(MemoryFileTest, ReadsAreCutAtTheEnd) {
    struct Case {
        int64_t position;
        int32_t count;
        int32_t read;
        int64_t positionAfter;
    };
    // With 100 bytes, a read of 10 at 96 gives 4 and stops at 100. Seek accepts 101 and -1 here,
    // but reading there gives nothing and leaves the position where it was.
    const Case cases[] = {
        {100, 10, 0, 100}, {96, 10, 4, 100}, {0, 10, 10, 10}, {101, 10, 0, 101}, {-1, 10, 0, -1},
    };
    Fill(100);
    for (const Case& c : cases) {
        std::vector<uint8_t> buffer(static_cast<size_t>(c.count));
        file.Seek(h, c.position, kSeekFromStart);
        EXPECT_EQ(file.Read(h, buffer.data(), c.count), c.read) << c.position;
        EXPECT_EQ(file.Seek(h, 0, kSeekFromCurrent), c.positionAfter) << c.position;
    }
    EXPECT_EQ(ReadAt(h, 96, 10), data.substr(96));
}

TEST_F(MemoryFileTest, SparseWriteZeroFillsTheGap) {
    h = file.CreateNew();
    file.Seek(h, 100000, kSeekFromStart);
    ASSERT_EQ(file.Write(h, "x", 1), 1);
    EXPECT_EQ(file.GetFileSize(), 100001);
    // Memory is taken in whole chunks, and the gap takes its share: one byte written at 100000
    // needs two of them.
    EXPECT_EQ(file.ChunkCount(), 2u);
    EXPECT_EQ(file.Capacity(), 2 * kMemoryFileChunkSize);
    std::string all = ReadAt(h, 0, 100001);
    ASSERT_EQ(all.size(), 100001u);
    EXPECT_EQ(all.find_first_not_of('\0'), 100000u);
    EXPECT_EQ(all.back(), 'x');
}

TEST_F(MemoryFileTest, WriteAcrossChunkBoundariesReadsBack) {
    Fill(3 * kMemoryFileChunkSize + 17);
    // Starts three bytes before a chunk boundary. Since 200000 bytes need four chunks, a chunk is
    // under 66667 bytes, so these 70000 cover a whole chunk and run on into the next.
    EXPECT_EQ(ReadAt(h, kMemoryFileChunkSize - 3, 70000), data.substr(kMemoryFileChunkSize - 3, 70000));
    EXPECT_EQ(ReadAt(h, 0, static_cast<int32_t>(data.size())), data);
}

TEST_F(MemoryFileTest, WriteOfNothingCutsTheFile) {
    Fill(200000);
    // The position decides where the cut falls: from 200000 bytes, ten remain.
    file.Seek(h, 10, kSeekFromStart);
    EXPECT_EQ(file.Write(h, nullptr, 0), 0);
    EXPECT_EQ(file.GetFileSize(), 10);
    EXPECT_EQ(file.ChunkCount(), 4u);  // a cut above 0 keeps the memory
    // Growing again shows zeros, not the old contents.
    file.Seek(h, 5000, kSeekFromStart);
    ASSERT_EQ(file.Write(h, "y", 1), 1);
    std::string all = ReadAt(h, 0, 5001);
    EXPECT_EQ(all.substr(0, 10), data.substr(0, 10));
    EXPECT_EQ(all.find_first_not_of('\0', 10), 5000u);

    // A cut at 0 is the exception to the rule above and gives all chunks back.
    file.Seek(h, 0, kSeekFromStart);
    EXPECT_EQ(file.Write(h, nullptr, 0), 0);
    EXPECT_EQ(file.GetFileSize(), 0);
    EXPECT_EQ(file.ChunkCount(), 0u);
    EXPECT_EQ(file.Capacity(), 0);
}

TEST_F(MemoryFileTest, SeekOriginsMoveThePosition) {
    struct Case {
        int64_t offset;
        uint16_t origin;
        int64_t position;
    };
    // Origin 2 counts the offset back from the end; an unknown origin leaves the position.
    const Case cases[] = {
        {30, kSeekFromStart, 30}, {5, kSeekFromCurrent, 35}, {10, kSeekFromEnd, 90}, {3, 7, 90}};
    Fill(100);
    // The rows build on one another, as each seek starts where the last one ended: 30, then 30 + 5
    // = 35, then 100 - 10 = 90, and origin 7 leaves it at 90.
    for (const Case& c : cases) EXPECT_EQ(file.Seek(h, c.offset, c.origin), c.position) << c.origin;
}

TEST_F(MemoryFileTest, ContentsOutliveTheirHandlesAndCreateNewEmptiesThem) {
    Fill(1000);
    file.Close(h);
    // The contents belong to the file object, so they remain while no handle is open at all.
    EXPECT_EQ(file.OpenCount(), 0);
    h = file.Open();
    EXPECT_EQ(ReadAt(h, 0, 1000), data);
    file.Close(h);
    h = file.CreateNew();
    EXPECT_EQ(file.GetFileSize(), 0);
    EXPECT_EQ(file.ChunkCount(), 0u);
}

TEST_F(MemoryFileTest, HandlesThatAreNotOpenAreIgnored) {
    Fill(100);
    char buffer[10];
    file.Close(h);
    // A closed handle gives 0 instead of a negative code, so a caller cannot tell it from a read
    // at the end of the file.
    EXPECT_EQ(file.Read(h, buffer, 10), 0);
    EXPECT_EQ(file.Write(h, buffer, 10), 0);
    EXPECT_EQ(file.Seek(h, 10, kSeekFromStart), 0);
    EXPECT_EQ(file.Close(h), 0);
    EXPECT_EQ(file.GetFileSize(), 100);
    // Handle numbers are never given out twice.
    EXPECT_GT(file.Open(), h);
}

TEST_F(MemoryFileTest, LocksRefuseOverlapsAndUnlockByStart) {
    struct Step {
        bool lock;
        int64_t offset;
        int64_t length;
        bool result;
    };
    // A lock covers offset up to but not including offset + length. With 100 to 109 taken, 95 with
    // length 6 reaches 100 and is refused, while 110 and 90 with length 10 only touch it.
    // Unlocking matches the start alone, so length 999 still works. The range from 0xFFFFFFFF with
    // length 2 collides with the lock at 0x100000000, which needs offsets compared in 64 bits. A
    // length of 0 is refused.
    const Step steps[] = {
        {true, 100, 10, true},          {true, 105, 1, false},          {true, 95, 6, false},
        {true, 110, 5, true},           {true, 90, 10, true},           {true, 100, 1, false},
        {false, 100, 999, true},        {true, 100, 10, true},          {false, 200, 1, false},
        {true, 0x100000000LL, 1, true}, {true, 0xFFFFFFFFLL, 2, false}, {true, 50, 0, false},
    };
    for (const Step& s : steps) {
        bool result = s.lock ? file.Lock(s.offset, s.length) : file.Unlock(s.offset, s.length);
        EXPECT_EQ(result, s.result) << (s.lock ? "lock " : "unlock ") << s.offset << "," << s.length;
    }
    std::vector<int64_t> starts;
    for (const TLockRecord& lock : file.Locks()) starts.push_back(lock.Start);
    // Ordered by start, not by time: 100 was locked before 90, and again after it was released.
    EXPECT_EQ(starts, (std::vector<int64_t>{90, 100, 110, 0x100000000LL}));
}

// The lock list starts small and grows as locks come: thousands taken out of
// order, past its first room and through several growths, stay in order,
// each refusing an overlap, and are given back one by one.
TEST_F(MemoryFileTest, ThousandsOfLocksTakenOutOfOrderStayInOrderThroughTheListsGrowth) {
    constexpr int64_t kCount = 5000;
    // 7919 and 5000 have no common factor, so the products modulo 5000 hit every number once, in a
    // scattered order: 0, 2919, 838 and so on. Doubling them puts the locks on even offsets with a
    // free byte after each.
    for (int64_t i = 0; i < kCount; ++i) ASSERT_TRUE(file.Lock((i * 7919 % kCount) * 2, 1)) << i;
    // Length 2 from an even offset takes in that offset's own lock: for n = 63 the range is 126
    // and 127, and 126 is held.
    for (int64_t n : {int64_t(0), int64_t(63), int64_t(64), int64_t(1100), kCount - 1})
        EXPECT_FALSE(file.Lock(n * 2, 2)) << n;
    ASSERT_EQ(file.Locks().size(), size_t(kCount));
    for (size_t k = 0; k < file.Locks().size(); ++k) ASSERT_EQ(file.Locks()[k].Start, int64_t(k) * 2) << k;
    for (int64_t n = 0; n < kCount; n += 2) ASSERT_TRUE(file.Unlock(n * 2, 1)) << n;
    ASSERT_EQ(file.Locks().size(), size_t(kCount / 2));
    // Every second lock is gone, which leaves the starts 2, 6, 10 and so on; for k = 1 the formula
    // gives (2 + 1) * 2 = 6.
    for (size_t k = 0; k < file.Locks().size(); ++k)
        ASSERT_EQ(file.Locks()[k].Start, (int64_t(k) * 2 + 1) * 2) << k;
}

TEST_F(MemoryFileTest, OnlyTheOwnerReleasesItsLockAndClosingReleasesThem) {
    int32_t a = file.CreateNew();
    int32_t b = file.Open();
    ASSERT_TRUE(file.Lock(1000, 10, a));
    EXPECT_FALSE(file.Lock(1005, 1, b));
    EXPECT_FALSE(file.Unlock(1000, 10, b));
    // Handle b keeps the file open, so the release comes from closing the owner and not from
    // closing the file. Offset 1005 lies in the range 1000 to 1009 that a held.
    file.Close(a);
    EXPECT_TRUE(file.Lock(1005, 1, b));
}

class PhysicalFileTest : public ::testing::Test {
  protected:
    // Only sets the name and opens nothing, so it also serves for files that do not exist. The
    // object refers to engine and must not outlive the fixture.
    std::unique_ptr<TPhysicalFile> Make(const std::string& name) {
        auto file = std::make_unique<TPhysicalFile>(engine);
        file->SetFileName(name);
        return file;
    }

    TDataEngine engine;
    filetest::TempDir dir;
};

TEST_F(PhysicalFileTest, HandlesShareOneOSHandleUntilTheLastClose) {
    auto file = Make(dir.Write("a.dat", "0123456789"));
    int32_t h1 = file->Open();
    // A handle is a positive number; a failed open returns a negative engine code instead, so
    // testing for nonzero would not be enough.
    ASSERT_GT(h1, 0);
    OSHandle os = file->Handle();
    ASSERT_NE(os, OSInvalidHandle);
    int32_t h2 = file->Open();
    ASSERT_GT(h2, h1);
    EXPECT_EQ(file->Handle(), os);
    file->Close(h1);
    EXPECT_EQ(file->Handle(), os);
    char buffer[4] = {};
    file->Seek(h2, 6, kSeekFromStart);
    EXPECT_EQ(file->Read(h2, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(file->GetFileSize(), 10);
    file->Close(h2);
    EXPECT_EQ(file->Handle(), OSInvalidHandle);
    EXPECT_EQ(file->OpenCount(), 0);
}

TEST_F(PhysicalFileTest, HandlesReadDifferentBlocksAlternatelyEachAtItsOwnPosition) {
    constexpr int32_t kBlock = 512;
    constexpr int32_t kBlocks = 16;
    std::string data = filetest::Pattern(size_t(kBlock) * kBlocks);
    auto file = Make(dir.Write("g.dat", data));
    int32_t a = file->Open();
    int32_t b = file->Open();
    ASSERT_EQ(file->Seek(b, 8 * kBlock, kSeekFromStart), 8 * kBlock);
    std::string block(kBlock, '?');
    // Handle a reads blocks 0 to 7 while b reads 8 to 15, in turn. Both go through one OS handle,
    // so a position kept there would send each read to where the other had stopped.
    for (int32_t i = 0; i < kBlocks / 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(file->Read(a, block.data(), kBlock), kBlock);
        EXPECT_EQ(block, data.substr(size_t(i) * kBlock, kBlock));
        ASSERT_EQ(file->Read(b, block.data(), kBlock), kBlock);
        EXPECT_EQ(block, data.substr(size_t(8 + i) * kBlock, kBlock));
    }
    EXPECT_EQ(file->Seek(a, 0, kSeekFromCurrent), 8 * kBlock);
    EXPECT_EQ(file->Seek(b, 0, kSeekFromCurrent), 16 * kBlock);
    // Handle b has reached 16 * 512 = 8192, the end of the file.
    EXPECT_EQ(file->Read(b, block.data(), kBlock), 0);

    // A write moves only its own handle; the other reads what it wrote.
    std::string fresh(kBlock, 'w');
    ASSERT_EQ(file->Seek(a, 2 * kBlock, kSeekFromStart), 2 * kBlock);
    ASSERT_EQ(file->Write(a, fresh.data(), kBlock), kBlock);
    EXPECT_EQ(file->Seek(a, 0, kSeekFromCurrent), 3 * kBlock);
    ASSERT_EQ(file->Seek(b, 2 * kBlock, kSeekFromStart), 2 * kBlock);
    ASSERT_EQ(file->Read(b, block.data(), kBlock), kBlock);
    EXPECT_EQ(block, fresh);
    EXPECT_EQ(file->GetFileSize(), kBlock * kBlocks);
    EXPECT_EQ(file->Seek(a, 0, kSeekFromCurrent), 3 * kBlock);
}

TEST_F(PhysicalFileTest, SeekOriginsMoveOnlyTheHandlesPosition) {
    struct Case {
        int64_t offset;
        uint16_t origin;
        int64_t result;
        int64_t position;
    };
    // Origin 2 adds the offset to the end, as the system does; a position
    // before the start is refused and an unknown origin leaves the position.
    const Case cases[] = {
        {30, kSeekFromStart, 30, 30},
        {5, kSeekFromCurrent, 35, 35},
        {-10, kSeekFromEnd, 90, 90},
        {10, kSeekFromEnd, 110, 110},
        {3, 7, 110, 110},
        {-1, kSeekFromStart, -1, 110},
        {-111, kSeekFromCurrent, -1, 110},
        {-101, kSeekFromEnd, -1, 110},
        {INT64_MAX, kSeekFromCurrent, -1, 110},
    };
    auto file = Make(dir.Write("h.dat", filetest::Pattern(100)));
    int32_t h = file->Open();
    int32_t other = file->Open();
    // The cases run in order on one handle. After the two seeks from the end the position is 110,
    // past the 100 bytes, and each refused seek returns -1 and keeps it: 110 - 111 and 100 - 101
    // both fall before the start, and INT64_MAX + 110 would overflow.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " from " << c.origin);
        EXPECT_EQ(file->Seek(h, c.offset, c.origin), c.result);
        EXPECT_EQ(file->Seek(h, 0, kSeekFromCurrent), c.position);
        EXPECT_EQ(file->Seek(other, 0, kSeekFromCurrent), 0);
    }
    // Handles that are not open are ignored.
    char buffer[4];
    file->Close(other);
    EXPECT_EQ(file->Seek(other, 10, kSeekFromStart), 0);
    EXPECT_EQ(file->Read(other, buffer, 4), 0);
    EXPECT_EQ(file->Write(other, "abcd", 4), 0);
    EXPECT_EQ(file->GetFileSize(), 100);
}

TEST_F(PhysicalFileTest, OpenReportsTheEngineCodeOfTheOSFailure) {
    auto missing = Make(dir.File("missing.dat"));
    // The engine's code comes back negated, which keeps it apart from a handle, and the failed
    // attempt leaves no handle open.
    EXPECT_EQ(missing->Open(), -QDB_OSENOENT);
    EXPECT_EQ(missing->OpenCount(), 0);

    auto first = Make(dir.Write("b.dat", "abc"));
    // Has to be set before Open. The second object does not ask for exclusive use itself and is
    // refused all the same while the first is open.
    first->Exclusive = true;
    ASSERT_GT(first->Open(), 0);
    auto second = Make(dir.File("b.dat"));
    EXPECT_EQ(second->Open(), -QDB_OSEACCES);
}

TEST_F(PhysicalFileTest, FileWithoutWriteAccessOpensReadOnlyWithTheAttribute) {
    // The superuser may write to a file whatever its mode says, so the test only means something
    // without those rights.
    testsupport::RunUnprivileged({dir.Path()}, [&] {
        std::string name = dir.Write("ro.dat", "abc");
        chmod(name.c_str(), 0444);
        auto file = Make(name);
        // Open does not fail for lack of write access; the caller learns of it from the two flags
        // alone.
        ASSERT_GT(file->Open(), 0);
        EXPECT_TRUE(file->ReadOnly);
        EXPECT_TRUE(file->ReadOnlyAttribute);
    });
}

TEST_F(PhysicalFileTest, CreateNewTruncatesButATemporaryNameMustBeNew) {
    std::string name = dir.Write("c.dat", "old contents");
    auto file = Make(name);
    int32_t h = file->CreateNew();
    ASSERT_GT(h, 0);
    EXPECT_EQ(file->GetFileSize(), 0);
    file->Close(h);

    // Somebody else's file under a temporary name is left alone.
    std::string planted = dir.Write("t0.tmp", "not ours");
    auto temp = Make(planted);
    // The flag changes what CreateNew does with an existing file: c.dat above was emptied, this
    // one is refused.
    temp->Temporary = true;
    EXPECT_EQ(temp->CreateNew(), -QDB_OSEACCES);
    EXPECT_EQ(filetest::ReadAll(planted), "not ours");

    // Nor is a link that points elsewhere followed.
    std::string link = dir.File("t2.tmp");
    ASSERT_EQ(symlink(planted.c_str(), link.c_str()), 0);
    auto linked = Make(link);
    linked->Temporary = true;
    EXPECT_EQ(linked->CreateNew(), -QDB_OSEACCES);
    EXPECT_EQ(linked->OpenCount(), 0);
    EXPECT_EQ(filetest::ReadAll(planted), "not ours");

    auto fresh = Make(dir.File("t1.tmp"));
    fresh->Temporary = true;
    ASSERT_GT(fresh->CreateNew(), 0);
    // The first handle of a new object is 1, so the number is used directly.
    ASSERT_EQ(fresh->Write(1, "xyz", 3), 3);
    fresh->Close(1);
    EXPECT_EQ(filetest::ReadAll(dir.File("t1.tmp")), "xyz");
}

TEST_F(PhysicalFileTest, WriteOfNothingCutsAtTheHandlesPosition) {
    auto file = Make(dir.Write("d.dat", "0123456789"));
    int32_t h = file->Open();
    int32_t other = file->Open();
    file->Seek(other, 8, kSeekFromStart);
    file->Seek(h, 4, kSeekFromStart);
    EXPECT_EQ(file->Write(h, nullptr, 0), 0);
    EXPECT_EQ(file->GetFileSize(), 4);
    EXPECT_EQ(file->Seek(h, 0, kSeekFromCurrent), 4);
    // The other handle keeps position 8, now beyond the end at 4, since a cut moves no handle.
    EXPECT_EQ(file->Seek(other, 0, kSeekFromCurrent), 8);
    file->Close(other);
    file->Close(h);
    EXPECT_EQ(filetest::ReadAll(dir.File("d.dat")), "0123");
}

TEST_F(PhysicalFileTest, LocksExcludeOtherOpenersAndOtherHandles) {
    std::string name = dir.Write("e.dat", "x");
    auto file = Make(name);
    auto other = Make(name);  // as a second process would hold it
    int32_t a = file->Open();
    int32_t b = file->Open();
    ASSERT_GT(other->Open(), 0);
    const int64_t top = 0xFFFFFFFFLL;

    // Covers the ten bytes from top - 10 to top - 1. Offset top itself stays free, which is why b
    // can lock it below, while top - 5 is taken.
    ASSERT_TRUE(file->Lock(top - 10, 10, a));
    EXPECT_FALSE(file->Lock(top - 5, 1, b));      // another opener of this object
    EXPECT_FALSE(other->Lock(top - 5, 1, 1));     // another OS handle
    EXPECT_FALSE(file->Unlock(top - 10, 10, b));  // not b's lock
    EXPECT_TRUE(file->Lock(top, 1, b));

    file->Close(a);  // a's locks go with its handle
    EXPECT_TRUE(other->Lock(top - 5, 1, 1));
    EXPECT_TRUE(other->Unlock(top - 5, 1, 1));
    // Closing a released only a's range; the lock that b holds at top still keeps the other object
    // out.
    EXPECT_FALSE(other->Lock(top, 1, 1));
    EXPECT_TRUE(file->Unlock(top, 999, b));  // the length is not compared
    EXPECT_TRUE(other->Lock(top, 1, 1));
}

TEST_F(PhysicalFileTest, LocksNeedAnOpenFile) {
    auto file = Make(dir.Write("f.dat", "x"));
    // Both calls return false and do not throw. The memory file differs: its tests take locks
    // without opening a handle first.
    EXPECT_FALSE(file->Lock(0, 1));
    EXPECT_FALSE(file->Unlock(0, 1));
}

}  // namespace
