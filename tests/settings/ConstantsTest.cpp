// The constants: percentages in hundredths read back through 16 bits, amounts
// kept in markka and shown in euros, values their keys cannot hold refused, and
// the dialog driven through its fields.
#include <QTest>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GroupSettingsFixture.h"
#include "platform/ui/DialogRunner.h"
#include "settings/SettingsStore.h"
#include "settings/TUIA4Vakiot.h"

namespace groupsettings {
namespace {

using ui::Button;

class Constants : public GroupSettings {};
// These tests build widgets, so they stand on GroupDialog, whose SetUp makes sure an application
// exists before the company database is opened. The store tests on Constants need no window layer.
class ConstantsDialog : public GroupDialog {};

// Each case goes the whole way round: enter, save, look at the raw integer in SETUPINT, reset the
// memory, load, compare. The raw check in the middle matters because a wrong scale used both ways
// would still read back right.
TEST_F(Constants, EveryStoredFormReadsBackAsEntered) {
    struct Case {
        const char* what;
        int32_t key;
        std::function<void()> enter;
        int32_t stored;
        std::function<bool()> readBack;
    };
    // Percentages and amounts are stored as value times 100, rounded to the nearest integer, and
    // day counts as they are. 0.29 * 100 is 28.999999999999996 in a double, so cutting off the
    // decimals would store 28 instead of 29. -0.126 becomes -12.6 and then -13. The read-back
    // compares with ==, so loading has to give exactly the double nearest to the decimal value.
    const std::vector<Case> cases = {
        {"VAT 24", 35, [] { CompanyVatPercent = 24; }, 2400, [] { return CompanyVatPercent == 24; }},
        {"penalty 7.5", 36, [] { PenaltyInterestPercent = 7.5; }, 750,
         [] { return PenaltyInterestPercent == 7.5; }},
        {"insurance 0.29", 37, [] { TransportInsurancePercent = 0.29; }, 29,
         [] { return TransportInsurancePercent == 0.29; }},
        {"negative margin", 38, [] { MarginLimitPercent = -12.5; }, -1250,
         [] { return MarginLimitPercent == -12.5; }},
        {"negative, rounded away from zero", 38, [] { MarginLimitPercent = -0.126; }, -13,
         [] { return MarginLimitPercent == -0.13; }},
        {"largest percent", 35, [] { CompanyVatPercent = 327.67; }, 32767,
         [] { return CompanyVatPercent == 327.67; }},
        {"smallest percent", 36, [] { PenaltyInterestPercent = -327.68; }, -32768,
         [] { return PenaltyInterestPercent == -327.68; }},
        {"small-invoice limit", 39, [] { SmallInvoiceLimit = 29.73; }, 2973,
         [] { return SmallInvoiceLimit == 29.73; }},
        {"surcharge, third decimal rounds", 40, [] { SmallInvoiceSurcharge = 10.006; }, 1001,
         [] { return SmallInvoiceSurcharge == 10.01; }},
        {"largest fee", 41, [] { ReminderFee = 21474836.47; }, 2147483647,
         [] { return ReminderFee == 21474836.47; }},
        {"reminder period", 42, [] { ReminderPeriodDays = 14; }, 14, [] { return ReminderPeriodDays == 14; }},
        {"days in advance", 43, [] { DaysInAdvance = 9999; }, 9999, [] { return DaysInAdvance == 9999; }},
        {"payment delay", 44, [] { AllowedPaymentDelayDays = 3; }, 3,
         [] { return AllowedPaymentDelayDays == 3; }},
        {"reservation notice", 45, [] { ReservationNoticeDays = 365; }, 365,
         [] { return ReservationNoticeDays == 365; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Keys 35, 36 and 38 each serve two cases, so a row left by the earlier one must not be
        // there to meet the later one.
        ClearTables();
        ResetSettings();
        c.enter();
        ASSERT_EQ(SaveDbSettings(7), 0);
        EXPECT_EQ(StoredInt(c.key), c.stored);
        // The settings are globals. Without this reset the entered value would still be in memory
        // and readBack would pass even if the load did nothing.
        ResetSettings();
        ASSERT_EQ(LoadDbSettings(7), 0);
        EXPECT_TRUE(c.readBack());
    }
}

// Rows are planted directly, with values that a save would not produce, to pin down how each key
// is read.
TEST_F(Constants, StoredValuesLoadAsTheirKeysSay) {
    StoreInt(35, 40000);  // beyond 16 bits: its low 16 bits, signed
    StoreInt(39, -2973);
    StoreInt(41, 1234);
    // 0x10005 is 65541. Its low 16 bits are 5, so the day counts are cut to 16 bits just like the
    // percentages.
    StoreInt(42, 0x10005);
    ASSERT_EQ(LoadDbSettings(7), 0);
    // 40000 - 65536 = -25536, and in hundredths that is -255.36.
    EXPECT_DOUBLE_EQ(CompanyVatPercent, -255.36);
    EXPECT_DOUBLE_EQ(SmallInvoiceLimit, -29.73);
    EXPECT_DOUBLE_EQ(ReminderFee, 12.34);
    EXPECT_EQ(ReminderPeriodDays, 5);
    // No row was planted for key 36, and a missing row is no error: the load returns 0 and the
    // percentage is 0.
    EXPECT_EQ(PenaltyInterestPercent, 0);
}

TEST_F(Constants, AValueItsKeyCannotHoldIsRefusedAndNothingIsWritten) {
    struct Case {
        std::function<void()> enter;
        const char* caption;
    };
    // The first three values lie one hundredth outside the range: 32768, -32769 and 2147483648.
    // The last is -2147483648 hundredths, which 32 bits could hold, yet it is refused as well.
    const std::vector<Case> cases = {
        {[] { CompanyVatPercent = 327.68; }, "\"Alv %\""},
        {[] { MarginLimitPercent = -327.69; }, "\"Kateraja %\""},
        {[] { SmallInvoiceLimit = 21474836.48; }, "\"Pienlaskutusraja Eur\""},
        {[] { ReminderFee = -21474836.48; }, "\"Huomautusmaksu Eur\""},
    };
    for (const Case& c : cases) {
        ResetSettings();
        c.enter();
        EXPECT_EQ(SaveDbSettings(7), 1) << c.caption;
    }
    // The other settings are valid in each round, but a single refused value keeps them out of
    // both tables too.
    EXPECT_EQ(StoredRows(), 0);
    // One message per refused save, in the order of the cases. The size is asserted first because
    // the loop below indexes by case.
    ASSERT_EQ(Messages().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_NE(Messages()[i].find(cases[i].caption), std::string::npos) << Messages()[i];
    EXPECT_NE(Messages()[0].find("-327,68 ... 327,67"), std::string::npos) << Messages()[0];
}

TEST_F(ConstantsDialog, ShowsEurosAndKeepsMarkka) {
    StoreInt(35, 2400);
    StoreInt(41, 1234);
    StoreInt(39, 59457);  // 594.57 markka = 100 euros
    ui::ScriptedDialogRunner runner;
    // The rows must be planted before this line: the test never calls LoadDbSettings, so the
    // dialog's constructor is what brings them into the fields.
    TUIA4Vakiot dialog(nullptr);
    EXPECT_EQ(dialog.Caption(), "Vakiotekijät");
    EXPECT_EQ(dialog.NumAlvpros->AsFloat(), 24.0);
    // One euro is 5.94573 markka, so 12.34 / 5.94573 = 2.0754, shown as 2.08.
    EXPECT_EQ(dialog.NumHuomlisa->AsFloat(), 2.08);
    EXPECT_EQ(dialog.NumPienlaskuraja->AsFloat(), 100.0);
    EXPECT_EQ(dialog.ActiveControl(), dialog.NumAlvpros);
    runner.Then([&](ui::TForm&) {
        Retype(dialog.NumHuomlisa, "5,00");
        Retype(dialog.NumKuljvak, "1,25");
        Retype(dialog.NumSallviive, "7");
        dialog.BtnOK->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
    // 5.00 * 5.94573 = 29.72865, rounded to 29.73 markka. The global holds markka, not the euros
    // typed.
    EXPECT_DOUBLE_EQ(ReminderFee, 29.73);
    EXPECT_EQ(StoredInt(41), 2973);
    EXPECT_EQ(StoredInt(37), 125);
    EXPECT_EQ(StoredInt(44), 7);
    EXPECT_EQ(StoredInt(35), 2400);
    EXPECT_EQ(StoredInt(39), 59457);

    // With the memory reset, the reopened dialog can only show what was stored: 29.73 / 5.94573 =
    // 5.0002, shown as 5.00.
    ResetSettings();
    TUIA4Vakiot reopened(nullptr);
    EXPECT_EQ(reopened.NumHuomlisa->AsFloat(), 5.0);
    EXPECT_EQ(reopened.NumKuljvak->AsFloat(), 1.25);
}

TEST_F(ConstantsDialog, AnAmountBeyondItsKeyIsRefusedAndSuljeAsks) {
    ui::ScriptedDialogRunner runner;
    TUIA4Vakiot dialog(nullptr);
    ui::RecordingPrompter& prompter = company_.Messages();
    runner.Then([&](ui::TForm&) {
        // 9999999.99 euros are about 59.46 million markka, above the 21474836.47 that the key can
        // hold. The euro figure alone would fit, so the limit applies after the conversion.
        Retype(dialog.NumPienlaskulisa, "9999999,99");
        dialog.BtnOK->Click();
    });
    runner.Then([&](ui::TForm&) {
        // This second script runs because the refused save left the dialog open, with the focus
        // moved to the field at fault.
        EXPECT_EQ(dialog.ActiveControl(), dialog.NumPienlaskulisa);
        // The answer is queued before the click, since the question is asked while the click is
        // being handled.
        prompter.Answer(Button::No);
        dialog.BtnSulje->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), ui::mrCancel);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_NE(Messages()[0].find("\"Pienlaskutuslisä Eur\""), std::string::npos) << Messages()[0];
    EXPECT_EQ(Messages()[1], "Muutokset taltioimatta, taltioidaanko ?");
    EXPECT_EQ(StoredRows(), 0);
    EXPECT_EQ(SmallInvoiceSurcharge, 0);
}

TEST_F(ConstantsDialog, LevelsTwoAndThreeOnlyLook) {
    for (int16_t level : {0, 1, 2, 3}) {
        ui::ScriptedDialogRunner runner;
        TUIA4Vakiot dialog(nullptr, level);
        const bool editing = level <= 1;
        for (ui::TEntryField* field : {dialog.NumAlvpros, dialog.NumHuomlisa, dialog.NumVarauspv})
            EXPECT_EQ(field->isEnabled(), editing) << level;
        // The cast gives both branches of the conditional a common type, QWidget*. When the fields
        // are disabled the focus goes to the close button instead.
        EXPECT_EQ(dialog.ActiveControl(),
                  editing ? static_cast<QWidget*>(dialog.NumAlvpros) : dialog.BtnSulje);
        runner.Then([&](ui::TForm&) { dialog.BtnSulje->Click(); });
        EXPECT_EQ(dialog.ShowModal(), ui::mrCancel);
    }
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace groupsettings
