// The registry and its copies on several threads: the list locks come before
// the file sections, and two file sections are taken in one order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "FileTestSupport.h"
#include "ThreadTestSupport.h"
#include "dbengine/core/TBaseFile.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TFileRegistry.h"

using namespace qdb;
using namespace std::chrono_literals;

namespace {

class FileRegistryThreadsTest : public ::testing::Test {
  protected:
    struct Opened {
        TBaseFile* file = nullptr;
        int32_t handle = 0;
    };
    Opened Open(const std::string& name, bool inMemory = false) {
        Opened o;
        bool readOnlyAttribute = false, readOnly = false;
        o.handle =
            registry().OpenFile(name, inMemory, o.file, readOnlyAttribute, readOnly, false, false, false);
        return o;
    }
    Opened CreateInMemory(const std::string& name, const std::string& contents) {
        Opened o;
        o.handle = registry().CreateFile(name, true, o.file, false, false);
        if (o.handle > 0) Refill(o, contents);
        return o;
    }
    static void Refill(const Opened& o, const std::string& contents) {
        o.file->Seek(o.handle, 0, kSeekFromStart);
        o.file->Write(o.handle, nullptr, 0);
        o.file->Write(o.handle, contents.data(), static_cast<int32_t>(contents.size()));
    }
    TFileRegistry& registry() { return engine.FileRegistry(); }

    // Whether the file's section can be taken by another thread while this
    // thread holds the list lock, as OpenFile and CloseFile do next, with copy
    // started on a third thread.
    bool SectionFreeWhileCopyWaitsForList(TBaseFile& file, const std::function<void()>& copy) {
        engine.LockPhysicalFileList();
        std::atomic<pid_t> copierId = 0;
        std::thread copier([&] {
            copierId = threadtest::ThisThreadId();
            copy();
        });
        // The copier gets as far as the list lock and waits there.
        while (copierId == 0) std::this_thread::yield();
        EXPECT_TRUE(threadtest::BlockedWithin(10s, copierId)) << "the copy never waited for the list lock";
        bool free = threadtest::TakenWithin(
            2s, [&] { file.LockFileSection(); }, [&] { file.UnlockFileSection(); },
            [&] { engine.UnlockPhysicalFileList(); });
        copier.join();
        return free;
    }

