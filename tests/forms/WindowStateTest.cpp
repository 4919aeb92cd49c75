// The window-state store as the windows use it: each window id keeps its own place in
// "QrvIkkuna", and a window with no saved place opens where it would anyway.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "forms/FormWindowState.h"
#include "forms/TKVL3Memo.h"
#include "platform/ui/TFormState.h"
#include "platform/ui/WindowDriver.h"
#include "support/TempDir.h"

using namespace ui;
using ui_test::ProcessEvents;

namespace window_state_test {

class PlacedMemo : public TKVL3Memo {
  public:
    PlacedMemo(TForm* owner, int32_t id) : TKVL3Memo(owner) { windowId_ = id; }

  protected:
    int SaveMemo() override { return 0; }
};

class WindowStateTest : public ::testing::Test {
  protected:
    // A directory of its own: tests run as parallel processes.
    void SetUp() override {
        ASSERT_FALSE(dir_.Path().empty());
        path_ = dir_.File("QrvIkkuna");
        SetWindowStatePath(path_);
    }
    void TearDown() override { SetWindowStatePath(""); }
    std::string FileText() const {
        std::ifstream in(path_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testsupport::TempDir dir_{"quorv-winstate"};
    std::string path_;
};

// Opens a memo with this id, places it, closes it; gives back where it opened.
QRect OpenPlaceAndClose(int id, const QRect& place) {
    auto memo = std::unique_ptr<PlacedMemo>(CreateForm<PlacedMemo>(nullptr, id));
    memo->Show();
    ProcessEvents();
    const QRect opened = memo->geometry();
    memo->SetBounds(place.x(), place.y(), place.width(), place.height());
    ProcessEvents();
    memo->Close();
    ProcessEvents();
    return opened;
}

TEST_F(WindowStateTest, EachWindowIdGetsItsOwnPlaceBack) {
    const QRect contacts(40, 50, 330, 210), supplierContacts(120, 90, 360, 240);
    const QRect firstOpen = OpenPlaceAndClose(207, contacts);
    OpenPlaceAndClose(226, supplierContacts);
    const std::string text = FileText();
    EXPECT_NE(text.find("[Ikkuna207]"), std::string::npos) << text;
    EXPECT_NE(text.find("[Ikkuna226]"), std::string::npos) << text;

    EXPECT_EQ(OpenPlaceAndClose(207, contacts), contacts);
    EXPECT_EQ(OpenPlaceAndClose(226, supplierContacts), supplierContacts);
    // A window with no section yet opens at its default size, as the first one did.
    const QRect fresh = OpenPlaceAndClose(27, contacts);
    EXPECT_EQ(fresh.size(), firstOpen.size());
}

TEST_F(WindowStateTest, TheStoreGivesBackAWindowsPlaceAndSize) {
    auto memo = std::unique_ptr<PlacedMemo>(CreateForm<PlacedMemo>(nullptr, 95));
    ASSERT_NE(memo->StateForm, nullptr);
    EXPECT_EQ(memo->StateForm->Section(), "Ikkuna95");
    memo->Show();
    memo->SetBounds(60, 70, 400, 300);
    ProcessEvents();
    memo->Close();
    const auto saved = WindowStateStoreOfProgram().Read("Ikkuna95");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->Left, 60);
    EXPECT_EQ(saved->Top, 70);
    EXPECT_EQ(saved->Width, 400);
    EXPECT_EQ(saved->Height, 300);
    EXPECT_FALSE(WindowStateStoreOfProgram().Read("Ikkuna96").has_value());
}

TEST_F(WindowStateTest, AWindowWithoutAnIdKeepsNoPlace) {
    TForm form;
    EXPECT_EQ(KeepWindowState(form, 0), nullptr);
    form.Show();
    form.Close();
    EXPECT_FALSE(std::filesystem::exists(path_));
}

}  // namespace window_state_test
