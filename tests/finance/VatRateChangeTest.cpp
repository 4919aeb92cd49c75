// "&Alv-prosenttien muutos" opens the VAT-rate change into slot 113: one code's rate
// changes, only after the confirmation and only that code's; a code changed on another
// workstation meanwhile is left alone; the window frees its slot when it closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>

#include "PaymentMenuSupport.h"
#include "data/TO4Alvkoodi.h"
#include "finance/TUIE3Alvkorotus.h"
#include "support/WindowDriving.h"

namespace vatratechangetest {

// Fixture for the tests below, built on FinanceMenu. Its helpers read ALVKOODI directly, so a test
// compares what the window shows and returns with what was stored.
class VatRateChange : public paymenttest::FinanceMenu {
  protected:
    // The column name goes into the SQL as it stands, so pass only a fixed name such as ALVPROS or
    // ALVSISPROS. A stored 1100 comes back as 11.0.
    static double Rate(int code, const char* column = "ALVPROS") {
        // Kept in hundredths of a percent.
        return Number(std::string("SELECT ") + column +
                      " FROM ALVKOODI WHERE ALVTUNNUS = " + std::to_string(code)) /
               100.0;
    }
    // Everything of the VAT codes but the rates of the changed one, as one text.
    static std::string OtherColumns() {
        // Code 2 is fixed here as the changed one: its ids and TILA are part of the text, its
        // rates are not. The result is therefore a valid before-and-after comparison only for a
        // test that changes code 2.
        std::string text;
        for (int code = 0; code < 4; ++code)
            for (const char* column : {"ALVKOODIID", "MYYNKPTILIID", "OSTOKPTILIID", "TILA"})
                text += std::to_string(static_cast<int>(
                            Number(std::string("SELECT ") + column +
                                   " FROM ALVKOODI WHERE ALVTUNNUS = " + std::to_string(code)))) +
                        " ";
        // The rates of the three other codes, so that an update reaching too many rows shows up.
        for (int code : {0, 1, 3})
            text += std::to_string(Rate(code)) + " " + std::to_string(Rate(code, "ALVSISPROS"));
        return text;
    }
};

TEST_F(VatRateChange, OneCodesRateChangesOnlyAfterTheConfirmation) {
    TKVL3VantApp& window = StartSignedIn();
    // Puts a recognisable value in another column of the row about to change. An update that
    // rewrote the whole row would lose the 77 that is checked at the end.
    Exec("UPDATE ALVKOODI SET MYYNKPTILIID = 77 WHERE ALVTUNNUS = 2");
    window.MenuClick("MenuEAlvkorotus");
    // The cast gives null both for an empty slot and for a window of another type, so the
    // assertion covers the two before the pointer is used.
    auto* dialog = dynamic_cast<TUIE3Alvkorotus*>(window.ChildAt(TUIE3Alvkorotus::kWindowId));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Caption(), "Alv-prosenttien muutos");
    ASSERT_EQ(dialog->RGAlvkoodi->Count(), 4);
    // Taken after the 77 is set and before the first click; earlier or later, the final comparison
    // would fail or prove nothing.
    const std::string others = OtherColumns();
    const double rateBefore = Rate(2);
    // The expected messages spell out 13,50, so the test stops here if the starting data holds
    // another rate.
    ASSERT_DOUBLE_EQ(rateBefore, 13.5);

    dialog->RGAlvkoodi->SetItemIndex(2);
    dialog->RGAlvkoodi->OnClick(nullptr);
    EXPECT_DOUBLE_EQ(dialog->ViewNykyinen->AsFloat(), 13.5);
    struct Case {
        const char* typed;
        ui::Button answer;
        bool changed;
        const char* message;
    };
    // The cases run in this order on one open window and one database. The only accepted change
    // comes last, so rateBefore holds for the first two.
    const Case cases[] = {
        {"", ui::Button::None, false, "Alv-prosentin on oltava välillä 0 - 99,9"},
        {"14", ui::Button::No, false, "Muutetaanko alvkoodin 2 prosentti 13,50 -> 14,00 ?"},
        {"14", ui::Button::Yes, true, "Muutetaanko alvkoodin 2 prosentti 13,50 -> 14,00 ?"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + std::string(" ") + std::to_string(static_cast<int>(c.answer)));
        messages_.Reset();
        testsupport::Type(dialog->NumUusi, c.typed);
        // The question is asked inside BtnMuutaClick, so its answer must be waiting beforehand.
        // The empty entry is refused before any question and needs none.
        if (c.answer != ui::Button::None) messages_.Answer(c.answer);
        EXPECT_EQ(dialog->BtnMuutaClick(), c.changed);
        // Exactly one message per case: the refusal or the question. A successful change adds no
        // notice of its own.
        ASSERT_EQ(Texts().size(), 1u);
        EXPECT_EQ(Texts()[0], c.message);
        EXPECT_DOUBLE_EQ(Rate(2), c.changed ? 14.0 : rateBefore);
    }
    // Prices of the code include VAT: the included percent is the new rate itself.
    EXPECT_DOUBLE_EQ(Rate(2, "ALVSISPROS"), 14.0);
    // Reads the rates through the program's lookup as well, which must already give 14 and not the
    // earlier 13.5.
    EXPECT_DOUBLE_EQ(VatRateOfCode(2).Included, 14.0);
    EXPECT_DOUBLE_EQ(VatRateOfCode(2).Payable, 14.0);
    EXPECT_EQ(OtherColumns(), others) << "nothing but the code's rates changes";
    EXPECT_DOUBLE_EQ(Number("SELECT MYYNKPTILIID FROM ALVKOODI WHERE ALVTUNNUS = 2"), 77);
    // The window shows the new rate without the code being chosen again.
    EXPECT_DOUBLE_EQ(dialog->ViewNykyinen->AsFloat(), 14.0);

