// Several processes on one database directory. Each child is forked before
// the parent opens any file of the directory, so that no process inherits
// another's open files or their locks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "TableTestSupport.h"
#include "dbengine/core/TDataDirectoryLocks.h"
#include "dbengine/core/TDataTableLocks.h"

using namespace qdb;
using namespace qdb::tabletest;

namespace {

// One byte at a time between the parent and one child.
class Channel {
  public:
    Channel() {
        if (pipe(toChild_) != 0 || pipe(toParent_) != 0) std::abort();
    }
    ~Channel() {
        for (int fd : {toChild_[0], toChild_[1], toParent_[0], toParent_[1]})
            if (fd >= 0) close(fd);
    }
    // Each side closes the ends it does not use, so that a side that goes
    // away ends the other's wait.
    void BecomeChild() { CloseEnds(toChild_[1], toParent_[0]); }
    void BecomeParent() { CloseEnds(toChild_[0], toParent_[1]); }
    void TellChild(char c) { Put(toChild_[1], c); }
    void TellParent(char c) { Put(toParent_[1], c); }
    char FromParent() { return Get(toChild_[0]); }
    char FromChild() { return Get(toParent_[0]); }

  private:
    static void CloseEnds(int& a, int& b) {
        close(a);
        close(b);
        a = b = -1;
    }
    static void Put(int fd, char c) {
        if (write(fd, &c, 1) != 1) std::abort();
    }
    static char Get(int fd) {
        char c = 0;
        return read(fd, &c, 1) == 1 ? c : '\0';
    }
    int toChild_[2];
    int toParent_[2];
};

// Gives the calling process a /dev/shm of its own, as a container has: a new
// user and mount namespace with an empty tmpfs there. False where the system
// allows no such namespace.
bool UseOwnSharedMemory() {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    auto put = [](const char* file, const std::string& text) {
        std::ofstream out(file);
        out << text;
        return bool(out.flush());
    };
    if (!put("/proc/self/setgroups", "deny") ||
        !put("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !put("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
        return false;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return mount("tmpfs", "/dev/shm", "tmpfs", 0, "mode=1777") == 0;
}

class MultiProcess : public ::testing::Test {
  protected:
    // Makes the tables, then removes the lock file so the processes of the
    // test make it themselves. Nothing stays open.
    void MakeTables(const std::vector<std::string>& names) {
        {
            Database db(dir_.Path());
            for (const std::string& name : names) CreateTable(*db.directory, name);
        }
        unlink(dir_.File("qdb.lck").c_str());
    }

    filetest::TempDir dir_;
    FakeFilesRegistered files_;
};

TEST_F(MultiProcess, AFullTransactionKeepsTheOtherOutAndItsCommitEmptiesTheOthersCache) {
    MakeTables({"kassa"});
    Channel channel;
    pid_t child = StartChild([&] {
        channel.BecomeChild();
        channel.FromParent();
        Database db(dir_.Path());
        channel.TellParent(db.directory->LockFile()->Created() ? 'C' : 'c');
        TDataTable* kassa = db.directory->OpenDataTable("kassa", "", false, false, false, false, false, true);
        channel.FromParent();
        db.directory->StartTransaction(false, nullptr);
        AppendRow(*kassa, 77);
        channel.TellParent('T');
        channel.FromParent();
        db.directory->CommitTransaction(false, true, false);
        channel.TellParent('K');
        channel.FromParent();
        return 0;
    });
    // Both processes open the new directory at once.
    channel.BecomeParent();
    channel.TellChild('g');
    Database db(dir_.Path());
    const char childCreated = channel.FromChild();
    EXPECT_EQ(int(db.directory->LockFile()->Created()) + int(childCreated == 'C'), 1) << "made exactly once";
    TDataTable* kassa = db.directory->OpenDataTable("kassa", "", false, false, false, false, false, true);
    AppendRow(*kassa, 1);
    EXPECT_EQ(ReadRow(*kassa, 1), 1);

    channel.TellChild('s');
    ASSERT_EQ(channel.FromChild(), 'T');
    db.engine.TableTransLockRetryCount = 3;
    EXPECT_EQ(ErrorOf([&] { db.directory->StartTransaction(false, nullptr); }), QDB_TRANSLOCK);
    EXPECT_FALSE(db.directory->InTransaction());
    EXPECT_FALSE(kassa->ReadLockTable()) << "nothing is on disk before the commit";
    kassa->ReadUnlockTable();
    EXPECT_GT(DataOf(*kassa).CachedBufferCount(), 0);

    channel.TellChild('c');
    ASSERT_EQ(channel.FromChild(), 'K');
    EXPECT_TRUE(kassa->ReadLockTable());
    EXPECT_EQ(DataOf(*kassa).CachedBufferCount(), 0);
    EXPECT_EQ(kassa->GetPhysicalRecordsUsed(), 2);
    kassa->ReadUnlockTable();
    EXPECT_EQ(ReadRow(*kassa, 2), 77);
    EXPECT_NO_THROW(db.directory->StartTransaction(false, nullptr));
    db.directory->RollbackTransaction(false);

    channel.TellChild('q');
    EXPECT_EQ(WaitChild(child), 0);
}

// Several processes open one new directory at the same moment, round after
// round: exactly one makes the lock file, and every one reads the list it made,
// never a file whose list is not written yet.
TEST_F(MultiProcess, ProcessesOpeningANewDirectoryAtOnceAllReadTheOneListMade) {
    constexpr int kRounds = 24;
    constexpr int kProcesses = 4;
    constexpr int kMadeIt = 10;
    constexpr int kOpenedIt = 11;
    const std::vector<std::string> tables{"asiakas", "kassa"};
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string path = dir_.File("kierros" + std::to_string(round));
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        for (const std::string& table : tables) testsupport::WriteAll(path + "/" + table + ".dat", "x");
        // Every child waits on the gate; closing it lets them all go at once.
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> children;
        for (int p = 0; p < kProcesses; ++p)
            children.push_back(StartChild([&] {
                close(gate[1]);
                char c;
                if (read(gate[0], &c, 1) != 0) return 1;
                Database db(path);
                std::vector<std::string> names;
                for (const auto& slot : db.directory->LockFile()->TableLocks()) names.push_back(slot->Name());
                if (db.directory->ReadOnly || names != tables) return 2;
                return db.directory->LockFile()->Created() ? kMadeIt : kOpenedIt;
            }));
        close(gate[0]);
        close(gate[1]);
        std::vector<int> results;
        for (pid_t child : children) results.push_back(WaitChild(child));
        EXPECT_EQ(std::count(results.begin(), results.end(), kMadeIt), 1);
        EXPECT_EQ(std::count(results.begin(), results.end(), kOpenedIt), kProcesses - 1);

        std::vector<std::string> files;
        // The shared change counters beside the lock file belong to every process.
        for (const auto& entry : std::filesystem::directory_iterator(path))
            if (entry.path().filename() != "qdb.chg.lck") files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{"asiakas.dat", "kassa.dat", "qdb.lck"}))
            << "nothing of the losers stays";
        Database db(path);
        EXPECT_EQ(db.directory->LockFile()->ChangeCounter(), 1) << "the list was written once";
        EXPECT_EQ(db.directory->LockFile()->TableLocks().size(), tables.size());
    }
}

