// The cash customer dialog on the till's test company.
#include <QTest>
#include <memory>
#include <string>

#include "TillWindowSupport.h"
#include "app/MenuWindows.h"
#include "platform/ui/WindowMessages.h"
#include "support/WindowDriving.h"
#include "till/TUIP3Kassasiakas.h"

namespace till_test {
namespace {

class CashCustomer : public TillWindowCompany {
  protected:
    std::unique_ptr<TUIP3Kassasiakas> Open() {
        auto dialog = std::make_unique<TUIP3Kassasiakas>(nullptr);
        dialog->show();
        TillWindowEvents();
        return dialog;
    }

    static void TypeNumber(TUIP3Kassasiakas& dialog, const std::string& text) {
        dialog.EditAsiaknoEnter();
        testsupport::Type(dialog.EditAsiakno, text);
        dialog.EditAsiaknoExit();
    }
};

TEST_F(CashCustomer, TheTypedTextFindsByNumberOrByNameKey) {
    struct Case {
        const char* typed;
        int32_t number;
        std::string name;
    };
    const Case cases[] = {
        {"1024", 1024, "Mäkelä Oy"}, {"MAKELA", 1024, "Mäkelä Oy"}, {"AHO", 1025, "Aho Ky"}, {"9999", 0, ""},
        {"Äkkinen", 0, ""},  // read as a number: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto dialog = Open();
        EXPECT_EQ(dialog->Caption(), "Valitse asiakas kuitille");
        TypeNumber(*dialog, c.typed);
        EXPECT_EQ(dialog->Customer().ASIAKASNO, c.number);
        EXPECT_EQ(dialog->Customer().NIMI, c.name);
        EXPECT_EQ(dialog->EditAsiakas->AsString(), c.name);
        EXPECT_TRUE(company_.MessageTexts().empty()) << "a miss says nothing";
    }
}

TEST_F(CashCustomer, OkTakesTypedFieldsOnlyForAWalkInCustomer) {
    {
        auto dialog = Open();
        testsupport::Type(dialog->EditAsiakas, "Kävijä Keijo");
        testsupport::Type(dialog->EditOsasto, "Osasto 2");
        testsupport::Type(dialog->EditLahios, "Tie 5");
        testsupport::Type(dialog->EditPostios, "00200 ESPOO");
        testsupport::Type(dialog->EditVATNum, "1234567-8");
        testsupport::SaveScreenshot(*dialog, "TUIP3Kassasiakas.png");
        dialog->ButtonOk->Click();
        EXPECT_EQ(dialog->ModalResult(), ui::mrOk);
        const DO3Asiakas& walkIn = dialog->Customer();
        EXPECT_EQ(walkIn.RecordId, 0);
        EXPECT_EQ(walkIn.ASIAKASNO, 0);
        EXPECT_EQ(walkIn.NIMI, "Kävijä Keijo");
        EXPECT_EQ(walkIn.NIMI2, "Osasto 2");
        EXPECT_EQ(walkIn.Osoite->LAHIOSOITE, "Tie 5");
        EXPECT_EQ(walkIn.Osoite->POSTIOSOITE, "00200 ESPOO");
        EXPECT_EQ(walkIn.VATNUMERO, "1234567-8");
    }
    {
        auto dialog = Open();
        TypeNumber(*dialog, "1024");
        testsupport::Type(dialog->EditAsiakas, "Muutettu nimi");
        dialog->ButtonOk->Click();
        EXPECT_EQ(dialog->Customer().NIMI, "Mäkelä Oy") << "a registered customer comes back as found";
        EXPECT_EQ(dialog->Customer().RecordId, 1024);
    }
    auto dialog = Open();
    dialog->EditAsiakno->setFocus();
    dialog->EditAsiaknoEnter();
    QTest::keyClicks(dialog->EditAsiakno, "1025");
    dialog->ButtonOk->Click();
    EXPECT_EQ(dialog->Customer().NIMI, "Aho Ky") << "a number confirmed in its field is looked up";
}

TEST_F(CashCustomer, TheButtonTakesTheCustomerFromTheList) {
    RegisterMenuWindows();
    auto dialog = Open();
    dialog->SBAsiakasClick();
    ASSERT_NE(dialog->CustomerLookup(), nullptr);
    ui::SendMessage(dialog.get(), ui::kMsgLookupAccepted, 37, 0);
    TillWindowEvents();
    EXPECT_EQ(dialog->Customer().ASIAKASNO, 1025) << "the list starts at the first name key";
    EXPECT_EQ(dialog->EditAsiakno->AsString(), "1025");
    EXPECT_EQ(dialog->CustomerLookup(), nullptr);
}

}  // namespace
}  // namespace till_test
