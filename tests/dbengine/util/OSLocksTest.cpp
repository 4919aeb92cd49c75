#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "OSTestSupport.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {
namespace {

using ostest::ChildProcess;
using ostest::InChild;
using ostest::TempDir;

constexpr uint64_t Top63 = uint64_t{1} << 63;

// A locked byte and a neighbour that stays free.
struct Case {
    const char* what;
    uint64_t offset;
    uint64_t neighbour;
};

const std::vector<Case> Cases = {
    {"inside the file", 5, 6},
    {"below 2^32", 0xFFFFFFF0, 0xFFFFFFF1},
    {"last byte below 2^32", 0xFFFFFFFF, 0xFFFFFFFE},
    {"first byte above 2^32", 0x100000000, 0x100000001},
    {"below 2^63", 0x7FFFFFFFFFFFFF00, 0x7FFFFFFFFFFFFF01},
    {"two below 2^63", 0x7FFFFFFFFFFFFFFD, 0x7FFFFFFFFFFFFFFC},
    {"last byte below 2^63", Top63 - 1, Top63 - 2},
    {"2^63", Top63, Top63 + 1},
    {"above 2^63", Top63 + 0x10, Top63 + 0x11},
    {"last byte below 2^64", UINT64_MAX, UINT64_MAX - 1},
};

class OSLocks : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.Path().empty());
        name = dir.Write("orders.dat", "0123456789abcdef");
    }
    OSHandle Open(bool exclusive = false) { return OSFileOpen(name, false, exclusive, false, false); }

    TempDir dir;
    std::string name;
};

// The lock protocol's byte-range locks, as seen through a second process:
// taken in a child that holds them, tried from here with a fresh handle.
TEST_F(OSLocks, ByteLockedInOneProcessFailsAtOnceInAnotherWhileNextByteLocks) {
    ChildProcess child([&] {
        OSHandle h = Open();
        if (h == OSInvalidHandle) return false;
        for (const Case& c : Cases) {
            if (!OSFileLock(h, c.offset, 1)) return false;
        }
        return true;
    });
    ASSERT_TRUE(child.Ready());
    OSHandle h = Open();
    ASSERT_NE(h, OSInvalidHandle);
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(OSFileLock(h, c.offset, 1));
        EXPECT_TRUE(OSFileLock(h, c.neighbour, 1));
        EXPECT_TRUE(OSFileUnlock(h, c.neighbour, 1));
    }
    // A range covering a held byte fails as a whole.
    EXPECT_FALSE(OSFileLock(h, 0, 10));
    child.Finish();
    // The child's locks ended with it.
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(OSFileLock(h, c.offset, 1));
    }
    EXPECT_TRUE(OSFileClose(h));
}

TEST_F(OSLocks, TwoHandlesOfOneProcessExcludeEachOther) {
    OSHandle a = Open();
    OSHandle b = Open();
    ASSERT_NE(a, OSInvalidHandle);
    ASSERT_NE(b, OSInvalidHandle);
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OSFileLock(a, c.offset, 1));
        EXPECT_FALSE(OSFileLock(b, c.offset, 1));
        EXPECT_TRUE(OSFileLock(b, c.neighbour, 1));
        // Nor can a handle take a range it holds already.
        EXPECT_FALSE(OSFileLock(a, c.offset, 1));
        EXPECT_FALSE(OSFileUnlock(b, c.offset, 1));
        EXPECT_TRUE(OSFileUnlock(a, c.offset, 1));
        EXPECT_TRUE(OSFileLock(b, c.offset, 1));
        EXPECT_TRUE(OSFileUnlock(b, c.offset, 1));
        EXPECT_TRUE(OSFileUnlock(b, c.neighbour, 1));
    }
    EXPECT_TRUE(OSFileClose(a));
    EXPECT_TRUE(OSFileClose(b));
}

