// The purchase lists by state over orders saved into each state, the open
// total of the payables, the two lists of one supplier, the three stock
// windows, and the menu items that open them.
#include <QApplication>
#include <memory>

#include "PurchasingTestSupport.h"
#include "app/MenuWindows.h"
#include "data/CDAO3Toimitta.h"
#include "forms/TKVL2FRGrid.h"
#include "paradox/CDAO1Tuotteet.h"
#include "parties/TUIL3Toimitta.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/SysUtils.h"
#include "purchasing/CLK1Ostotilaus.h"
#include "purchasing/TLPxSaaplist.h"
#include "purchasing/TOstokeytView.h"
#include "purchasing/TOstotilaEdit.h"
#include "support/ShownGrid.h"
#include "support/WindowDriving.h"

namespace {

using namespace purchasingtest;

// Tests fill the purchase tables through SaveOrder, one single-row order per call, and then look
// at them through the list windows. The order of the SaveOrder calls matters, because it decides
// the order numbers and list numbers that the expected rows spell out.
class PurchaseLists : public PurchasingCompany {
  protected:
    // One order of the supplier with the product, saved into the state.
    void SaveOrder(int32_t supplier, const std::string& product, double quantity, int state) {
        // The ASSERT lines here leave just this helper, not the calling test. After a failure the
        // test goes on with an order missing, so later row counts fail as well; look at the first
        // failure.
        CLK1Ostotilaus order(nullptr);
        order.Unattended = 1;
        ASSERT_EQ(order.SetSupplier(supplier), 0);
        // Numbers run T1, T2 and so on in call order, within one test.
        order.Header().Tilausnumero = "T" + std::to_string(++orders_);
        CDAO1Tuotteet products;
        ASSERT_EQ(products.FindByIndex(product, 0, 0), 0);
        order.PutProductOnRow(*products.Product());
        // The quantity is set after the product is put on the row, and the row is recalculated
        // after that, so that the saved sum follows the quantity: 4 RUUVI at 3.10 give 12.40.
        order.CurrentRow()->Maara = quantity;
        order.RecalcCurrentRow();
        // The company's messages are printed on failure, since the return code alone does not tell
        // why the save was refused.
        ASSERT_EQ(order.Save(0, state), 0) << ::testing::PrintToString(company_.MessageTexts());
    }
    template <class List>
    std::unique_ptr<List> Open() {
        // The list is reopened before it is returned, so it shows what has been saved up to this
        // call. Orders saved later need another Reopen.
        std::unique_ptr<List> list(ui::CreateForm<List>(nullptr, &company_.LegacyModule()));
        list->Reopen();
        return list;
    }
    // Starts at zero in each test, as googletest builds a new fixture object for every one.
    int orders_ = 0;
};

TEST_F(PurchaseLists, EachListShowsTheOrdersOfItsStateAndThePayablesTheirOpenTotal) {
    // The seven calls give list numbers 1 to 7 and order numbers T1 to T7, which the expected rows
    // below repeat. Inserting or moving a call shifts them all.
    SaveOrder(kSupplierA, "RUUVI", 4, kPurchaseAwaitingDelivery);  // 12.40
    SaveOrder(kSupplierB, "KIRJA", 1, kPurchaseAwaitingDelivery);  // 22.80
    SaveOrder(kSupplierA, "MUTTERI", 2, kPurchaseBackorder);       // 3.10
    SaveOrder(kSupplierA, "RUUVI", 1, kPurchaseAwaitingInvoice);   // 3.10
    SaveOrder(kSupplierB, "KIRJA", 2, kPurchasePayable);           // 45.60
    SaveOrder(kSupplierA, "RUUVI", 10, kPurchasePayable);          // 31.00
    SaveOrder(kSupplierA, "MUTTERI", 4, kPurchasePaid);            // 6.20

    struct Case {
        // A factory rather than a window, because each case opens a different class and the loop
        // handles them through their shared base.
        std::function<std::unique_ptr<TOstokeytView>()> open;
        int32_t windowId;
        std::string caption;
        int rows;
        bool invoiceColumns;
        // The rows as painted: list, date, supplier, order number, (invoice, its date,) sum, days.
        std::vector<std::string> shown;
    };
    const std::vector<std::string> kOrderTitles = {"Lista",        "Toim.päivä",  "Toimittaja",
                                                   "Tilausnumero", "Tilaussumma", "Päiviä"};
    const std::vector<std::string> kInvoiceTitles = {"Lista", "Eräpäivä",   "Toimittaja", "Tilausnumero",
                                                     "Lasku", "Laskupäivä", "Laskusumma", "Päiviä"};
    // The orders are saved during the test, so their rows carry the current date and 0 in the days
    // column.
    const std::string today = vcl::DateToStr(vcl::Date());
    // Each cell in a row text ends with a bar. The payables and paid lists have two more cells,
    // the invoice and its date, which stay empty because SaveOrder sets neither: hence the three
    // bars after T5. "Käsitellyt" expects no rows, since no order above was saved into its state.
    const std::vector<Case> cases = {
        {[&] { return Open<TOstoOdotatoi>(); },
         81,
         "Odottaa toimitusta",
         2,
         false,
         {"1|" + today + "|Rauta Oy|T1|12,40|0|", "2|" + today + "|Kirja Ab|T2|22,80|0|"}},
        {[&] { return Open<TOstoOsjalkto>(); },
         82,
         "Jälkitoimituksessa",
         1,
         false,
         {"3|" + today + "|Rauta Oy|T3|3,10|0|"}},
        {[&] { return Open<TOstoOstolask>(); },
         83,
         "Odottaa laskua",
         1,
         false,
         {"4|" + today + "|Rauta Oy|T4|3,10|0|"}},
        {[&] { return Open<TOstoOstokast>(); }, 84, "Käsitellyt", 0, false, {}},
        {[&] { return Open<TOstoOstovelk>(); },
         85,
         "Ostovelat",
         2,
         true,
         {"5|" + today + "|Kirja Ab|T5|||45,60|0|", "6|" + today + "|Rauta Oy|T6|||31,00|0|"}},
        {[&] { return Open<TOstoOstomaks>(); },
         87,
         "Maksetut ostolaskut",
         1,
         true,
         {"7|" + today + "|Rauta Oy|T7|||6,20|0|"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TOstokeytView> list = c.open();
        EXPECT_EQ(list->WindowId, c.windowId);
        EXPECT_EQ(list->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(list->RowCount(), c.rows) << c.caption;
        // The grid is read as painted, so this also checks the formatting, such as 12,40 with a
        // decimal comma, and the column order.
        const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*list->GridForm->DBGrid);
        EXPECT_EQ(shown.Titles, c.invoiceColumns ? kInvoiceTitles : kOrderTitles) << c.caption;
        EXPECT_EQ(shown.RowTexts(), c.shown) << c.caption;
    }

    std::unique_ptr<TOstoOstovelk> payables = Open<TOstoOstovelk>();
    // The total is 45.60 + 31.00 = 76.60, the sum of T5 and T6; the paid order T7 with its 6.20
    // stays out. The figure and the label are both checked after this call.
    payables->ShowTotals();
    EXPECT_DOUBLE_EQ(payables->OpenTotal(), 76.6);
    EXPECT_EQ(payables->LblYhteensa->Caption(), "Avoinna yhteensä 76,60");
    payables->Show();
    testsupport::SaveScreenshot(*payables, "TOstoOstovelk.png");

    // An order saved later shows after Reopen.
    std::unique_ptr<TOstoOdotatoi> waiting = Open<TOstoOdotatoi>();
    // The list is already open with two rows when the third order for its state is saved, so the
    // count of 3 depends on the Reopen below.
    SaveOrder(kSupplierB, "RUUVI", 1, kPurchaseAwaitingDelivery);
    waiting->Reopen();
    EXPECT_EQ(waiting->RowCount(), 3);
}

TEST_F(PurchaseLists, TheSupplierListsShowOnlyThatSuppliersRowsAndItsName) {
    // Supplier B gets one payable and nothing paid; supplier A gets two payables and one paid. The
    // differing counts show whose rows a list holds.
    SaveOrder(kSupplierB, "KIRJA", 2, kPurchasePayable);
    SaveOrder(kSupplierA, "RUUVI", 10, kPurchasePayable);
    SaveOrder(kSupplierA, "RUUVI", 1, kPurchasePayable);
    SaveOrder(kSupplierA, "MUTTERI", 4, kPurchasePaid);
    std::unique_ptr<DO3Toimitta> a = CDAO3Toimitta::ReadById(kSupplierA, false);
    std::unique_ptr<DO3Toimitta> b = CDAO3Toimitta::ReadById(kSupplierB, false);
    // Both suppliers are dereferenced below, so a failed read must end the test here.
    ASSERT_TRUE(a && b);

    std::unique_ptr<TOstoToimvelk> payables = Open<TOstoToimvelk>();
    EXPECT_EQ(payables->WindowId, 232);
    // Setting the supplier updates both the title and the rows; the test needs no Reopen after it.
    payables->SetSupplier(*a);
    EXPECT_EQ(payables->windowTitle().toStdString(), "Toimittajan ostovelat : Rauta Oy");
    EXPECT_EQ(payables->RowCount(), 2);
    EXPECT_EQ(payables->View().GetInt("ToimitusID"), kSupplierA);
    // The same window is switched from A to B. Going from 2 rows to 1 shows that the new supplier
    // replaces the former one instead of narrowing the list further.
    payables->SetSupplier(*b);
    EXPECT_EQ(payables->RowCount(), 1);

    std::unique_ptr<TOstoToimmaks> paid = Open<TOstoToimmaks>();
    EXPECT_EQ(paid->WindowId, 233);
    // B comes first here, so the list is tried empty: the title must name the supplier even
    // without rows, and switching to A must then fill it.
    paid->SetSupplier(*b);
    EXPECT_EQ(paid->windowTitle().toStdString(), "Toimittajan maksetut ostolaskut : Kirja Ab");
    EXPECT_EQ(paid->RowCount(), 0);
    paid->SetSupplier(*a);
    EXPECT_EQ(paid->RowCount(), 1);
}

TEST_F(PurchaseLists, TheSupplierRegistersOldPurchaseOrdersFollowTheCurrentSupplier) {
    SaveOrder(kSupplierB, "KIRJA", 2, kPurchasePayable);
    SaveOrder(kSupplierA, "RUUVI", 10, kPurchasePayable);
    SaveOrder(kSupplierA, "RUUVI", 1, kPurchasePayable);
    SaveOrder(kSupplierA, "MUTTERI", 4, kPurchasePaid);
    RegisterMenuWindows();
    std::unique_ptr<TUIL3ToimittaA> suppliers(ui::CreateForm<TUIL3ToimittaA>(nullptr));
    // Sorting by name fixes which supplier is current first and which one Next reaches: Kirja Ab,
    // then Rauta Oy.
    suppliers->SetIndex("UNQ_TOIMITTA_NIMI");
    suppliers->show();
    QApplication::processEvents();
    ASSERT_NE(suppliers->MenuNVanhat, nullptr);
    EXPECT_EQ(suppliers->MenuNVanhat->Caption(), "&Vanhat ostotilaukset");

    suppliers->MenuNOstovelat->Click();
    suppliers->MenuNMaksetut->Click();
    // Follower finds an open list by its window id. The cast gives null both when no such window
    // is open and when it has another type, and the assertion below catches either.
    auto* payables = dynamic_cast<TOstoToimvelk*>(suppliers->Follower(TOstoToimvelk::kWindowId));
    auto* paid = dynamic_cast<TOstoToimmaks*>(suppliers->Follower(TOstoToimmaks::kWindowId));
    ASSERT_TRUE(payables && paid);
    // Sorted by key: "Kirja Ab" comes first.
    EXPECT_EQ(payables->windowTitle().toStdString(), "Toimittajan ostovelat : Kirja Ab");
    EXPECT_EQ(payables->RowCount(), 1);
    EXPECT_EQ(paid->RowCount(), 0);
    testsupport::SaveScreenshot(*payables, "TOstoToimvelk.png");

    // Only the register's current row moves; no menu item is clicked again. The same two windows
    // must change supplier by themselves, payables from 1 row to 2 and paid from 0 to 1. Events
    // are run first so that the move can reach them.
    suppliers->TableForm->KVLTable->Next();
    QApplication::processEvents();
    EXPECT_EQ(payables->windowTitle().toStdString(), "Toimittajan ostovelat : Rauta Oy");
    EXPECT_EQ(payables->RowCount(), 2);
    EXPECT_EQ(paid->windowTitle().toStdString(), "Toimittajan maksetut ostolaskut : Rauta Oy");
    EXPECT_EQ(paid->RowCount(), 1);

    // Closing a list frees it; the item opens a new one.
    payables->Close();
    QApplication::processEvents();
    // Qt does not promise to carry out deferred deletes in a plain processEvents call made outside
    // an event loop, so they are sent explicitly. From here on the payables pointer is dangling,
    // and the test asks Follower instead.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(suppliers->Follower(TOstoToimvelk::kWindowId), nullptr);
    suppliers->MenuNOstovelat->Click();
    EXPECT_NE(suppliers->Follower(TOstoToimvelk::kWindowId), nullptr);

    // A picker offers no old purchase orders.
    std::unique_ptr<TUIL3Toimitta> picker(CreateToimittaLookup(nullptr, "", 0));
    // The picker is the same register class as above, so the menu item exists there too; what
    // differs is that it is hidden.
    auto* register_ = dynamic_cast<TUIL3ToimittaA*>(picker.get());
    ASSERT_NE(register_, nullptr);
    EXPECT_FALSE(register_->MenuNVanhat->Visible());
}

TEST_F(PurchaseLists, TheStockWindowsListTheirTablesUnderTheirCaptions) {
    COB1Ostorivi row;
    row.Ostolista = 7;
    row.Ostorivi = 1;
    row.Ryhma = "R1";
    row.Tuotenumero = "RUUVI";
    row.Maara = 5;
    {
        // The block closes both tables before the windows are opened on them.
        TDB1ATilatriv arrivals(&company_.LegacyModule(), true);
        ASSERT_EQ(arrivals.AppendFromObject(&row), 0);
        // The row object is reused with a new row number, so the arrivals get 7/1 and 7/2. The
        // unpriced table then receives 7/2 alone, which gives the counts 2 and 1 checked below.
        row.Ostorivi = 2;
        ASSERT_EQ(arrivals.AppendFromObject(&row), 0);
        TDB1ASapeihin unpriced(&company_.LegacyModule(), true);
        ASSERT_EQ(unpriced.AppendFromObject(&row), 0);
    }
    // Unlike the lists opened through Open, these windows get no Reopen; their rows must be there
    // once the form is created.
    std::unique_ptr<TLPxTilalistVal> groups(
        ui::CreateForm<TLPxTilalistVal>(nullptr, &company_.LegacyModule()));
    std::unique_ptr<TLPxSaaplist> arrivals(ui::CreateForm<TLPxSaaplist>(nullptr, &company_.LegacyModule()));
    std::unique_ptr<TLPxSapeihin> unpriced(ui::CreateForm<TLPxSapeihin>(nullptr, &company_.LegacyModule()));
    EXPECT_EQ(groups->windowTitle().toStdString(), "Valitse varastoryhmät tilauslistalle");
    EXPECT_EQ(groups->WindowId, 32);
    // The rows appended above carry a single group, R1, so this count of two rests on data beyond
    // them.
    EXPECT_EQ(groups->RowCount(), 2);
    EXPECT_EQ(arrivals->windowTitle().toStdString(), "Saapumislista");
    EXPECT_EQ(arrivals->WindowId, 33);
    EXPECT_EQ(arrivals->RowCount(), 2);
    EXPECT_EQ(unpriced->windowTitle().toStdString(), "Saapumiset ilman hintaa");
    EXPECT_EQ(unpriced->WindowId, 34);
    EXPECT_EQ(unpriced->RowCount(), 1);
}

TEST_F(PurchaseLists, ThePurchaseMenuItemsOpenTheirWindows) {
    RegisterMenuWindows();
    const MenuWindows& windows = MenuWindows::Instance();
    for (const char* item :
         {"MenuOUusiosto", "MenuOOdota", "MenuOJalktoim", "MenuOLasku", "MenuOKastelty", "MenuSOstovelk",
          "MenuSOstomaks", "MenuVTilalist", "MenuVSaaplist", "MenuVSapeihin"}) {
        const MenuWindows::Creator* create = windows.Find(item);
        // Find gives null for an item that is not registered, and the creator is dereferenced
        // next, so this has to stop the test. The item name in the message tells which one is
        // missing.
        ASSERT_NE(create, nullptr) << item;
        // Created without a parent, so the smart pointer is the owner and frees each window at the
        // end of its pass.
        std::unique_ptr<ui::TForm> window((*create)(nullptr));
        EXPECT_NE(window, nullptr) << item;
    }
    // The loop above has already proved that this item is registered, so the pointer is used
    // without another check.
    const MenuWindows::Creator* editor = windows.Find("MenuOUusiosto");
    std::unique_ptr<ui::TForm> window((*editor)(nullptr));
    EXPECT_EQ(window->windowTitle().toStdString(), "Uusi ostotilaus");
    ASSERT_NE(windows.FindShown("MenuOUusiosto"), nullptr);
    // The handler for a shown window is registered apart from the creator and has to be called
    // separately. For a new order it returns true and sets AutoHandlerLookup to 1. The reference
    // cast below throws if the window is of another type, which also fails the test.
    EXPECT_TRUE((*windows.FindShown("MenuOUusiosto"))(*window, true));
    EXPECT_EQ(dynamic_cast<TOstotilaEditE&>(*window).AutoHandlerLookup, 1);
}

}  // namespace
