// Periodic invoicing on a new company: "Päivitä" rebuilds the customer totals
// from the waiting orders, the selections by cycle and by customer group
// toggle the right rows, and the run invoices each chosen customer once,
// closing its orders, but refuses a customer of more than 1000 orders.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "InvoicingCustomer.h"
#include "common/Ckvl4struc.h"
#include "data/TO4Alvkoodi.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "parties/TUIP3Asiaryhm.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TestApplication.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "sales/lists/TLPxKauslask.h"
#include "sales/lists/TLPxKausrivi.h"
#include "sales/lists/TUIP3Kauslask.h"
#include "support/NewCompany.h"
#include "support/ShownGrid.h"
#include "support/WindowDriving.h"

namespace {

// Qt's processEvents() does not carry out deleteLater() requests while no event loop runs, so the
// DeferredDelete events are sent by hand. The second round handles what those deletions posted.
void PeriodicEvents() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Works on a new company with product P1 at 10.00 and three customers: 2001 in invoicing cycle 1,
// 2002 and 2003 in cycle 2. Orders are stored through the real editor and checked in the Paradox
// tables, so a test covers the whole path from saving to closing.
class PeriodicRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ui_test::EnsureApplication();
        // The rate table and the company's VAT percentage are globals shared with the other tests
        // of the program. They are copied before the next lines overwrite them, and TearDown puts
        // the copies back.
        savedRates_ = VatRateTable;
        savedVat_ = CompanyVatPercent;
        VatRateTable[1] = {24, 0};
        CompanyVatPercent = 24;
        CheckCustomerBalance = CheckStockBalance = false;
        company_.Exec(
            "INSERT INTO MAKSEHTO (MAKSEHTOID, MAKSEHTOTUNNUS, MAKSEHTOTEXT, KASSAPAIVIA, NETTOPAIVIA, "
            "KASSAPROS, TILA, TAPAHTUMA) VALUES (901, '7', '21 pv netto', 0, 21, 0, 0, 1)");
        TDB1ATuoteryhma groups(nullptr, true);
        COB1Tuoteryhma group;
        group.Ryhmaindex = group.Ryhma = "G1";
        // VAT code 1 points at VatRateTable[1], set to 24 % above; this is what makes a piece cost
        // 12.40 in the sums below.
        group.Alvkoodi = 1;
        ASSERT_EQ(groups.AppendFromObject(&group), 0);
        TDB1ATuotteet products(nullptr, true);
        COB1Tuotteet product;
        product.Tuoteindex = "G1P1";
        product.Tuotenumero = "P1";
        product.Tuotenimi = "Tuote P1";
        product.Ryhmaindex = "G1";
        product.Yksikko = "kpl";
        product.Hinta[0] = 10;
        product.Varastossa = 100;
        ASSERT_EQ(products.AppendFromObject(&product), 0);
        // The id is read from the object after the append; StoreOrder finds the product by it.
        productId_ = product.TuoteID;
        for (auto [id, cycle] : {std::pair{2001, 1}, std::pair{2002, 2}, std::pair{2003, 2}})
            AddCustomer(id, cycle);
    }
    void TearDown() override {
        VatRateTable = savedRates_;
        CompanyVatPercent = savedVat_;
    }

    void AddCustomer(int32_t id, int cycle) {
        salestest::AddInvoicingCustomer(company_, id, "Asiakas " + std::to_string(id), cycle);
    }

    // Saves a new order of P1 into phase 50, whose rows are in KAUSLASK, and returns its list
    // number. The first argument of SaveOrder is the phase the order comes from, 0 for a new one.
    int32_t StoreOrder(int32_t customer, double quantity) {
        std::unique_ptr<TEPxMyyntilaLA> window(ui::CreateForm<TEPxMyyntilaLA>(nullptr, "Uusi tilaus", 0));
        window->show();
        PeriodicEvents();
        testsupport::Type(window->EditToimasno, std::to_string(customer));
        // Moving the focus makes the customer number field lose it, as when a user tabs on. The
        // events have to be processed before the following steps build on the customer.
        window->EditToimasiakas->setFocus();
        PeriodicEvents();
        window->MenuF2Click();
        TDB1ATuotteet products(nullptr, true);
        COB1Tuotteet product;
        EXPECT_TRUE(products.Locate("TuoteID", productId_));
        EXPECT_EQ(products.ReadCurrent(&product), 0);
        window->AddProductRow(product);
        window->NumMaara->SetAsFloat(quantity);
        // A quantity set from code does not involve leaving the field, so its exit handler is
        // called by hand.
        window->NumMaaraExit();
        window->BatchSave = 1;
        // EXPECT and not ASSERT: a gtest ASSERT returns without a value, which does not compile in
        // a method that returns one.
        EXPECT_EQ(window->SaveOrder(0, 50), 0);
        return window->LastSavedList;
    }

    // Returns copies of the readable rows in table order. CreateTable comes before Open, so that a
    // table no run has written to, such as MYYNSAAT after a refused run, reads as empty. Rows
    // already there stay.
    static std::vector<MyynkeytRec> Rows(const char* table) {
        TDB1AMyynkeyt frame(nullptr, false, table);
        frame.CreateTable();
        frame.Open();
        std::vector<MyynkeytRec> rows;
        for (frame.KVLTable->First(); !frame.KVLTable->Eof(); frame.KVLTable->Next()) {
            MyynkeytRec rec{};
            if (frame.ReadRec(&rec, 2) == 0) rows.push_back(rec);
        }
        return rows;
    }

    // Walks the whole table, since the selection can only be asked about the current row. The
    // cursor is left at the end, so a caller that needs a certain row must move to it again.
    static std::vector<int32_t> SelectedCustomers(TLPxKausrivi& window) {
        std::vector<int32_t> customers;
        for (window.TableForm->First(); !window.TableForm->Eof(); window.TableForm->Next())
            if (window.GridForm->SelectedRows().CurrentRowSelected())
                customers.push_back(window.TableForm->FieldByName("LaskuasID")->AsInteger());
        return customers;
    }

    // As a fixture member the company outlives the windows, which the tests hold in local
    // pointers.
    testsupport::NewCompany company_;
    std::array<VatRate, kVatRateCodes> savedRates_;
    double savedVat_ = 0;
    int32_t productId_ = 0;
};