// One handle's unlock must not drop the other's lock, neither in this process
// nor as another process sees the file.
TEST_F(OSLocks, UnlockThroughOneHandleLeavesTheOthersLock) {
    const uint64_t held = 0xFFFFFFF0;
    OSHandle a = Open();
    OSHandle b = Open();
    ASSERT_TRUE(OSFileLock(a, held, 1));
    ASSERT_TRUE(OSFileLock(b, held + 1, 1));
    EXPECT_TRUE(OSFileUnlock(b, held + 1, 1));
    EXPECT_FALSE(OSFileUnlock(b, held, 1));
    EXPECT_FALSE(OSFileLock(b, held, 1));
    // Another process, with a descriptor of its own, finds the byte taken and
    // the neighbour free.
    std::string path = name;
    EXPECT_TRUE(InChild([&] {
        int fd = open(path.c_str(), O_RDWR);
        auto isLocked = [fd](uint64_t offset) {
            struct flock fl {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            fl.l_start = static_cast<off_t>(offset);
            fl.l_len = 1;
            return fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
        };
        return fd >= 0 && isLocked(held) && !isLocked(held + 1);
    }));
    EXPECT_TRUE(OSFileClose(b));
    OSHandle c = Open();
    EXPECT_FALSE(OSFileLock(c, held, 1));
    EXPECT_TRUE(OSFileClose(c));
    EXPECT_TRUE(OSFileClose(a));
}

TEST_F(OSLocks, UnlockNeedsTheExactRange) {
    OSHandle h = Open();
    ASSERT_TRUE(OSFileLock(h, 100, 10));
    EXPECT_FALSE(OSFileUnlock(h, 100, 5));
    EXPECT_FALSE(OSFileUnlock(h, 101, 9));
    EXPECT_FALSE(OSFileUnlock(h, 100, 11));
    EXPECT_TRUE(OSFileUnlock(h, 100, 10));
    EXPECT_FALSE(OSFileUnlock(h, 100, 10));
    EXPECT_TRUE(OSFileClose(h));
}

TEST_F(OSLocks, OverlappingRangesConflictAndAdjacentOnesDoNot) {
    OSHandle a = Open();
    OSHandle b = Open();
    ASSERT_TRUE(OSFileLock(a, 1000, 100));
    EXPECT_FALSE(OSFileLock(b, 950, 51));
    EXPECT_FALSE(OSFileLock(b, 1099, 10));
    EXPECT_FALSE(OSFileLock(b, 1050, 1));
    EXPECT_FALSE(OSFileLock(b, 0, 5000));
    EXPECT_TRUE(OSFileLock(b, 950, 50));
    EXPECT_TRUE(OSFileLock(b, 1100, 10));
    EXPECT_TRUE(OSFileClose(a));
    EXPECT_TRUE(OSFileClose(b));
}

// A range across 2^63 - 1, where the offsets are mapped in two pieces.
TEST_F(OSLocks, RangeAcrossTwoToThe63LocksBothSides) {
    const uint64_t start = Top63 - 4;
    ChildProcess child([&] {
        OSHandle h = Open();
        return h != OSInvalidHandle && OSFileLock(h, start, 8);
    });
    ASSERT_TRUE(child.Ready());
    OSHandle h = Open();
    for (uint64_t inside : {start, Top63 - 1, Top63, start + 7})
        EXPECT_FALSE(OSFileLock(h, inside, 1)) << inside;
    EXPECT_TRUE(OSFileLock(h, start - 1, 1));
    EXPECT_TRUE(OSFileLock(h, start + 8, 1));
    EXPECT_TRUE(OSFileClose(h));
}

// A range whose second piece is held in another process fails whole: the
// piece taken before it is given back, so another handle may take it.
TEST_F(OSLocks, ARangeThatFailsInItsSecondPieceGivesBackItsFirst) {
    ChildProcess child([&] {
        OSHandle h = Open();
        return h != OSInvalidHandle && OSFileLock(h, Top63, 1);
    });
    ASSERT_TRUE(child.Ready());
    OSHandle h = Open();
    OSHandle other = Open();
    EXPECT_FALSE(OSFileLock(h, Top63 - 4, 8));
    EXPECT_TRUE(OSFileLock(other, Top63 - 4, 4));
    EXPECT_TRUE(OSFileClose(h));
    EXPECT_TRUE(OSFileClose(other));
}

TEST_F(OSLocks, ClosingAHandleReleasesItsLocks) {
    OSHandle a = Open();
    OSHandle b = Open();
    ASSERT_TRUE(OSFileLock(a, 7, 1));
    ASSERT_TRUE(OSFileLock(a, UINT64_MAX, 1));
    EXPECT_TRUE(OSFileClose(a));
    EXPECT_TRUE(OSFileLock(b, 7, 1));
    EXPECT_TRUE(OSFileLock(b, UINT64_MAX, 1));
    EXPECT_TRUE(OSFileClose(b));
}

TEST_F(OSLocks, EmptyOrWrappingRangesAndUnknownHandlesFail) {
    OSHandle h = Open();
    EXPECT_FALSE(OSFileLock(h, 10, 0));
    EXPECT_FALSE(OSFileLock(h, UINT64_MAX, 2));
    EXPECT_TRUE(OSFileLock(h, 0, UINT64_MAX));
    EXPECT_TRUE(OSFileUnlock(h, 0, UINT64_MAX));
    EXPECT_TRUE(OSFileClose(h));
    EXPECT_FALSE(OSFileLock(h, 10, 1));
    EXPECT_EQ(OSLastNativeError(), QDB_OSEBADF);
}

// Sharing mode none: refused while anyone else has the file open, and nobody
// else may open a file opened so.
TEST_F(OSLocks, ExclusiveOpenFailsInAnotherProcess) {
    {
        ChildProcess child([&] { return Open(true) != OSInvalidHandle; });
        ASSERT_TRUE(child.Ready());
        EXPECT_EQ(Open(), OSInvalidHandle);
        EXPECT_EQ(OSLastNativeError(), QDB_OSEACCES);
        EXPECT_EQ(Open(true), OSInvalidHandle);
        EXPECT_EQ(OSLastNativeError(), QDB_OSEACCES);
        // Creating over it fails as well, and leaves the contents.
        EXPECT_EQ(OSFileCreate(name, false, false), OSInvalidHandle);
        EXPECT_EQ(OSSizeOfFile(name), 16);
        // Nor can it be deleted or renamed from under the other process.
        EXPECT_FALSE(OSFileDelete(name));
        EXPECT_EQ(OSLastNativeError(), QDB_OSEACCES);
        EXPECT_FALSE(OSFileRename(name, dir.File("moved.dat")));
    }
    {
        ChildProcess child([&] { return Open(false) != OSInvalidHandle; });
        ASSERT_TRUE(child.Ready());
        EXPECT_EQ(Open(true), OSInvalidHandle);
        EXPECT_EQ(OSLastNativeError(), QDB_OSEACCES);
        OSHandle shared = Open(false);
        EXPECT_NE(shared, OSInvalidHandle);
        EXPECT_TRUE(OSFileClose(shared));
    }
    OSHandle h = Open(true);
    EXPECT_NE(h, OSInvalidHandle);
    EXPECT_TRUE(OSFileClose(h));
}

TEST_F(OSLocks, ExclusiveOpenFailsForASecondOpenerOfTheSameProcess) {
    OSHandle exclusive = Open(true);
    ASSERT_NE(exclusive, OSInvalidHandle);
    EXPECT_EQ(Open(false), OSInvalidHandle);
    EXPECT_EQ(OSLastNativeError(), QDB_OSEACCES);
    EXPECT_EQ(OSFileOpen(name, true, false, false, false), OSInvalidHandle);
    EXPECT_EQ(Open(true), OSInvalidHandle);
    EXPECT_EQ(OSFileCreate(name, false, false), OSInvalidHandle);
    EXPECT_EQ(OSSizeOfFile(name), 16);
    EXPECT_TRUE(OSFileClose(exclusive));

    OSHandle shared = Open(false);
    ASSERT_NE(shared, OSInvalidHandle);
    EXPECT_EQ(Open(true), OSInvalidHandle);
    EXPECT_EQ(OSLastNativeError(), QDB_OSEACCES);
    EXPECT_TRUE(OSFileClose(shared));
    exclusive = Open(true);
    EXPECT_NE(exclusive, OSInvalidHandle);
    EXPECT_TRUE(OSFileClose(exclusive));
}

// A read-only handle still takes locks that other processes respect.
TEST_F(OSLocks, ReadOnlyHandleLocksExcludeOtherProcesses) {
    ChildProcess child([&] {
        OSHandle h = OSFileOpen(name, true, false, false, false);
        return h != OSInvalidHandle && OSFileLock(h, 0xFFFFFF00, 1);
    });
    ASSERT_TRUE(child.Ready());
    OSHandle h = Open();
    EXPECT_FALSE(OSFileLock(h, 0xFFFFFF00, 1));
    EXPECT_TRUE(OSFileClose(h));
}

}  // namespace
}  // namespace qdb
