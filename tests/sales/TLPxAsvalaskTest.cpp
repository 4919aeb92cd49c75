// A party's invoice lists and statement: whose invoices they list, the
// statement's total, the customer register's and the order editor's commands
// that open them, a new order copied from an invoice, and the two editors of
// a list each freed on its own close.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OrderEditorFixture.h"
#include "app/MenuWindows.h"
#include "data/DO3Sidosdet.h"
#include "paradox/CDAO1Myyntila.h"
#include "parties/TUIL3Asiakas.h"
#include "sales/lists/TLPxAsvalask.h"
#include "support/ScreenshotCompare.h"
#include "support/WindowDriving.h"

namespace {

// Makes an invoice whose numbers all follow from its list number: list 1 gets invoice number 7001
// and day 46001. Billing and delivery customers are separate, since the lists differ in which of
// them they go by. Starting from a zeroed record keeps the names terminated, as strncpy is given
// one byte less than each field holds.
MyynkeytRec Invoice(int32_t list, int32_t billedTo, int32_t deliveredTo, double sum) {
    MyynkeytRec rec{};
    rec.Index = rec.Tilapaiva = 46000 + list;
    rec.Lasku = 7000 + list;
    rec.Lista = list;
    rec.LaskuasID = rec.Laskuasnum = billedTo;
    rec.ToimasID = rec.Toimasnum = deliveredTo;
    rec.Laskusumma = sum;
    rec.Toiminta = 0x100;
    std::strncpy(rec.Laskunimi, "Laskutettava", sizeof rec.Laskunimi - 1);
    std::strncpy(rec.Toimnimi, "Vastaanottaja", sizeof rec.Toimnimi - 1);
    return rec;
}

// Taken by value so that a temporary from Invoice has an address to pass on. The phase decides the
// list: 200 holds open invoices, 210 paid ones. Zero means stored.
int StoreInvoice(int phase, MyynkeytRec rec) {
    return CDAO1Myyntila::AppendPhaseRow(phase, &rec);
}

// Builds a party in memory only. With billTo 0 it has no separate payer. The space after the name
// is deliberate: captions show it as it stands, and it separates the name from Osasto in the name
// view.
std::unique_ptr<DO3Sidosdet> Party(int32_t id, int32_t billTo) {
    auto owned = std::make_unique<DO3Sidosdet>();
    DO3Sidosdet& party = *owned;
    party.RecordId = id;
    party.NIMI = "Asiakas " + std::to_string(id) + " ";
    party.NIMI2 = "Osasto";
    if (billTo != 0) DO3Sidosdet::SetIdOf(party.LaskuSidos, billTo);
    return owned;
}

// Collects the list numbers the window's table currently shows. It walks the table's own cursor
// and leaves it at the end, so a caller that needs a current row must locate it afterwards. The
// result is sorted, so comparisons say nothing about row order.
template <typename Window>
std::vector<int32_t> Listed(Window& window) {
    std::vector<int32_t> lists;
    if (window.TableForm->IsEmpty()) return lists;
    for (window.TableForm->First(); !window.TableForm->Eof(); window.TableForm->Next())
        lists.push_back(window.TableForm->FieldByName("Lista")->AsInteger());
    std::sort(lists.begin(), lists.end());
    return lists;
}

class CustomerInvoices : public ordertest::OrderEditorCase {};

// A party billed through another sees the invoices delivered to it: 1002 gets list 1. A party
// without a separate payer sees those billed to it: 1001 gets 1 and 2, though 1 was delivered to
// 1002. Mode 202 reads the open invoices and 203 the paid ones.
TEST_F(CustomerInvoices, ListsFollowWhoIsBilledAndWhoTookDelivery) {
    ASSERT_EQ(StoreInvoice(200, Invoice(1, 1001, 1002, 10)), 0);
    ASSERT_EQ(StoreInvoice(200, Invoice(2, 1001, 1001, 20)), 0);
    ASSERT_EQ(StoreInvoice(200, Invoice(3, 1003, 1003, 30)), 0);
    ASSERT_EQ(StoreInvoice(210, Invoice(4, 1001, 1002, 40)), 0);
    struct Case {
        int32_t mode;
        int32_t party;
        int32_t billTo;
        std::vector<int32_t> lists;
        std::string caption;
    };
    const Case cases[] = {
        {202, 1002, 1001, {1}, "Avoimet myyntilaskut :  Asiakas 1002 "},
        {202, 1001, 0, {1, 2}, "Avoimet myyntilaskut :  Asiakas 1001 "},
        {203, 1002, 1001, {4}, "Maksetut myyntilaskut :  Asiakas 1002 "},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TLPxAsvalask> window(ui::CreateForm<TLPxAsvalask>(nullptr, nullptr, c.mode));
        window->show();
        ordertest::Events();
        // The party is a temporary that is destroyed at the end of this statement, while the
        // window is read further down.
        window->SetCustomer(*Party(c.party, c.billTo));
        EXPECT_EQ(Listed(*window), c.lists) << c.party;
        EXPECT_EQ(window->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(window->ViewAsiakas->AsString(), "Asiakas " + std::to_string(c.party) + " Osasto");
        // The view shows them too.
        EXPECT_EQ(window->GridForm->model()->rowCount(), int(c.lists.size()));
        // A model with rows is not enough: the grid must also be tall enough to show at least one
        // of them.
        EXPECT_GE(window->GridForm->viewport()->height(), window->GridForm->DefaultRowHeight());
        EXPECT_EQ(window->GridForm->CellText(0, 0), std::to_string(7000 + c.lists.front()));
        if (c.mode == TLPxAsvalask::kOpenInvoices && c.billTo == 0)
            EXPECT_TRUE(testsupport::MatchesReferenceScreenshot(
                testsupport::SaveScreenshot(*window, "TLPxAsvalask.png")));
    }
}

// The statement goes by the payer alone. List 3 was delivered to 1001 but billed to 1002, and list
// 4 is already paid, so neither counts.
TEST_F(CustomerInvoices, TheStatementTotalsTheOpenInvoicesBilledToTheParty) {
    ASSERT_EQ(StoreInvoice(200, Invoice(1, 1001, 1002, 10.005)), 0);
    ASSERT_EQ(StoreInvoice(200, Invoice(2, 1001, 1001, 20.50)), 0);
    ASSERT_EQ(StoreInvoice(200, Invoice(3, 1002, 1001, 30)), 0);
    ASSERT_EQ(StoreInvoice(210, Invoice(4, 1001, 1001, 40)), 0);
    std::unique_ptr<TLPxAstiliot> window(ui::CreateForm<TLPxAstiliot>(nullptr, nullptr));
    window->show();
    ordertest::Events();
    window->ShowStatement(*Party(1001, 0));
    EXPECT_EQ(Listed(*window), (std::vector<int32_t>{1, 2}));
    // Each sum is rounded to cents before it is added: 10.005 counts as 10.01, which makes 30.51.
    EXPECT_NEAR(window->ViewMyynsaat->AsFloat(), 10.01 + 20.50, 1e-9);
    EXPECT_EQ(window->HeaderText, "Asiakas : Asiakas 1001 Osasto");
    // The view shows the rows under the name panel.
    ASSERT_EQ(window->GridForm->model()->rowCount(), 2);
    EXPECT_EQ(window->GridForm->CellText(0, 0), "7001");
    EXPECT_GE(window->GridForm->viewport()->height(), 2 * window->GridForm->DefaultRowHeight());
    testsupport::SaveScreenshot(*window, "TLPxAstiliot.png");
    // Searched by invoice number only.
    std::vector<std::string> searches;
    for (int i = 0; i < window->MenuHae->Count(); ++i)
        if (window->MenuHae->Item(i)->Visible()) searches.push_back(window->MenuHae->Item(i)->Caption());
    EXPECT_EQ(searches, std::vector<std::string>{"&Laskunumero"});
}

TEST_F(CustomerInvoices, TheCustomerRegisterOpensThemForItsCurrentCustomer) {
    ASSERT_EQ(StoreInvoice(200, Invoice(1, 1001, 1001, 10)), 0);
    ASSERT_EQ(StoreInvoice(200, Invoice(2, 1002, 1002, 20)), 0);
    ASSERT_EQ(StoreInvoice(210, Invoice(3, 1002, 1002, 30)), 0);
    ASSERT_EQ(StoreInvoice(210, Invoice(4, 1001, 1001, 40)), 0);
    RegisterMenuWindows();
    // The register is made through the menu's own table, one entry to create the window and one to
    // run when it is shown, so the test takes the same path as the menu.
    const MenuWindows::Creator* create = MenuWindows::Instance().Find("MenuAAsiakas");
    const MenuWindows::Shown* shown = MenuWindows::Instance().FindShown("MenuAAsiakas");
    ASSERT_NE(create, nullptr);
    ASSERT_NE(shown, nullptr);
    std::unique_ptr<ui::TForm> form((*create)(nullptr));
    auto* customers = dynamic_cast<TUIL3AsiakasA*>(form.get());
    ASSERT_NE(customers, nullptr);
    EXPECT_TRUE((*shown)(*customers, true));
    customers->show();
    ordertest::Events();
    customers->SelectFound("A1002");
    ordertest::Events();
    ui::TMenuItem* oldInvoices = customers->MenuNayta->Find("&Vanhat laskut");
    ASSERT_NE(oldInvoices, nullptr);
    struct Case {
        ui::TMenuItem* item;
        int32_t windowId;
        std::vector<int32_t> lists;
        std::string caption;
    };
    // The items are looked up once and clicked in turn. The last two sit in the submenu found
    // above, so they are searched for there and not in the main menu.
    const Case cases[] = {
        {customers->MenuNayta->Find("&Tiliote"), TLPxAstiliot::kWindowId, {2}, "Tiliote Asiakas 1002"},
        {oldInvoices->Find("&Myyntisaatavista"),
         TLPxAsvalask::kOpenInvoices,
         {2},
         "Avoimet myyntilaskut :  Asiakas 1002"},
        {oldInvoices->Find("M&aksetuista"),
         TLPxAsvalask::kPaidInvoices,
         {3},
         "Maksetut myyntilaskut :  Asiakas 1002"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.item, nullptr) << c.windowId;
        c.item->Click();
        ordertest::Events();
        // The register keeps its opened windows by id. For the two invoice lists that id is also
        // their mode, which is checked further down.
        ui::TForm* follower = customers->Follower(c.windowId);
        ASSERT_NE(follower, nullptr) << c.windowId;
        EXPECT_EQ(follower->windowTitle().toStdString(), c.caption);
        if (auto* statement = dynamic_cast<TLPxAstiliot*>(follower)) {
            EXPECT_EQ(Listed(*statement), c.lists);
            EXPECT_NEAR(statement->ViewMyynsaat->AsFloat(), 20, 1e-9);
        } else {
            auto* invoices = dynamic_cast<TLPxAsvalask*>(follower);
            ASSERT_NE(invoices, nullptr) << c.windowId;
            EXPECT_EQ(invoices->Mode, c.windowId);
            EXPECT_EQ(Listed(*invoices), c.lists);
        }
    }
    // They follow the register to its next customer.
    customers->SelectFound("A1001");
    ordertest::Events();
    EXPECT_EQ(Listed(*dynamic_cast<TLPxAstiliot*>(customers->Follower(TLPxAstiliot::kWindowId))),
              std::vector<int32_t>{1});
    EXPECT_EQ(Listed(*dynamic_cast<TLPxAsvalask*>(customers->Follower(TLPxAsvalask::kPaidInvoices))),
              std::vector<int32_t>{4});
    // A closed one is forgotten.
    customers->Follower(TLPxAsvalask::kOpenInvoices)->close();
    ordertest::Events();
    EXPECT_EQ(customers->Follower(TLPxAsvalask::kOpenInvoices), nullptr);
}

TEST_F(CustomerInvoices, TheOrderEditorShowsItsBillingCustomersStatementAndItsDeliveryCustomersInvoices) {
    // 1002 takes the deliveries and is billed through 1001.
    company_.Exec("UPDATE SIDOSDET SET LASKUSIDOSID = 1001 WHERE SIDOSID = 1002");
    ASSERT_EQ(StoreInvoice(200, Invoice(1, 1001, 1002, 10)), 0);
    ASSERT_EQ(StoreInvoice(200, Invoice(2, 1001, 1001, 20.50)), 0);
    ASSERT_EQ(StoreInvoice(200, Invoice(3, 1003, 1002, 30)), 0);
    ASSERT_EQ(StoreInvoice(200, Invoice(4, 1002, 1003, 35)), 0);
    ASSERT_EQ(StoreInvoice(210, Invoice(5, 1001, 1002, 40)), 0);
    ASSERT_EQ(StoreInvoice(210, Invoice(6, 1002, 1002, 50)), 0);
    // An order typed for the delivery customer, as the user does.
    auto editor = std::make_unique<TEPxMyyntilaLA>(nullptr, "Uusi tilaus", 0);
    editor->show();
    ordertest::Events();
    testsupport::Type(editor->EditToimasno, "1002");
    // Moving the focus away makes the editor take in the typed number. The asserts after it
    // confirm that one number gave both customers, payer 1001 and recipient 1002.
    editor->EditToimasiakas->setFocus();
    ordertest::Events();
    ASSERT_EQ(editor->Order->Laskuasnum, 1001);
    ASSERT_EQ(editor->Order->Toimasnum, 1002);
    struct Case {
        ui::TMenuItem* item;
        // A function and not a pointer, because the window does not exist until the item has been
        // clicked; a pointer read while the table is built would be null.
        std::function<TLPxMyynkeyt*()> window;
        std::vector<int32_t> lists;
        std::string caption;
    };
    // The statement goes by the payer, 1001, and gives 1 and 2. The invoice lists go by the
    // recipient, 1002, and give 1 and 3 open, 5 and 6 paid. List 4, billed to 1002 but delivered
    // to 1003, is in none of them.
    const Case cases[] = {
        {editor->MenuNTiliote,
         [&] { return editor->StatementWindow.data(); },
         {1, 2},
         "Tiliote Asiakas 1001"},
        {editor->MenuNMyynsaatavista,
         [&] { return editor->OpenInvoicesWindow.data(); },
         {1, 3},
         "Avoimet myyntilaskut :  Asiakas 1002"},
        {editor->MenuNMaksetuista,
         [&] { return editor->PaidInvoicesWindow.data(); },
         {5, 6},
         "Maksetut myyntilaskut :  Asiakas 1002"},
    };
    ASSERT_NE(editor->MenuNVanhat, nullptr);
    EXPECT_EQ(editor->MenuNVanhat->Caption(), "Asiakkaan &vanhat laskut");
    EXPECT_EQ(editor->MenuNTiliote->Caption(), "&Asiakkaan tiliote");
    for (const Case& c : cases) {
        ASSERT_NE(c.item, nullptr) << c.caption;
        c.item->Click();
        ordertest::Events();
        TLPxMyynkeyt* window = c.window();
        ASSERT_NE(window, nullptr) << c.caption;
        EXPECT_TRUE(window->isVisible()) << c.caption;
        EXPECT_EQ(window->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(Listed(*window), c.lists) << c.caption;
    }
    EXPECT_NEAR(editor->StatementWindow->ViewMyynsaat->AsFloat(), 30.50, 1e-9);
    // A closed one is made again on the next click.
    editor->StatementWindow->close();
    // The editor's pointer turns null by itself once the window is destroyed, so the events must
    // run before it is checked. The next click then has to build a new window.
    ordertest::Events();
    EXPECT_TRUE(editor->StatementWindow.isNull());
    editor->MenuNTiliote->Click();
    ordertest::Events();
    ASSERT_FALSE(editor->StatementWindow.isNull());
    EXPECT_EQ(Listed(*editor->StatementWindow), (std::vector<int32_t>{1, 2}));
}

TEST_F(CustomerInvoices, ANewOrderFromAnInvoiceLeavesTheInvoiceAndEachEditorClosesAlone) {
    auto order = NewOrder(1001, 2);
    // Saving straight to phase 200 makes the order an open invoice, and keeping the editor's
    // contents leaves LastSavedList for finding it. The record read back is the reference for the
    // comparison at the end.
    order->ClearAfterSave = 0;
    order->TargetPhase = 200;
    PressF9(*order);
    MyynkeytRec invoice{};
    ASSERT_TRUE(FindPhaseRow(200, order->LastSavedList, invoice));
    order.reset();
    ordertest::Events();

    std::unique_ptr<TLPxAsvalask> window(ui::CreateForm<TLPxAsvalask>(nullptr, nullptr, 202));
    window->show();
    ordertest::Events();
    window->SetCustomer(*Party(1001, 0));
    // The copy is made from the table's current row, so the cursor must be on the invoice before
    // the menu command runs.
    ASSERT_TRUE(window->LocateValue("Lista", vcl::Variant(invoice.Lista)));
    company_.Messages().Reset();
    // The command asks for confirmation, so the answer has to be ready before the click.
    company_.Messages().Answer(ui::Button::Yes);
    window->MenuTUusitilClick(nullptr);
    ASSERT_NE(window->NewOrderEditor, nullptr);
    // The copy carries neither the list number nor the invoice number, so it is not tied to the
    // invoice it came from.
    EXPECT_EQ(window->NewOrderEditor->Order->PhaseRecord.Lista, 0);
    EXPECT_EQ(window->NewOrderEditor->Order->Laskunumero, 0);

    // A second one waits until the first is closed.
    company_.Messages().Reset();
    company_.Messages().Answer(ui::Button::Yes);
    window->MenuTUusitilClick(nullptr);
    ASSERT_EQ(company_.MessageTexts().size(), 2u);

    // Opens the invoice itself next to the new order, so the list now has two editors. Closing one
    // must clear only its own pointer and leave the other editor usable.
    window->OpenRow(false);
    ASSERT_NE(window->Editor, nullptr);
    window->NewOrderEditor->close();
    ordertest::Events();
    EXPECT_EQ(window->NewOrderEditor, nullptr);
    ASSERT_NE(window->Editor, nullptr);
    window->Editor->close();
    ordertest::Events();
    EXPECT_EQ(window->Editor, nullptr);

    MyynkeytRec after{};
    ASSERT_TRUE(FindPhaseRow(200, invoice.Lista, after));
    // The whole record is compared byte by byte, which also catches changes in fields no other
    // check names. Both copies start zeroed, so bytes that the read leaves alone are equal. The
    // row quantities are stored apart from it and checked separately.
    EXPECT_EQ(std::memcmp(&after, &invoice, sizeof after), 0);
    EXPECT_EQ(StoredQuantities(invoice.Lista), std::vector<double>{2});
}

}  // namespace
