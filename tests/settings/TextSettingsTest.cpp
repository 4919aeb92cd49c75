// The texts group: every line under its own key and back, over-long lines cut
// to their field, and the cash-day switch.
#include <string>
#include <vector>

#include "settings/CBUS3Setup.h"
#include "settings/SetupGroupHelpers.h"
#include "settings/PrintingTextsFixture.h"
#include "settings/SettingsStore.h"

namespace text_settings_test {

using TextSettings = settingstest::SetupTablesTest;

TEST_F(TextSettings, EveryLineIsStoredUnderItsKeyAndReadsBack) {
    // A group of lines held in a program-wide array. The loops run to count and index keys with
    // the same number, so keys needs at least count entries.
    struct Lines {
        std::string* lines;
        int count;
        std::vector<int32_t> keys;
    };
    // The position in keys is the line's index in its array: DeliveryNoteText[3] belongs to key
    // 133, not to 40, which is the first invoice line.
    const std::vector<Lines> texts = {
        {RemarkText1, kRemarkTextLines, {24, 25, 26, 27, 28}},
        {RemarkText2, kRemarkTextLines, {29, 30, 31, 32, 33}},
        {ClauseText, kClauseTextLines, {34, 35, 36}},
        {InvoiceText, kInvoiceTextLines, {40, 41, 42}},
        {DeliveryNoteText, kDeliveryNoteTextLines, {37, 38, 39, 133, 134, 135, 136, 137}},
        {PackageContentText, kPackageContentLines, {43, 44, 45, 46, 47, 48, 49, 50, 51, 52}},
        {PurchaseText, kPurchaseTextLines, {53, 54, 55}},
        {FactoringText, kFactoringTextLines, {140, 141, 142, 143, 144, 145}},
    };
    // Each text contains its own key number, so two lines swapped on the way in or out would show.
    // The letters at the end check that non-ASCII text survives as well.
    for (const Lines& text : texts)
        for (int i = 0; i < text.count; ++i) text.lines[i] = "Rivi " + std::to_string(text.keys[i]) + " äåö";
    CashDayExtraText = "Kassapäivä";
    CashDayExtraTextOnInvoice = true;
    ASSERT_EQ(SaveDbSettings(3), 0);
    for (const Lines& text : texts)
        for (int i = 0; i < text.count; ++i)
            EXPECT_EQ(StoredText(text.keys[i]), "Rivi " + std::to_string(text.keys[i]) + " äåö");
    EXPECT_EQ(StoredText(57), "Kassapäivä");
    EXPECT_EQ(StoredInt(114), 1);
    // Nothing in this test sets key 131; the save itself must leave it nonzero.
    EXPECT_NE(StoredInt(131), 0);

    // Without the reset the settings would still hold the values assigned above, and the checks
    // after the load would pass even if nothing were read.
    ResetSettings();
    ASSERT_EQ(LoadDbSettings(3), 0);
    for (const Lines& text : texts)
        for (int i = 0; i < text.count; ++i)
            EXPECT_EQ(text.lines[i], "Rivi " + std::to_string(text.keys[i]) + " äåö");
    EXPECT_EQ(CashDayExtraText, "Kassapäivä");
    EXPECT_TRUE(CashDayExtraTextOnInvoice);

    // A cleared line is stored empty; the switch off is 0.
    DeliveryNoteText[7].clear();
    // The first save left 1 under key 114, so reading 0 afterwards shows that a second save
    // replaces stored values.
    CashDayExtraTextOnInvoice = false;
    ASSERT_EQ(SaveDbSettings(3), 0);
    EXPECT_EQ(StoredText(137), "");
    EXPECT_EQ(StoredInt(114), 0);
}

TEST_F(TextSettings, ANewDatabaseReadsEveryLineEmpty) {
    // Both settings start with other values, so the load has to overwrite them although no key is
    // stored.
    ClauseText[0] = "vanha";
    CashDayExtraTextOnInvoice = true;
    ASSERT_EQ(LoadDbSettings(3), 0);
    EXPECT_EQ(ClauseText[0], "");
    EXPECT_FALSE(CashDayExtraTextOnInvoice);
}

// A line longer than its field would overflow the printed line: cut to the
// field on the way in and out, by characters.
TEST_F(TextSettings, OverLongLinesAreCutToTheirField) {
    // 123 characters in all: 100 + 20 + 3.
    const std::string longText = std::string(100, 'a') + std::string(20, 'x') + "äää";
    struct Case {
        std::string* setting;
        int32_t key;
        size_t characters;
    };
    const std::vector<Case> cases = {
        {&RemarkText1[0], 24, 110},
        {&PackageContentText[9], 52, 25},
        {&CashDayExtraText, 57, 80},
    };
    for (const Case& c : cases) *c.setting = longText;
    ASSERT_EQ(SaveDbSettings(3), 0);
    // substr counts bytes, which equals characters here because the longest cut, 110, ends before
    // the two-byte letters that start at position 120.
    for (const Case& c : cases) EXPECT_EQ(StoredText(c.key), longText.substr(0, c.characters)) << c.key;

    // 26 characters against a field of 25. The load must keep the 24 b's and one whole letter; a
    // cut at 25 bytes would split that letter in half. Storing the text directly leaves the
    // cutting to the load.
    StoreText(43, std::string(24, 'b') + "öö");
    ASSERT_EQ(LoadDbSettings(3), 0);
    EXPECT_EQ(PackageContentText[0], std::string(24, 'b') + "ö");
    EXPECT_EQ(setupgroup::CutToLength("ääää", 2), "ää");
    // A text shorter than the limit comes back unchanged, without padding.
    EXPECT_EQ(setupgroup::CutToLength("ab", 5), "ab");
}

}  // namespace text_settings_test
