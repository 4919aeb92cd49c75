// Back orders taken into the order editors: the sales order editor through
// window 218 and the purchase order editor through window 238, rows chosen with
// Space and accepted landing on the order with their quantities and prices.
#include <QApplication>
#include <QTest>
#include <array>
#include <memory>
#include <set>

#include "TDR3OstolaskluetFixture.h"
#include "common/Ckvl4struc.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "purchasing/TOstotilaEdit.h"
#include "reportframework/TDR3Asiakjalk.h"
#include "reportframework/TDR3Toimjalktoim.h"
#include "reports/windows/TUIR3Asiakjalk.h"
#include "reports/windows/TUIR3Toimjalktoim.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "support/WindowDriving.h"

namespace purchase_ledger_test {
namespace {

// Drives the sales and purchase order editors through their back order lists, against a company
// database filled per test. The fixture stores one product and switches three checks off, and the
// helpers write the back orders straight into the tables. An editor test then picks the customer
// or supplier, opens the list from the editor's menu, marks rows and accepts. The party must come
// first, since the list is opened for it. Results are compared in three places: the rows left in
// the list, the rows now on the order and, for sales, the stored rows and the product's reserved
// quantity.
constexpr int32_t kWaitingCustomer = 4521;

// Plain processEvents can leave deferred deletions waiting, so these are sent explicitly between
// two passes. The last pass handles whatever the deletions themselves posted.
void BackOrderEditorEvents() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

class BackOrderEditors : public PurchaseLedger {
  protected:
    void SetUp() override {
        PurchaseLedger::SetUp();
        // Window state goes into the test's own temporary directory, so a layout saved by another
        // run cannot influence the windows opened here.
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
        // Saved before anything in this method can fail, because TearDown runs even after a failed
        // assertion here and writes these values back. The order is a contract with TearDown,
        // which restores by index.
        kept_ = {CheckStockBalance, AutoAskSalesBackorder, CheckCustomerBalance};
        CheckStockBalance = AutoAskSalesBackorder = CheckCustomerBalance = false;
        TDB1ATuoteryhma groups(nullptr, true);
        COB1Tuoteryhma group;
        group.Ryhmaindex = group.Ryhma = "G1";
        group.Ryhmanimi = "Ryhmä";
        group.Alvkoodi = 1;
        ASSERT_EQ(groups.AppendFromObject(&group), 0);
        TDB1ATuotteet products(nullptr, true);
        COB1Tuotteet product;
        product.Tuoteindex = "G1RUUVI";
        product.Tuotenumero = "RUUVI";
        product.Tuotenimi = "Ruuvi";
        product.Ryhmaindex = "G1";
        product.Yksikko = "kpl";
        // The 10 reserved is a set figure, not the sum of the back orders, whose product rows add
        // up to 1.5 + 2.5 = 4. The sales test therefore looks at how the figure moves, not at its
        // origin.
        product.Varastossa = 100;
        product.Varattu = 10;
        ASSERT_EQ(products.AppendFromObject(&product), 0);
        // The id is not set above, so it is read only after the append. The back order rows refer
        // to the product by it.
        productId_ = product.TuoteID;
    }
    void TearDown() override {
        // The flags outlive the fixture, so leaving them off would change the behaviour of tests
        // run later in the same process.
        CheckStockBalance = kept_[0];
        AutoAskSalesBackorder = kept_[1];
        CheckCustomerBalance = kept_[2];
    }
    // A customer needs a row in both tables, joined by SIDOSID. The same number also serves as
    // ASIAKASNO, which is why the tests can type the id into the editor's customer number field.
    void AddSalesCustomer(int32_t id) {
        const std::string n = std::to_string(id);
        company_.Exec(
            "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, MYYNTYYPPI, POSTINO, POSTITOIMI, "
            "HENKKUNTAID, SIDOSLAJITUNNUS, VALINNAT, HINTARYHMA, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
            n + ", 'ODOTTAJA', " + n + ", 0, 0, '', 0, 0, 0, 0, 0, 0, 1)");
        company_.Exec(
            "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, PUHELIN, "
            "FAKSI, EMAIL, LASKUSIDOSID, MAKSEHTOID, TOIMEHTOID, TOIMTAPAID, VALUUTTAID, VERSIO, TAPAHTUMA) "
            "VALUES (" +
            n +
            ", 1, 'Odottaja Oy', '', 'Katu 1', '00100 HELSINKI', 'Suomi', '', '', '', 0, 0, 0, 0, 0, 0, 1)");
    }
    // Same pair of rows as for a customer, but the details row carries SIDOSTYYPPI 2 instead of 1,
    // and the name is used for AAKKOSID as well.
    void AddSupplier(int32_t id, const std::string& name) {
        const std::string sid = std::to_string(id);
        company_.Exec(
            "INSERT INTO TOIMITTA (SIDOSID, AAKKOSID, TOIMITTANO, POSTINO, POSTITOIMI, SIDOSLAJITUNNUS, "
            "VALINNAT, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
            sid + ", '" + name + "', " + sid + ", 100, 'HELSINKI', 0, 0, 0, 0, 1)");
        company_.Exec(
            "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, LAHIOSOITE, POSTIOSOITE, MAA, PUHELIN, FAKSI, "
            "EMAIL, VERSIO, TAPAHTUMA) VALUES (" +
            sid + ", 2, '" + name + "', '', '', '', '', '', '', 0, 1)");
    }
    // Back-ordered sales orders 811 and 812 of the customer: a product row,
    // a row with quantity 0 and a row without product each.
    void AddSalesBackOrders() {
        TDB1AMyynrivi rows(nullptr, true);
        for (int32_t list : {811, 812}) {
            TDB1AMyynkeyt phases(nullptr, true, SalesPhaseTable(kPhaseBackorder));
            COB1Myynkeyt phase;
            phase.Index = list;
            phase.Lista = list;
            phase.ToimasID = kWaitingCustomer;
            // A failed assertion leaves only this helper, not the calling test. The test's own
            // count of six listed rows is what stops it then.
            ASSERT_EQ(phases.AppendFromObject(&phase), 0);
            for (int16_t n = 1; n <= 3; ++n) {
                COB1Myynrivi row;
                row.Lista = list;
                row.Rivi = n;
                row.Tuoteindex = n == 1 ? productId_ : 0;
                row.Ryhma = "G1";
                row.Tuotenumero = n == 1 ? "RUUVI" : "";
                row.Tuotenimi = n == 1 ? "Ruuvi" : "Vapaa " + std::to_string(list) + "/" + std::to_string(n);
                row.Alvkoodi = 1;
                // Rows 1 and 3 get 1.5 in order 811 and 2.5 in order 812, while row 2 has 0 in
                // both.
                row.Maara = n == 2 ? 0 : list == 811 ? 1.5 : 2.5;
                // Gives every row its own price, so a taken row can be traced to its source: 811/1
                // costs 10 + 1 = 11, 812/2 costs 20 + 2 = 22 and 812/3 costs 30 + 2 = 32.
                row.Hinta = 10 * n + (list - 810);
                ASSERT_EQ(rows.AppendFromObject(&row), 0);
            }
        }
    }
    // Reads the keys in the table's current order and leaves the cursor at the end, so the current
    // row has to be located again before a key press.
    static std::vector<std::pair<int32_t, int32_t>> ListKeys(TDR3Raportti& module) {
        std::vector<std::pair<int32_t, int32_t>> keys;
        auto& t = *module.KVLTable;
        for (t.First(); !t.Eof(); t.Next())
            keys.push_back({t.FieldByName("LISTA")->AsInteger(), t.FieldByName("RIVI")->AsInteger()});
        return keys;
    }
    static void SpaceOn(BackOrderReportWindow& window, int32_t list, int32_t row) {
        // Space acts on the current row, so the cursor must stand on the wanted one first. If the
        // row is not found the helper returns without pressing the key, and the test goes on with
        // that row unmarked.
        ASSERT_TRUE(window.TableForm->LocateKeys({list, row}, 2));
        QTest::keyClick(&window, Qt::Key_Space);
    }