// What another process writes between a table's open here and the table's
// first read lock here is found by that lock, as a table opened after the
// write reads it; when nobody wrote, the lock finds no change.
TEST_F(MultiProcess, TheFirstLockAfterAnOpenFindsWhatAnotherProcessWroteSince) {
    struct Case {
        const char* what;
        std::function<void(TDataTable&)> change;
        bool changed;
        int32_t records;
        int32_t first;
    };
    const std::vector<Case> cases = {
        {"writes nothing", [](TDataTable&) {}, false, 1, 7},
        {"overwrites the row",
         [](TDataTable& t) {
             t.WriteLockTable();
             WriteRow(t, 1, 8);
             t.WriteUnlockTable();
         },
         true, 1, 8},
        {"appends a row", [](TDataTable& t) { AppendRow(t, 9); }, true, 2, 7},
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.what);
        const std::string name = "kassa" + std::to_string(n);
        MakeTables({name});
        Channel channel;
        const pid_t child = StartChild([&] {
            channel.BecomeChild();
            Database db(dir_.Path());
            TDataTable* table = db.directory->OpenDataTable(name, "", false, false, false, false, false, true);
            AppendRow(*table, 7);
            channel.TellParent('a');
            channel.FromParent();
            c.change(*table);
            db.directory->CloseDataTable(table, false, false, false, false);
            channel.TellParent('w');
            channel.FromParent();
            return 0;
        });
        channel.BecomeParent();
        ASSERT_EQ(channel.FromChild(), 'a');
        Database db(dir_.Path());
        TDataTable* table = db.directory->OpenDataTable(name, "", false, false, false, false, false, true);
        EXPECT_EQ(table->GetPhysicalRecordsUsed(), 1);
        channel.TellChild('c');
        ASSERT_EQ(channel.FromChild(), 'w');
        EXPECT_EQ(table->ReadLockTable(), c.changed);
        EXPECT_EQ(table->GetPhysicalRecordsUsed(), c.records);
        table->ReadUnlockTable();
        EXPECT_EQ(ReadRow(*table, 1), c.first);
        channel.TellChild('q');
        EXPECT_EQ(WaitChild(child), 0);
        db.directory->CloseDataTable(table, false, false, false, false);
    }
}

