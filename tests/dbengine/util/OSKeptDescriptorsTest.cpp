// A closed shared handle keeps its descriptor for the next open of its path.
// Nothing of that may show: to other openers the file is closed, an open of
// a path that now names another file, or none, is a fresh open, and a child
// process neither takes the parent's descriptors nor keeps its locks alive.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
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

class OSKeptDescriptors : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.Path().empty());
        name = dir.Write("orders.dat", "0123456789abcdef");
    }
    OSHandle Open(bool exclusive = false) { return OSFileOpen(name, false, exclusive, false, false); }
    // The file's contents as a handle opened now reads them from its start.
    std::string ReadAll() {
        OSHandle h = Open();
        if (h == OSInvalidHandle) return "(no open)";
        char buffer[64] = {};
        const int32_t n = OSFileRead(h, buffer, sizeof buffer);
        OSFileClose(h);
        return n < 0 ? "(no read)" : std::string(buffer, size_t(n));
    }
    // The descriptors of this process that lead to path, the deleted ones too.
    static int DescriptorsOf(const std::string& path) {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
            if (!error && target.rfind(path, 0) == 0) ++count;
        }
        return count;
    }
    // Closes a handle after a read that moves its file offset, so that what
    // is kept of it is not at the file's start.
    void OpenReadAndClose() {
        OSHandle h = Open();
        ASSERT_NE(h, OSInvalidHandle);
        char buffer[4];
        ASSERT_EQ(OSFileRead(h, buffer, 4), 4);
        ASSERT_TRUE(OSFileClose(h));
    }

    TempDir dir;
    std::string name;
};

// What another process does to the file between a close here and the next
// open here is seen as a fresh open sees it, also by an open that takes the
// status of the look just before it (as the engine's open of an existing
// file does) instead of looking again.
TEST_F(OSKeptDescriptors, AnotherProcessesChangeBetweenCloseAndOpenIsSeen) {
    struct Case {
        const char* what;
        std::function<bool(const std::string&)> change;
        std::string contents;  // what an open then reads; empty: the open fails
    };
    auto replace = [](const std::string& path, const std::string& text) {
        const std::string other = path + ".new";
        FILE* f = std::fopen(other.c_str(), "w");
        if (!f) return false;
        std::fputs(text.c_str(), f);
        std::fclose(f);
        return std::rename(other.c_str(), path.c_str()) == 0;
    };
    const std::vector<Case> cases = {
        {"writes it in place",
         [](const std::string& path) {
             OSHandle h = OSFileOpen(path, false, false, false, false);
             return h != OSInvalidHandle && OSFileWriteAt(h, 0, "XY", 2) == 2 && OSFileClose(h);
         },
         "XY23456789abcdef"},
        {"opens it exclusively and cuts it",
         [](const std::string& path) {
             OSHandle h = OSFileOpen(path, false, true, false, false);
             return h != OSInvalidHandle && OSFileSeek(h, 3, OSSeekStart) == 3 && OSSetEndOfFile(h) &&
                    OSFileClose(h);
         },
         "012"},
        {"deletes it", [](const std::string& path) { return OSFileDelete(path); }, ""},
        {"renames it away", [&](const std::string& path) { return OSFileRename(path, path + ".old"); }, ""},
        {"puts another file in its place", [&](const std::string& path) { return replace(path, "new file"); },
         "new file"},
        {"deletes it and makes it again",
         [](const std::string& path) {
             if (!OSFileDelete(path)) return false;
             OSHandle h = OSFileCreate(path, false, false);
             return h != OSInvalidHandle && OSFileWriteAt(h, 0, "again", 5) == 5 && OSFileClose(h);
         },
         "again"},
        {"takes away our right to write",
         [](const std::string& path) { return chmod(path.c_str(), 0444) == 0 && chmod(path.c_str(), 0644) == 0; },
         "0123456789abcdef"},
    };
    for (const bool looked : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (looked ? ", looked at first" : ""));
            name = dir.Write("orders.dat", "0123456789abcdef");
            std::filesystem::remove(name + ".old");
            OpenReadAndClose();
            ASSERT_TRUE(InChild([&] { return c.change(name); }));
            OSPathStatus seen;
            const bool exists = OSFileExists(name, seen);
            EXPECT_EQ(exists, !c.contents.empty());
            if (looked && !exists) continue;
            const OSHandle h = looked ? OSFileOpen(name, false, false, false, false, &seen) : Open();
            if (c.contents.empty()) {
                EXPECT_EQ(h, OSInvalidHandle);
                EXPECT_EQ(OSLastNativeError(), QDB_OSENOENT);
                continue;
            }
            ASSERT_NE(h, OSInvalidHandle);
            OSFileClose(h);
            EXPECT_EQ(ReadAll(), c.contents);
            // Nothing of the file that was there before stays open here.
            EXPECT_EQ(DescriptorsOf(name + " (deleted)"), 0);
        }
}

