// The quantity-and-price, row account, invoice kind and save target dialogs of
// the order editor on their own.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/Ckvl4struc.h"
#include "data/TO4Alvkoodi.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/ui/TestApplication.h"
#include "sales/editor/TUIP3Myynhint.h"
#include "sales/editor/TUIP3Myynlaji.h"
#include "sales/editor/TUIP3RiviTiliointi.h"
#include "sales/editor/TUIP3TalvalMyyn.h"
#include "support/WindowDriving.h"

namespace {

// Drives four small dialogs directly, without an editor window around them. Messages go to a
// recording prompter for the length of a test, and the global VAT table gets known rates in SetUp
// and its former contents back in TearDown. The tests set fields or press buttons and then read
// what the dialog shows, returns or writes back to its caller's record.
class OrderRowDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        ui_test::EnsureApplication();
        VatRateTable[1] = {24, 0};
        VatRateTable[2] = {24, 24};
        VatRateTable[4] = {14, 14};
    }
    void TearDown() override { VatRateTable = rates_; }

    // Copied when the fixture is constructed, which is before SetUp overwrites the table; copying
    // any later would save the test rates instead.
    std::array<VatRate, kVatRateCodes> rates_ = VatRateTable;
    ui::RecordingPrompter messages_;
    // Declared after messages_ so that it is destroyed first and never outlives the prompter it
    // refers to.
    ui::ScopedPrompter installed_{messages_};
};

TEST_F(OrderRowDialogs, QuantityAndPriceShowTheVatIncludedRateAndItsPriceCaption) {
    TUIP3Myynhint dialog(nullptr);
    EXPECT_EQ(dialog.Caption(), "Määrä ja hinta");
    EXPECT_FALSE(dialog.EditVal1->isEnabled());
    EXPECT_FALSE(dialog.NumAlvprosrivi->isEnabled());
    struct Case {
        int code;
        double included;
        const char* caption;
    };
    for (const Case& c : {Case{2, 24, "Bruttohinta sis alv"}, Case{1, 0, "Bruttohinta ei alv"},
                          Case{4, 14, "Bruttohinta sis alv"}}) {
        testsupport::Type(dialog.NumAlvkoodi, std::to_string(c.code));
        // Calling the exit handler directly keeps the check independent of focus changes. Code 1
        // has the rates 24 and 0 and must show 0 with the "ei alv" caption; code 4 has 14 and 14
        // and must show 14.
        dialog.NumAlvkoodiExit();
        EXPECT_DOUBLE_EQ(dialog.NumAlvprosrivi->AsFloat(), c.included) << c.code;
        EXPECT_EQ(dialog.LblBrhinta->Caption(), c.caption) << c.code;
    }
    dialog.TakeVatCode(2);
    EXPECT_EQ(dialog.NumAlvkoodi->AsInteger(), 2);
    EXPECT_EQ(dialog.LblBrhinta->Caption(), "Bruttohinta sis alv");
}

TEST_F(OrderRowDialogs, TheRowAccountTakesTheCallersLabel) {
    TUIP3RiviTiliointi sales(nullptr, "Myyntitili", 3001);
    EXPECT_EQ(sales.Caption(), "Tiliöinti");
    EXPECT_EQ(sales.LblKptili->Caption(), "Myyntitili");
    EXPECT_EQ(sales.Account(), 3001);
    testsupport::Type(sales.NumKptili, "3050");
    EXPECT_EQ(sales.Account(), 3050);
    // An empty label falls back to "Tili", and account 0 is shown as an empty field rather than as
    // "0".
    TUIP3RiviTiliointi plain(nullptr, "", 0);
    EXPECT_EQ(plain.LblKptili->Caption(), "Tili");
    EXPECT_EQ(plain.NumKptili->AsString(), "");
}

TEST_F(OrderRowDialogs, TheInvoiceKindIsOnlyShownUnlessEnabled) {
    MyynkeytRec phase{};
    phase.Laskutyyppi = 1;
    phase.Laskulaji = 2;
    // The disabled pass has to come first: it must leave the shared record at 1 and 2, which the
    // second pass expects to find. The enabled pass then changes it to 2 and 0.
    for (const uint8_t enabled : {uint8_t(0), uint8_t(1)}) {
        TUIP3Myynlaji dialog(nullptr, phase, enabled);
        EXPECT_EQ(dialog.RGLaskutyyppi->ItemIndex(), 1);
        EXPECT_EQ(dialog.RGLaskulaji->ItemIndex(), 2);
        EXPECT_EQ(dialog.RGLaskulaji->Item(5), "Takuutoimitus");
        EXPECT_EQ(dialog.RGLaskulaji->isEnabled(), enabled == 1);
        // Setting the index from code works on a disabled group too, so the OK handler itself has
        // to respect the enabled flag.
        dialog.RGLaskutyyppi->SetItemIndex(2);
        dialog.RGLaskulaji->SetItemIndex(0);
        dialog.ButtonOkClick();
        EXPECT_EQ(+phase.Laskutyyppi, enabled ? 2 : 1);
        EXPECT_EQ(+phase.Laskulaji, enabled ? 0 : 2);
    }
}

TEST_F(OrderRowDialogs, EachSaveTargetButtonClosesWithItsPhase) {
    struct Case {
        int button;
        int32_t phase;
    };
    for (const Case& c : {Case{0, 30}, Case{1, 40}, Case{2, 200}}) {
        TUIP3TalvalMyyn dialog(nullptr);
        EXPECT_EQ(dialog.Caption(), "Taltiointi valinta");
        ui::ScriptedDialogRunner runner;
        // The click is scripted before ShowModal, which returns only once the dialog has closed;
        // ChosenPhase is read after that.
        runner.Then([&](ui::TForm&) {
            ui::TButton* buttons[] = {dialog.BtnLaskutuslupa, dialog.BtnLaskutus, dialog.BtnReskontra};
            buttons[c.button]->Click();
        });
        EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
        EXPECT_EQ(dialog.ChosenPhase, c.phase);
    }
}

}  // namespace
