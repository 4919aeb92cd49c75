/*
 * Runs the operating system layer against real files in a temporary directory. The tests open
 * files by name into handles, work through them with plain or positioned transfers, and compare
 * results with what the standard library or system calls such as lstat report. A failed call
 * returns OSInvalidHandle, -1, 0, false or an empty string, depending on the function, and the
 * tests then often read the reason from OSLastNativeError. That error belongs to the latest
 * failure, so it is read right after the call, and some tests clear it first.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "OSTestSupport.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/util/OSLayer.h"
#include "platform/vcl/SysUtils.h"
#include "support/Unprivileged.h"

namespace qdb {
namespace {

namespace fs = std::filesystem;
using ostest::TempDir;

// The test framework builds a new fixture object for each test, so files from one test are not
// seen by the next.
class OSFiles : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running without a directory.
    void SetUp() override { ASSERT_FALSE(dir.Path().empty()); }
    TempDir dir;
};

// Returns at most the first 64 bytes, which is enough for the short texts used here. It leaves the
// file pointer after the bytes read, so callers that go on must seek again.
std::string ReadAll(OSHandle h) {
    std::string text(64, '\0');
    EXPECT_EQ(OSFileSeek(h, 0, OSSeekStart), 0);
    int32_t n = OSFileRead(h, text.data(), static_cast<int32_t>(text.size()));
    // A failed read returns -1 and becomes an empty text instead of a huge size.
    text.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return text;
}

// Reads through the standard library, so the contents are checked independently of the handles. A
// missing file gives an empty string.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(OSFiles, AFlushSyncsOnlyWhatThisProcessWroteSinceTheLastSync) {
    const std::string name = dir.File("series.dat");
    // The counter takes no handle and may already have moved, so the test works with differences
    // from this start.
    const uint64_t start = OSFileSyncCount();
    auto syncs = [&] { return OSFileSyncCount() - start; };
    // Making the file empties it: that is synced too.
    OSHandle made = OSFileCreate(name, false, false);
    ASSERT_NE(made, OSInvalidHandle);
    EXPECT_TRUE(OSFileClose(made));
    OSHandle first = OSFileOpen(name, false, false, false, false);
    ASSERT_NE(first, OSInvalidHandle);
    // The handle that emptied the file is closed by now, yet its change is still pending and this
    // flush has to sync it.
    EXPECT_TRUE(OSFileFlush(first));
    EXPECT_EQ(syncs(), 1u);
    EXPECT_EQ(OSFileWriteAt(first, 0, "12345678", 8), 8);
    EXPECT_TRUE(OSFileFlush(first));
    EXPECT_EQ(syncs(), 2u);
    // Nothing written since: nothing to sync.
    EXPECT_TRUE(OSFileFlush(first));
    EXPECT_EQ(syncs(), 2u);
    // A write through another handle is synced through either.
    OSHandle second = OSFileOpen(name, false, false, false, false);
    ASSERT_NE(second, OSInvalidHandle);
    EXPECT_EQ(OSFileWriteAt(second, 8, "9", 1), 1);
    EXPECT_TRUE(OSFileFlush(first));
    EXPECT_EQ(syncs(), 3u);
    EXPECT_TRUE(OSFileFlush(second));
    EXPECT_EQ(syncs(), 3u);
    // A write whose handles all closed unsynced is synced by the next opener.
    EXPECT_EQ(OSFileWriteAt(second, 0, "0", 1), 1);
    EXPECT_TRUE(OSFileClose(second));
    EXPECT_TRUE(OSFileClose(first));
    OSHandle again = OSFileOpen(name, false, false, false, false);
    ASSERT_NE(again, OSInvalidHandle);
    EXPECT_TRUE(OSFileFlush(again));
    EXPECT_EQ(syncs(), 4u);
    // So is a cut.
    EXPECT_EQ(OSFileSeek(again, 4, OSSeekStart), 4);
    EXPECT_TRUE(OSSetEndOfFile(again));
    EXPECT_TRUE(OSFileFlush(again));
    EXPECT_EQ(syncs(), 5u);
    // The writes leave 123456789, the later one turns the first byte into 0, and the cut keeps
    // four bytes: 0234.
    EXPECT_EQ(FileText(name), "0234");
    EXPECT_TRUE(OSFileClose(again));
    // A closed handle still fails.
    EXPECT_FALSE(OSFileFlush(again));
}

TEST_F(OSFiles, CreateWriteSeekReadAndCut) {
    std::string name = dir.File("orders.dat");
    OSHandle h = OSFileCreate(name, false, false);
    ASSERT_NE(h, OSInvalidHandle);
    EXPECT_EQ(OSFileWrite(h, "hello world", 11), 11);
    EXPECT_EQ(OSFileSeek(h, 0, OSSeekEnd), 11);
    // Five back from position 11 is 6, where "world" begins.
    EXPECT_EQ(OSFileSeek(h, -5, OSSeekCurrent), 6);
    // One byte more than is read, zeroed, so that the five characters end in a terminator for the
    // string comparison.
    char word[6] = {};
    EXPECT_EQ(OSFileRead(h, word, 5), 5);
    EXPECT_STREQ(word, "world");
    // A read at the end transfers nothing, without failing.
    EXPECT_EQ(OSFileRead(h, word, 5), 0);
    // OSSetEndOfFile takes no length but cuts at the file pointer. Moved to 5, it leaves "hello".
    EXPECT_EQ(OSFileSeek(h, 5, OSSeekStart), 5);
    EXPECT_TRUE(OSSetEndOfFile(h));
    EXPECT_TRUE(OSFileFlush(h));
    EXPECT_EQ(ReadAll(h), "hello");
    // 3 is none of the three origins, so the seek fails instead of falling back to one of them.
    EXPECT_EQ(OSFileSeek(h, 0, 3), -1);
    EXPECT_TRUE(OSFileClose(h));
    // The first close ended the handle, so a second one reports failure.
    EXPECT_FALSE(OSFileClose(h));
    EXPECT_EQ(OSSizeOfFile(name), 5);
}

TEST_F(OSFiles, PositionedTransfersNeitherUseNorMoveTheFilePointer) {
    std::string name = dir.File("orders.dat");
    OSHandle h = OSFileCreate(name, false, false);
    ASSERT_NE(h, OSInvalidHandle);
    EXPECT_EQ(OSFileWriteAt(h, 0, "0123456789", 10), 10);
    EXPECT_EQ(OSFileSeek(h, 0, OSSeekCurrent), 0);
    // Moves the pointer away from 0 and from the offsets used below, so that a transfer that
    // disturbed it would show at the end.
    EXPECT_EQ(OSFileSeek(h, 3, OSSeekStart), 3);
    // Past the end, the gap reads back as zeros.
    EXPECT_EQ(OSFileWriteAt(h, 12, "ab", 2), 2);
    EXPECT_EQ(OSFileWriteAt(h, 4, "", 0), 0);
    struct Case {
        int64_t offset;
        int32_t count;
        int32_t result;
        std::string data;
    };
    // The file is now 14 bytes long: ten digits, two zero bytes and "ab". Reading 6 from offset 8
    // therefore gives "89", the two zeros and "ab"; the expected string needs its explicit length
    // because of the zeros inside.
    const Case cases[] = {
        {0, 4, 4, "0123"}, {8, 6, 6, std::string("89\0\0ab", 6)}, {12, 10, 2, "ab"},  // cut at the end
        {14, 4, 0, ""},    // at the end: nothing, without failing
        {1000, 4, 0, ""},  // beyond the end
        {5, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        std::string buffer(static_cast<std::size_t>(c.count), '?');
        int32_t n = OSFileReadAt(h, c.offset, buffer.data(), c.count);
        // Stops here on a mismatch, because n is used as a length next.
        ASSERT_EQ(n, c.result);
        EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(n)), c.data);
    }
    EXPECT_EQ(OSFileSeek(h, 0, OSSeekCurrent), 3);
    char byte;
    // The plain read starts at 3, where the pointer was left before all the positioned transfers.
    EXPECT_EQ(OSFileRead(h, &byte, 1), 1);
    EXPECT_EQ(byte, '3');
    EXPECT_TRUE(OSFileClose(h));
}

TEST_F(OSFiles, PositionedTransfersFailAsTheirPlainForms) {
    std::string name = dir.Write("orders.dat", "abc");
    OSHandle h = OSFileOpen(name, true, false, false, false);
    ASSERT_NE(h, OSInvalidHandle);
    char buffer[4] = {};
    EXPECT_EQ(OSFileReadAt(h, 1, buffer, 2), 2);
    EXPECT_STREQ(buffer, "bc");
    // A read-only handle refuses writes.
    EXPECT_EQ(OSFileWriteAt(h, 0, "x", 1), -1);
    EXPECT_EQ(OSLastNativeError(), QDB_OSEACCES);
    // Cleared so that the nonzero error below must come from the call with the negative offset and
    // not from the refused write.
    OSSetLastError(0);
    EXPECT_EQ(OSFileReadAt(h, -1, buffer, 1), -1);
    EXPECT_NE(OSLastError(), 0u);
    EXPECT_EQ(OSFileReadAt(h, 0, buffer, -1), -1);
    // The start offset is valid as a number, but offset plus count would overflow, so the range
    // must be refused.
    EXPECT_EQ(OSFileReadAt(h, INT64_MAX, buffer, 2), -1);
    EXPECT_TRUE(OSFileClose(h));
    // On a closed handle the error changes from access denied to bad handle, for reads and writes
    // alike.
    EXPECT_EQ(OSFileReadAt(h, 0, buffer, 1), -1);
    EXPECT_EQ(OSLastNativeError(), QDB_OSEBADF);
    EXPECT_EQ(OSFileWriteAt(h, 0, "x", 1), -1);
    EXPECT_EQ(OSLastNativeError(), QDB_OSEBADF);
    EXPECT_EQ(OSSizeOfFile(name), 3);
}

TEST_F(OSFiles, CreateNewRefusesAnyExistingNameAndLeavesItUntouched) {
    std::string target = dir.Write("target.dat", "not ours");
    fs::create_symlink(target, dir.File("link.dat"));
    // A link to nothing is the hard case: a plain create would follow it and make nowhere.dat.
    fs::create_symlink(dir.File("nowhere.dat"), dir.File("dangling.dat"));
    fs::create_directory(dir.File("folder.dat"));
    for (const char* existing : {"target.dat", "link.dat", "dangling.dat", "folder.dat"}) {
        SCOPED_TRACE(existing);
        // Reset in each round so that an error left by the previous name cannot satisfy the check.
        OSSetLastError(0);
        EXPECT_EQ(OSFileCreateNew(dir.File(existing), true, false), OSInvalidHandle);
        EXPECT_EQ(OSLastNativeError(), QDB_OSEACCES);
    }
    EXPECT_EQ(FileText(target), "not ours");
    // The refusal must not have created the file the link points to.
    EXPECT_FALSE(fs::exists(dir.File("nowhere.dat")));
    EXPECT_TRUE(fs::is_symlink(dir.File("dangling.dat")));

    std::string name = dir.File("new.tmp");
    OSHandle h = OSFileCreateNew(name, true, false);
    ASSERT_NE(h, OSInvalidHandle);
    // lstat does not follow links, so a symbolic link could not pass for the regular file expected
    // here.
    struct stat st {};
    ASSERT_EQ(lstat(name.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // Readable and writable by the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Open without sharing, for reading and writing.
    EXPECT_EQ(OSFileOpen(name, true, false, false, false), OSInvalidHandle);
    EXPECT_EQ(OSLastNativeError(), QDB_OSEACCES);
    EXPECT_EQ(OSFileWrite(h, "xyz", 3), 3);
    EXPECT_EQ(ReadAll(h), "xyz");
    EXPECT_TRUE(OSFileClose(h));
    // The name is free of handles again but still exists, which is enough to refuse it; the three
    // bytes written stay.
    EXPECT_EQ(OSFileCreateNew(name, true, false), OSInvalidHandle);
    EXPECT_EQ(OSSizeOfFile(name), 3);
    // A missing directory is told apart from an existing name: it gives QDB_OSENOENT rather than
    // QDB_OSEACCES.
    EXPECT_EQ(OSFileCreateNew(dir.File("nodir/x.tmp"), true, false), OSInvalidHandle);
    EXPECT_EQ(OSLastNativeError(), QDB_OSENOENT);
}

TEST_F(OSFiles, CreateTruncatesAFileNobodyHasOpen) {
    std::string name = dir.Write("orders.dat", "old contents");
    OSHandle h = OSFileCreate(name, true, true);
    ASSERT_NE(h, OSInvalidHandle);
    // Measured while the handle is open: the old contents are gone at creation, not at closing.
    EXPECT_EQ(OSSizeOfFile(name), 0);
    EXPECT_TRUE(OSFileClose(h));
}

TEST_F(OSFiles, OpenFailuresGiveTheirEngineErrors) {
    EXPECT_EQ(OSFileOpen(dir.File("missing.dat"), false, false, false, false), OSInvalidHandle);
    EXPECT_EQ(OSLastNativeError(), QDB_OSENOENT);
    EXPECT_EQ(OSFileOpen(dir.File("nodir/x.dat"), true, false, false, false), OSInvalidHandle);
    EXPECT_EQ(OSLastNativeError(), QDB_OSENOENT);
    // The system's open() accepts a directory for reading, so the layer itself has to turn it
    // down, and it reports access denied.
    EXPECT_EQ(OSFileOpen(dir.Path(), true, false, false, false), OSInvalidHandle);
    EXPECT_EQ(OSLastNativeError(), QDB_OSEACCES);
    EXPECT_EQ(OSFileCreate(dir.File("nodir/x.dat"), false, false), OSInvalidHandle);
    EXPECT_EQ(OSLastNativeError(), QDB_OSENOENT);
}

TEST_F(OSFiles, ReadOnlyHandleReadsButRefusesWrites) {
    std::string name = dir.Write("orders.dat", "abc");
    OSHandle h = OSFileOpen(name, true, false, false, false);
    ASSERT_NE(h, OSInvalidHandle);
    EXPECT_EQ(ReadAll(h), "abc");
    EXPECT_EQ(OSFileWrite(h, "x", 1), -1);
    EXPECT_EQ(OSLastNativeError(), QDB_OSEACCES);
    // Cutting counts as writing and fails too, so the size is still 3 at the end.
    EXPECT_FALSE(OSSetEndOfFile(h));
    EXPECT_TRUE(OSFileClose(h));
    EXPECT_EQ(OSSizeOfFile(name), 3);
}

TEST_F(OSFiles, FileWithoutWriteAccessOpensReadOnlyOnly) {
    // Root is not held back by permission bits, so the refusal can only be seen without
    // privileges.
    testsupport::RunUnprivileged({dir.Path()}, [&] {
        std::string name = dir.Write("orders.dat", "abc");
        chmod(name.c_str(), 0444);
        // 1 stands for a file without write access; a writable one gives 0.
        EXPECT_EQ(OSFileAttr(name), 1);
        EXPECT_EQ(OSFileOpen(name, false, false, false, false), OSInvalidHandle);
        EXPECT_EQ(OSLastNativeError(), QDB_OSEACCES);
        OSHandle h = OSFileOpen(name, true, false, false, false);
        ASSERT_NE(h, OSInvalidHandle);
        EXPECT_EQ(ReadAll(h), "abc");
        EXPECT_TRUE(OSFileClose(h));
    });
}

// An access time older than the last write would be stamped anew by the
// first read (relatime); the engine's reads leave it as it was, through its
// handles and through plain descriptors alike.
TEST_F(OSFiles, ReadsLeaveTheAccessTimeAsItWas) {
    const std::string name = dir.Write("orders.dat", "abcdef");
    // Only the access time is set back; UTIME_OMIT leaves the write time at the moment of
    // creation. The access time is thus the older of the two, the case in which relatime would
    // update it.
    const timespec times[2] = {{946684800, 0}, {0, UTIME_OMIT}};  // 2000-01-01
    ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
    char bytes[4] = {};
    // Opened for reading and writing, so the access time is shown to survive on a writable handle
    // too.
    OSHandle h = OSFileOpen(name, false, false, false, false);
    ASSERT_NE(h, OSInvalidHandle);
    EXPECT_EQ(OSFileReadAt(h, 1, bytes, 3), 3);
    EXPECT_TRUE(OSFileClose(h));
    const int fd = OSOpenKeptDescriptor(name, O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(pread(fd, bytes, 3, 2), 3);
    // Hands the descriptor back with the same name and flags it was opened with; the test does not
    // close it itself.
    OSKeepDescriptor(fd, name, O_RDONLY);
    struct stat st {};
    // Asked last, after both kinds of read have taken place.
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_atim.tv_sec, 946684800);
    // The second read starts at offset 2 and overwrites the "bcd" of the first.
    EXPECT_EQ(std::string(bytes, 3), "cde");
}

// Only a file's owner may leave its access time alone: the file of another
// user opens, reads and writes as it did, through both kinds of descriptor.
TEST_F(OSFiles, AnotherUsersFileOpensAsBeforeWithItsAccessTimeKept) {
    // Other users need to pass through the directory to reach the file at all.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    const std::string name = dir.Write("shared.dat", "abcdef");
    // Set explicitly because the mode at creation is subject to the umask.
    ASSERT_EQ(chmod(name.c_str(), 0666), 0);
    testsupport::RunUnprivileged({}, [&] {
        char bytes[4] = {};
        // Linux refuses O_NOATIME with EPERM to a user who does not own the file, so an open that
        // insisted on it would fail here.
        OSHandle h = OSFileOpen(name, false, false, false, false);
        ASSERT_NE(h, OSInvalidHandle);
        EXPECT_EQ(OSFileReadAt(h, 0, bytes, 3), 3);
        EXPECT_EQ(OSFileWriteAt(h, 3, "X", 1), 1);
        EXPECT_TRUE(OSFileClose(h));
        const int fd = OSOpenKeptDescriptor(name, O_RDWR, 0);
        ASSERT_GE(fd, 0);
        // Fetches the X written through the handle at offset 3 and puts it behind "abc", which
        // shows that both descriptors see the same file.
        EXPECT_EQ(pread(fd, bytes + 3, 1, 3), 1);
        OSKeepDescriptor(fd, name, O_RDWR);
        EXPECT_EQ(std::string(bytes, 4), "abcX");
    });
}

TEST_F(OSFiles, AttrAgeAndExistsTellFilesFromDirectoriesAndMissingNames) {
    std::string name = dir.Write("orders.dat", "abc");
    EXPECT_EQ(OSFileAttr(name), 0);
    // A directory has the attribute 0 like a writable file, so this call cannot tell the two
    // apart; OSFileExists and OSFileAge can.
    EXPECT_EQ(OSFileAttr(dir.Path()), 0);
    OSSetLastError(0);
    EXPECT_EQ(OSFileAttr(dir.File("missing")), -1);
    EXPECT_EQ(OSLastNativeError(), QDB_OSENOENT);

    EXPECT_TRUE(OSFileExists(name));
    EXPECT_FALSE(OSFileExists(dir.Path()));
    EXPECT_FALSE(OSFileExists(dir.File("missing")));
    EXPECT_EQ(OSFileAge(dir.Path()), -1);

    // The packed DOS date-time of a file written just now: today's local date.
    int year, month, day;
    vcl::DecodeDate(vcl::Now(), year, month, day);
    // The date sits in the upper half: years since 1980 from bit 25, the month in four bits from
    // 21, the day in five from 16. 2004-01-05 would be 24, 1 and 5. The cast to unsigned matters
    // from 2044 on, when 64 years reach the top bit and a signed shift would turn negative.
    auto age = static_cast<uint32_t>(OSFileAge(name));
    EXPECT_EQ(static_cast<int>(age >> 25) + 1980, year);
    EXPECT_EQ(static_cast<int>((age >> 21) & 0x0F), month);
    EXPECT_EQ(static_cast<int>((age >> 16) & 0x1F), day);

    EXPECT_EQ(OSSizeOfFile(name), 3);
    // A missing file has size 0, the same as an empty one, so the size alone does not prove that a
    // file exists.
    EXPECT_EQ(OSSizeOfFile(dir.File("missing")), 0);
    // Times are counted in days, so 1/24 allows one hour of difference.
    EXPECT_NEAR(OSTimeStampOfFile(name), vcl::Now(), 1.0 / 24);
    EXPECT_EQ(OSTimeStampOfFile(dir.File("missing")), 0);
}

TEST_F(OSFiles, DeleteAndRenameRefuseOpenFilesAndRenameNeverReplaces) {
    std::string name = dir.Write("orders.dat", "abc");
    std::string other = dir.Write("other.dat", "xyz");
    OSHandle h = OSFileOpen(name, true, false, false, false);
    ASSERT_NE(h, OSInvalidHandle);
    // A handle opened just for reading is enough to block both deleting and renaming.
    EXPECT_FALSE(OSFileDelete(name));
    EXPECT_EQ(OSLastNativeError(), QDB_OSEACCES);
    EXPECT_FALSE(OSFileRename(name, dir.File("renamed.dat")));
    EXPECT_TRUE(OSFileClose(h));

    // No handle is open any more, so it is the existing target that stops the rename. The system's
    // rename() would replace it silently.
    EXPECT_FALSE(OSFileRename(name, other));
    EXPECT_EQ(OSLastNativeError(), QDB_OSEACCES);
    EXPECT_EQ(OSSizeOfFile(other), 3);
    EXPECT_TRUE(OSFileExists(name));

    EXPECT_TRUE(OSFileRename(name, dir.File("renamed.dat")));
    EXPECT_FALSE(OSFileExists(name));
    EXPECT_TRUE(OSFileDelete(dir.File("renamed.dat")));
    EXPECT_FALSE(OSFileExists(dir.File("renamed.dat")));
    // Deleting a name that is already gone is a failure, not a success.
    EXPECT_FALSE(OSFileDelete(dir.File("renamed.dat")));
    EXPECT_EQ(OSLastNativeError(), QDB_OSENOENT);
}

// Engine names are Windows-1252; on disk they are UTF-8, and back slashes
// separate directories.
TEST_F(OSFiles, NamesAreWindows1252AndBackSlashesSeparate) {
    // In Windows-1252 the byte E4 is the letter ä, which takes the two bytes C3 A4 in UTF-8.
    std::string name = dir.Path() + "\\k\xE4si.dat";
    OSHandle h = OSFileCreate(name, false, false);
    ASSERT_NE(h, OSInvalidHandle);
    EXPECT_TRUE(OSFileClose(h));
    EXPECT_TRUE(fs::exists(fs::path(dir.Path()) / "k\xC3\xA4si.dat"));
    std::vector<std::string> list;
    OSListFiles(list, dir.Path() + "/*.dat", true);
    // The listing converts back, so callers get the name in the encoding they used.
    EXPECT_EQ(list, std::vector<std::string>{"k\xE4si.dat"});
}

TEST_F(OSFiles, ListFilesMatchesMasksWithoutRegardToCase) {
    for (const char* file : {"a.dat", "B.DAT", "c.idx", "d", "ab.dat.bak"}) dir.Write(file, "x");
    // Matches the mask by name but must not appear in any list, since directories are left out.
    fs::create_directory(dir.File("e.dat"));
    struct Case {
        const char* mask;
        bool withExtension;
        std::vector<std::string> expected;
    };
    // The mask *.* also matches "d", which has no dot. Without extensions just the last part goes,
    // so ab.dat.bak becomes ab.dat. The order ignores case: B.DAT stands between ab.dat.bak and
    // c.idx.
    const Case cases[] = {
        {"*.dat", true, {"a.dat", "B.DAT"}},
        {"*.DAT", false, {"a", "B"}},
        {"*.*", true, {"a.dat", "ab.dat.bak", "B.DAT", "c.idx", "d"}},
        {"*", false, {"a", "ab.dat", "B", "c", "d"}},
        {"?.idx", true, {"c.idx"}},
        {"a*", true, {"a.dat", "ab.dat.bak"}},
        {"*.blb", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // The old entry has to disappear, because the list is replaced and not extended.
        std::vector<std::string> list{"stale"};
        OSListFiles(list, dir.Path() + "/" + c.mask, c.withExtension);
        EXPECT_EQ(list, c.expected);
    }
    std::vector<std::string> list{"stale"};
    // A directory that does not exist gives an empty list, again without the old entry.
    OSListFiles(list, dir.File("nodir/*.dat"), true);
    EXPECT_TRUE(list.empty());
}

TEST_F(OSFiles, DeleteFilesRemovesOnlyMatchingFiles) {
    for (const char* file : {"a.dat", "B.DAT", "c.idx"}) dir.Write(file, "x");
    // Uses a back slash before the mask, and lower case has to remove B.DAT as well.
    OSDeleteFiles(dir.Path() + "\\*.dat");
    std::vector<std::string> list;
    OSListFiles(list, dir.Path() + "/*", true);
    EXPECT_EQ(list, std::vector<std::string>{"c.idx"});
}

TEST_F(OSFiles, TempFileNamesAreNewFilesInAPrivateDirectory) {
    std::string first = OSTempFileName(dir.Path(), ".tmp");
    // The trailing slash makes no difference: both names land in the same directory.
    std::string second = OSTempFileName(dir.Path() + "/", ".tmp");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    fs::path path(first);
    EXPECT_EQ(path.extension(), ".tmp");
    EXPECT_EQ(path.parent_path(), fs::path(second).parent_path());
    // The private directory lies directly inside the one passed in.
    EXPECT_EQ(path.parent_path().parent_path(), fs::path(dir.Path()));
    // The thread's first five digits and a counter from 0.
    std::string thread = std::to_string(OSGetThreadID()).substr(0, 5);
    // A thread number of 1234567 would give 123450.tmp and then 123451.tmp.
    EXPECT_EQ(path.filename(), thread + "0.tmp");
    EXPECT_EQ(fs::path(second).filename(), thread + "1.tmp");
    struct stat st {};
    ASSERT_EQ(lstat(path.parent_path().c_str(), &st), 0);
    // No other user can enter, which protects names as predictable as these.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(lstat(first.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // The file already exists, empty, when the name is returned, so the name is taken from then
    // on.
    EXPECT_EQ(st.st_size, 0);
    // Creating over it must work, since that is how a caller goes on with the name.
    OSHandle h = OSFileCreate(first, true, false);
    EXPECT_NE(h, OSInvalidHandle);
    EXPECT_TRUE(OSFileClose(h));
    EXPECT_TRUE(OSFileDelete(first));
    EXPECT_TRUE(OSFileDelete(second));
    // With no directory to work in, the result is an empty name, not one that fails later.
    EXPECT_EQ(OSTempFileName(dir.File("nodir"), ".tmp"), "");
}

}  // namespace
}  // namespace qdb
