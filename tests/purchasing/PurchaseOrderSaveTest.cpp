// The purchase order object on a real company: product pricing from the
// product and its group, the save into the header, row, comment and phase
// tables with the list number of series 5, loading it back, and saves that
// fail part way leaving nothing of theirs behind.
#include "PurchasingTestSupport.h"
#include "paradox/CDAO1Tuotteet.h"
#include "purchasing/CLK1Ostotilaus.h"

namespace {

using namespace purchasingtest;

// Fill leaves four rows in memory: the screws, the comment, the manual and an empty row at the
// end. Product rows and the comment share one numbering, so they are stored as rows 1, 2 and 3,
// and the empty row is not stored.
class PurchaseOrderSave : public PurchasingCompany {
  protected:
    // Supplier A, screws x4, a comment, a manual x1.
    void Fill(CLK1Ostotilaus& order) {
        // Has to be set before Save, which then neither asks anything nor closes the editor.
        order.Unattended = 1;
        ASSERT_EQ(order.SetSupplier(kSupplierA), 0);
        order.Header().Tilausnumero = "PO-1";
        PutProduct(order, "RUUVI", 4);
        order.InsertCommentRow("Toimitus ovelle 3");
        order.NextRow();
        PutProduct(order, "KIRJA", 1);
    }
    // The header and row tables keep the list number in Ostolista, the comment and phase tables in
    // Lista, hence the field argument.
    std::string ListWhere(int32_t list, const char* field = "Ostolista") {
        return std::string(field) + " = " + std::to_string(list);
    }
};

TEST_F(PurchaseOrderSave, AProductRowTakesGroupAccountsPurchasePriceAndVatAndTheTotalsFollow) {
    CLK1Ostotilaus order(nullptr);
    int totalsShown = 0;
    // Only the fact of a call is checked below, not how many times the totals are worked out for a
    // row.
    order.OnTotalsChanged = [&] { ++totalsShown; };
    PutProduct(order, "RUUVI", 4);
    const COB1Ostorivi& row = *order.Row(0);
    EXPECT_EQ(row.Ryhma, "R1");
    EXPECT_EQ(row.Tuotenimi, "Ruuvi 5 mm");
    EXPECT_DOUBLE_EQ(row.Hinta, 2.5);
    EXPECT_EQ(row.Alvkoodi, 1);
    EXPECT_DOUBLE_EQ(row.Hyvalvpros, 24);
    EXPECT_DOUBLE_EQ(row.Sisalvpros, 0);
    EXPECT_EQ(row.Kptili, 4001);
    EXPECT_EQ(row.Kpalvtili, 1763);
    // 4 x 2.50 = 10.00 net, and with 24 % VAT 12.40.
    EXPECT_DOUBLE_EQ(row.Riviyht, 10);
    EXPECT_DOUBLE_EQ(row.Riviyhtalv, 12.4);
    PutProduct(order, "KIRJA", 2);
    EXPECT_DOUBLE_EQ(order.Header().Eialvyht, 50);
    // The manuals are 2 x 20.00 = 40.00 net with 14 % VAT, 5.60. With the screws' 10.00 and 2.40
    // that makes 50.00 net, 8.00 VAT and 58.00 in all.
    EXPECT_DOUBLE_EQ(order.Header().Alvosuus, 2.4 + 5.6);
    EXPECT_DOUBLE_EQ(order.Header().Tilausyht, 58);
    EXPECT_GT(totalsShown, 0);
}

TEST_F(PurchaseOrderSave, ASaveStoresHeaderRowsCommentAndTheAwaitingDeliveryRowUnderTheSeriesNumber) {
    CLK1Ostotilaus order(nullptr);
    bool closed = false;
    order.OnSavedClose = [&] { closed = true; };
    Fill(order);
    // Read before the save: the series holds the number the next order will get, and the save
    // moves it on by one.
    const int32_t list = Series(kPurchaseListSeries);
    ASSERT_EQ(order.Save(0, kPurchaseAwaitingDelivery), 0)
        << ::testing::PrintToString(company_.MessageTexts());
    EXPECT_FALSE(closed) << "unattended saves keep the editor open";
    EXPECT_EQ(order.Header().Ostolista, list);
    EXPECT_EQ(Series(kPurchaseListSeries), list + 1);
    EXPECT_EQ(LegacyRows<TDB1AOstotila>(ListWhere(list) + " AND Tila = 10"), 1);
    // Two, not three: the comment goes to its own table, but still uses up row number 2, so the
    // manual is row 3.
    EXPECT_EQ(LegacyRows<TDB1AOstorivi>(ListWhere(list)), 2);
    EXPECT_EQ(LegacyRows<TDB1AOstorivi>(ListWhere(list) + " AND Ostorivi = 3 AND Tuotenumero = 'KIRJA'"), 1);
    EXPECT_EQ(LegacyRows<TDB1AOstokomm>(ListWhere(list, "Lista") + " AND Rivi = 2"), 1);
    EXPECT_EQ(PhaseRows(kPurchaseAwaitingDelivery,
                        ListWhere(list, "Lista") + " AND ToimitusID = " + std::to_string(kSupplierA)),
              1);
    EXPECT_EQ(company_.MessageTexts().size(), 0u);

    // A second object, so that what is compared comes from the tables and not from the memory of
    // the order that saved it.
    CLK1Ostotilaus loaded(nullptr);
    ASSERT_EQ(loaded.LoadOrder(order.PhaseRow()), 0);
    ASSERT_EQ(loaded.RowCount(), 3);
    EXPECT_EQ(loaded.Row(0)->Tuotenumero, "RUUVI");
    EXPECT_TRUE(loaded.Row(1)->Kommenttirivi);
    EXPECT_EQ(loaded.Row(1)->Teksti, "Toimitus ovelle 3");
    EXPECT_EQ(loaded.Row(2)->Tuotenumero, "KIRJA");
    EXPECT_EQ(loaded.Header().Supplier->NIMI, "Rauta Oy");
    EXPECT_DOUBLE_EQ(loaded.Header().Tilausyht, order.Header().Tilausyht);
    EXPECT_EQ(loaded.LoadedPhase(), kPurchaseAwaitingDelivery);
}

TEST_F(PurchaseOrderSave, ASaveFailingAtTheThirdRowWriteLeavesNoHeaderRowOrPhaseRowOfItsList) {
    CLK1Ostotilaus order(nullptr);
    Fill(order);
    // The number the failing save would use, noted beforehand because the header no longer has it
    // afterwards.
    const int32_t list = Series(kPurchaseListSeries);
    // Two row writes go through before the third fails, so the zero counts below show that rows
    // already written are taken out again. The failure strikes once: the retry needs no reset.
    CLK1Ostotilaus::FailRowWriteForTest(3);
    EXPECT_NE(order.Save(0, kPurchaseAwaitingDelivery), 0);
    EXPECT_EQ(LegacyRows<TDB1AOstotila>(ListWhere(list)), 0);
    EXPECT_EQ(LegacyRows<TDB1AOstorivi>(ListWhere(list)), 0);
    EXPECT_EQ(LegacyRows<TDB1AOstokomm>(ListWhere(list, "Lista")), 0);
    EXPECT_EQ(PhaseRows(kPurchaseAwaitingDelivery, ListWhere(list, "Lista")), 0);
    ASSERT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_NE(company_.MessageTexts()[0].find("Ostotilauksen taltiointi epäonnistui"), std::string::npos);
    EXPECT_EQ(order.Header().Ostolista, 0) << "the next try takes a number of its own";
    // The failed save keeps the entered rows, with the empty last one, so the user can try again
    // without typing.
    EXPECT_EQ(order.RowCount(), 4);

    // The same order saves whole on the next try.
    ASSERT_EQ(order.Save(0, kPurchaseAwaitingDelivery), 0);
    // Looks under the number the header got now; whether it equals the earlier one is left open.
    EXPECT_EQ(LegacyRows<TDB1AOstorivi>(ListWhere(order.Header().Ostolista)), 2);
}

TEST_F(PurchaseOrderSave, AFailedSaveOfAStoredOrderPutsBackWhatItHadStored) {
    CLK1Ostotilaus order(nullptr);
    Fill(order);
    ASSERT_EQ(order.Save(0, kPurchaseAwaitingDelivery), 0);
    const int32_t list = order.Header().Ostolista;

    CLK1Ostotilaus edited(nullptr);
    edited.Unattended = 1;
    ASSERT_EQ(edited.LoadOrder(order.PhaseRow()), 0);
    // Row positions count from 0, so RowCount is one past the last: the nuts become a new fourth
    // row.
    edited.GotoRow(edited.RowCount());
    PutProduct(edited, "MUTTERI", 10);
    CLK1Ostotilaus::FailRowWriteForTest(3);
    // The first argument is the phase the order is stored in, 0 for a new order, and the second
    // the phase it goes to.
    EXPECT_NE(edited.Save(edited.LoadedPhase(), kPurchaseAwaitingDelivery), 0);
    EXPECT_EQ(LegacyRows<TDB1AOstotila>(ListWhere(list)), 1);
    EXPECT_EQ(LegacyRows<TDB1AOstorivi>(ListWhere(list)), 2);
    EXPECT_EQ(LegacyRows<TDB1AOstorivi>(ListWhere(list) + " AND Tuotenumero = 'MUTTERI'"), 0);
    EXPECT_EQ(LegacyRows<TDB1AOstokomm>(ListWhere(list, "Lista")), 1);
    EXPECT_EQ(PhaseRows(kPurchaseAwaitingDelivery, ListWhere(list, "Lista")), 1);

    // Saved again it replaces the stored rows, still one order under its number.
    ASSERT_EQ(edited.Save(edited.LoadedPhase(), kPurchaseAwaitingDelivery), 0);
    EXPECT_EQ(edited.Header().Ostolista, list);
    // Screws, manual and nuts. Five would mean that the two earlier rows had stayed beside the new
    // ones.
    EXPECT_EQ(LegacyRows<TDB1AOstorivi>(ListWhere(list)), 3);
    EXPECT_EQ(LegacyRows<TDB1AOstotila>(ListWhere(list)), 1);
    EXPECT_EQ(PhaseRows(kPurchaseAwaitingDelivery, ListWhere(list, "Lista")), 1);
}

}  // namespace
