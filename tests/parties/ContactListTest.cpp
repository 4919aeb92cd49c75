// The contact lists: the customer list's "&Yhteyshenkilöt" follower showing
// the current customer's active contacts, a contact added there saved under
// that customer, delete hiding a contact while its row stays, e-mail to a
// contact, and the supplier contact list handed a supplier.
#include <memory>
#include <string>
#include <vector>

#include "CustomerWindowSupport.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Toimitta.h"
#include "data/TDV3Asiakas.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "parties/ContactListWindows.h"
#include "parties/TUIE3Sidoshenk.h"
#include "parties/TUIL3Asiakas.h"
#include "platform/shell/UrlOpener.h"
#include "platform/ui/DialogRunner.h"
#include "support/ShownGrid.h"

namespace customerwindows {
namespace {

// Drives the contact lists through their menus and buttons and checks what the grid paints, which
// messages appear and what SQL finds. SetUp gives customer 1 an active and a deleted contact,
// customer 2 one contact and supplier 9 one. The first test is a single sequence in which
// following, adding and deleting build on each other's rows. The other two open a contact list on
// its own and hand it a party through SetCustomer or SetSupplier.
const CustomerRow kContactCustomers[] = {
    {1, "ALFA", 30, "Alfa Oy", "Myynti", 33100, "TAMPERE", "03-111", "alfa@esim.fi"},
    {2, "BETA", 10, "Beta Ab", "", 100, "HELSINKI", "09-222", ""},
};

// The contacts as the list's grid paints them.
std::vector<std::string> Names(ContactList& list) {
    return testsupport::ReadShownGrid(*list.GridForm->DBGrid).Cells("Yhteyshenkilö");
}

class ContactListWindow : public CustomerWindowTest {
  protected:
    void SetUp() override {
        CustomerWindowTest::SetUp();
        for (const CustomerRow& row : kContactCustomers) AddCustomer(company_, row);
        // After the contact id come the party type and the party id: type 1 is a customer, type 2
        // a supplier.
        AddContact(company_, 501, 1, 1, "Aino Alfa", "aino@alfa.fi", 0, "03-112", "040-111");
        // A state equal to the contact's own id, 502, marks it as deleted.
        AddContact(company_, 502, 1, 1, "Pentti Poistettu", "", 502);
        // The empty e-mail address is what the missing-address case relies on.
        AddContact(company_, 503, 1, 2, "Bertta Beta", "");
        AddContact(company_, 504, 2, 9, "Toivo Toimittaja", "");
    }
};

TEST_F(ContactListWindow, TheCustomerListsContactsFollowTheCurrentCustomer) {
    std::unique_ptr<TUIL3AsiakasA> customers(ui::CreateForm<TUIL3AsiakasA>(nullptr));
    // By name Alfa Oy comes first and Next leads to Beta Ab; by their numbers, 30 and 10, the
    // order would be the reverse.
    customers->SetIndex("UNQ_ASIAKAS_NIMI");
    Activate(*customers);
    customers->MenuNYhteyshenk->Click();
    ProcessEvents();
    // The follower belongs to the customer list, so this pointer is only borrowed and nothing here
    // frees it.
    auto* contacts = dynamic_cast<TUIL3Asiahenk*>(customers->Follower(207));
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(contacts->Caption(), "Asiakkaan yhteyshenkilöt");
    EXPECT_EQ(contacts->EditSidos->AsString(), "Alfa Oy Myynti");
    EXPECT_EQ(Names(*contacts), std::vector<std::string>{"Aino Alfa"}) << "the deleted one is not shown";
    {
        const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*contacts->GridForm->DBGrid);
        EXPECT_EQ(shown.Titles, (std::vector<std::string>{"Yhteyshenkilö", "Puhelin", "Matkapuhelin"}));
        // Every cell is followed by a bar, the last one too, so three cells give three bars.
        EXPECT_EQ(shown.RowTexts(), std::vector<std::string>{"Aino Alfa|03-112|040-111|"});
    }
    SaveScreenshot(*contacts, "contact-list.png");

    // Only the customer table moves; the contact list has to follow without being told.
    customers->TableForm->KVLTable->Next();
    ProcessEvents();
    // Name and department are joined with a space, which stays at the end because Beta Ab has no
    // department.
    EXPECT_EQ(contacts->EditSidos->AsString(), "Beta Ab ");
    EXPECT_EQ(Names(*contacts), std::vector<std::string>{"Bertta Beta"});