// A closed handle holds no lock: another process may open the file
// exclusively, and while it does an open here fails as a first open would.
TEST_F(OSKeptDescriptors, AClosedHandleLeavesTheFileFreeForAnExclusiveOpener) {
    OpenReadAndClose();
    {
        ChildProcess child([&] { return Open(true) != OSInvalidHandle; });
        ASSERT_TRUE(child.Ready());
        EXPECT_EQ(Open(), OSInvalidHandle);
        EXPECT_EQ(OSLastNativeError(), QDB_OSEACCES);
    }
    // An exclusive opener here is a first opener too.
    OpenReadAndClose();
    OSHandle exclusive = Open(true);
    ASSERT_NE(exclusive, OSInvalidHandle);
    EXPECT_EQ(Open(), OSInvalidHandle);
    EXPECT_TRUE(OSFileClose(exclusive));
    EXPECT_EQ(ReadAll(), "0123456789abcdef");
}

// A descriptor taken again reads from the file's start, as a new one does.
TEST_F(OSKeptDescriptors, AHandleOpenedAgainStartsAtTheFilesStart) {
    OpenReadAndClose();
    EXPECT_EQ(ReadAll(), "0123456789abcdef");
    OSHandle h = Open();
    ASSERT_NE(h, OSInvalidHandle);
    EXPECT_EQ(OSFileSeek(h, 0, OSSeekCurrent), 0);
    EXPECT_TRUE(OSFileClose(h));
}

// A file this process deletes or renames keeps no descriptor of ours.
TEST_F(OSKeptDescriptors, DeletingOrRenamingHereClosesWhatWasKept) {
    OpenReadAndClose();
    EXPECT_EQ(DescriptorsOf(name), 1);
    ASSERT_TRUE(OSFileRename(name, dir.File("moved.dat")));
    EXPECT_EQ(DescriptorsOf(dir.File("moved.dat")), 0);
    name = dir.File("moved.dat");
    OpenReadAndClose();
    ASSERT_TRUE(OSFileDelete(name));
    EXPECT_EQ(DescriptorsOf(name), 0);
}

