// The number series window: a series value is changed by compare-and-set, so numbers
// another process takes while the window is open are never handed out again; a value
// of 0 is refused; the list neither adds nor deletes.
#include <unistd.h>

#include <functional>
#include <memory>
#include <vector>

#include "SettingsWindowSupport.h"
#include "data/CDAO3Numesarj.h"
#include "data/TDB3Numesarj.h"
#include "platform/ui/DialogRunner.h"
#include "settings/TUIL3Numesarj.h"

namespace settingstest {
namespace {

// A second process running its steps one at a time when told to.
class SecondProcess {
  public:
    // Both pipes exist before the child starts, so the two processes share them: go_ carries one
    // byte per step to the child, done_ carries its answer back. If a pipe cannot be made, no
    // child is started and Next returns false.
    explicit SecondProcess(std::vector<std::function<bool()>> steps) {
        if (pipe(go_) != 0 || pipe(done_) != 0) return;
        child_ = datatest::StartChild([this, steps] {
            for (const auto& step : steps) {
                char c = 0;
                if (read(go_[0], &c, 1) != 1) return 10;
                c = step() ? 'y' : 'n';
                if (write(done_[1], &c, 1) != 1) return 11;
            }
            return 0;
        });
        close(go_[0]);
        // With the parent's copy of this write end closed, a child that ends before answering
        // makes the read in Next return 0 bytes instead of blocking.
        close(done_[1]);
    }
    ~SecondProcess() {
        close(go_[1]);
        close(done_[0]);
        if (child_ > 0) datatest::WaitChild(child_);
    }
    // Blocks until the child has finished one step, so whatever the step wrote is in place when
    // this returns and the test needs no sleeps. A failed step ('n') and a lost child both give
    // false.
    bool Next() {
        char c = 'g';
        if (write(go_[1], &c, 1) != 1) return false;
        return read(done_[0], &c, 1) == 1 && c == 'y';
    }

  private:
    int go_[2] = {-1, -1};
    int done_[2] = {-1, -1};
    pid_t child_ = 0;
};

class NumberSeries : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(datatest::CreateFromDefinitions(company_, {&TDB3Numesarj::Definition()},
                                                    datatest::SetupseqTable(100, 1)));
        SetWindowStatePath(state_.Path() + "/QrvIkkuna");
    }
    void TearDown() override {
        ProcessEvents();
        SetWindowStatePath("");
    }
    void Fill() {
        company_.Exec("INSERT INTO NUMESARJ VALUES (1, 'Lähetteet', 100, 0, 0, 0)");
        company_.Exec("INSERT INTO NUMESARJ VALUES (2, 'Laskut', 500, 900, 800, 0)");
    }
    std::unique_ptr<TUIL3Numesarj> OpenList() {
        std::unique_ptr<TUIL3Numesarj> list(ui::CreateForm<TUIL3Numesarj>(nullptr));
        list->OpenList();
        Activate(*list);
        return list;
    }
    std::vector<std::string> Texts() const { return company_.MessageTexts(); }
    int32_t Stored(int series) {
        return company_.Value("SELECT LUKUARVO FROM NUMESARJ WHERE NUMESARJID = " + std::to_string(series));
    }

    datatest::TestCompanyDatabase company_;
    testsupport::TempDir state_{"quorv-state"};
};

// Series 1 runs 100, then 102 after two takes, then 103 after the third. The entry 101 is refused
// against 102, 150 is refused once against 103 and stored on the next save.
TEST_F(NumberSeries, ANumberTakenElsewhereWhileTheWindowIsOpenIsNotHandedOutAgain) {
    // The lambdas capture this by reference, but they run in the child, which fills its own copy.
    // The values survive from step to step there and stay unseen here, so the steps check them and
    // answer yes or no.
    std::vector<int32_t> taken;
    auto take = [&] {
        int32_t value = 0;
        if (CDAO3Numesarj::TakeNext(1, value) != 0) return false;
        taken.push_back(value);
        return true;
    };
    int32_t afterWindow = 0;
    SecondProcess other({[&] {
                             company_.Open(2, 5);
                             return take() && take();
                         },
                         [&] { return take() && (afterWindow = taken.back()) == 102 && taken[0] == 100; }});
    // Opened after the child has started; the child opens the company itself in its first step, so
    // the two processes do not share one open connection.
    company_.Open(2, 5);
    Fill();
    auto list = OpenList();
    list->FindSeries("lähet");
    ui::ScriptedDialogRunner runner;
    // Queued before the menu click below, because that click opens the editor modally and the
    // script has to be waiting for it.
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE3Numesarj&>(form);
        EXPECT_EQ(editor.Caption(), "Numerosarja : Lähetteet");
        EXPECT_EQ(editor.NumArvo->AsInteger(), 100);
        ASSERT_TRUE(other.Next()) << "the other process takes 100 and 101 while the window is open";
        EXPECT_EQ(Stored(1), 102);

        // 101 is above the 100 the editor opened with but below the stored 102; written blindly it
        // would hand out 101 a second time.
        Type(editor.NumArvo, "101");
        editor.BtnTalt->click();
        EXPECT_EQ(Texts().back(), SeriesMovedText(102));
        EXPECT_EQ(Stored(1), 102) << "nothing is written over the numbers taken";
        ASSERT_TRUE(other.Next()) << "the next number taken is 102, not 101 again";
        EXPECT_EQ(Stored(1), 103);

        // The first refusal made 102 the value compared against, and the second step has since
        // raised the series to 103, so this save is refused as well.
        Type(editor.NumArvo, "150");
        editor.BtnTalt->click();
        EXPECT_EQ(Texts().back(), SeriesMovedText(103)) << "the series moved again";
        editor.BtnTalt->click();
        EXPECT_EQ(editor.ModalResult(), ui::mrCancel) << "saved against the value now shown";
    });
    list->MenuMMuuta->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(Stored(1), 150);
}

TEST_F(NumberSeries, ZeroIsRefusedAndTheOtherFieldsStayAsStored) {
    company_.Open(2, 5);
    Fill();
    auto list = OpenList();
    EXPECT_FALSE(list->MenuMLisaa->Visible());
    EXPECT_FALSE(list->MenuMPoista->Visible());
    // Upper case here and lower case in the other test both find their series, so the search does
    // not depend on case.
    list->FindSeries("LASK");
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE3Numesarj&>(form);
        EXPECT_EQ(editor.NumArvo->AsInteger(), 500);
        Type(editor.NumArvo, "0");
        editor.BtnTalt->click();
        EXPECT_EQ(Texts().back(), "Kaikkia pakollisia kenttiä ei ole täytetty !!!");
        // The refused 0 leaves the editor open, so the same script can enter a valid number and
        // save it.
        Type(editor.NumArvo, "600");
        editor.BtnTalt->click();
    });
    list->MenuMMuuta->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(Stored(2), 600);
    EXPECT_EQ(company_.Value("SELECT MAXARVO FROM NUMESARJ WHERE NUMESARJID = 2"), 900);
    EXPECT_EQ(company_.Value("SELECT HALYTYSRAJA FROM NUMESARJ WHERE NUMESARJID = 2"), 800);
}

}  // namespace
}  // namespace settingstest
