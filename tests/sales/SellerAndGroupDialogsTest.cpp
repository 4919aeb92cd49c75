// The person choice and the product-group choice: a person code is looked up
// when the entry is left changed, an unknown code opens the staff list, an
// empty entry chooses nobody; the group list opens once.
#include <gtest/gtest.h>

#include "data/CF4DBReadKey.h"
#include "platform/ui/TestApplication.h"
#include "sales/editor/TUIP3Henkvalinta.h"
#include "sales/editor/TUIP3Toisryhm.h"
#include "support/NewCompany.h"
#include "support/WindowDriving.h"

namespace {

class SellerAndGroupDialogs : public ::testing::Test {
  protected:
    // The application object has to exist before a dialog is built. The two persons differ in
    // TILA: MM with 0 can be chosen by code, PP with 1 cannot.
    void SetUp() override {
        ui_test::EnsureApplication();
        company_.Exec(
            "INSERT INTO HENKKUNTA (HENKKUNTAID, TUNNUS, SUKUNIMI, ETUNIMET, VALINNAT, TILA, TAPAHTUMA) "
            "VALUES (921, 'MM', 'Myyjä', 'Maija', 0, 0, 1)");
        company_.Exec(
            "INSERT INTO HENKKUNTA (HENKKUNTAID, TUNNUS, SUKUNIMI, ETUNIMET, VALINNAT, TILA, TAPAHTUMA) "
            "VALUES (922, 'PP', 'Poistunut', 'Pekka', 0, 1, 1)");
    }
    testsupport::NewCompany company_;
};

TEST_F(SellerAndGroupDialogs, ThePersonEntryChoosesByCode) {
    struct Case {
        const char* name;
        const char* typed;
        // An unknown or inactive code leaves the earlier person, 921, in place while the list is
        // open; only an empty entry removes it.
        int32_t chosen;  // 0: nobody
        bool listOpened;
    } cases[] = {
        {"unchanged", "MM", 921, false},
        {"a known code", "mm", 921, false},
        {"cleared", "", 0, false},
        {"an unknown code", "ZZ", 921, true},
        {"a code no longer active", "PP", 921, true},
    };
    std::unique_ptr<DO3Henkkunta> seller = CF4DBReadUnq::ReadHenkkunta("MM", 0);
    ASSERT_NE(seller, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so neither an opened list nor a changed person reaches the
        // next one.
        TUIP3Henkvalinta dialog(nullptr);
        EXPECT_EQ(dialog.Caption(), "Henkilövalinta");
        dialog.SetPerson(*seller);
        EXPECT_EQ(dialog.EditHenkilo->AsString(), "MM");
        if (&c == cases) testsupport::SaveScreenshot(dialog, "PersonChoice.png");
        // The handlers are called in the order that moving the focus would give: enter, type,
        // leave. The lookup depends on whether the text changed in between.
        dialog.EditHenkiloAfterEnter();
        dialog.EditHenkilo->SetAsString(c.typed);
        dialog.EditHenkiloExit();
        EXPECT_EQ(DO3Henkkunta::IdOf(dialog.Person.get()), c.chosen);
        EXPECT_EQ(dialog.PersonLookup.List() != nullptr, c.listOpened);
        if (c.listOpened) {
            // The mistyped code stays in the entry and is not replaced by MM.
            EXPECT_EQ(dialog.EditHenkilo->AsString(), c.typed);
        }
    }
}

TEST_F(SellerAndGroupDialogs, TheGroupListOpensOnce) {
    TUIP3Toisryhm dialog(nullptr, &company_.LegacyModule());
    EXPECT_EQ(dialog.Caption(), "Valitse ryhmä");
    dialog.SBMyyntitiliClick();
    ui::TForm* list = dialog.GroupLookup.List();
    ASSERT_NE(list, nullptr);
    // The second click must find the list already open; the same pointer shows that no second
    // window was made.
    dialog.SBMyyntitiliClick();
    EXPECT_EQ(dialog.GroupLookup.List(), list);
    // The entry takes at most four characters.
    dialog.EditRyhma->SetAsString("ABCDE");
    EXPECT_LE(dialog.EditRyhma->AsString().size(), 4u);
}

}  // namespace
