/*
 * Saves and reloads window placements through WindowStateStore in a directory made for each test,
 * looking at what the store reads back and at the file's raw text or inode. A section name picks
 * one window. An unreadable Left makes the whole place absent, while a missing or impossible width
 * reads as 0. Further integer keys can lie in the same section and are read one at a time. The
 * last test changes environment variables to see which path is chosen by default.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/ini/IniError.h"
#include "platform/ini/WindowStateStore.h"

using namespace ini;

namespace {

class WindowStateStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this must be a writable array, and the directory's
        // name is read from it after the call.
        char tmpl[] = "/tmp/qrvikkunaXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        path_ = (dir_ / kWindowStateFileName).string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // A missing file gives empty text, since a failed copy only sets the stream's fail bit.
    std::string FileText() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_;
    std::string path_;
};

TEST_F(WindowStateStoreTest, WindowsKeepTheirPlacesInTheirOwnSections) {
    WindowStateStore store(path_);
    EXPECT_FALSE(store.Read(WindowStateStore::SectionFor(27)).has_value()) << "no file yet";
    store.Write(WindowStateStore::SectionFor(27), {10, 20, 640, 480}, true);
    store.Write(WindowStateStore::SectionFor(207), {30, 40, 300, 200}, true);
    // The size flag is off, so the two 999s must not reach the file; the search for Width=999 at
    // the end relies on this number appearing nowhere else.
    store.Write(kMainWindowSection, {5, 6, 999, 999}, false);

    // Literal names are used for reading, which pins SectionFor to "Ikkuna" plus the number.
    // Another spelling would lose the places in existing files.
    const auto a = store.Read("Ikkuna27");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->Left, 10);
    EXPECT_EQ(a->Height, 480);
    EXPECT_EQ(store.Read("Ikkuna207")->Width, 300);
    const auto main = store.Read(kMainWindowSection);
    ASSERT_TRUE(main.has_value());
    EXPECT_EQ(main->Top, 6);
    EXPECT_EQ(main->Width, 0) << "the main window keeps its position only";
    EXPECT_FALSE(store.Read("Ikkuna28").has_value());
    EXPECT_NE(FileText().find("[Ikkuna27]"), std::string::npos);
    EXPECT_EQ(FileText().find("Width=999"), std::string::npos);
}

TEST_F(WindowStateStoreTest, DamagedValuesReadAsNoSavedPlace) {
    {
        std::ofstream out(path_);
        // Two kinds of damage: Ikkuna3 has a Left that is no number, which voids the place, while
        // Ikkuna4 has a good position and only its width is dropped.
        out << "[Ikkuna3]\nLeft=abc\nTop=1\n[Ikkuna4]\nLeft=1\nTop=2\nWidth=-5\nHeight=100\n";
    }
    WindowStateStore store(path_);
    EXPECT_FALSE(store.Read("Ikkuna3").has_value());
    const auto p = store.Read("Ikkuna4");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->Width, 0) << "a size that cannot be is not restored";
}

TEST_F(WindowStateStoreTest, FurtherKeysAreWrittenWithThePlaceAndReadOneByOne) {
    {
        std::ofstream out(path_);
        out << "[Ikkuna10]\nLeft=1\nTop=2\nSplitBad=x\n";
    }
    WindowStateStore store(path_);
    struct Case {
        const char* section;
        const char* key;
        // Empty stands for no usable number: a missing key, a text that is no number or a missing
        // section. A stored 0 must stay distinct from it, as SplitVaaka shows.
        std::optional<int> value;
    };
    store.Write("Ikkuna11", {1, 2, 700, 400}, true, {{"SplitForm", 320}, {"SplitVaaka", 0}});
    for (const Case& c :
         {Case{"Ikkuna11", "SplitForm", 320}, Case{"Ikkuna11", "SplitVaaka", 0},
          Case{"Ikkuna11", "Missing", std::nullopt}, Case{"Ikkuna10", "SplitBad", std::nullopt},
          Case{"Ikkuna12", "SplitForm", std::nullopt}})
        EXPECT_EQ(store.ReadValue(c.section, c.key), c.value) << c.section << " " << c.key;
    EXPECT_EQ(store.Read("Ikkuna11")->Width, 700);
    // A later write of the place alone keeps the further keys.
    store.Write("Ikkuna11", {5, 6, 710, 410}, true);
    EXPECT_EQ(store.ReadValue("Ikkuna11", "SplitForm"), 320);
    EXPECT_EQ(store.Read("Ikkuna10")->Top, 2) << "other sections stay";
}

// The file is replaced whole by a new copy, so a rewrite gives it another inode.
TEST_F(WindowStateStoreTest, AWriteOfWhatTheFileHoldsLeavesItAndAnyChangeRewritesIt) {
    // Only what a call passes is compared with the file. With withSize off, {10, 20, 1, 1} matches
    // a stored 640 by 480, and leaving out Split is no change either; a width of 641 with withSize
    // on is one.
    struct Case {
        const char* what;
        WindowPlacement place;
        bool withSize;
        std::vector<std::pair<std::string, int>> values;
        bool rewritten;
    };
    const std::vector<std::pair<std::string, int>> split{{"Split", 230}};
    const Case cases[] = {
        {"the same place", {10, 20, 640, 480}, true, split, false},
        {"the same position without the size", {10, 20, 1, 1}, false, split, false},
        {"the same place without the further key", {10, 20, 640, 480}, true, {}, false},
        {"another left", {11, 20, 640, 480}, true, split, true},
        {"another top", {10, 21, 640, 480}, true, split, true},
        {"another width", {10, 20, 641, 480}, true, split, true},
        {"another height", {10, 20, 640, 481}, true, split, true},
        {"another further key", {10, 20, 640, 480}, true, {{"Split", 231}}, true},
        {"a new further key", {10, 20, 640, 480}, true, {{"Split", 230}, {"Split2", 0}}, true},
    };
    for (const Case& c : cases) {
        {
            // Each case starts from the same text, whatever the case before wrote. The inner block
            // closes the stream, so the text is on disk before the inode is noted and the store
            // reads it.
            std::ofstream out(path_, std::ios::trunc);
            out << "[Ikkuna27]\nLeft=10\nTop=20\nWidth=640\nHeight=480\nSplit=230\n[Ikkuna28]\nLeft=abc\n";
        }
        struct stat before {};
        ASSERT_EQ(stat(path_.c_str(), &before), 0);
        WindowStateStore store(path_);
        store.Write("Ikkuna27", c.place, c.withSize, c.values);
        struct stat after {};
        ASSERT_EQ(stat(path_.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino != before.st_ino, c.rewritten) << c.what;
        const auto read = store.Read("Ikkuna27");
        ASSERT_TRUE(read.has_value()) << c.what;
        EXPECT_EQ(read->Left, c.place.Left) << c.what;
        EXPECT_EQ(read->Top, c.place.Top) << c.what;
        // When the size was not passed, the file keeps 640 while the case holds 1, so the widths
        // are compared only if one was written.
        if (c.withSize) EXPECT_EQ(read->Width, c.place.Width) << c.what;
        for (const auto& [key, value] : c.values)
            EXPECT_EQ(store.ReadValue("Ikkuna27", key), value) << c.what;
    }
    // A value that does not read as the number is written.
    WindowStateStore store(path_);
    // Ikkuna28 still holds Left=abc from the loop's last file. If that text were taken for 0,
    // writing 0 would count as no change and the section would go on reading as no place.
    store.Write("Ikkuna28", {0, 0, 0, 0}, false);
    EXPECT_EQ(store.Read("Ikkuna28")->Left, 0);
}

TEST_F(WindowStateStoreTest, AFailedWriteRaisesAndKeepsTheOldFile) {
    WindowStateStore store(path_);
    store.Write("Ikkuna1", {1, 2, 3, 4}, true);
    const std::string before = FileText();
    // A store on a path given by the caller does not make a missing directory, so this write has
    // nowhere to go.
    WindowStateStore blocked((dir_ / "missing" / kWindowStateFileName).string());
    EXPECT_THROW(blocked.Write("Ikkuna1", {1, 2, 3, 4}, true), EIniError);
    EXPECT_EQ(FileText(), before);
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    // Only the pointer to the name is kept, so the name must outlive the object; the callers pass
    // literals. A null value removes the variable for that time.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because a later setenv or unsetenv can invalidate the text
        // getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // An empty old_ means the variable was not set before, which is not the same as set to empty
    // text, so it is removed again.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(WindowStateStoreTest, TheFileLiesInTheWorkstationDirectoryNeverBesideTheProgram) {
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    {
        const std::string workstation = (dir_ / "asema").string();
        // This variable names the final directory: the file name follows it directly, with no
        // subdirectory added as there is under HOME.
        ScopedEnv env("QUORV_WORKSTATION_DIR", workstation.c_str());
        EXPECT_EQ(WindowStateStore::DefaultPath(), workstation + "/" + kWindowStateFileName);
    }
    {
        // A value inherited from the environment would win over HOME, so it has to be removed
        // first.
        ScopedEnv env("QUORV_WORKSTATION_DIR", nullptr);
        // HOME points into the test's directory, so the file written below goes away in TearDown
        // and the real home stays untouched.
        ScopedEnv home("HOME", dir_.c_str());
        const std::string path = WindowStateStore::DefaultPath();
        EXPECT_EQ(path, (dir_ / ".local/share/quorv" / kWindowStateFileName).string());
        EXPECT_NE(std::filesystem::path(path).parent_path(), program);
        // The default directory is made, so the first window closed can keep its place.
        WindowStateStore(path).Write("Ohjelma", {10, 40, 0, 0}, false);
        EXPECT_TRUE(std::filesystem::exists(path));
    }
}

}  // namespace
