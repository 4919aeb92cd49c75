/*
 * Checks the path helpers in two groups: those that work on text alone, run over tables, and those
 * that touch the disk, run inside a temporary directory. The disk tests share a fixture that
 * builds names under that directory and generates file contents. They set up files with WriteAll
 * and judge the outcome with ReadAll or std::filesystem, so the helpers under test mostly do not
 * vouch for themselves. One test changes the working directory of the whole process and has to
 * change it back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "dbengine/util/QdbPaths.h"
#include "support/TempDir.h"

namespace qdb {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadAll;
using testsupport::WriteAll;

TEST(QdbPaths, AddAndRemoveSeparatorsAcceptBothSlashes) {
    struct Case {
        const char* path;
        const char* addBS;
        const char* removeBS;
        const char* removeLeadingBS;
        const char* removeAllBS;
    };
    // Surrounding spaces go first, then separators. From "  /srv/db//  " RemoveBS takes one
    // trailing slash and leaves "/srv/db/", while RemoveAllBS strips the whole run at both ends
    // and leaves "srv/db". An empty or blank path stays empty in AddBS, so it does not turn into
    // the root directory.
    const Case cases[] = {
        {"data", "data/", "data", "data", "data"},
        {"data/", "data/", "data", "data/", "data"},
        {"data\\", "data\\", "data", "data\\", "data"},
        {"  /srv/db//  ", "/srv/db//", "/srv/db/", "srv/db//", "srv/db"},
        {"\\\\server\\share\\", "\\\\server\\share\\", "\\\\server\\share", "\\server\\share\\",
         "server\\share"},
        {"", "", "", "", ""},
        {"   ", "", "", "", ""},
        {"/", "/", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.path + "'");
        EXPECT_EQ(AddBS(c.path), c.addBS);
        EXPECT_EQ(RemoveBS(c.path), c.removeBS);
        EXPECT_EQ(RemoveLeadingBS(c.path), c.removeLeadingBS);
        EXPECT_EQ(RemoveAllBS(c.path), c.removeAllBS);
    }
    // The forms for one end trim spaces on both sides but leave the separators at the other end
    // alone.
    EXPECT_EQ(RemoveAllTrailingBS(" //a/b\\/ "), "//a/b");
    EXPECT_EQ(RemoveAllLeadingBS(" \\/a/b// "), "a/b//");
}

TEST(QdbPaths, ForwardSlashFormsIgnoreBackSlashes) {
    EXPECT_EQ(AddFS(" http://host "), "http://host/");
    // A backslash does not count as a separator for the FS functions, so one more slash is added
    // after it.
    EXPECT_EQ(AddFS("dir\\"), "dir\\/");
    EXPECT_EQ(AddFS("dir/"), "dir/");
    EXPECT_EQ(RemoveFS("dir/ "), "dir");
    EXPECT_EQ(RemoveFS("dir\\"), "dir\\");
}

TEST(QdbPaths, ResultsAreShortTexts) {
    std::string longPath(300, 'x');
    EXPECT_EQ(AddBS(longPath).size(), 255u);
    // Escaping doubles the 200 backslashes to 400, and the result is then cut to 255.
    EXPECT_EQ(Escape(std::string(200, '\\')).size(), 255u);
}

TEST(QdbPaths, RemoveLastDirAndDriveRoot) {
    struct Case {
        const char* path;
        const char* lastDirRemoved;
        const char* driveRootRemoved;
    };
    // RemoveLastDir cuts at the last separator of either kind, so for "C:\a\" it takes off just
    // the trailing one. "C:data" has no separator and stays whole there, while RemoveDriveRoot
    // still drops the "C:".
    const Case cases[] = {
        {"C:\\data\\t", "C:\\data", "data\\t"},
        {"C:\\a\\", "C:\\a", "a\\"},
        {"/srv/qdb/t", "/srv/qdb", "srv/qdb/t"},
        {"/srv/qdb\\t", "/srv/qdb", "srv/qdb\\t"},
        {"C:/data/t", "C:/data", "data/t"},
        {"C:data", "C:data", "data"},
        {"plain", "plain", "plain"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(RemoveLastDir(c.path), c.lastDirRemoved);
        EXPECT_EQ(RemoveDriveRoot(c.path), c.driveRootRemoved);
    }
}

TEST(QdbPaths, ExtractFileRootRemovesOnlyAMatchingExtension) {
    struct Case {
        const char* name;
        const char* ext;
        const char* root;
        const char* stripped;
    };
    // The extension is compared without regard to case, and an empty one removes whatever
    // extension the name has: "a.b.c" becomes "a.b". A dot in a directory name does not count, so
    // "/db.v2/asiakas" keeps its ".v2".
    const Case cases[] = {
        {"/db/asiakas.dat", ".dat", "/db/asiakas", "asiakas"},
        {"/db/asiakas.DAT", ".dat", "/db/asiakas", "asiakas"},
        {"/db/asiakas.idx", ".dat", "/db/asiakas.idx", "asiakas.idx"},
        {"/db/asiakas.idx", "", "/db/asiakas", "asiakas"},
        {"C:\\db.v2\\asiakas", "", "C:\\db.v2\\asiakas", "asiakas"},
        {"/db.v2/asiakas", ".v2", "/db.v2/asiakas", "asiakas"},
        {"a.b.c", "", "a.b", "a.b"},
        {"noext", "", "noext", "noext"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.ext);
        EXPECT_EQ(ExtractFileRoot(c.name, c.ext), c.root);
        EXPECT_EQ(StripFilePathAndExtension(c.name, c.ext), c.stripped);
    }
}

TEST(QdbPaths, EnsureFileExtReplacesOrAppends) {
    struct Case {
        const char* name;
        const char* checkExt;
        const char* newExt;
        const char* expected;
    };
    // An extension other than checkExt is kept and the new one is added after it: "asiakas.txt"
    // checked for ".dat" becomes "asiakas.txt.dat".
    const Case cases[] = {
        {"asiakas.dat", ".dat", ".dbk", "asiakas.dbk"},
        {" asiakas.DAT ", ".dat", ".dbk", "asiakas.dbk"},
        {"asiakas", ".dat", ".dat", "asiakas.dat"},
        {"asiakas.txt", ".dat", ".dat", "asiakas.txt.dat"},
        {"dir.x/asiakas", ".x", ".dat", "dir.x/asiakas.dat"},
        {"asiakas", "", ".dat", "asiakas.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EnsureFileExt(c.name, c.checkExt, c.newExt), c.expected);
    }
}

TEST(QdbPaths, DirectoryTestsAndSlashConversion) {
    // A drive prefix alone counts as a directory, even with no slash after it.
    EXPECT_TRUE(ContainsDirectory("C:asiakas"));
    EXPECT_TRUE(ContainsDirectory("db\\asiakas"));
    EXPECT_TRUE(ContainsDirectory("db/asiakas"));
    EXPECT_FALSE(ContainsDirectory("asiakas.dat"));

    // Case, surrounding spaces and a slash of either kind at the ends are ignored, but the rest
    // has to be the whole name.
    const char* memoryNames[] = {"Memory", "memory", "\\MEMORY\\", "/Memory/", " Memory "};
    for (const char* name : memoryNames) EXPECT_TRUE(MemoryDirectory(name)) << name;
    EXPECT_FALSE(MemoryDirectory("Memory2"));
    EXPECT_FALSE(MemoryDirectory("/tmp/Memory"));

    EXPECT_EQ(ConvertSlashes("C:\\data\\qdb/t"), "C:/data/qdb/t");
    EXPECT_EQ(ConvertSlashes("/srv/qdb"), "/srv/qdb");
    EXPECT_EQ(Escape("C:\\data\\t"), "C:\\\\data\\\\t");
    EXPECT_EQ(Escape("/srv/t"), "/srv/t");
}

// A fresh directory per test, removed afterwards.
class QdbPathsDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here skips the test body. With an empty directory, Path("file") would
        // name a file in the current directory.
        ASSERT_FALSE(temp_.Path().empty());
        dir_ = temp_.Path();
    }

    // rel has to be relative: std::filesystem lets an absolute right-hand side replace dir_, which
    // would take the test out of its temporary directory.
    std::string Path(const std::string& rel) const { return (dir_ / rel).string(); }

    static std::string Pattern(std::size_t size) {
        std::string data(size, '\0');
        // The i / 251 term makes 64 KiB blocks differ. At i and i + 65536 the i * 7 parts have the
        // same low byte, but i / 251 has grown by 261 or 262, so the stored bytes differ by 5 or 6
        // modulo 256. A repeated, lost or swapped block therefore fails the comparison.
        for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
        return data;
    }

    testsupport::TempDir temp_{"qdbpaths"};
    fs::path dir_;
};

TEST_F(QdbPathsDisk, DirectoryExistsOnlyForDirectories) {
    WriteAll(Path("file"), "x");
    EXPECT_TRUE(DirectoryExists(dir_.string()));
    EXPECT_TRUE(DirectoryExists(dir_.string() + "/"));
    EXPECT_FALSE(DirectoryExists(Path("file")));
    EXPECT_FALSE(DirectoryExists(Path("missing")));
    EXPECT_FALSE(DirectoryExists(""));
}

TEST_F(QdbPathsDisk, ForceDirectoriesCreatesEveryMissingParent) {
    struct Case {
        std::string dir;
        // The directory to look for afterwards, with forward slashes, since std::filesystem on
        // POSIX takes a backslash as part of a name.
        std::string created;
    };
    const Case cases[] = {
        {Path("a/b/c"), Path("a/b/c")},
        {Path("a/b/d/"), Path("a/b/d")},
        {Path("w\\x\\y"), Path("w/x/y")},
        {Path("m/n//"), Path("m/n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        EXPECT_TRUE(ForceDirectories(c.dir));
        EXPECT_TRUE(fs::is_directory(c.created));
        EXPECT_TRUE(ForceDirectories(c.dir));  // already there
    }
}

TEST_F(QdbPathsDisk, ForceDirectoriesReportsFailure) {
    EXPECT_FALSE(ForceDirectories(""));
    WriteAll(Path("file"), "x");
    // Something exists at the path, but it is a file, so the call must fail rather than report the
    // directory as present.
    EXPECT_FALSE(ForceDirectories(Path("file")));
    EXPECT_FALSE(ForceDirectories(Path("file/sub")));
    EXPECT_FALSE(fs::exists(Path("file/sub")));
}

TEST_F(QdbPathsDisk, ForceDirectoriesTreatsRootAndDriveAsExisting) {
    EXPECT_TRUE(ForceDirectories("/"));
    EXPECT_TRUE(ForceDirectories("C:"));
    EXPECT_TRUE(ForceDirectories("C:\\"));
}

TEST_F(QdbPathsDisk, ForceDirectoriesCreatesAShortRelativeDirectory) {
    // A two-character name is a real directory here, not a drive.
    char* previous = ::getcwd(nullptr, 0);
    ASSERT_NE(previous, nullptr);
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    // Both outcomes are stored and checked after the return to the old directory, so nothing
    // between the two chdir calls can leave the test early.
    bool forced = ForceDirectories("ab");
    bool exists = fs::is_directory(dir_ / "ab");
    ASSERT_EQ(::chdir(previous), 0);
    std::free(previous);
    EXPECT_TRUE(forced);
    EXPECT_TRUE(exists);
}

TEST_F(QdbPathsDisk, CopyDiskFileCopiesWholeChunksAndTails) {
    // 65536 and 131072 are exact multiples of 64 KiB, where no tail remains; 200001 is three such
    // blocks and 3393 bytes more.
    const std::size_t sizes[] = {0, 1, 65536, 131072, 200001};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        std::string data = Pattern(size);
        WriteAll(Path("src"), data);
        // For sizes 0 and 1 the old contents are longer than the source, so bytes left over from
        // them would show in the result.
        WriteAll(Path("dst"), "old contents longer than some sources");
        EXPECT_EQ(CopyDiskFile(Path("src"), Path("dst")), 0);
        EXPECT_EQ(ReadAll(Path("dst")), data);
    }
}

TEST_F(QdbPathsDisk, AppendDiskFileAddsAtTheEndOrCreates) {
    // 70000 is not a multiple of 65536, so the appended data starts in the middle of a block.
    std::string head = Pattern(70000);
    std::string tail = Pattern(65536 + 10);
    WriteAll(Path("src"), tail);
    EXPECT_EQ(AppendDiskFile(Path("src"), Path("new")), 0);
    EXPECT_EQ(ReadAll(Path("new")), tail);

    WriteAll(Path("dst"), head);
    EXPECT_EQ(AppendDiskFile(Path("src"), Path("dst")), 0);
    EXPECT_EQ(ReadAll(Path("dst")), head + tail);
}

TEST_F(QdbPathsDisk, CopyFailuresGiveMinusOne) {
    WriteAll(Path("src"), "data");
    EXPECT_EQ(CopyDiskFile(Path("missing"), Path("dst")), -1);
    // A missing source must be noticed before the destination is created.
    EXPECT_FALSE(fs::exists(Path("dst")));
    EXPECT_EQ(CopyDiskFile(Path("src"), Path("no/such/dir/dst")), -1);
    EXPECT_EQ(AppendDiskFile(Path("missing"), Path("dst")), -1);
    EXPECT_EQ(AppendDiskFile(Path("src"), Path("no/such/dir/dst")), -1);
}

}  // namespace
}  // namespace qdb