// The shared-counter workload at a size for the test suite; the benchmark
// Whether another process holds a shared or exclusive open of the file (the
// caller has none of its own).
bool OpenedElsewhere(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = INT64_MAX;
    probe.l_len = 1;
    const bool held = fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    close(fd);
    return held;
}

// The 32-bit value at offset in a table file's header, as it is on disk.
int32_t HeaderValue(const std::string& path, int32_t offset) {
    uint8_t bytes[4] = {};
    std::ifstream in(path, std::ios::binary);
    in.seekg(offset);
    in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    return ReadInt32LE(bytes);
}

// A table's open reads its headers, then reads them again under the read
// lock. What another process writes in between, while the open waits for
// that lock, is what the open ends up with: the headers of each file are the
// ones a table opened after the write reads.
TEST_F(MultiProcess, AnOpenWaitingForTheReadLockEndsWithTheHeadersWrittenMeanwhile) {
    struct Case {
        const char* what;
        std::function<void(TDataTable&)> change;
    };
    const std::vector<Case> cases = {
        {"writes nothing", [](TDataTable&) {}},
        {"appends a row", [](TDataTable& t) { AppendRow(t, 9); }},
        {"writes the index header",
         [](TDataTable& t) {
             t.WriteLockTable();
             t.IndexFile().UpdateHeaderStamp();
             t.FlushBuffers(false, false, true, false, false);
             t.WriteUnlockTable();
         }},
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.what);
        const std::string name = "kassa" + std::to_string(n);
        {
            Database db(dir_.Path());
            CreateTable(*db.directory, name);
            TDataTable* table =
                db.directory->OpenDataTable(name, "", false, false, false, false, false, true);
            AppendRow(*table, 7);
            db.directory->CloseDataTable(table, false, false, false, false);
        }
        unlink(dir_.File("qdb.lck").c_str());
        Channel channel;
        const pid_t child = StartChild([&] {
            channel.BecomeChild();
            Database db(dir_.Path());
            // The table's write lock, without the table open here, so that
            // the parent's open is the only one of its files.
            TDataTableLocks& slot = db.directory->LockFile()->AddDataTable(name);
            slot.WriteLock(true);
            channel.TellParent('l');
            // The index file is the last the open takes before the read lock.
            const std::string index = dir_.File(name + ".idx");
            for (int i = 0; i < 5000 && !OpenedElsewhere(index); ++i) usleep(1000);
            usleep(50000);
            TDataTable* table =
                db.directory->OpenDataTable(name, "", false, false, false, false, false, true);
            c.change(*table);
            slot.WriteUnlock(true);
            db.directory->CloseDataTable(table, false, false, false, false);
            channel.TellParent('w');
            channel.FromParent();
            return 0;
        });
        channel.BecomeParent();
        ASSERT_EQ(channel.FromChild(), 'l');
        Database db(dir_.Path());
        db.engine.TableReadLockRetryCount = 10000;
        TDataTable* table = db.directory->OpenDataTable(name, "", false, false, false, false, false, true);
        ASSERT_EQ(channel.FromChild(), 'w');
        EXPECT_EQ(table->DataFile().GetLastUpdateStamp(), HeaderValue(dir_.File(name + ".dat"), 0));
        EXPECT_EQ(table->IndexFile().GetLastUpdateStamp(), HeaderValue(dir_.File(name + ".idx"), 0));
        EXPECT_EQ(table->GetPhysicalRecordsUsed(), HeaderValue(dir_.File(name + ".dat"), kBlocksUsedOffset));
        channel.TellChild('q');
        EXPECT_EQ(WaitChild(child), 0);
        db.directory->CloseDataTable(table, false, false, false, false);
    }
}