TEST_F(PeriodicRun, RefreshSelectionAndRunInvoiceEachChosenCustomerOnce) {
    StoreOrder(2001, 1);
    StoreOrder(2001, 2);
    StoreOrder(2002, 3);
    // Only this order's number is kept: it is the one that should still be waiting after the run.
    const int32_t third = StoreOrder(2003, 4);
    std::unique_ptr<TLPxKausrivi> window(ui::CreateForm<TLPxKausrivi>(nullptr, nullptr));
    window->show();
    PeriodicEvents();
    window->MenuTPaivitaClick(nullptr);

    // P1 at 10.00 with 24 % VAT, 12.40 a piece: 2001 1 + 2 pieces in two orders, 2002 3, 2003 4.
    std::map<int32_t, std::pair<double, int>> expected = {
        {2001, {37.20, 2}}, {2002, {37.20, 1}}, {2003, {49.60, 1}}};
    // The waiting orders are added up here independently of KAUSRIVI, so a wrong order sum and a
    // wrong customer total fail in different checks.
    std::map<int32_t, std::pair<double, int>> ordered;
    for (const MyynkeytRec& order : Rows("KAUSLASK")) {
        // The unary plus makes a plain value of the record's field before it is bound to the
        // reference parameter of the map; the EXPECT lines use it in the same way.
        ordered[+order.LaskuasID].first += order.Laskusumma;
        ordered[+order.LaskuasID].second += 1;
    }
    const auto totals = Rows("KAUSRIVI");
    ASSERT_EQ(totals.size(), 3u);
    for (const MyynkeytRec& total : totals) {
        EXPECT_NEAR(ordered[+total.Index].first, expected[+total.Index].first, 0.001) << +total.Index;
        EXPECT_EQ(ordered[+total.Index].second, expected[+total.Index].second) << +total.Index;
        EXPECT_NEAR(+total.Laskusumma, expected[+total.Index].first, 0.001) << +total.Index;
        // In a KAUSRIVI row Index is the customer's id and Laskulaji the number of orders, 2 for
        // customer 2001.
        EXPECT_EQ(+total.Laskulaji, expected[+total.Index].second) << +total.Index;
    }
    const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*window->GridForm);
    std::map<std::string, std::string> painted;
    for (const std::vector<std::string>& row : shown.Rows)
        painted[row.at(shown.Column("Asiakasno"))] =
            row.at(shown.Column("Tilaukset yht.")) + "/" + row.at(shown.Column("Tilauksia kpl"));
    EXPECT_EQ(painted, (std::map<std::string, std::string>{
                           {"2001", "37,20/2"}, {"2002", "37,20/1"}, {"2003", "49,60/1"}}));

    // Cycle 2 toggles exactly its customers; a row chosen before is unchosen.
    window->TableForm->First();
    // SetCurrentRowSelected acts on the cursor's row, so 2003 is located first. Being chosen
    // beforehand, it must come out unchosen when its cycle is toggled.
    ASSERT_TRUE(window->LocateValue("LaskuasID", vcl::Variant(2003)));
    window->GridForm->SelectedRows().SetCurrentRowSelected(true);
    {
        ui::ScriptedDialogRunner runner;
        runner.Then([](ui::TForm& form) {
            auto& dialog = dynamic_cast<TUIP3Kauslask&>(form);
            EXPECT_EQ(dialog.Caption(), "Valitse laskutuskerta");
            // The index counts from zero, so 1 stands for cycle 2.
            dialog.RGKausilaskutuskerta->SetItemIndex(1);
            dialog.ButtonOk->click();
        });
        window->MenuVAsrekClick(nullptr);
    }
    EXPECT_EQ(SelectedCustomers(*window), std::vector<int32_t>{2002});
    // Toggling cycle 1 touches only 2001, and 2002 stays chosen from the step before.
    window->SelectByCycle(1);
    std::vector<int32_t> chosen = SelectedCustomers(*window);
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (std::vector<int32_t>{2001, 2002}));

    company_.Messages().Answer(ui::Button::Yes);
    window->MenuTLaskutClick(nullptr);
    PeriodicEvents();

    const auto invoices = Rows("MYYNSAAT");
    // Three orders give two invoices, because both orders of 2001 go onto one invoice of 37.20.
    ASSERT_EQ(invoices.size(), 2u);
    std::vector<int32_t> billed = {invoices[0].LaskuasID, invoices[1].LaskuasID};
    std::sort(billed.begin(), billed.end());
    EXPECT_EQ(billed, (std::vector<int32_t>{2001, 2002}));
    for (const MyynkeytRec& invoice : invoices)
        EXPECT_NEAR(+invoice.Laskusumma, expected[+invoice.LaskuasID].first, 0.001) << +invoice.LaskuasID;
    const auto left = Rows("KAUSRIVI");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(+left[0].Index, 2003);
    const auto waiting = Rows("KAUSLASK");
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(+waiting[0].Lista, third);
    const auto processed = Rows("KASTELTY");
    // Two closed orders of 2001 and one of 2002.
    EXPECT_EQ(processed.size(), 3u);
}