    TDataEngine engine;
    filetest::TempDir dir;
};

TEST_F(FileRegistryThreadsTest, CopiesTakeNoFileSectionBeforeTheListLock) {
    Opened source = Open(dir.Write("source.dat", filetest::Pattern(50000)));
    ASSERT_GT(source.handle, 0);
    int32_t toFile = 1;
    EXPECT_TRUE(SectionFreeWhileCopyWaitsForList(*source.file, [&] {
        toFile =
            registry().CopyToFile(source.file, source.handle, false, dir.File("copy.dat"), 0, 0, nullptr, 0);
    }));
    EXPECT_EQ(toFile, 0);

    Opened destination = CreateInMemory("memory/restored.dat", "old");
    ASSERT_GT(destination.handle, 0);
    int32_t fromFile = 1;
    EXPECT_TRUE(SectionFreeWhileCopyWaitsForList(*destination.file, [&] {
        fromFile = registry().CopyFromFile(destination.file, destination.handle, false, dir.File("copy.dat"),
                                           0, nullptr, 0);
    }));
    EXPECT_EQ(fromFile, 0);
    EXPECT_EQ(destination.file->GetFileSize(), 50000);
}

TEST_F(FileRegistryThreadsTest, CrossedCopiesBetweenTwoFilesFinish) {
    Opened a = CreateInMemory("memory/a.dat", filetest::Pattern(300000));
    Opened b = CreateInMemory("memory/b.dat", filetest::Pattern(200000));
    ASSERT_GT(a.handle, 0);
    ASSERT_GT(b.handle, 0);
    for (int round = 0; round < 20; ++round) {
        // Each copy appends to the other file: start every round small.
        Refill(a, filetest::Pattern(300000));
        Refill(b, filetest::Pattern(200000));
        threadtest::FinishesWithin(10s, "crossed copies", [&] {
            // Both copies start while b is busy, so either may get it first.
            b.file->LockFileSection();
            std::atomic<pid_t> aToBId = 0, bToAId = 0;
            std::thread aToB([&] {
                aToBId = threadtest::ThisThreadId();
                registry().CopyToHandle(a.file, a.handle, b.file, b.handle, 1, 0, nullptr, 0);
            });
            std::thread bToA([&] {
                bToAId = threadtest::ThisThreadId();
                registry().CopyToHandle(b.file, b.handle, a.file, a.handle, 1, 0, nullptr, 0);
            });
            while (aToBId == 0 || bToAId == 0) std::this_thread::yield();
            // Both wait, for b or for the section the other took, before b comes free.
            EXPECT_TRUE(threadtest::BlockedWithin(5s, aToBId));
            EXPECT_TRUE(threadtest::BlockedWithin(5s, bToAId));
            b.file->UnlockFileSection();
            aToB.join();
            bToA.join();
        });
    }
}

// Several threads over one registry: shared opens and closes, byte-range locks,
// copies to new files and crossed copies between two files. Small here; what it
// shows is that nothing waits forever and every count adds up at the end.
TEST_F(FileRegistryThreadsTest, OpensLocksAndCopiesOnSeveralThreads) {
    const std::string sourceName = dir.Write("source.dat", filetest::Pattern(100000));
    Opened keeper = Open(sourceName);
    ASSERT_GT(keeper.handle, 0);
    Opened a = CreateInMemory("memory/a.dat", filetest::Pattern(20000));
    Opened b = CreateInMemory("memory/b.dat", filetest::Pattern(30000));
    constexpr int kRounds = 60;

    threadtest::FinishesWithin(60s, "registry stress", [&] {
        std::vector<std::thread> threads;
        threads.emplace_back([&] {  // copies out to new files and deletes them
            for (int i = 0; i < kRounds; ++i) {
                const std::string copy = dir.File("copy" + std::to_string(i % 3) + ".dat");
                EXPECT_EQ(
                    registry().CopyToFile(keeper.file, keeper.handle, false, copy, i % 2, 0, nullptr, 0), 0);
                EXPECT_EQ(registry().DeleteFile(copy, false), 0);
            }
        });
        threads.emplace_back([&] {  // shared opens and closes of the source
            for (int i = 0; i < kRounds * 4; ++i) {
                Opened o = Open(sourceName);
                ASSERT_GT(o.handle, 0);
                EXPECT_EQ(o.file, keeper.file);
                EXPECT_EQ(registry().CloseFile(o.file, false, o.handle), 0);
            }
        });
        for (int t = 0; t < 2; ++t) {  // byte-range locks of two owners on the source
            threads.emplace_back([&, t] {
                // Owners that no open hands out: closing a handle frees its own locks.
                const int32_t owner = (1 << 30) + t;
                for (int i = 0; i < kRounds * 4; ++i) {
                    const int64_t offset = 1000 + (i % 16) * 10 + t * 5;
                    if (keeper.file->Lock(offset, 5, owner)) {
                        EXPECT_TRUE(keeper.file->Unlock(offset, 5, owner));
                    }
                }
            });
        }
        // Crossed copies between the two in-memory files. Each copy replaces its
        // destination, so neither grows past the other's compressed size.
        auto copyOver = [&](const Opened& from, const Opened& to) {
            for (int i = 0; i < kRounds; ++i) {
                to.file->Seek(to.handle, 0, kSeekFromStart);
                to.file->Write(to.handle, nullptr, 0);
                registry().CopyToHandle(from.file, from.handle, to.file, to.handle, 1, 0, nullptr, 0);
            }
        };
        threads.emplace_back([&] { copyOver(a, b); });
        threads.emplace_back([&] { copyOver(b, a); });
        for (std::thread& t : threads) t.join();
    });

    EXPECT_EQ(keeper.file->OpenCount(), 1);
    EXPECT_TRUE(keeper.file->Locks().empty());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(registry().FileExists(dir.File("copy" + std::to_string(i) + ".dat"), false));
    EXPECT_EQ(registry().CloseFile(keeper.file, false, keeper.handle), 0);
    EXPECT_EQ(filetest::ReadAll(sourceName), filetest::Pattern(100000));
}

}  // namespace
