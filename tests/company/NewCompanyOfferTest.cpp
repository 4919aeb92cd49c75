// The offer at start-up to make a new company where the data directory is
// missing: declined, cancelled, mistyped and accepted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "StoredSetting.h"
#include "app/TNewCompanyDialog.h"
#include "common/Ckvl4struc.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/RecordingPrompter.h"
#include "support/TempDir.h"

namespace new_company_offer_test {

using ui::Button;

class NewCompanyOffer : public ::testing::Test {
  protected:
    // Nothing in the fixture creates this path, so if it exists afterwards, the offer made it.
    std::string Target() const { return dir_.File("Yritys"); }
    bool Made() const { return std::filesystem::exists(Target()); }

    testsupport::TempDir dir_;
    ui::RecordingPrompter messages_;
    // Refers to messages_, so it is declared after it and destroyed before it.
    ui::ScopedPrompter installed_{messages_};
    ui::ScriptedDialogRunner runner_;
};

// Plays the user for one showing of the dialog: fills in both names and both passwords, then
// clicks ButtonOk or ButtonPer. The cast is unchecked, so this may only be scripted where the form
// shown is a TNewCompanyDialog.
void Type(ui::TForm& form, const std::string& password, const std::string& again, bool ok = true,
          const std::string& billingName = "Kauppa Oy", const std::string& companyName = "Kauppa") {
    auto& dialog = static_cast<TNewCompanyDialog&>(form);
    dialog.EditLaskunimi->SetAsString(billingName);
    dialog.EditYritysnimi->SetAsString(companyName);
    EXPECT_EQ(dialog.EditSalasana->echoMode(), QLineEdit::Password);
    dialog.EditSalasana->SetAsString(password);
    dialog.EditUudelleen->SetAsString(again);
    (ok ? dialog.ButtonOk : dialog.ButtonPer)->click();
}

TEST_F(NewCompanyOffer, DeclinedOrCancelledMakesNothing) {
    messages_.Answer(Button::No);
    EXPECT_FALSE(OfferNewCompany(Target()));
    EXPECT_EQ(runner_.Shown().size(), 0u);

    // The names and passwords typed here are acceptable, so only the cancel button keeps the
    // company from being made.
    messages_.Answer(Button::Yes);
    runner_.Then([](ui::TForm& f) { Type(f, "salainen", "salainen", false); });
    EXPECT_FALSE(OfferNewCompany(Target()));
    EXPECT_FALSE(Made());
    // The first message is the question of the first offer, and it must name the directory.
    EXPECT_NE(messages_.Messages().front().Text.find(Target()), std::string::npos);
}

TEST_F(NewCompanyOffer, MistypedPasswordsAreAskedAgainThenTheCompanyIsMade) {
    messages_.Answer(Button::Yes);
    runner_.Then([](ui::TForm& f) { Type(f, "salainen", "salainem"); });
    // Two empty passwords agree with each other, so they need a refusal of their own.
    runner_.Then([](ui::TForm& f) { Type(f, "", ""); });
    runner_.Then([](ui::TForm& f) { Type(f, "salainen", "salainen"); });
    EXPECT_TRUE(OfferNewCompany(Target()));
    EXPECT_TRUE(Made());
    // The four messages are the question, the two refusals and the closing message that names the
    // ADMIN login.
    ASSERT_EQ(messages_.Messages().size(), 4u);
    EXPECT_EQ(messages_.Messages()[1].Text, "Salasanat eivät täsmää !!!");
    EXPECT_EQ(messages_.Messages()[2].Text, "Salasana ei voi olla tyhjä.");
    EXPECT_NE(messages_.Messages()[3].Text.find("ADMIN"), std::string::npos);
}

TEST_F(NewCompanyOffer, BothNamesAreAskedAndStoredInTheCompany) {
    messages_.Answer(Button::Yes);
    runner_.Then([](ui::TForm& f) { Type(f, "salainen", "salainen", true, "", "Kauppa"); });
    // A name of blanks alone counts as missing and gets the same refusal as the empty one before
    // it.
    runner_.Then([](ui::TForm& f) { Type(f, "salainen", "salainen", true, "Kauppa Oy", "  "); });
    runner_.Then([](ui::TForm& f) { Type(f, "salainen", "salainen", true, "Kauppa Pajunen Oy", "Pajunen"); });
    EXPECT_TRUE(OfferNewCompany(Target()));
    ASSERT_TRUE(Made());
    ASSERT_EQ(messages_.Messages().size(), 4u);
    EXPECT_EQ(messages_.Messages()[1].Text, "Anna yrityksen laskutusnimi ja yritysnimi.");
    EXPECT_EQ(messages_.Messages()[2].Text, "Anna yrityksen laskutusnimi ja yritysnimi.");
    // The stored names must be those of the accepted third attempt, not of the two refused ones.
    EXPECT_EQ(companytest::StoredText(Target(), kSetupInvoicingNameKey), "Kauppa Pajunen Oy");
    EXPECT_EQ(companytest::StoredText(Target(), kSetupCompanyNameKey), "Pajunen");
}

TEST_F(NewCompanyOffer, AFailureIsShownAndLeavesNothing) {
    // The parent directory does not exist, so making the company fails although the input is
    // acceptable. The failure must come out as a message and a false result, not as an exception.
    const std::string target = dir_.File("puuttuva") + "/Yritys";
    messages_.Answer(Button::Yes);
    runner_.Then([](ui::TForm& f) { Type(f, "salainen", "salainen"); });
    EXPECT_FALSE(OfferNewCompany(target));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_NE(messages_.Last().Text.find("Yrityksen perustaminen ei onnistunut"), std::string::npos);
}

}  // namespace new_company_offer_test
