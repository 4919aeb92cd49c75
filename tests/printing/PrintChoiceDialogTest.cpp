// The print-choice dialogs and the reminder dialog driven offscreen: the
// accelerator digit picks and closes, the OK button flips the destination and
// its caption, and the reminder fee follows the setting and earlier reminders.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>

#include "common/Ckvl4struc.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TestApplication.h"
#include "printing/TUIP3Tulval.h"

namespace printingtest {
namespace {

// The tests open each dialog through ShowModal while a scripted runner acts as the user, pressing
// a digit or clicking buttons, and then read Choice, Destination and the modal result. An answer
// has to be queued before ShowModal, which returns only when the dialog closes. Screenshots are
// saved on the way into a folder that is created when needed. The reminder dialog is the
// exception: it is only constructed and read, as its fee is worked out by then.
void SaveDialogShot(QWidget& widget, const std::string& name) {
    std::filesystem::create_directories(QUORV_SCREENSHOT_DIR);
    widget.grab().save(QString::fromStdString(std::string(QUORV_SCREENSHOT_DIR) + "/" + name), "PNG");
}

// Types the accelerator digit in the active dialog.
void PressAccelerator(ui::TForm& form, Qt::Key digit) {
    // The window is made active first so that a focused field can exist. The key goes to that
    // field as a real key press would, or to the form when nothing has the focus.
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
    QTest::keyClick(target, digit);
}

class PrintChoiceDialog : public ::testing::Test {
  protected:
    // Qt needs its application object before the first widget is made.
    void SetUp() override { ui_test::EnsureApplication(); }
};

TEST_F(PrintChoiceDialog, TheAcceleratorDigitPicksTheDocumentAndCloses) {
    const Qt::Key digits[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6, Qt::Key_7};
    for (int choice = 1; choice <= 7; ++choice) {
        // A new runner and dialog each round, so no choice or destination carries over from the
        // digit before.
        ui::ScriptedDialogRunner runner;
        TUIP3TulvalKa dialog(nullptr);
        // Runs inside ShowModal of the same round, so the captured choice still holds that round's
        // digit: choice 3 presses Key_3.
        runner.Then([&](ui::TForm& f) {
            if (choice == 7) SaveDialogShot(f, "TUIP3TulvalKa.png");
            PressAccelerator(f, digits[choice - 1]);
        });
        EXPECT_EQ(dialog.ShowModal(), ui::mrOk) << choice;
        EXPECT_EQ(dialog.Choice, choice);
        EXPECT_EQ(dialog.Destination, kPrintToPrinter);
    }
    ui::ScriptedDialogRunner runner;
    TUIP3TulvalOsto purchase(nullptr);
    runner.Then([](ui::TForm& f) {
        SaveDialogShot(f, "TUIP3TulvalOsto.png");
        PressAccelerator(f, Qt::Key_1);
    });
    EXPECT_EQ(purchase.ShowModal(), ui::mrOk);
    EXPECT_EQ(purchase.Choice, 1);
    EXPECT_EQ(purchase.windowTitle().toStdString(), "Valitse tulostus");
}

TEST_F(PrintChoiceDialog, ThePreviewButtonFlipsCaptionAndDestinationAndCancelChoosesNothing) {
    ui::ScriptedDialogRunner runner;
    TUIP3TulvalMa dialog(nullptr);
    // The caption names where the next click leads, not the current state. Output starts at the
    // printer, so the button offers the preview.
    EXPECT_EQ(dialog.ButtonOk->Caption(), "Esikatselu");
    EXPECT_EQ(dialog.BtnKatlasku->Caption(), "&3 - Käteislasku");
    runner.Then([](ui::TForm& f) {
        auto& d = static_cast<TUIP3TulvalMa&>(f);
        d.ButtonOk->click();
        EXPECT_EQ(d.ButtonOk->Caption(), "Tulostimelle");
        EXPECT_EQ(d.Destination, kPrintToPreview);
        EXPECT_TRUE(d.isVisible()) << "the destination button does not close";
        d.ButtonOk->click();
        EXPECT_EQ(d.ButtonOk->Caption(), "Esikatselu");
        EXPECT_EQ(d.Destination, kPrintToPrinter);
        // A third click leaves the preview chosen, so the check after closing shows that the
        // destination outlives the dialog.
        d.ButtonOk->click();
        SaveDialogShot(f, "TUIP3TulvalMa.png");
        d.BtnLasku->click();
    });
    EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
    EXPECT_EQ(dialog.Choice, 2);
    EXPECT_EQ(dialog.Destination, kPrintToPreview);

    TUIP3TulvalMy small(nullptr);
    // The same runner serves the second dialog, its first answer having been used up.
    runner.Then([](ui::TForm& f) { static_cast<TUIP3TulvalMy&>(f).ButtonPer->click(); });
    EXPECT_EQ(small.ShowModal(), ui::mrCancel);
    // Zero stands for no document chosen; the documents count from 1.
    EXPECT_EQ(small.Choice, 0);
}

TEST_F(PrintChoiceDialog, TheReminderFeeFollowsTheSettingAndEarlierReminders) {
    // The fee setting is global, so it is kept here and put back at the end.
    const double kept = ReminderFee;
    ReminderFee = 29.73;
    struct Case {
        int earlier;
        double fee;
    };
    // The expected fee is 5.00 for each reminder including this one: none earlier gives 5.00, two
    // earlier give 3 x 5.00 = 15.00.
    for (const Case c : {Case{0, 5.00}, Case{2, 15.00}}) {
        TUIP3Huomlask dialog(nullptr, c.earlier);
        EXPECT_NEAR(dialog.NumMaksu->AsFloat(), c.fee, 1e-9) << c.earlier;
        EXPECT_EQ(dialog.RGMuistutus->ItemIndex(), 0);
        EXPECT_TRUE(dialog.CBHuommaksu->Checked());
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Muistutuslaskun tulostus");
        if (c.earlier == 2) {
            dialog.ViewAsiakas->SetAsString("Asiakas Oy");
            dialog.show();
            SaveDialogShot(dialog, "TUIP3Huomlask.png");
        }
    }
    ReminderFee = kept;
}

}  // namespace
}  // namespace printingtest
