/*
 * Runs IniFile against real files in a temporary directory and compares the bytes on disk
 * afterwards. The usual path is to load a file, change the in-memory document and call UpdateFile,
 * which either writes or raises EIniError. The directory's entry count shows whether an extra file
 * was left beside the target.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/ini/IniError.h"
#include "platform/ini/IniFile.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace fs = std::filesystem;
using testsupport::ReadAll;
using testsupport::WriteAll;

namespace {

class IniFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.Path().empty());
        dir_ = temp_.Path();
    }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    size_t EntryCount() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    testsupport::TempDir temp_{"inifile"};
    fs::path dir_;
};

TEST_F(IniFileTest, MissingFileReadsEmptyAndIsCreatedOnUpdate) {
    ini::IniFile file(PathOf("NEW.INI"));
    EXPECT_TRUE(file.Document().SectionNames().empty());
    // The escape \xD6 ends at H, which is no hex digit, so the key is six bytes. Neither escaped
    // byte is valid UTF-8 here, so the comparison also shows that text is stored unconverted.
    file.Document().WriteString("S", "TY\xD6HAK", "\xE4");
    file.UpdateFile();
    EXPECT_EQ(ReadAll(PathOf("NEW.INI")), "[S]\r\nTY\xD6HAK=\xE4\r\n");
    EXPECT_EQ(EntryCount(), 1u);  // no temporary copy left behind
}

TEST_F(IniFileTest, UpdateKeepsEveryOtherByteAndTheFileMode) {
    const std::string path = PathOf("KEEP.INI");
    WriteAll(path, "[Vieras]\nx=\xD6\n[S]\nk=1\n");
    ::chmod(path.c_str(), 0640);
    ini::IniFile file(path);
    file.Document().WriteInteger("S", "k", 2);
    file.UpdateFile();
    EXPECT_EQ(ReadAll(path), "[Vieras]\nx=\xD6\n[S]\nk=2\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(IniFileTest, UpdateThroughALinkRewritesTheLinkedFile) {
    const std::string real = PathOf("REAL.INI");
    const std::string link = PathOf("LINK.INI");
    WriteAll(real, "[S]\r\nk=1\r\n");
    fs::create_symlink(real, link);
    ini::IniFile file(link);
    file.Document().WriteInteger("S", "k", 3);
    file.UpdateFile();
    // Renaming a new copy onto the link's path would replace the link itself, so the link is
    // checked as well as its target.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(real), "[S]\r\nk=3\r\n");
}

TEST_F(IniFileTest, UnreadableOrUnwritablePlacesRaise) {
    EXPECT_THROW(ini::IniFile(dir_.string()), ini::EIniError);  // a directory is no settings file

    // Loading from a missing directory does not raise; only the write does.
    ini::IniFile nowhere(PathOf("missing-dir/X.INI"));
    nowhere.Document().WriteString("S", "k", "v");
    EXPECT_THROW(nowhere.UpdateFile(), ini::EIniError);
}

TEST_F(IniFileTest, ReadOnlyFileRaisesAndStaysAsItWas) {
    // Root ignores permission bits, so for root mode 0444 would stop nothing.
    testsupport::RunUnprivileged({temp_.Path()}, [&] {
        const std::string path = PathOf("RO.INI");
        WriteAll(path, "[S]\r\nk=1\r\n");
        ::chmod(path.c_str(), 0444);
        ini::IniFile readOnly(path);
        readOnly.Document().WriteInteger("S", "k", 2);
        // The directory is writable, so a rename would get past 0444; the refusal has to come from
        // the file's own mode.
        EXPECT_THROW(readOnly.UpdateFile(), ini::EIniError);
        EXPECT_EQ(ReadAll(path), "[S]\r\nk=1\r\n");
        EXPECT_EQ(EntryCount(), 1u);
    });
}

}  // namespace