// The first run makes the invoice and closes one of the two orders before it is stopped. The
// second run has to find that invoice, close the other order and leave MYYNSAAT with its single
// row.
TEST_F(PeriodicRun, AClosingStoppedPartWayIsFinishedByTheNextRunWithoutASecondInvoice) {
    StoreOrder(2001, 1);
    StoreOrder(2001, 2);
    std::unique_ptr<TLPxKausrivi> window(ui::CreateForm<TLPxKausrivi>(nullptr, nullptr));
    window->show();
    PeriodicEvents();
    window->MenuTPaivitaClick(nullptr);
    window->MenuNTilausClick(nullptr);
    // The hook below is set on Orders, so the menu command above must have filled it.
    ASSERT_NE(window->Orders, nullptr);
    int closings = 0;
    // A result other than 0 makes that closing fail. The counter gives 0 for the first order and 1
    // for the second.
    window->Orders->BeforeMoveCommit = [&](int32_t) { return ++closings == 2 ? 1 : 0; };

    for (int run = 0; run < 2; ++run) {
        // After the stopped run the customer still has its total row, so the same row can be
        // chosen again for the second.
        window->TableForm->First();
        window->GridForm->SelectedRows().SetCurrentRowSelected(true);
        company_.Messages().Answer(ui::Button::Yes);
        window->MenuTLaskutClick(nullptr);
        PeriodicEvents();
        EXPECT_EQ(Rows("MYYNSAAT").size(), 1u) << run;
        EXPECT_EQ(Rows("KASTELTY").size(), run == 0 ? 1u : 2u) << run;
        EXPECT_EQ(Rows("KAUSLASK").size(), run == 0 ? 1u : 0u) << run;
        EXPECT_EQ(window->RowCount(), run == 0 ? 1 : 0) << run;
        window->Orders->BeforeMoveCommit = nullptr;
    }
}