    // Added in the list: saved under the customer the list follows.
    ui::ScriptedDialogRunner runner;
    // Queued before the click, since the editor runs as a dialog while the click is handled.
    // Saving leaves the editor open for another contact, so the step also has to close it with
    // BtnPer.
    runner.Then([](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE3Sidoshenk&>(form);
        Type(editor.EditYhteyshenk, "Bror Beta");
        editor.BtnTalt->click();
        editor.BtnPer->click();
    });
    Activate(*contacts);
    contacts->MenuMLisaa->Click();
    ProcessEvents();
    // The editor step typed only a name; party 2 and type 1 must come from the list.
    EXPECT_EQ(
        Value("SELECT COUNT(*) FROM SIDOSHENK WHERE NIMI = 'Bror Beta' AND SIDOSID = 2 AND SIDOSTYYPPI = 1"),
        1);
    EXPECT_EQ(Names(*contacts), (std::vector<std::string>{"Bertta Beta", "Bror Beta"}));

    // Deleting hides the contact; its row stays with its own id as state.
    contacts->Table()->KVLTable->First();  // onto Bertta Beta
    ProcessEvents();
    // The answer must be waiting before the click, because the question is asked during it.
    company_.Messages().Answer(ui::Button::Yes);
    contacts->MenuMPoista->Click();
    ProcessEvents();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Yhteyshenkilö ollaan poistamassa\nOletko varma ?"});
    EXPECT_EQ(Names(*contacts), std::vector<std::string>{"Bror Beta"});
    // 503 is Bertta Beta, so the row is still there and carries its own id as state.
    EXPECT_EQ(Value("SELECT TILA FROM SIDOSHENK WHERE SIDOSHENKID = 503"), 503);
}

TEST_F(ContactListWindow, EmailGoesToTheCurrentContactAndAMissingAddressIsError38) {
    shell::RecordingUrlOpener opener;
    // While this is in scope, addresses go to the recorder and no mail program is started.
    shell::ScopedUrlOpener scoped(opener);
    std::unique_ptr<TUIL3Asiahenk> contacts(CreateAsiahenkLookup(nullptr, false));
    ASSERT_NE(contacts, nullptr);
    auto customer = CreateRecord<DO3Asiakas>();
    customer->RecordId = 1;
    customer->NIMI = "Alfa Oy";
    contacts->SetCustomer(*customer);
    contacts->MenuSahkoposti->Click();
    EXPECT_EQ(opener.Urls, std::vector<std::string>{"mailto:aino@alfa.fi"});

    opener.Urls.clear();
    // The same record is used again with only its id changed; that is enough to bring up the
    // contacts of customer 2.
    customer->RecordId = 2;
    contacts->SetCustomer(*customer);
    // The toolbar button is used here and the menu item above, so both ways to the e-mail command
    // are covered.
    contacts->TBCustom1->click();
    EXPECT_TRUE(opener.Urls.empty());
    EXPECT_EQ(Texts(), std::vector<std::string>{"Sähköpostiosoite puuttuu !!!"});
}

TEST_F(ContactListWindow, TheSupplierContactListShowsTheSuppliersContactsAndHasNoEmail) {
    std::unique_ptr<TUIL3Toimhenk> contacts(CreateToimhenkLookup(nullptr, true));
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(contacts->LookupId, 226);
    EXPECT_EQ(contacts->Caption(), "Toimittajan yhteyshenkilöt");
    EXPECT_TRUE(Names(*contacts).empty()) << "no supplier yet";
    // Having no supplier is valid input, so a null must be accepted.
    contacts->SetSupplier(nullptr);
    auto supplier = CreateRecord<DO3Toimitta>();
    supplier->RecordId = 9;
    supplier->NIMI = "Tukku Oy";
    contacts->SetSupplier(supplier.get());
    EXPECT_EQ(Names(*contacts), std::vector<std::string>{"Toivo Toimittaja"});
    // The test gives the supplier only an id and a name, yet the list's party has type 2, the type
    // contact 504 was stored under.
    EXPECT_EQ(contacts->Party()->SIDOSTYYPPI, 2);
    EXPECT_EQ(contacts->Party()->RecordId, 9);
}

}  // namespace
}  // namespace customerwindows
