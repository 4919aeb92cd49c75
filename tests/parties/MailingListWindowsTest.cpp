// The mailing-list and address-label windows: a list picked into the label
// window, filled from the customers through the conditions dialog (bad postal
// codes refused first), the two orders, a label row given a customer and a
// contact and then a supplier, and a mailing list deleted with its labels.
#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "CustomerWindowSupport.h"
#include "SupplierTestSupport.h"
#include "app/MenuWindows.h"
#include "data/TDV3Sidostarra.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/AreaLookups.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "parties/ContactListWindows.h"
#include "parties/TUIE3Postlista.h"
#include "parties/TUIE3Sidostarra.h"
#include "parties/TUIL3Asiakas.h"
#include "parties/TUIL3Postlista.h"
#include "parties/TUIL3Sidostarra.h"
#include "parties/TUIL3Toimitta.h"
#include "parties/TUIP3SidostarraEhto.h"
#include "platform/ui/DialogRunner.h"
#include "platform/vcl/TField.h"

namespace mailinglisttest {
namespace {

using customerwindows::ProcessEvents;
using testsupport::SaveScreenshot;
using testsupport::Type;

// Drives the mailing-list and label windows as a user would, by clicks and typed text, and checks
// both what the windows show and what the database holds. The fixture supplies three customers,
// one contact, one supplier and the empty lists 501 and 502. Dialogs are answered by scripts
// queued on a ScriptedDialogRunner, and questions by queued answers; both must be in place before
// the click that opens them. Pickers are accepted through their own menu, and events are then
// processed before the results are read.
class MailingListWindows : public customerwindows::CustomerWindowTest {
  protected:
    void SetUp() override {
        CustomerWindowTest::SetUp();
        customerwindows::AddCustomer(company_,
                                     {1, "AALTO", 101, "Aalto Oy", "Myynti", 100, "HELSINKI", "", ""});
        customerwindows::AddCustomer(company_, {2, "BERG", 102, "Berg Ab", "", 33100, "TAMPERE", "", ""});
        customerwindows::AddCustomer(company_, {3, "CEDER", 103, "Ceder Ky", "", 20100, "TURKU", "", ""});
        customerwindows::AddContact(company_, 11, 1, 1, "Anna Aalto", "");
        suppliertest::AddSupplier(company_, {7, "TUKKU", 70, "Tukku Oy"});
        company_.Exec(
            "INSERT INTO POSTLISTA (POSTLISTAID, POSTLISTANIMI, TAPAHTUMA) VALUES (501, 'ASIAKKAAT', 1)");
        company_.Exec(
            "INSERT INTO POSTLISTA (POSTLISTAID, POSTLISTANIMI, TAPAHTUMA) VALUES (502, 'JOULU', 1)");
    }

    // The window has no parent, so the returned pointer is its only owner and closes it at the end
    // of the test.
    std::unique_ptr<TUIL3Sidostarra> OpenLabels() {
        std::unique_ptr<TUIL3Sidostarra> labels(ui::CreateForm<TUIL3Sidostarra>(nullptr));
        customerwindows::Activate(*labels);
        return labels;
    }

    // The name may be a beginning in lower case: "asiak" finds ASIAKKAAT. A failed ASSERT leaves
    // only this helper and not the test that called it, so later failures in the test may stem
    // from here.
    static void PickList(TUIL3Sidostarra& labels, const std::string& name) {
        labels.SBPostlista->click();
        auto* picker = dynamic_cast<TUIL3Postlista*>(labels.ListPicker());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->LookupId, 40);
        picker->GotoName(name);
        picker->MenuHyvaksy->Click();
        ProcessEvents();
        EXPECT_EQ(labels.ListPicker(), nullptr);
    }

