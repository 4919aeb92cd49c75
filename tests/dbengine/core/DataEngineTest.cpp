/*
 * Checks a TDataEngine on its own: the values a new engine carries, the lock layout Initialize
 * computes, the table of format versions and the locks around the engine's shared lists.
 * LargeFileSupport has to be set before Initialize runs, because the limits and lock positions are
 * derived from it there. Snapshot copies the derived values so that two initializations can be
 * compared after the engine has changed. Apart from the last test, which looks at the process-wide
 * DataEngine(), the tests build their own engines, so no settings carry over between them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "ThreadTestSupport.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/util/QdbMD5.h"

using namespace qdb;

namespace {

// Passes fixed arguments, so between two calls only settings made on the engine beforehand, such
// as LargeFileSupport, can change the resulting lock layout.
void Activate(TDataEngine& engine) {
    engine.Initialize("qdb.lck", "", "", "", 12005, 10, "", 12006, 10, false, "", "", "");
}

// Holds the values for which the small-file and large-file tests expect different numbers. Region
// sizes that the large-file test does not list are left out.
struct LockConstants {
    uint64_t maxTableFileSize, lockFileLockTop, recordLockTop, transLockTop, tableReadLockTop,
        tableWriteLockTop, semaphoreLockTop, tableLockRegionSize;
    int32_t maxTableRecordCount;
};

// The braces fill LockConstants by position, so this order must follow the declaration. Swapping
// two of the 64-bit values would still compile and would mislabel them.
LockConstants Snapshot(const TDataEngine& e) {
    return {e.MaxTableFileSize, e.LockFileLockTop,     e.RecordLockTop,
            e.TransLockTop,     e.TableReadLockTop,    e.TableWriteLockTop,
            e.SemaphoreLockTop, e.TableLockRegionSize, e.MaxTableRecordCount};
}

// A field added to LockConstants must be added here too, otherwise a difference in it goes
// unnoticed by the comparison.
bool operator==(const LockConstants& a, const LockConstants& b) {
    return a.maxTableFileSize == b.maxTableFileSize && a.lockFileLockTop == b.lockFileLockTop &&
           a.recordLockTop == b.recordLockTop && a.transLockTop == b.transLockTop &&
           a.tableReadLockTop == b.tableReadLockTop && a.tableWriteLockTop == b.tableWriteLockTop &&
           a.semaphoreLockTop == b.semaphoreLockTop && a.tableLockRegionSize == b.tableLockRegionSize &&
           a.maxTableRecordCount == b.maxTableRecordCount;
}

}  // namespace

TEST(TDataEngine, ConstructorSetsTheDefaultSettings) {
    TDataEngine engine;
    EXPECT_FALSE(engine.Active);
    EXPECT_FALSE(engine.IsServerEngine);
    EXPECT_FALSE(engine.LargeFileSupport);
    EXPECT_EQ(engine.LockFileName, "qdb.lck");
    EXPECT_EQ(engine.EngineSignature, "BJJYFP_WQV");

    struct Extension {
        const std::string& value;
        const char* expected;
    };
    // Temporary tables use the same three extensions as ordinary ones, while backup and upgrade
    // files have their own, so these can lie beside the live files under the same base name.
    const Extension extensions[] = {
        {engine.TableDataExtension, ".dat"},        {engine.TableIndexExtension, ".idx"},
        {engine.TableBlobExtension, ".blb"},        {engine.TableDataBackupExtension, ".dbk"},
        {engine.TableIndexBackupExtension, ".ibk"}, {engine.TableBlobBackupExtension, ".bbk"},
        {engine.TableDataUpgradeExtension, ".dup"}, {engine.TableIndexUpgradeExtension, ".iup"},
        {engine.TableBlobUpgradeExtension, ".bup"}, {engine.TableDataTempExtension, ".dat"},
        {engine.TableIndexTempExtension, ".idx"},   {engine.TableBlobTempExtension, ".blb"},
    };
    for (const Extension& e : extensions) EXPECT_EQ(e.value, e.expected);
    EXPECT_FALSE(engine.CreateTempTablesInDatabase);

    // Both sides are widened to long long so that settings of different integer types fit one
    // table. The name goes into the failure message because values such as 8192 and 32768 occur
    // several times.
    struct Number {
        long long value;
        long long expected;
        const char* name;
    };
    const Number numbers[] = {
        {engine.MaxTableDataBufferSize, 32768, "MaxTableDataBufferSize"},
        {engine.MaxTableDataBufferCount, 8192, "MaxTableDataBufferCount"},
        {engine.MaxTableIndexBufferSize, 65536, "MaxTableIndexBufferSize"},
        {engine.MaxTableIndexBufferCount, 8192, "MaxTableIndexBufferCount"},
        {engine.MaxTableBlobBufferSize, 32768, "MaxTableBlobBufferSize"},
        {engine.MaxTableBlobBufferCount, 8192, "MaxTableBlobBufferCount"},
        {engine.TableFilterIndexThreshhold, 1, "TableFilterIndexThreshhold"},
        {engine.TableReadLockWaitTime, 3, "TableReadLockWaitTime"},
        {engine.TableReadLockRetryCount, 32768, "TableReadLockRetryCount"},
        {engine.TableWriteLockWaitTime, 3, "TableWriteLockWaitTime"},
        {engine.TableWriteLockRetryCount, 32768, "TableWriteLockRetryCount"},
        {engine.TableTransLockWaitTime, 3, "TableTransLockWaitTime"},
        {engine.TableTransLockRetryCount, 32768, "TableTransLockRetryCount"},
        {engine.TableMaxReadLockCount, 100, "TableMaxReadLockCount"},
        {engine.FunctionCount, 0, "FunctionCount"},
        {engine.LastOSError, 0, "LastOSError"},
        {engine.LastSocketError, 0, "LastSocketError"},
        {engine.ErrorContext.ErrorCode, 0, "ErrorCode"},
    };
    for (const Number& n : numbers) EXPECT_EQ(n.value, n.expected) << n.name;
}

TEST(TDataEngine, SignatureDigestIsTheMD5OfTheSignature) {
    TDataEngine engine;
    EXPECT_TRUE(MD5DigestCompare(engine.SignatureDigest, MD5String("BJJYFP_WQV")));
    // The digest has to follow the text at once. The last check below shows that the digest of the
    // former signature is really gone, not merely that the new one matches.
    engine.SetSignature("OTHER");
    EXPECT_EQ(engine.EngineSignature, "OTHER");
    EXPECT_TRUE(MD5DigestCompare(engine.SignatureDigest, MD5String("OTHER")));
    EXPECT_FALSE(MD5DigestCompare(engine.SignatureDigest, MD5String("BJJYFP_WQV")));
}

TEST(TDataEngine, InitializeSetsSmallFileLockRegions) {
    TDataEngine engine;
    engine.Initialize("locks.lck", "", "", "", 0, 0, "", 0, 0, false, "", "", "");
    EXPECT_TRUE(engine.Active);
    EXPECT_EQ(engine.LockFileName, "locks.lck");
    EXPECT_FALSE(engine.IsWindows95);
    EXPECT_EQ(engine.MaxTableFileSize, 4'000'000'000ULL);
    EXPECT_EQ(engine.MaxTableRecordCount, 200'000'000);
    EXPECT_EQ(engine.LockFileLockTop, 0xFFFFFFFFULL);
    EXPECT_EQ(engine.RecordLockTop, 0xFFFFFFFFULL);
    EXPECT_EQ(engine.LockFileRegionSize, 65535u);
    EXPECT_EQ(engine.TransLockRegionSize, 4096u);
    EXPECT_EQ(engine.TableReadLockRegionSize, 65535u);
    EXPECT_EQ(engine.TableWriteLockRegionSize, 65535u);
    // This is 4096 write regions of 65535 each: 4096 * 65535 = 268,431,360.
    EXPECT_EQ(engine.TransWriteLockRegionSize, 268'431'360u);
    EXPECT_EQ(engine.TableLockRegionSize, 200'000'000u);
    // The regions are stacked downwards from the top. 0xFFFFFFFF less the 65535 of the lock file
    // region gives 0xFFFF0000, and taking off the 4096 of the transaction region gives 0xFFFEF000
    // for both table tops.
    EXPECT_EQ(engine.TransLockTop, 0xFFFF0000ULL);
    EXPECT_EQ(engine.TableReadLockTop, 0xFFFEF000ULL);
    EXPECT_EQ(engine.TableWriteLockTop, 0xFFFEF000ULL);
    // The record lock top less one slot for each possible record: 4,294,967,295 - 200,000,000 =
    // 4,094,967,295.
    EXPECT_EQ(engine.SemaphoreLockTop, 4'094'967'295ULL);
    EXPECT_EQ(engine.MaxSemaphoreCount, 1024u);
}

TEST(TDataEngine, InitializeSetsLargeFileLockRegions) {
    TDataEngine engine;
    // Must come before Activate: the layout is computed during Initialize, and a later change of
    // the flag would leave the small-file values in place.
    engine.LargeFileSupport = true;
    Activate(engine);
    EXPECT_EQ(engine.MaxTableFileSize, 128'000'000'000ULL);
    EXPECT_EQ(engine.MaxTableRecordCount, 1'000'000'000);
    EXPECT_EQ(engine.LockFileLockTop, 0x7FFFFFFFFFFFFFFFULL);
    EXPECT_EQ(engine.RecordLockTop, 0x7FFFFFFFFFFFFFFFULL);
    EXPECT_EQ(engine.TableLockRegionSize, 1'000'000'000u);
    EXPECT_EQ(engine.TransLockTop, 0x7FFFFFFFFFFF0000ULL);
    EXPECT_EQ(engine.TableReadLockTop, 0x7FFFFFFFFFFEF000ULL);
    EXPECT_EQ(engine.TableWriteLockTop, 0x7FFFFFFFFFFEF000ULL);
    // Same rule as for small files with the larger record limit: 9,223,372,036,854,775,807 -
    // 1,000,000,000.
    EXPECT_EQ(engine.SemaphoreLockTop, 9'223'372'035'854'775'807ULL);
}

// States the layout as relations between neighbouring regions instead of fixed numbers, so it
// still catches an overlap or gap when a size and its expected constant are changed together.
TEST(TDataEngine, LockRegionsFitTogether) {
    for (bool large : {false, true}) {
        TDataEngine engine;
        engine.LargeFileSupport = large;
        Activate(engine);
        // The write region of the last table slot starts at the lower end of the
        // transaction write lock, which lies just under the transaction lock region.
        EXPECT_EQ(engine.TableWriteLockTop - 4096 * engine.TableWriteLockRegionSize,
                  engine.TableWriteLockTop - engine.TransWriteLockRegionSize)
            << large;
        EXPECT_EQ(engine.TransLockTop + engine.LockFileRegionSize, engine.LockFileLockTop) << large;
        EXPECT_EQ(engine.TableReadLockTop + engine.TransLockRegionSize, engine.TransLockTop) << large;
        // Semaphores lie below the whole-table lock, which covers every record slot.
        EXPECT_EQ(engine.SemaphoreLockTop + uint64_t(engine.MaxTableRecordCount), engine.RecordLockTop)
            << large;
    }
}

// Initialize must start from fixed values each time. If it subtracted the region sizes from the
// tops left by the previous run, the second layout would lie lower than the first.
TEST(TDataEngine, ResetAndInitializeAgainGiveTheSameConstants) {
    TDataEngine engine;
    Activate(engine);
    const LockConstants first = Snapshot(engine);
    engine.Reset();
    EXPECT_FALSE(engine.Active);
    Activate(engine);
    EXPECT_TRUE(engine.Active);
    EXPECT_TRUE(Snapshot(engine) == first);
}

TEST(TDataEngine, TableFormatVersions) {
    struct Case {
        uint8_t version;
        bool valid;
        const char* text;
    };
    // 6 is the highest known version, 7 the first unknown one and 255 the largest uint8_t. An
    // unknown version yields an empty text, not an error.
    const Case cases[] = {{0, true, "1.00"}, {1, true, "1.02"}, {2, true, "1.04"},
                          {3, true, "1.08"}, {4, true, "2.00"}, {5, true, "3.00"},
                          {6, true, "4.00"}, {7, false, ""},    {255, false, ""}};
    for (const Case& c : cases) {
        // The cast makes the message show a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(TDataEngine::ValidVersion(c.version), c.valid) << int(c.version);
        EXPECT_EQ(TDataEngine::VersionToStr(c.version), c.text) << int(c.version);
    }
}

TEST(TDataEngine, EngineLocksKeepOtherThreadsOutUntilReleased) {
    TDataEngine engine;
    // Pairs the two halves of a lock as callables, so that one sequence of steps can be run over
    // all the locks.
    struct Lock {
        const char* name;
        std::function<void()> take;
        std::function<void()> give;
    };
    const Lock locks[] = {
        {"sessions", [&] { engine.LockDataSessionList(); }, [&] { engine.UnlockDataSessionList(); }},
        {"locale settings", [&] { engine.LockLocaleSettings(); }, [&] { engine.UnlockLocaleSettings(); }},
        {"physical files", [&] { engine.LockPhysicalFileList(); }, [&] { engine.UnlockPhysicalFileList(); }},
        {"memory files", [&] { engine.LockMemoryFileList(); }, [&] { engine.UnlockMemoryFileList(); }},
        {"error information", [&] { engine.LockErrorInformation(); },
         [&] { engine.UnlockErrorInformation(); }},
    };
    using namespace std::chrono_literals;
    for (const Lock& l : locks) {
        const auto& take = l.take;
        const auto& give = l.give;
        // Held here: another thread gets it only once it is given back.
        take();
        take();  // re-entrant
        // Two takes and one give leave this thread with one hold, so the lock must still keep
        // others out.
        give();
        // The fourth argument gives back this thread's remaining hold. In the second call nothing
        // is held any more, so it is empty. The short limit is expected to run out, while the long
        // one only leaves room for a slow machine.
        EXPECT_FALSE(threadtest::TakenWithin(100ms, take, give, give)) << l.name;
        EXPECT_TRUE(threadtest::TakenWithin(5s, take, give, [] {})) << l.name;
    }
}

TEST(TDataEngine, DataEngineIsOneProcessWideObject) {
    // Compares addresses, since two equal but separate engines would each have their own session
    // and file lists.
    EXPECT_EQ(&DataEngine(), &DataEngine());
}
