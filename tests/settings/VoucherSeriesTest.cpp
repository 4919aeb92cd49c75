// The voucher series: two pairs and a plain key both ways, series that a pair
// cannot hold refused, and the dialog driven through its fields.
#include <QTest>
#include <string>
#include <vector>

#include "GroupSettingsFixture.h"
#include "platform/ui/DialogRunner.h"
#include "settings/SettingsStore.h"
#include "settings/TUIA4Tositesar.h"

namespace groupsettings {
namespace {

using ui::Button;

// The two empty classes give the tests their own suite names: this one for loading and saving the
// settings directly, the next for driving the dialog.
class VoucherSeries : public GroupSettings {};
class VoucherSeriesDialog : public GroupDialog {};

// The order of the members is the order of the values in the brace lists below: the sales pair,
// the purchase pair, then the cash book.
struct Series {
    int16_t salesInvoices, salesLedger, purchaseInvoices, purchaseLedger, cashBook;
};
// Writes the program-wide settings that SaveDbSettings(5) stores. ExpectSeries compares the same
// five after a load.
void SetSeries(const Series& s) {
    VoucherSeriesSalesInvoices = s.salesInvoices;
    VoucherSeriesSalesLedger = s.salesLedger;
    VoucherSeriesPurchaseInvoices = s.purchaseInvoices;
    VoucherSeriesPurchaseLedger = s.purchaseLedger;
    VoucherSeriesCashBook = s.cashBook;
}
void ExpectSeries(const Series& s) {
    EXPECT_EQ(VoucherSeriesSalesInvoices, s.salesInvoices);
    EXPECT_EQ(VoucherSeriesSalesLedger, s.salesLedger);
    EXPECT_EQ(VoucherSeriesPurchaseInvoices, s.purchaseInvoices);
    EXPECT_EQ(VoucherSeriesPurchaseLedger, s.purchaseLedger);
    EXPECT_EQ(VoucherSeriesCashBook, s.cashBook);
}

TEST_F(VoucherSeries, EveryStoredFormReadsBackAsEntered) {
    struct Case {
        Series entered;
        int32_t key115, key116, key117;
    };
    // A pair is stored as first * 1000 + second: 12 and 34 give 12034, 5 and 0 give 5000, 999 and
    // 1 give 999001. The cash book has a key to itself and is stored as it is, so 32767 and -1
    // also read back.
    const std::vector<Case> cases = {
        {{12, 34, 5, 0, 7}, 12034, 5000, 7},      {{0, 0, 0, 0, 0}, 0, 0, 0},
        {{99, 99, 99, 99, 99}, 99099, 99099, 99}, {{0, 999, 999, 1, 32767}, 999, 999001, 32767},
        {{1, 1, 0, 99, -1}, 1001, 99, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key115) + " " + std::to_string(c.key116));
        // Each case starts without the rows of the case before it, so a key that the save left out
        // could not pass on an old value.
        ClearTables();
        SetSeries(c.entered);
        ASSERT_EQ(SaveDbSettings(5), 0);
        EXPECT_EQ(StoredInt(115), c.key115);
        EXPECT_EQ(StoredInt(116), c.key116);
        EXPECT_EQ(StoredInt(117), c.key117);
        EXPECT_NE(StoredInt(131), 0);
        // Clears the settings in memory, so the values compared next must have come from the
        // database.
        ResetSettings();
        ASSERT_EQ(LoadDbSettings(5), 0);
        ExpectSeries(c.entered);
    }
}

TEST_F(VoucherSeries, AMissingKeyReadsAsZero) {
    // All five start nonzero. Only key 116 is stored, and it splits into 12 and 34; the other
    // three must be set to 0 instead of keeping 3, 4 and 7.
    SetSeries({3, 4, 5, 6, 7});
    StoreInt(116, 12034);
    ASSERT_EQ(LoadDbSettings(5), 0);
    ExpectSeries({0, 0, 12, 34, 0});
}

TEST_F(VoucherSeries, ASeriesThePairCannotHoldIsRefusedAndNothingIsWritten) {
    // Each case has one bad member, a different one of the four that share a key. A second member
    // of 1000 would carry into the first: 0 and 1000 would be stored as 1000 and read back as 1
    // and 0.
    const std::vector<Series> cases = {
        {0, 1000, 0, 0, 0},
        {1000, 0, 0, 0, 0},
        {0, 0, -1, 0, 0},
        {0, 0, 0, -5, 0},
    };
    for (const Series& s : cases) {
        SetSeries(s);
        EXPECT_EQ(SaveDbSettings(5), 1);
    }
    // Checked after all four attempts, so a save that wrote the valid keys before finding the bad
    // one would show up here.
    EXPECT_EQ(StoredRows(), 0);
    ASSERT_EQ(Messages().size(), cases.size());
    // The first case has the sales ledger at 1000, so its message must name that field and the
    // range allowed.
    EXPECT_NE(Messages()[0].find("\"Myyntireskontra\""), std::string::npos) << Messages()[0];
    EXPECT_NE(Messages()[0].find("0 ... 999"), std::string::npos) << Messages()[0];
}

TEST_F(VoucherSeriesDialog, FillsChangesAndSavesThroughItsFields) {
    // The constructor fills the fields from these rows: 12034 shows as 12 and 34. Key 116 is left
    // out, so the purchase pair has no stored value before the script types one.
    StoreInt(115, 12034);
    StoreInt(117, 3);
    ui::ScriptedDialogRunner runner;
    TUIA4Tositesar dialog(nullptr);
    EXPECT_EQ(dialog.Caption(), "Tositesarjat");
    EXPECT_EQ(dialog.PageControl->tabText(0).toStdString(), "Tositesarjat");
    EXPECT_EQ(dialog.NumMyyntilasku->AsInteger(), 12);
    EXPECT_EQ(dialog.NumMyyntiresko->AsInteger(), 34);
    EXPECT_EQ(dialog.NumKassakirja->AsInteger(), 3);
    EXPECT_EQ(dialog.ActiveControl(), dialog.NumMyyntilasku);
    runner.Then([&](ui::TForm&) {
        Retype(dialog.NumOstolasku, "5");
        Retype(dialog.NumOstoresko, "0");
        // Three digits do not go into a two-digit field.
        Retype(dialog.NumKassakirja, "123");
        EXPECT_EQ(dialog.NumKassakirja->AsInteger(), 12);
        dialog.BtnOK->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
    // The sales pair was not touched, and the save stores the same value again.
    EXPECT_EQ(StoredInt(115), 12034);
    EXPECT_EQ(StoredInt(116), 5000);
    EXPECT_EQ(StoredInt(117), 12);
    // Saving through the dialog updates the setting in memory as well as the stored row.
    EXPECT_EQ(VoucherSeriesPurchaseInvoices, 5);
}

TEST_F(VoucherSeriesDialog, SuljeWithChangesAsksAndASignedSeriesIsRefused) {
    ui::ScriptedDialogRunner runner;
    TUIA4Tositesar dialog(nullptr);
    ui::RecordingPrompter& prompter = company_.Messages();
    // Three scripts run within a single ShowModal. Cancel and the refused save both leave the
    // dialog open, so the next script finds the same window.
    runner.Then([&](ui::TForm&) {
        // The dialog is stricter than the save function, which stores a cash book series of -1 in
        // the round-trip test above.
        Retype(dialog.NumKassakirja, "-3");
        prompter.Answer(Button::Cancel);
        dialog.BtnSulje->Click();
    });
    runner.Then([&](ui::TForm&) {
        // Still open; Taltioi refuses the sign.
        dialog.BtnOK->Click();
    });
    runner.Then([&](ui::TForm&) {
        Retype(dialog.NumKassakirja, "4");
        // No closes the dialog and drops the entry, so neither the database nor the setting in
        // memory receives the 4.
        prompter.Answer(Button::No);
        dialog.BtnSulje->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), ui::mrCancel);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // One message for each script, in order: the question, the refusal naming the field, then the
    // question again.
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_EQ(Messages()[0], "Muutokset taltioimatta, taltioidaanko ?");
    EXPECT_NE(Messages()[1].find("\"Kassakirja\""), std::string::npos) << Messages()[1];
    EXPECT_EQ(Messages()[2], "Muutokset taltioimatta, taltioidaanko ?");
    EXPECT_EQ(StoredRows(), 0);
    EXPECT_EQ(VoucherSeriesCashBook, 0);
}

}  // namespace
}  // namespace groupsettings
