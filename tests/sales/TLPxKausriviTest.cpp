// Periodic invoicing on a new company: "Päivitä" rebuilds the customer totals
// from the waiting orders, the selection by cycle toggles the right rows, and
// the run invoices each chosen customer once, closing its orders.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Ckvl4struc.h"
#include "data/TO4Alvkoodi.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TestApplication.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "sales/lists/TLPxKauslask.h"
#include "sales/lists/TLPxKausrivi.h"
#include "sales/lists/TUIP3Kauslask.h"
#include "support/NewCompany.h"
#include "support/WindowDriving.h"

namespace {

void PeriodicEvents() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

class PeriodicRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ui_test::EnsureApplication();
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
        productId_ = product.TuoteID;
        struct Customer {
            int32_t id;
            int cycle;
        };
        for (Customer c : {Customer{2001, 1}, Customer{2002, 2}, Customer{2003, 2}}) {
            const std::string n = std::to_string(c.id);
            company_.Exec(
                "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, MYYNTYYPPI, POSTINO, POSTITOIMI, "
                "HENKKUNTAID, "
                "SIDOSLAJITUNNUS, VALINNAT, HINTARYHMA, KAUSILASKUTUS, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
                n + ", 'K" + n + "', " + n + ", 0, 0, '', 0, 0, 0, 0, " + std::to_string(c.cycle) +
                ", 0, 0, 1)");
            company_.Exec(
                "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, "
                "PUHELIN, "
                "FAKSI, EMAIL, LASKUSIDOSID, MAKSEHTOID, TOIMEHTOID, TOIMTAPAID, VALUUTTAID, VERSIO, "
                "TAPAHTUMA) "
                "VALUES (" +
                n + ", 1, 'Asiakas " + n +
                "', '', 'Katu 1', '00100 HELSINKI', 'Suomi', '', '', '', 0, 901, 0, 0, "
                "0, 0, 1)");
        }
    }
    void TearDown() override {
        VatRateTable = savedRates_;
        CompanyVatPercent = savedVat_;
    }

    int32_t StoreOrder(int32_t customer, double quantity) {
        std::unique_ptr<TEPxMyyntilaLA> window(ui::CreateForm<TEPxMyyntilaLA>(nullptr, "Uusi tilaus", 0));
        window->show();
        PeriodicEvents();
        testsupport::Type(window->EditToimasno, std::to_string(customer));
        window->EditToimasiakas->setFocus();
        PeriodicEvents();
        window->MenuF2Click();
        TDB1ATuotteet products(nullptr, true);
        COB1Tuotteet product;
        EXPECT_TRUE(products.Locate("TuoteID", productId_));
        EXPECT_EQ(products.ReadCurrent(&product), 0);
        window->AddProductRow(product);
        window->NumMaara->SetAsFloat(quantity);
        window->NumMaaraExit();
        window->BatchSave = 1;
        EXPECT_EQ(window->SaveOrder(0, 50), 0);
        return window->LastSavedList;
    }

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

    static std::vector<int32_t> SelectedCustomers(TLPxKausrivi& window) {
        std::vector<int32_t> customers;
        for (window.TableForm->First(); !window.TableForm->Eof(); window.TableForm->Next())
            if (window.GridForm->SelectedRows().CurrentRowSelected())
                customers.push_back(window.TableForm->FieldByName("LaskuasID")->AsInteger());
        return customers;
    }

    testsupport::NewCompany company_;
    std::array<VatRate, kVatRateCodes> savedRates_;
    double savedVat_ = 0;
    int32_t productId_ = 0;
};

TEST_F(PeriodicRun, RefreshSelectionAndRunInvoiceEachChosenCustomerOnce) {
    StoreOrder(2001, 1);
    StoreOrder(2001, 2);
    StoreOrder(2002, 3);
    const int32_t third = StoreOrder(2003, 4);
    std::unique_ptr<TLPxKausrivi> window(ui::CreateForm<TLPxKausrivi>(nullptr, nullptr));
    window->show();
    PeriodicEvents();
    window->MenuTPaivitaClick(nullptr);

    std::map<int32_t, std::pair<double, int>> expected;
    for (const MyynkeytRec& order : Rows("KAUSLASK")) {
        expected[order.LaskuasID].first += order.Laskusumma;
        expected[order.LaskuasID].second += 1;
    }
    const auto totals = Rows("KAUSRIVI");
    ASSERT_EQ(totals.size(), 3u);
    for (const MyynkeytRec& total : totals) {
        EXPECT_NEAR(total.Laskusumma, expected[total.Index].first, 0.001) << total.Index;
        EXPECT_EQ(total.Laskulaji, expected[total.Index].second) << total.Index;
    }
    EXPECT_EQ(expected[2001].second, 2);

    // Cycle 2 toggles exactly its customers; a row chosen before is unchosen.
    window->TableForm->First();
    ASSERT_TRUE(window->LocateValue("LaskuasID", vcl::Variant(2003)));
    window->GridForm->SelectedRows().SetCurrentRowSelected(true);
    {
        ui::ScriptedDialogRunner runner;
        runner.Then([](ui::TForm& form) {
            auto& dialog = dynamic_cast<TUIP3Kauslask&>(form);
            EXPECT_EQ(dialog.Caption(), "Valitse laskutuskerta");
            dialog.RGKausilaskutuskerta->SetItemIndex(1);
            dialog.ButtonOk->click();
        });
        window->MenuVAsrekClick(nullptr);
    }
    EXPECT_EQ(SelectedCustomers(*window), std::vector<int32_t>{2002});
    window->SelectByCycle(1);
    std::vector<int32_t> chosen = SelectedCustomers(*window);
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (std::vector<int32_t>{2001, 2002}));

    company_.Messages().Answer(ui::Button::Yes);
    window->MenuTLaskutClick(nullptr);
    PeriodicEvents();

    const auto invoices = Rows("MYYNSAAT");
    ASSERT_EQ(invoices.size(), 2u);
    std::vector<int32_t> billed = {invoices[0].LaskuasID, invoices[1].LaskuasID};
    std::sort(billed.begin(), billed.end());
    EXPECT_EQ(billed, (std::vector<int32_t>{2001, 2002}));
    for (const MyynkeytRec& invoice : invoices)
        EXPECT_NEAR(invoice.Laskusumma, expected[invoice.LaskuasID].first, 0.02) << invoice.LaskuasID;
    const auto left = Rows("KAUSRIVI");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].Index, 2003);
    const auto waiting = Rows("KAUSLASK");
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].Lista, third);
    const auto processed = Rows("KASTELTY");
    EXPECT_EQ(processed.size(), 3u);
}

TEST_F(PeriodicRun, AClosingStoppedPartWayIsFinishedByTheNextRunWithoutASecondInvoice) {
    StoreOrder(2001, 1);
    StoreOrder(2001, 2);
    std::unique_ptr<TLPxKausrivi> window(ui::CreateForm<TLPxKausrivi>(nullptr, nullptr));
    window->show();
    PeriodicEvents();
    window->MenuTPaivitaClick(nullptr);
    window->MenuNTilausClick(nullptr);
    ASSERT_NE(window->Orders, nullptr);
    int closings = 0;
    window->Orders->BeforeMoveCommit = [&](int32_t) { return ++closings == 2 ? 1 : 0; };

    for (int run = 0; run < 2; ++run) {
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

}  // namespace