// The customer totals of the window written directly: one row per customer.
void WritePeriodicTotals(const std::vector<int32_t>& customers) {
    // Both callers write these rows before they create the window. No orders are needed behind
    // them, which is enough for testing the selection.
    TDB1AMyynkeyt totals(nullptr, false, "KAUSRIVI");
    totals.CreateTable();
    totals.Open();
    for (int32_t customer : customers) {
        MyynkeytRec rec{};
        rec.Index = rec.LaskuasID = rec.Laskuasnum = customer;
        const std::string name = "Asiakas " + std::to_string(customer);
        // The record starts zeroed and at most size - 1 bytes are copied, so the name stays
        // terminated.
        std::strncpy(rec.Laskunimi, name.c_str(), sizeof rec.Laskunimi - 1);
        rec.Laskusumma = 10;
        rec.Laskulaji = 1;
        totals.WriteRec(&rec, 0);
    }
}

// The steps build on each other: each toggles the selection left by the one before, starting from
// 2003 alone. From 5 without an upper bound hits the codes 5 and 8, so 2002 is chosen and 2003
// unchosen. Customers 2004 and 2005 have no group code to compare and must never be toggled.
TEST_F(PeriodicRun, SelectionByGroupTogglesTheCustomersWhoseGroupCodeIsInTheRange) {
    // Ids and codes differ on purpose of the check: the dialog's range is compared with the code,
    // such as 3, and not with the id 601.
    for (const auto& [id, code] : {std::pair{601, 3}, std::pair{602, 5}, std::pair{603, 8}})
        company_.Exec(
            "INSERT INTO SIDOSLAJI (SIDOSLAJIID, SIDOSLAJITUNNUS, SIDOSLAJINIMI, SIDOSTYYPPI, TILA, "
            "TAPAHTUMA) "
            "VALUES (" +
            std::to_string(id) + ", " + std::to_string(code) + ", 'Ryhmä " + std::to_string(code) +
            "', 1, 0, 1)");
    AddCustomer(2004, 1);
    AddCustomer(2005, 1);
    // 2004 is in no group; the group of 2005 is missing.
    for (const auto& [customer, group] :
         {std::pair{2001, 601}, std::pair{2002, 602}, std::pair{2003, 603}, std::pair{2005, 699}})
        company_.Exec("UPDATE ASIAKAS SET SIDOSLAJIID = " + std::to_string(group) +
                      " WHERE SIDOSID = " + std::to_string(customer));
    WritePeriodicTotals({2001, 2002, 2003, 2004, 2005});
    std::unique_ptr<TLPxKausrivi> window(ui::CreateForm<TLPxKausrivi>(nullptr, nullptr));
    window->show();
    PeriodicEvents();
    ASSERT_EQ(window->RowCount(), 5);
    ASSERT_TRUE(window->LocateValue("LaskuasID", vcl::Variant(2003)));
    window->GridForm->SelectedRows().SetCurrentRowSelected(true);

    struct Step {
        const char* from;
        const char* to;
        bool ok;
        std::vector<int32_t> selected;
    };
    const Step steps[] = {
        {"5", "0", true, {2002}},        // 5 or more: 2002 chosen, 2003 unchosen
        {"0", "5", true, {2001}},        // 5 or less: 2001 chosen, 2002 unchosen
        {"0", "0", true, {2001}},        // no bound: nothing toggled
        {"3", "5", true, {2002}},        // both ends included
        {"0", "9", false, {2002}},       // cancelled
        {"8", "8", true, {2002, 2003}},  // one code
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.from) + "-" + step.to);
        ui::ScriptedDialogRunner runner;
        runner.Then([&](ui::TForm& form) {
            auto& dialog = dynamic_cast<TUIP3Asiaryhm&>(form);
            EXPECT_EQ(dialog.Caption(), "Valitse asiakasryhmät");
            dialog.NumRyhmasta->SetAsString(step.from);
            dialog.NumRyhmaan->SetAsString(step.to);
            // Without this click the script ends with the dialog unconfirmed, which counts as
            // cancelling.
            if (step.ok) dialog.ButtonOk->click();
        });
        window->MenuVAsryhma->Click();
        // A script still pending would mean that the dialog never opened and its checks never ran.
        EXPECT_EQ(runner.PendingScripts(), 0u);
        std::vector<int32_t> chosen = SelectedCustomers(*window);
        std::sort(chosen.begin(), chosen.end());
        EXPECT_EQ(chosen, step.selected);
    }
    window->resize(640, 320);
    PeriodicEvents();
    testsupport::SaveScreenshot(*window, "TLPxKausrivi.png");
}