// runs 8 processes of 1,000 rows.
TEST_F(MultiProcess, ProcessesAppendingAndCountingLoseNothing) {
    constexpr int kProcesses = 4;
    constexpr int kRows = 40;
    MakeTables({"kassa", "laskuri"});
    {
        Database db(dir_.Path());
        TDataTable* laskuri =
            db.directory->OpenDataTable("laskuri", "", false, false, false, false, false, true);
        AppendRow(*laskuri, 0);
        db.directory->CloseDataTable(laskuri, false, false, false, false);
    }
    std::vector<pid_t> children;
    for (int p = 1; p <= kProcesses; ++p)
        children.push_back(StartChild([&, p] {
            AppendAndCount(dir_.Path(), p, kRows, 25);
            return 0;
        }));
    for (pid_t child : children) EXPECT_EQ(WaitChild(child), 0) << "an error escaped";

    Database db(dir_.Path());
    TDataTable* kassa = db.directory->OpenDataTable("kassa", "", false, false, false, false, false, true);
    TDataTable* laskuri = db.directory->OpenDataTable("laskuri", "", false, false, false, false, false, true);
    ASSERT_EQ(kassa->GetPhysicalRecordsUsed(), kProcesses * kRows);
    EXPECT_EQ(ReadRow(*laskuri, 1), kProcesses * kRows);
    std::vector<int32_t> values;
    for (int32_t n = 1; n <= kProcesses * kRows; ++n) values.push_back(ReadRow(*kassa, n));
    std::vector<int32_t> expected;
    for (int p = 1; p <= kProcesses; ++p)
        for (int i = 0; i < kRows; ++i) expected.push_back(p * 1000000 + i);
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, expected);
}