    dialog->resize(380, 320);
    QApplication::processEvents();
    testsupport::SaveScreenshot(*dialog, "TUIE3Alvkorotus.png");
    dialog->Close();
    // The slot need not be empty as soon as Close returns, so the check polls for it up to the
    // limit.
    EXPECT_TRUE(WaitFor([&] { return window.ChildAt(TUIE3Alvkorotus::kWindowId) == nullptr; }, 5000));
}

TEST_F(VatRateChange, ACodeOfPricesWithoutVatStaysWithoutVat) {
    TKVL3VantApp& window = StartSignedIn();
    // An included percent of 0 marks a code whose prices carry no VAT. It is set before the window
    // opens, so the window meets the code in that state.
    Exec("UPDATE ALVKOODI SET ALVSISPROS = 0 WHERE ALVTUNNUS = 3");
    window.MenuClick("MenuEAlvkorotus");
    auto* dialog = dynamic_cast<TUIE3Alvkorotus*>(window.ChildAt(TUIE3Alvkorotus::kWindowId));
    ASSERT_NE(dialog, nullptr);
    dialog->RGAlvkoodi->SetItemIndex(3);
    dialog->RGAlvkoodi->OnClick(nullptr);
    testsupport::Type(dialog->NumUusi, "12");
    messages_.Answer(ui::Button::Yes);
    EXPECT_TRUE(dialog->BtnMuutaClick());
    EXPECT_DOUBLE_EQ(Rate(3), 12.0);
    // Unlike code 2, where both rates became 14, only ALVPROS moves to 12 here and the included
    // percent stays 0.
    EXPECT_DOUBLE_EQ(Rate(3, "ALVSISPROS"), 0.0);
    EXPECT_DOUBLE_EQ(VatRateOfCode(3).Included, 0.0);
    dialog->Close();
    EXPECT_TRUE(WaitFor([&] { return window.ChildAt(TUIE3Alvkorotus::kWindowId) == nullptr; }, 5000));
}

TEST_F(VatRateChange, ACodeChangedElsewhereMeanwhileIsLeftAsItIs) {
    TKVL3VantApp& window = StartSignedIn();
    window.MenuClick("MenuEAlvkorotus");
    auto* dialog = dynamic_cast<TUIE3Alvkorotus*>(window.ChildAt(TUIE3Alvkorotus::kWindowId));
    ASSERT_NE(dialog, nullptr);
    dialog->RGAlvkoodi->SetItemIndex(3);
    // Another workstation sets the rate while this window shows the old one.
    Exec("UPDATE ALVKOODI SET ALVPROS = 1100 WHERE ALVTUNNUS = 3");
    testsupport::Type(dialog->NumUusi, "12");
    messages_.Answer(ui::Button::Yes);
    // The answer was Yes, yet the change is refused because the stored rate is no longer the one
    // the window had shown. The 11.0 survives instead of being overwritten by 12.
    EXPECT_FALSE(dialog->BtnMuutaClick());
    EXPECT_DOUBLE_EQ(Rate(3), 11.0);
    // The question comes first and the notice about the other workstation second.
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_NE(Texts()[1].find("toisella työasemalla"), std::string::npos);
    EXPECT_DOUBLE_EQ(dialog->ViewNykyinen->AsFloat(), 11.0) << "the window shows the rate as it is now";
    dialog->Close();
    EXPECT_TRUE(WaitFor([&] { return window.ChildAt(TUIE3Alvkorotus::kWindowId) == nullptr; }, 5000));
}

}  // namespace vatratechangetest