// With 1001 orders this is the smallest refused case. The refusal must leave everything as it was:
// the orders waiting, no invoice, and the customer's row still there and chosen.
TEST_F(PeriodicRun, ACustomerWithMoreThanAThousandWaitingOrdersIsRefusedBeforeItsInvoiceIsBuilt) {
    {
        // The inner scope destroys this table object before the window is created.
        TDB1AMyynkeyt waiting(nullptr, true, "KAUSLASK");
        for (int32_t i = 1; i <= 1001; ++i) {
            MyynkeytRec rec{};
            rec.Index = rec.LaskuasID = 2001;
            rec.Tilapaiva = 45659;
            rec.Lista = 7000 + i;
            rec.Laskusumma = 1;
            ASSERT_EQ(waiting.WriteRec(&rec, 0), 0) << i;
        }
    }
    WritePeriodicTotals({2001});
    std::unique_ptr<TLPxKausrivi> window(ui::CreateForm<TLPxKausrivi>(nullptr, nullptr));
    window->show();
    PeriodicEvents();
    window->TableForm->First();
    window->GridForm->SelectedRows().SetCurrentRowSelected(true);
    // Reset and the queued Yes come right before the run, because the whole list of messages is
    // compared: the print question is asked first, and the limit is reported only after the Yes.
    company_.Messages().Reset();
    company_.Messages().Answer(ui::Button::Yes);
    window->MenuTLaskutClick(nullptr);
    PeriodicEvents();
    EXPECT_EQ(
        company_.MessageTexts(),
        (std::vector<std::string>{"Tulostetaan lasku ?", "Yhdistettäviä laskuja voi olla enintään 1000."}));
    EXPECT_TRUE(Rows("MYYNSAAT").empty());
    EXPECT_EQ(Rows("KAUSLASK").size(), 1001u);
    EXPECT_EQ(Rows("KASTELTY").size(), 0u);
    EXPECT_EQ(window->RowCount(), 1);
    EXPECT_EQ(SelectedCustomers(*window), std::vector<int32_t>{2001});
}

}  // namespace