    testsupport::TempDir dir_{"back-order-editors"};
    int32_t productId_ = 0;
    std::array<bool, 3> kept_{};
};

TEST_F(BackOrderEditors, SalesEditorTakesThreeChosenRowsAndExactlyThoseLeaveTheList) {
    AddSalesCustomer(kWaitingCustomer);
    AddSalesBackOrders();
    std::unique_ptr<TEPxMyyntilaLA> editor(new TEPxMyyntilaLA(nullptr, "Uusi tilaus", 0));
    editor->show();
    QApplication::setActiveWindow(editor.get());
    BackOrderEditorEvents();
    testsupport::Type(editor->EditToimasno, std::to_string(kWaitingCustomer));
    // Moving the focus ends the editing of the number field. The assertion below makes sure the
    // customer has reached the order before the list is opened for it.
    editor->EditToimasiakas->setFocus();
    BackOrderEditorEvents();
    ASSERT_NE(editor->Order->DeliveryCustomer, nullptr);
    editor->MenuF2Click();
    ASSERT_TRUE(editor->MenuNJalktuot->Visible());
    editor->MenuNJalktuot->Click();
    // The editor keeps the window under a more general type. The cast gives null both when no
    // window was opened and when it is of another kind.
    auto* window = dynamic_cast<TUIR3Asiakjalk*>(editor->BackOrderWindow);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(ListKeys(*window->Module).size(), 6u);

    // The three choices span both orders and cover each kind of row: one with a product, one with
    // quantity 0 and one without a product but with a quantity.
    SpaceOn(*window, 811, 1);
    SpaceOn(*window, 812, 2);
    SpaceOn(*window, 812, 3);
    testsupport::SaveScreenshot(*window, "TUIR3Asiakjalk_editor.png");
    window->MenuHyvaksy->Click();
    BackOrderEditorEvents();

    EXPECT_EQ(ListKeys(*window->Module),
              (std::vector<std::pair<int32_t, int32_t>>{{811, 2}, {811, 3}, {812, 1}}));
    std::set<std::tuple<std::string, double, double>> taken;
    for (int i = 0; i < editor->RowCount(); ++i) {
        const BC1Myynrivi& row = *editor->Order->Row(i);
        // The editor also holds empty rows, recognised here by the missing name. Collecting into a
        // set makes the comparison independent of where on the order the rows landed.
        if (!row.Tuotenimi.empty()) taken.insert({row.Tuotenimi, row.Maara, row.Hinta});
    }
    EXPECT_EQ(taken, (std::set<std::tuple<std::string, double, double>>{
                         {"Ruuvi", 1.5, 11}, {"Vapaa 812/2", 0, 22}, {"Vapaa 812/3", 2.5, 32}}));
    // The stored rows stay in their back orders, reserved, until the order is saved.
    const std::string reserved = "SELECT Varattu FROM TUOTTEET WHERE TuoteID = " + std::to_string(productId_);
    EXPECT_EQ(LegacyNumber("SELECT COUNT(*) FROM MYYNRIVI WHERE Lista = 811"), 3);
    EXPECT_EQ(LegacyNumber("SELECT COUNT(*) FROM MYYNRIVI WHERE Lista = 812"), 3);
    // Saving should give back the 1.5 of row 811/1 and book 1.5 anew, 10 - 1.5 + 1.5 = 10. The
    // other two rows have no product and touch no reservation.
    EXPECT_DOUBLE_EQ(LegacyNumber(reserved), 10);
    testsupport::SaveScreenshot(*editor, "TEPxMyyntilaLA_backorders.png");
    // The answer has to be in place before the click, since a question raised by the save is asked
    // inside it.
    company_.Messages().Answer(ui::Button::Yes);
    editor->MenuF9Click();
    BackOrderEditorEvents();
    // One of three rows was taken from 811 and two of three from 812, so 2 and 1 remain.
    EXPECT_EQ(LegacyNumber("SELECT COUNT(*) FROM MYYNRIVI WHERE Lista = 811"), 2);
    EXPECT_EQ(LegacyNumber("SELECT COUNT(*) FROM MYYNRIVI WHERE Lista = 812"), 1);
    // Released from the back order, booked again for the saved order.
    EXPECT_DOUBLE_EQ(LegacyNumber(reserved), 10);
    editor->ResetEditor(false);
    EXPECT_EQ(editor->BackOrderWindow, nullptr) << "a reset order forgets the window";
    editor->AskOnCloseFlag = 0;
}

TEST_F(BackOrderEditors, SalesEditorWithoutAnEmptyRowTakesNothingAndTheListKeepsItsRows) {
    AddSalesCustomer(kWaitingCustomer);
    AddSalesBackOrders();
    std::unique_ptr<TEPxMyyntilaLA> editor(new TEPxMyyntilaLA(nullptr, "Uusi tilaus", 0));
    editor->show();
    BackOrderEditorEvents();
    testsupport::Type(editor->EditToimasno, std::to_string(kWaitingCustomer));
    editor->EditToimasiakas->setFocus();
    BackOrderEditorEvents();
    editor->MenuF2Click();
    editor->MenuNJalktuot->Click();
    auto* window = dynamic_cast<TUIR3Asiakjalk*>(editor->BackOrderWindow);
    ASSERT_NE(window, nullptr);
    // Text in the product number field makes the current row occupied, so accepting finds no empty
    // row to fill.
    editor->EditTuotenumero->SetAsString("KÄSIN");
    SpaceOn(*window, 811, 3);
    window->MenuHyvaksy->Click();
    EXPECT_EQ(ListKeys(*window->Module).size(), 6u);
    EXPECT_EQ(LegacyNumber("SELECT COUNT(*) FROM MYYNRIVI WHERE Lista = 811"), 3);
    const auto texts = company_.MessageTexts();
    // Stops the test before back() is called on an empty list, which would be undefined.
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.back().find("Valitse ensin tyhjä tuoterivi"), std::string::npos) << texts.back();
    editor->AskOnCloseFlag = 0;
}

TEST_F(BackOrderEditors, BackOrderEntryIsHiddenForBackOrderAndPeriodicOrders) {
    for (int32_t phase : {kPhaseBackorder, kPhasePeriodic}) {
        std::unique_ptr<TEPxMyyntilaLA> editor(new TEPxMyyntilaLA(nullptr, "", phase));
        // The editor is never shown here, so the entry's state must already be settled by the
        // constructor from the phase.
        EXPECT_FALSE(editor->MenuNJalktuot->Visible()) << phase;
        editor->AskOnCloseFlag = 0;
    }
}

TEST_F(BackOrderEditors, PurchaseEditorTakesChosenRowsWithTheirQuantitiesAndPrices) {
    AddSupplier(kAlfa, "Alfa Oy");
    TDB1AOstorivi purchaseRows(nullptr, true);
    TDB1AOstokeyt phases(nullptr, true, PurchasePhaseTable(kPurchaseBackorder));
    COB1Ostokeyt phase;
    phase.OstotilaID = 911;
    phase.Lista = 911;
    phase.ToimitusID = kAlfa;
    ASSERT_EQ(phases.AppendFromObject(&phase), 0);
    for (int16_t n = 1; n <= 4; ++n) {
        COB1Ostorivi row;
        row.Ostolista = 911;
        row.Ostorivi = n;
        row.TuoteID = n == 1 ? productId_ : 0;
        row.Ryhma = "G1";
        row.Tuotenumero = n == 1 ? "RUUVI" : "";
        row.Tuotenimi = n == 1 ? "Ruuvi" : "Osto " + std::to_string(n);
        // Quantity and price both follow the row number, so row 3 is 3 at 7.5 and row 4 is 4 at
        // 10, and swapped rows or fields would show.
        row.Maara = n;
        row.Hinta = 2.5 * n;
        ASSERT_EQ(purchaseRows.AppendFromObject(&row), 0);
    }
    auto* editor = ui::CreateForm<TOstotilaEditE>(nullptr, "Uusi ostotilaus", 0);
    std::unique_ptr<TOstotilaEditE> owned(editor);
    editor->show();
    BackOrderEditorEvents();
    // Clicked once before a supplier is chosen: the entry must then open no window at all.
    editor->MenuNJalktuot->Click();
    EXPECT_EQ(editor->BackOrderWindow, nullptr) << "no supplier chosen yet";
    editor->SupplierChosen(kAlfa);
    editor->MenuNJalktuot->Click();
    auto* window = dynamic_cast<TUIR3Toimjalktoim*>(editor->BackOrderWindow);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(ListKeys(*window->Module).size(), 4u);
    SpaceOn(*window, 911, 1);
    SpaceOn(*window, 911, 3);
    SpaceOn(*window, 911, 4);
    window->MenuHyvaksy->Click();
    BackOrderEditorEvents();
    EXPECT_EQ(ListKeys(*window->Module), (std::vector<std::pair<int32_t, int32_t>>{{911, 2}}));
    std::set<std::tuple<std::string, double, double, int32_t>> taken;
    for (int i = 0; i < editor->Order.RowCount(); ++i) {
        const COB1Ostorivi& row = *editor->Order.Row(i);
        // The product id is compared too: row 1 must keep its link to the product, and the free
        // text rows must stay at 0.
        if (!row.Tuotenimi.empty()) taken.insert({row.Tuotenimi, row.Maara, row.Hinta, row.TuoteID});
    }
    EXPECT_EQ(taken, (std::set<std::tuple<std::string, double, double, int32_t>>{
                         {"Ruuvi", 1, 2.5, productId_}, {"Osto 3", 3, 7.5, 0}, {"Osto 4", 4, 10, 0}}));
    EXPECT_TRUE(editor->IsModified());
    testsupport::SaveScreenshot(*window, "TUIR3Toimjalktoim_editor.png");
    testsupport::SaveScreenshot(*editor, "TOstotilaEditE_backorders.png");
    // Set last, while the order still has unsaved changes, so that a question raised as the editor
    // goes away is answered with No.
    company_.Messages().Answer(ui::Button::No);
}

}  // namespace
}  // namespace purchase_ledger_test