    // Reads in the window's current order and goes back to the first row, so the table is not left
    // at its end for the steps that follow.
    static std::vector<std::string> Shown(TUIL3Sidostarra& labels, const char* field) {
        std::vector<std::string> values;
        auto& table = *labels.Table()->KVLTable;
        for (table.First(); !table.Eof(); table.Next())
            values.push_back(table.FieldByName(field)->AsString());
        table.First();
        return values;
    }
};

TEST_F(MailingListWindows, TheLabelWindowFillsThePickedListFromTheCustomers) {
    auto labels = OpenLabels();
    EXPECT_EQ(labels->Caption(), "Postitustarrat");
    EXPECT_TRUE(labels->ViewNimi->AsString().empty());
    EXPECT_TRUE(labels->Table()->KVLTable->IsEmpty());
    EXPECT_FALSE(labels->MenuMLisaa->Enabled()) << "nothing can be added before a list is picked";

    // Without a picked list the fill stops at a message. No dialog script is queued yet, so the
    // conditions dialog is not expected to open.
    labels->MenuTMuodasiak->Click();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Ei valittua postituslistaa"});

    PickList(*labels, "asiak");
    EXPECT_EQ(labels->ViewNimi->AsString(), "ASIAKKAAT");
    EXPECT_TRUE(labels->MenuMLisaa->Enabled());

    ui::ScriptedDialogRunner runner;
    // The script runs while the dialog is open inside the menu click further down, so its captures
    // must outlive that click.
    runner.Then([&](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3SidostarraEhto&>(form);
        EXPECT_EQ(dialog.Caption(), "Tarrojen valintaehdot");
        // The choice of one label in any case means something only together with contacts, so it
        // can be ticked only after CBHenkryhm.
        EXPECT_FALSE(dialog.CBAinaTarra->isEnabled());
        dialog.CBHenkryhm->click();
        EXPECT_TRUE(dialog.CBAinaTarra->isEnabled());
        dialog.CBAinaTarra->click();
        Type(dialog.EditPostino1, "1a0");
        Type(dialog.EditPostino2, "30000");
        SaveScreenshot(dialog, "label-conditions.png");
        // The refused OK leaves the dialog open with its other entries intact, so only the first
        // postal code has to be typed again.
        dialog.ButtonOk->click();
        EXPECT_EQ(dialog.ModalResult(), ui::mrNone) << "a postal code that is no whole number is refused";
        EXPECT_EQ(Texts().back(), kSidostarraPostinoText);
        // Emptied first so that nothing of "1a0" remains in front of the new number.
        dialog.EditPostino1->SetAsString("");
        Type(dialog.EditPostino1, "100");
        dialog.ButtonOk->click();
    });
    labels->MenuTMuodasiak->Click();
    ProcessEvents();
    // A script still pending would mean the dialog never opened and the checks inside it never
    // ran.
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // The range 100 to 30000 takes Aalto at 100 and Ceder at 20100 but leaves out Berg at 33100.
    // Aalto's label goes to its contact; Ceder has none and gets its single label only because
    // CBAinaTarra was ticked, hence the empty HENKNIMI.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SIDOSTARRA WHERE POSTLISTAID = 501"), 2);
    EXPECT_EQ(Shown(*labels, "NIMI"), (std::vector<std::string>{"Aalto Oy", "Ceder Ky"}));
    EXPECT_EQ(Shown(*labels, "HENKNIMI"), (std::vector<std::string>{"Anna Aalto", ""}));

    // The two orders exclude each other: choosing one must also take the check mark off the other.
    labels->MenuLPostinumerolla->Click();
    EXPECT_TRUE(labels->MenuLPostinumerolla->Checked());
    EXPECT_FALSE(labels->MenuLAakkosilla->Checked());
    EXPECT_EQ(Shown(*labels, "POSTINO"), (std::vector<std::string>{"100", "20100"}));
    labels->MenuLAakkosilla->Click();
    EXPECT_TRUE(labels->MenuLAakkosilla->Checked());
    EXPECT_FALSE(labels->MenuLPostinumerolla->Checked());
    SaveScreenshot(*labels, "label-list.png");

    // The other list shows none of these labels.
    PickList(*labels, "JOULU");
    EXPECT_TRUE(labels->Table()->KVLTable->IsEmpty());
}

// Walks one new row through every picker in the order that matters: a contact needs a party first,
// and a later change of party must not leave the old contact behind.
TEST_F(MailingListWindows, ALabelRowTakesACustomerAndContactThenASupplierWithoutTheContact) {
    auto labels = OpenLabels();
    PickList(*labels, "JOULU");
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE3Sidostarra&>(form);
        editor.SBSidoshenk->click();
        EXPECT_EQ(editor.ContactPicker(), nullptr) << "no contacts before a party is chosen";

        editor.SBAsiakas->click();
        auto* customers = dynamic_cast<TUIL3Asiakas*>(editor.CustomerPicker());
        ASSERT_NE(customers, nullptr);
        customers->SelectFound("AALTO");
        customers->MenuHyvaksy->Click();
        ProcessEvents();
        EXPECT_EQ(editor.ViewNimi->AsString(), "Aalto Oy");
        EXPECT_EQ(editor.ViewNimi2->AsString(), "Myynti");

        editor.SBSidoshenk->click();
        auto* contacts = dynamic_cast<ContactList*>(editor.ContactPicker());
        ASSERT_NE(contacts, nullptr);
        EXPECT_EQ(contacts->LookupId, 207);
        // Accepted without a search, since Anna is the only contact of Aalto and so the row the
        // list stands on.
        contacts->MenuHyvaksy->Click();
        ProcessEvents();
        EXPECT_EQ(editor.ViewHenkilo->AsString(), "Anna Aalto");
        EXPECT_EQ(editor.Caption(), "Postitustarra : Aalto Oy");
        SaveScreenshot(editor, "label-row.png");

        // The supplier comes last on purpose, when a contact is already set; chosen first, it
        // would have nothing to clear.
        editor.SBToimitta->click();
        auto* suppliers = dynamic_cast<TUIL3Toimitta*>(editor.SupplierPicker());
        ASSERT_NE(suppliers, nullptr);
        suppliers->SelectFound("TUKKU");
        suppliers->MenuHyvaksy->Click();
        ProcessEvents();
        EXPECT_EQ(editor.ViewNimi->AsString(), "Tukku Oy");
        EXPECT_TRUE(editor.ViewHenkilo->AsString().empty()) << "another party drops the contact";
        // BtnTalt stores the row and BtnPer then closes the editor, which lets the click on
        // MenuMLisaa return.
        editor.BtnTalt->click();
        editor.BtnPer->click();
    });
    labels->MenuMLisaa->Click();
    ProcessEvents();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // The saved row must hold the supplier alone: type 2 where a customer has 1, contact 0
    // although Anna was picked in between, and the sort key copied from the supplier.
    EXPECT_EQ(
        Value("SELECT COUNT(*) FROM SIDOSTARRA WHERE POSTLISTAID = 502 AND SIDOSID = 7 AND SIDOSTYYPPI = 2 "
              "AND SIDOSHENKID = 0 AND AAKKOSID = 'TUKKU'"),
        1);
    EXPECT_EQ(Shown(*labels, "NIMI"), std::vector<std::string>{"Tukku Oy"});
}

