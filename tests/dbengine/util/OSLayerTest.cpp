/*
 * Checks the engine's operating system layer through its public calls: events, recursive locks,
 * locale numbers, error codes, tick counts, process identity, GUID texts, block rounding and
 * buffer resizing. The tests share no fixture, so none relies on another having run. Those that
 * allocate an event, a lock or a buffer also release it, and several then check that the release
 * has set the caller's pointer to null. Blocking and per-thread behaviour is tested with a second
 * thread, per-process behaviour with forked children.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <regex>
#include <thread>

#include "OSTestSupport.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/util/OSLayer.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {
namespace {

TEST(OSLayer, ManualResetEventStaysSignalledUntilReset) {
    TOSEvent* event = OSAllocEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(OSWaitForEvent(event, 0), OSWaitTimeOut);
    EXPECT_EQ(OSWaitForEvent(event, 10), OSWaitTimeOut);
    EXPECT_TRUE(OSSetEvent(event));
    EXPECT_EQ(OSWaitForEvent(event, 0), OSWaitSignalled);
    // The wait before this one must not have used up the signal. If it had, this wait without a
    // limit would never return.
    EXPECT_EQ(OSWaitForEvent(event, OSInfinite), OSWaitSignalled);
    EXPECT_TRUE(OSResetEvent(event));
    EXPECT_EQ(OSWaitForEvent(event, 0), OSWaitTimeOut);
    EXPECT_EQ(OSWaitForEvent(nullptr, 0), OSWaitFailed);
    OSDeAllocEvent(event);
    EXPECT_EQ(event, nullptr);
}

// The setter has its own copy of the pointer and is joined before the event is freed, since the
// waiter can wake while OSSetEvent is still running in the other thread.
TEST(OSLayer, EventSetByAnotherThreadWakesAWaiter) {
    TOSEvent* event = OSAllocEvent();
    std::thread setter([event] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        OSSetEvent(event);
    });
    EXPECT_EQ(OSWaitForEvent(event, OSInfinite), OSWaitSignalled);
    setter.join();
    OSDeAllocEvent(event);
}

TEST(OSLayer, CriticalSectionIsRecursiveAndExcludesOtherThreads) {
    TOSCriticalSection* cs = OSAllocCriticalSection();
    OSInitializeCriticalSection(cs);
    OSEnterCriticalSection(cs);
    OSEnterCriticalSection(cs);
    std::atomic<bool> entered = false;
    std::thread other([&] {
        OSEnterCriticalSection(cs);
        entered = true;
        OSLeaveCriticalSection(cs);
    });
    // The section was entered twice, so this leave takes the depth from 2 to 1 and the other
    // thread must still be kept out. Only the second leave lets it in.
    OSLeaveCriticalSection(cs);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(entered);
    OSLeaveCriticalSection(cs);
    other.join();
    EXPECT_TRUE(entered);
    OSDeleteCriticalSection(cs);
    OSDeAllocCriticalSection(cs);
    EXPECT_EQ(cs, nullptr);
}

// The primary language fills the low 10 bits and the sublanguage the 6 above: 1 << 10 is 0x400,
// plus 0x0B gives 0x040B. The sort goes above those 16 bits, so sort 1 with 0x0407 gives 0x10407.
TEST(OSLayer, LocaleIdentifiersPackLanguageAndSort) {
    EXPECT_EQ(OSLanguageID(0x0B, 1), 0x040B);
    EXPECT_EQ(OSPrimaryLanguageID(0x040B), 0x0B);
    EXPECT_EQ(OSSubLanguageID(0x040B), 1);
    EXPECT_EQ(OSLocaleID(0x0407, 1), 0x10407u);
    EXPECT_EQ(OSLanguageID(0x3FF, 0x3F), 0xFFFF);
}

// Several errno values share one engine code, and EIO, ENOSPC and EAGAIN get the general
// QDB_OSUNKNOWN. The error is planted with OSSetLastError, so no real failure has to be provoked.
TEST(OSLayer, OSErrorsMapToEngineCodes) {
    struct Case {
        int error;
        uint16_t code;
    };
    const Case cases[] = {
        {ENOENT, QDB_OSENOENT}, {ENOTDIR, QDB_OSENOENT}, {EMFILE, QDB_OSEMFILE},  {ENFILE, QDB_OSEMFILE},
        {EACCES, QDB_OSEACCES}, {EPERM, QDB_OSEACCES},   {EEXIST, QDB_OSEACCES},  {EBUSY, QDB_OSEACCES},
        {EBADF, QDB_OSEBADF},   {ENOMEM, QDB_OSENOMEM},  {ENODEV, QDB_OSENODEV},  {EXDEV, QDB_OSENOTSAM},
        {EIO, QDB_OSUNKNOWN},   {ENOSPC, QDB_OSUNKNOWN}, {EAGAIN, QDB_OSUNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        OSSetLastError(static_cast<uint32_t>(c.error));
        EXPECT_EQ(OSLastError(), static_cast<uint32_t>(c.error));
        EXPECT_EQ(OSLastNativeError(), c.code);
    }
}

TEST(OSLayer, LastErrorBelongsToItsThread) {
    OSSetLastError(ENOENT);
    // Starts at 1 so that the 0 expected below can only have come from the new thread, which
    // begins with no error of its own.
    uint32_t seen = 1;
    std::thread([&] { seen = OSLastError(); }).join();
    EXPECT_EQ(seen, 0u);
    EXPECT_EQ(OSLastError(), static_cast<uint32_t>(ENOENT));
}

TEST(OSLayer, ElapsedTimeToleratesOneWrap) {
    // The start is 295 ticks below the largest 32-bit value: 295 to reach it, 1 to wrap to 0 and
    // 200 more make 496.
    EXPECT_EQ(OSCalcElapsedTime(0xFFFFFFFFu - 295, 200), 496u);
    EXPECT_EQ(OSCalcElapsedTime(100, 350), 250u);
    uint32_t start = OSGetTickCount();
    EXPECT_LT(OSCalcElapsedTime(start, OSGetTickCount()), 60000u);
}

// The coarse count is the same clock as of its last tick: it never goes back
// and never runs ahead of the tick count.
TEST(OSLayer, CoarseTickCountTrailsTheTickCountWithoutGoingBack) {
    uint32_t last = OSGetCoarseTickCount();
    for (int i = 0; i < 1000; ++i) {
        const uint32_t coarse = OSGetCoarseTickCount();
        const uint32_t fine = OSGetTickCount();
        // The differences are unsigned, so a count that went back by even one tick would show as
        // nearly 2^32 and fail the limit. The coarse count is read before the fine one for the
        // same reason.
        EXPECT_LT(OSCalcElapsedTime(last, coarse), 60000u);
        EXPECT_LT(OSCalcElapsedTime(coarse, fine), 1000u);
        last = coarse;
    }
}

TEST(OSLayer, SystemQueries) {
    EXPECT_GT(OSGetVersion(), 10000);
    EXPECT_EQ(OSGetPlatform(), OSPlatformNT);
    // The unit is a day, which leaves room for the offset between UTC and local time.
    EXPECT_NEAR(OSUTCDateTime(), vcl::Now(), 1.0);
    EXPECT_EQ(OSGetProcessID(), static_cast<uint32_t>(getpid()));
    EXPECT_EQ(OSGetThreadID(), static_cast<uint32_t>(gettid()));
    std::string computer = OSGetComputerName();
    EXPECT_FALSE(computer.empty());
    EXPECT_LE(computer.size(), OSMaxComputerNameLength);
    EXPECT_FALSE(OSGetUserName().empty());
    std::string temp = OSGetTempDirectory();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '/');
    EXPECT_FALSE(OSGetCurrentDirectory().empty());
}

// The number is read once per process; a forked child, and its own child,
// must answer their own, not the one their parent had read before the fork
// (flush journals tell their images apart by it).
TEST(OSLayer, ProcessIDIsEachForkedChildsOwn) {
    // Makes the parent read its number before the fork, so that the child inherits a number
    // already read, which is the case under test.
    ASSERT_EQ(OSGetProcessID(), static_cast<uint32_t>(getpid()));
    const uint32_t parent = OSGetProcessID();
    EXPECT_TRUE(ostest::InChild([parent] {
        const uint32_t child = OSGetProcessID();
        if (child == parent || child != static_cast<uint32_t>(getpid())) return false;
        return ostest::InChild([child] {
            const uint32_t grandchild = OSGetProcessID();
            return grandchild != child && grandchild == static_cast<uint32_t>(getpid());
        });
    }));
    // The children's new numbers stay in their own memory and leave the parent's as it was.
    EXPECT_EQ(OSGetProcessID(), parent);
}

TEST(OSLayer, GUIDStringsAreNewRegistryTexts) {
    std::string a = OSCreateGUIDString();
    std::string b = OSCreateGUIDString();
    std::regex form("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}");
    // 32 hexadecimal digits, 4 hyphens and 2 braces.
    EXPECT_EQ(a.size(), 38u);
    EXPECT_TRUE(std::regex_match(a, form)) << a;
    EXPECT_NE(a, b);
}

// A result of -1 means that the rounded value does not fit in 64 bits. INT64_MAX - 100 would have
// to go up to 2^63, one more than the type holds, while INT64_MAX - 511 is itself a multiple of
// 512 and comes back unchanged.
TEST(OSLayer, BlockOffsetRoundsUpToTheBlock) {
    struct Case {
        int64_t n, block, expected;
    };
    const Case cases[] = {{1025, 512, 1536},
                          {1024, 512, 1024},
                          {0, 512, 0},
                          {1, 512, 512},
                          {511, 512, 512},
                          {INT64_MAX - 511, 512, INT64_MAX - 511},  // already a multiple
                          {INT64_MAX - 100, 512, -1},               // the next multiple does not fit
                          {INT64_MAX, 4096, -1},
                          {INT64_MAX - 4096 * 2, 4096, INT64_MAX - 8191}};
    for (const Case& c : cases) EXPECT_EQ(BlockOffset(c.n, c.block), c.expected) << c.n;
}

TEST(OSLayer, ResizeBufferGrowsZeroedAndShrinksOnlyWhenAllowed) {
    uint8_t* buffer = nullptr;
    int64_t size = 0;
    ASSERT_TRUE(ResizeBuffer(20, buffer, size, false));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(size, 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(buffer[i], 0);
    // A non-zero fill tells bytes carried over by a later resize from bytes newly zeroed.
    std::memset(buffer, 0xAB, 20);

    uint8_t* before = buffer;
    // Without leave to shrink, a smaller request succeeds but changes neither the block nor the
    // size, so size can stay above what was asked for.
    ASSERT_TRUE(ResizeBuffer(10, buffer, size, false));
    EXPECT_EQ(buffer, before);
    EXPECT_EQ(size, 20);

    ASSERT_TRUE(ResizeBuffer(4000, buffer, size, false));
    EXPECT_EQ(size, 4000);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(buffer[i], 0xAB);
    for (int i = 20; i < 4000; ++i) ASSERT_EQ(buffer[i], 0) << i;

    ASSERT_TRUE(ResizeBuffer(8, buffer, size, true));
    EXPECT_EQ(size, 8);
    EXPECT_EQ(buffer[7], 0xAB);

    // Size 0 frees the buffer even though shrinking is not allowed here.
    ASSERT_TRUE(ResizeBuffer(0, buffer, size, false));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0);

    void* block = std::malloc(4);
    DeAllocMem(block);
    EXPECT_EQ(block, nullptr);
    // Freeing a pointer that is already null must do no harm.
    DeAllocMem(block);
}

TEST(OSLayer, DebugResizeBufferKeepsAGuardWordInFront) {
    void* buffer = nullptr;
    int64_t size = 0;
    ASSERT_TRUE(DebugResizeBuffer(16, buffer, size, false));
    EXPECT_EQ(size, 16);
    std::memset(buffer, 0x5A, 16);
    ASSERT_TRUE(DebugResizeBuffer(64, buffer, size, false));
    EXPECT_EQ(size, 64);
    auto* bytes = static_cast<uint8_t*>(buffer);
    // Index 15 is the last byte of the old 16 and must survive the growth; index 16 is the first
    // new one and must be zero.
    EXPECT_EQ(bytes[15], 0x5A);
    EXPECT_EQ(bytes[16], 0);
    uint32_t guard;
    // The guard lies in the 4 bytes just before the address the caller gets, and must still be
    // there after the block has grown.
    std::memcpy(&guard, bytes - 4, 4);
    EXPECT_EQ(guard, 0x47424451u);
    ASSERT_TRUE(DebugResizeBuffer(0, buffer, size, false));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0);
}

}  // namespace
}  // namespace qdb