TEST_F(MultiProcess, AKilledProcessLeavesNoLocksBehind) {
    MakeTables({"kassa"});
    Channel channel;
    pid_t child = StartChild([&] {
        channel.BecomeChild();
        Database db(dir_.Path());
        TDataTable* kassa = db.directory->OpenDataTable("kassa", "", false, false, false, false, false, true);
        channel.TellParent(char('0' + kassa->LockSlot()->Slot()));
        channel.FromParent();
        const std::vector<std::string> tables{"kassa"};
        db.directory->StartTransaction(false, &tables);
        kassa->LockRecord(5);
        kassa->WriteLockTable();
        kassa->LockSemaphore(2);
        channel.TellParent('L');
        channel.FromParent();  // killed while waiting here
        return 3;
    });
    channel.BecomeParent();
    const char childSlot = channel.FromChild();
    Database db(dir_.Path());
    TDataTable* kassa = db.directory->OpenDataTable("kassa", "", false, false, false, false, false, true);
    EXPECT_EQ(char('0' + kassa->LockSlot()->Slot()), childSlot) << "the table keeps its slot";
    channel.TellChild('l');
    ASSERT_EQ(channel.FromChild(), 'L');
    db.session.SetLockRetries(1);
    db.engine.TableReadLockRetryCount = db.engine.TableTransLockRetryCount = 1;
    EXPECT_EQ(ErrorOf([&] { kassa->LockRecord(5); }), QDB_READLOCK) << "the table is being written";
    EXPECT_EQ(ErrorOf([&] { kassa->ReadLockTable(); }), QDB_READLOCK);
    EXPECT_FALSE(kassa->LockSemaphore(2));
    const std::vector<std::string> tables{"kassa"};
    EXPECT_EQ(ErrorOf([&] { db.directory->StartTransaction(false, &tables); }), QDB_TRANSLOCK);

    kill(child, SIGKILL);
    EXPECT_EQ(WaitChild(child), 128 + SIGKILL);
    db.session.SetLockRetries(0);
    db.engine.TableReadLockRetryCount = db.engine.TableWriteLockRetryCount =
        db.engine.TableTransLockRetryCount = 0;
    EXPECT_NO_THROW(kassa->LockRecord(5));
    kassa->ReadUnlockTable();
    EXPECT_TRUE(kassa->LockSemaphore(2));
    EXPECT_NO_THROW(kassa->WriteLockTable());
    kassa->WriteUnlockTable();
    EXPECT_NO_THROW(db.directory->StartTransaction(false, nullptr));
    db.directory->CommitTransaction(false, true, false);
}

// Two processes whose shared memory is not shared (two containers with the
// company directory mounted in) each see the other's writes at once.
TEST_F(MultiProcess, ProcessesWithoutSharedMemoryInCommonSeeEachOthersWrites) {
    MakeTables({"kassa"});
    Channel channel;
    pid_t child = StartChild([&] {
        channel.BecomeChild();
        if (!UseOwnSharedMemory()) {
            channel.TellParent('S');
            return 0;
        }
        Database db(dir_.Path());
        TDataTable* kassa = db.directory->OpenDataTable("kassa", "", false, false, false, false, false, true);
        kassa->ReadLockTable();
        const int32_t before = kassa->GetPhysicalRecordsUsed();
        kassa->ReadUnlockTable();
        channel.TellParent(before == 0 ? 'r' : 'x');
        if (channel.FromParent() != 'w') return 3;
        kassa->ReadLockTable();
        const int32_t seen = kassa->GetPhysicalRecordsUsed();
        kassa->ReadUnlockTable();
        if (seen != 1) return 4;
        if (ReadRow(*kassa, 1) != 41) return 5;
        AppendRow(*kassa, 42);
        channel.TellParent('a');
        channel.FromParent();
        return 0;
    });
    channel.BecomeParent();
    const char ready = channel.FromChild();
    if (ready == 'S') {
        EXPECT_EQ(WaitChild(child), 0);
        GTEST_SKIP() << "no user namespaces here";
    }
    ASSERT_EQ(ready, 'r');
    Database db(dir_.Path());
    TDataTable* kassa = db.directory->OpenDataTable("kassa", "", false, false, false, false, false, true);
    kassa->ReadLockTable();
    EXPECT_EQ(kassa->GetPhysicalRecordsUsed(), 0);
    kassa->ReadUnlockTable();
    AppendRow(*kassa, 41);
    channel.TellChild('w');
    EXPECT_EQ(channel.FromChild(), 'a') << "the child saw the parent's row";
    kassa->ReadLockTable();
    EXPECT_EQ(kassa->GetPhysicalRecordsUsed(), 2);
    kassa->ReadUnlockTable();
    EXPECT_EQ(ReadRow(*kassa, 2), 42);
    channel.TellChild('q');
    EXPECT_EQ(WaitChild(child), 0);
}

}  // namespace