// Adding, searching and deleting run on one open window, because the delete acts on the row the
// search has found.
TEST_F(MailingListWindows, AMailingListIsAddedFoundAndDeletedWithItsLabels) {
    std::unique_ptr<TUIL3Postlista> lists(ui::CreateForm<TUIL3Postlista>(nullptr));
    lists->SetIndex("UNQ_POSTLISTA");
    customerwindows::Activate(*lists);
    EXPECT_EQ(lists->Caption(), "Postituslistat");

    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE3Postlista&>(form);
        Type(editor.EditNimi, "KEVÄT");
        editor.BtnTalt->click();
        editor.BtnPer->click();
    });
    lists->MenuMLisaa->Click();
    ProcessEvents();
    // An id other than 0 shows that the new list was given a number of its own when saved.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM POSTLISTA WHERE POSTLISTANIMI = 'KEVÄT' AND POSTLISTAID <> 0"), 1);

    runner.Then([&](ui::TForm& form) {
        auto& search = dynamic_cast<TKVL4Search&>(form);
        EXPECT_EQ(search.Caption(), "Haetaan postituslistaa");
        // The search ignores case. The names in order are ASIAKKAAT, JOULU and KEVÄT, so "jou"
        // stops at JOULU, which is now the current row.
        Type(search.EditHaku, "jou");
        search.OKBtn->click();
    });
    lists->MenuHHae->Click();
    EXPECT_EQ(lists->Table()->KVLTable->FieldByName("POSTLISTANIMI")->AsString(), "JOULU")
        << "the nearest at or after JOU";
    SaveScreenshot(*lists, "mailing-lists.png");

    // Labels 801 and 802 belong to the list about to be deleted. 803 is the control: it carries
    // the same customer as 802 but sits in list 501, so a delete that went by party instead of
    // list would take it too.
    company_.Exec("INSERT INTO SIDOSTARRA VALUES (801, 502, 1, 0, 'AALTO', 100, 1, 1)");
    company_.Exec("INSERT INTO SIDOSTARRA VALUES (802, 502, 2, 0, 'BERG', 33100, 1, 1)");
    company_.Exec("INSERT INTO SIDOSTARRA VALUES (803, 501, 2, 0, 'BERG', 33100, 1, 1)");
    // The delete asks first, and the Yes has to be waiting by then.
    company_.Messages().Answer(ui::Button::Yes);
    lists->MenuMPoista->Click();
    ProcessEvents();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM POSTLISTA WHERE POSTLISTAID = 502"), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SIDOSTARRA WHERE POSTLISTAID = 502"), 0)
        << "its labels went with it";
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SIDOSTARRA WHERE POSTLISTAID = 501"), 1);
}

TEST_F(MailingListWindows, TheMenuOpensBothWindowsAndTheListPickerIsRegistered) {
    // Registration has to come first, since Find knows only what has been registered.
    RegisterMenuWindows();
    for (const char* item : {"MenuNPosttarr", "MenuNPostlista"}) {
        SCOPED_TRACE(item);
        const MenuWindows::Creator* create = MenuWindows::Instance().Find(item);
        ASSERT_NE(create, nullptr);
        std::unique_ptr<ui::TForm> window((*create)(nullptr));
        ASSERT_NE(window, nullptr);
    }
    // The picker made for lookup 40 starts from the text it is given, so JOULU is already the
    // current row and its id 502 is returned without a click.
    std::unique_ptr<ui::TForm> picker(Ckvl3formfactory::CreateAreaLookup(40, nullptr, "JOULU", 0));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(Ckvl3formfactory::AreaLookupChosenId(40, *picker), 502);
}

}  // namespace
}  // namespace mailinglisttest