// A child forked while a descriptor is kept does not hold it: a lock the
// parent takes through it later goes when the parent ends, though the child
// lives on.
TEST_F(OSKeptDescriptors, AChildKeepsNoneOfTheParentsDescriptorsNorItsLocks) {
    int ready[2], hold[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(hold), 0);
    const pid_t parent = fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        // The parent of this test's grandchild: keeps a descriptor, forks,
        // takes it again, locks a byte and waits to be killed.
        close(ready[0]);
        close(hold[1]);
        OSHandle h = Open();
        if (h == OSInvalidHandle || !OSFileClose(h)) _exit(1);
        const pid_t child = fork();
        if (child == 0) {
            // Lives on until the test lets it go, with nothing of the file open.
            const bool none = DescriptorsOf(name) == 0;
            (void)!write(ready[1], none ? "c" : "C", 1);
            char go;
            (void)!read(hold[0], &go, 1);
            _exit(0);
        }
        h = Open();
        if (h == OSInvalidHandle || !OSFileLock(h, 5, 1)) _exit(1);
        (void)!write(ready[1], "p", 1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    // Whatever fails below, neither process outlives the test.
    struct TEnd {
        pid_t parent;
        int hold;
        ~TEnd() {
            kill(parent, SIGKILL);
            waitpid(parent, nullptr, 0);
            close(hold);
        }
    } end{parent, hold[1]};
    std::string got;
    char c;
    while (got.size() < 2 && read(ready[0], &c, 1) == 1) got += c;
    close(ready[0]);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(got.find('c'), std::string::npos);
    ASSERT_NE(got.find('p'), std::string::npos);
    OSHandle mine = Open();
    ASSERT_NE(mine, OSInvalidHandle);
    EXPECT_FALSE(OSFileLock(mine, 5, 1));
    kill(parent, SIGKILL);
    waitpid(parent, nullptr, 0);
    EXPECT_TRUE(OSFileLock(mine, 5, 1));
    EXPECT_TRUE(OSFileUnlock(mine, 5, 1));
    EXPECT_TRUE(OSFileClose(mine));
}

// The plain descriptors of OSOpenKeptDescriptor follow the same rules.
TEST_F(OSKeptDescriptors, APlainDescriptorIsTakenAgainOnlyForTheSameFile) {
    const std::string journal = dir.Write("orders.jnl", "first");
    auto keep = [&] {
        const int fd = OSOpenKeptDescriptor(journal, O_RDWR, 0666);
        ASSERT_GE(fd, 0);
        OSKeepDescriptor(fd, journal, O_RDWR);
    };
    auto read = [&](int flags) {
        const int fd = OSOpenKeptDescriptor(journal, flags, 0666);
        if (fd < 0) return std::string("(no open)");
        char buffer[16] = {};
        const ssize_t n = pread(fd, buffer, sizeof buffer, 0);
        OSKeepDescriptor(fd, journal, flags);
        return std::string(buffer, size_t(std::max<ssize_t>(n, 0)));
    };
    keep();
    EXPECT_EQ(read(O_RDWR), "first");
    ASSERT_TRUE(InChild([&] {
        std::filesystem::remove(journal);
        return dir.Write("orders.jnl", "second") == journal;
    }));
    EXPECT_EQ(read(O_RDWR), "second");
    ASSERT_TRUE(InChild([&] { return std::filesystem::remove(journal); }));
    EXPECT_EQ(read(O_RDWR), "(no open)");
    EXPECT_EQ(read(O_RDWR | O_CREAT), "");
    EXPECT_TRUE(std::filesystem::exists(journal));
    ASSERT_TRUE(OSFileDelete(journal));
    EXPECT_EQ(DescriptorsOf(journal), 0);
}

// A plain descriptor kept with the status its open saw is taken again while
// the path is as it was then; rights changed while the descriptor was out, or
// the file replaced, make the next open a new one.
TEST_F(OSKeptDescriptors, APlainDescriptorKeptWithItsOpensStatusIsTakenAgainOnlyForTheSameFile) {
    const std::string journal = dir.Write("orders.jnl", "first");
    struct Case {
        const char* what;
        std::function<bool()> whileOut;  // in another process, while the descriptor is out
        bool takenAgain;
        std::string read;
    };
    const std::vector<Case> cases = {
        {"nothing changes", [] { return true; }, true, "first"},
        {"rights change",
         [&] {
             std::filesystem::permissions(journal, std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_write);
             return true;
         },
         false, "first"},
        {"the file is replaced",
         [&] {
             std::filesystem::remove(journal);
             return dir.Write("orders.jnl", "first") == journal;
         },
         false, "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::permissions(journal, std::filesystem::perms(0644));
        // A first round leaves a kept descriptor; a second takes it and its status.
        OSKeepDescriptor(OSOpenKeptDescriptor(journal, O_RDWR, 0666), journal, O_RDWR);
        bool reused = false;
        OSPathStatus seen;
        int fd = OSOpenKeptDescriptor(journal, O_RDWR, 0666, nullptr, nullptr, &reused, &seen);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(reused);
        ASSERT_TRUE(InChild(c.whileOut));
        OSKeepDescriptor(fd, journal, O_RDWR, nullptr, 0, &seen);
        fd = OSOpenKeptDescriptor(journal, O_RDWR, 0666, nullptr, nullptr, &reused);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(reused, c.takenAgain);
        char buffer[16] = {};
        EXPECT_EQ(std::string(buffer, size_t(std::max<ssize_t>(pread(fd, buffer, sizeof buffer, 0), 0))), c.read);
        OSKeepDescriptor(fd, journal, O_RDWR);
    }
    ASSERT_TRUE(OSFileDelete(journal));
    EXPECT_EQ(DescriptorsOf(journal), 0);
}

// A mapping kept with a plain descriptor comes back with it, and only with it:
// a file put in the path's place meanwhile is opened anew, unmapped.
TEST_F(OSKeptDescriptors, AMappingKeptWithAPlainDescriptorComesBackOnlyForTheSameFile) {
    const std::string journal = dir.Write("orders.jnl", "first");
    auto openMapped = [&](void*& mapping, size_t& size, bool& reused) {
        mapping = nullptr;
        size = 0;
        return OSOpenKeptDescriptor(journal, O_RDWR, 0666, &mapping, &size, &reused);
    };
    void* mapping;
    size_t size;
    bool reused;
    int fd = openMapped(mapping, size, reused);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(reused);
    EXPECT_EQ(mapping, nullptr);
    void* mapped = mmap(nullptr, 5, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    std::memcpy(mapped, "FIRST", 5);
    OSKeepDescriptor(fd, journal, O_RDWR, mapped, 5);
    fd = openMapped(mapping, size, reused);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(reused);
    EXPECT_EQ(mapping, mapped);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::string(static_cast<const char*>(mapping), 5), "FIRST");
    OSKeepDescriptor(fd, journal, O_RDWR, mapping, size);
    ASSERT_TRUE(InChild([&] {
        std::filesystem::remove(journal);
        return dir.Write("orders.jnl", "second") == journal;
    }));
    fd = openMapped(mapping, size, reused);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(reused);
    EXPECT_EQ(mapping, nullptr);
    char buffer[8] = {};
    EXPECT_EQ(pread(fd, buffer, 6, 0), 6);
    EXPECT_EQ(std::string(buffer), "second");
    close(fd);
}

}  // namespace
}  // namespace qdb
