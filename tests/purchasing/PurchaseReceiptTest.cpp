// Purchases that move stock, on a real company: the ordered quantities follow a
// purchase order through its saves, a receipt takes what came into stock at the
// average price and leaves the rest as a back order, the supplier's invoice files
// the order in the payables, the arrival list receives its own rows, and a receipt
// that fails part way leaves everything as it was. Expected figures are worked by
// hand from the rows.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "PurchasingTestSupport.h"
#include "paradox/CDAO1Tuotteet.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "purchasing/CLK1Ostotilaus.h"
#include "purchasing/CLK1Vastaanotto.h"
#include "purchasing/TOstokeytView.h"
#include "support/OtherWorkstation.h"
#include "support/PipedChild.h"

namespace {

using namespace purchasingtest;

// What a product has in stock, what is on order and its average price, copied at one moment so
// that figures before and after a receipt can be compared.
struct Stock {
    double Varastossa, Tilattuna, Keskihinta;
};

// Saws at 10.00 and hammers at 5.00 give round sums to work out by hand. The helpers read the
// tables anew on each call, so the tests see what was stored and not what an order object
// remembers.
class PurchaseReceipt : public PurchasingCompany {
  protected:
    void SetUp() override {
        PurchasingCompany::SetUp();
        // The setting is shared by the whole program: it is kept here and put back in TearDown.
        // The average prices expected below need it on.
        keptAverage_ = AveragePriceOnArrival;
        AveragePriceOnArrival = true;
        AddProduct("R1", "SAHA", "Saha", 10);
        AddProduct("R1", "VASARA", "Vasara", 5);
    }
    void TearDown() override {
        AveragePriceOnArrival = keptAverage_;
        PurchasingCompany::TearDown();
    }

    // Returns copies of the figures, because the product record belongs to the local reader and
    // goes away with it.
    static Stock StockOf(const std::string& number) {
        CDAO1Tuotteet products;
        EXPECT_EQ(products.FindByIndex(number, 0, 0), 0) << number;
        const COB1Tuotteet& p = *products.Product();
        return {p.Varastossa, p.Tilattuna, p.Keskihinta};
    }
    static int32_t IdOf(const std::string& number) {
        CDAO1Tuotteet products;
        EXPECT_EQ(products.FindByIndex(number, 0, 0), 0) << number;
        return products.Product()->TuoteID;
    }
    // Writes the product record directly, with no order or receipt, to give a product stock and a
    // value from earlier times. Edit must come before the fields are set, and only Post stores
    // them.
    static void SetStock(const std::string& number, double quantity, double average) {
        TDB1ATuotteet products(nullptr, true);
        ASSERT_TRUE(products.FindKey(IdOf(number)));
        products.KVLTable->Edit();
        products.KVLTable->FieldByName("Varastossa")->SetAsFloat(quantity);
        products.KVLTable->FieldByName("Keskihinta")->SetAsFloat(average);
        products.KVLTable->Post();
    }
    // A new order of the rows, saved awaiting delivery; its list number.
    int32_t Order(const std::vector<std::pair<std::string, double>>& rows) {
        // Checks with EXPECT throughout, since ASSERT cannot be used in a function that returns a
        // value.
        CLK1Ostotilaus order(nullptr);
        order.Unattended = 1;
        EXPECT_EQ(order.SetSupplier(kSupplierA), 0);
        for (const auto& [number, quantity] : rows) PutProduct(order, number, quantity);
        EXPECT_EQ(order.Save(0, kPurchaseAwaitingDelivery), 0)
            << ::testing::PrintToString(company_.MessageTexts());
        return order.Header().Ostolista;
    }
    // The list numbers in one phase's table, joined by commas in table order; an empty string
    // means that no order is in that phase.
    static std::string Lists(int state) {
        TDB1AOstokeyt phases(nullptr, true, PurchasePhaseTable(state));
        std::string lists;
        for (phases.KVLTable->First(); !phases.KVLTable->Eof(); phases.KVLTable->Next())
            lists += (lists.empty() ? "" : ",") + std::to_string(phases.GetInt("Lista"));
        return lists;
    }
    // "number:quantity" of the stored rows of a list, in row order.
    static std::string RowsOf(int32_t list) {
        TDB1AOstorivi rows(nullptr, true);
        // Limits the table to the rows of this list before the loop, so other orders' rows never
        // show.
        rows.SetRangeInt(list);
        std::string text;
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next())
            text += (text.empty() ? "" : " ") + rows.GetString("Tuotenumero") + ":" +
                    FormatQuantity(rows.GetFloat("Maara"));
        return text;
    }
    // Rounds to the nearest whole, so 15.0 reads "15"; it suits only the whole quantities used
    // here.
    static std::string FormatQuantity(double value) {
        return std::to_string(static_cast<int>(std::lround(value)));
    }
    // For phases where at most one order is expected: 0 if there is none, and a failed check if
    // there are more.
    int32_t OnlyList(int state) {
        const std::string lists = Lists(state);
        EXPECT_EQ(lists.find(','), std::string::npos) << lists;
        return lists.empty() ? 0 : std::stoi(lists);
    }

  private:
    bool keptAverage_ = false;
};

TEST_F(PurchaseReceipt, OrderedQuantitiesMoveByTheDifferenceOfEverySave) {
    const int32_t list = Order({{"SAHA", 20}, {"VASARA", 10}});
    EXPECT_DOUBLE_EQ(StockOf("SAHA").Tilattuna, 20);
    EXPECT_DOUBLE_EQ(StockOf("VASARA").Tilattuna, 10);

    COB1Ostokeyt phaseRow;
    // An order is loaded through its phase row, which is found by list number and phase together.
    ASSERT_TRUE(CLK1Vastaanotto::FindPhaseRow(list, kPurchaseAwaitingDelivery, phaseRow));
    CLK1Ostotilaus order(nullptr);
    order.Unattended = 1;
    ASSERT_EQ(order.LoadOrder(phaseRow), 0);
    // The row was counted as 20 and is 20 still, so the save moves the quantity on order by 0.
    // Adding the full row again would give 40.
    ASSERT_EQ(order.Save(kPurchaseAwaitingDelivery, kPurchaseAwaitingDelivery), 0);
    EXPECT_DOUBLE_EQ(StockOf("SAHA").Tilattuna, 20) << "saved again unchanged: not counted twice";

    order.GotoRow(0);
    // Changes the row in memory only; the save then moves the saws by 12 - 20 = -8.
    order.CurrentRow()->Maara = 12;
    order.GotoRow(1);
    // The hammers are no longer among the rows, so the save has to compare with what was stored to
    // take their 10 off.
    order.DeleteCurrentRow();
    ASSERT_EQ(order.Save(kPurchaseAwaitingDelivery, kPurchaseAwaitingDelivery), 0);
    EXPECT_DOUBLE_EQ(StockOf("SAHA").Tilattuna, 12);
    EXPECT_DOUBLE_EQ(StockOf("VASARA").Tilattuna, 0) << "a row taken off the order";

    // The 12 still on order are released because the order leaves the waiting phase, with no
    // change in its rows.
    ASSERT_EQ(order.Save(kPurchaseAwaitingDelivery, kPurchaseProcessed), 0);
    EXPECT_DOUBLE_EQ(StockOf("SAHA").Tilattuna, 0) << "an order moved out of waiting holds nothing on order";
    EXPECT_DOUBLE_EQ(StockOf("SAHA").Varastossa, 0) << "only a receipt brings stock";
}

TEST_F(PurchaseReceipt, AFailedSaveLeavesTheOrderedQuantitiesAsTheyWere) {
    const int32_t list = Order({{"SAHA", 20}});
    COB1Ostokeyt phaseRow;
    ASSERT_TRUE(CLK1Vastaanotto::FindPhaseRow(list, kPurchaseAwaitingDelivery, phaseRow));
    CLK1Ostotilaus order(nullptr);
    order.Unattended = 1;
    ASSERT_EQ(order.LoadOrder(phaseRow), 0);
    order.GotoRow(0);
    order.CurrentRow()->Maara = 30;
    // Makes the step that moves the ordered quantities fail. A save undone only in part would show
    // as 30 in the product or in the stored row.
    CLK1Ostotilaus::FailOnOrderForTest();
    EXPECT_NE(order.Save(kPurchaseAwaitingDelivery, kPurchaseAwaitingDelivery), 0);
    EXPECT_DOUBLE_EQ(StockOf("SAHA").Tilattuna, 20);
    EXPECT_EQ(RowsOf(list), "SAHA:20") << "the stored order is put back";
    EXPECT_EQ(Lists(kPurchaseAwaitingDelivery), std::to_string(list));
}

TEST_F(PurchaseReceipt, APartDeliveryGoesIntoStockAtTheAveragePriceAndTheRestWaitsAsABackOrder) {
    // Earlier stock worth 10 x 8.00 = 80.00, so that the average has something to be weighed
    // against.
    SetStock("SAHA", 10, 8);
    const int32_t list = Order({{"SAHA", 20}, {"VASARA", 10}});

    // An arrival is a row number, counted from 1, and the quantity that came. The saws arrive 5
    // short, the hammers in full.
    ASSERT_EQ(CLK1Vastaanotto::Receive(list, {{1, 15}, {2, 10}}), 0)
        << ::testing::PrintToString(company_.MessageTexts());
    const Stock saw = StockOf("SAHA");
    // 10 in stock and 15 arrived make 25; of the 20 ordered, 5 remain.
    EXPECT_DOUBLE_EQ(saw.Varastossa, 25);
    EXPECT_DOUBLE_EQ(saw.Tilattuna, 5);
    // (10 x 8 + 15 x 10) / 25 = 9.20
    EXPECT_NEAR(saw.Keskihinta, 9.20, 1e-9);
    const Stock hammer = StockOf("VASARA");
    EXPECT_DOUBLE_EQ(hammer.Varastossa, 10);
    EXPECT_DOUBLE_EQ(hammer.Tilattuna, 0);
    EXPECT_NEAR(hammer.Keskihinta, 5, 1e-9) << "no earlier stock value: the net unit price";

    EXPECT_EQ(Lists(kPurchaseAwaitingDelivery), "");
    EXPECT_EQ(Lists(kPurchaseBackorder), std::to_string(list)) << "the rest keeps the order's number";
    // The hammers came whole and leave the order; only the missing saws stay.
    EXPECT_EQ(RowsOf(list), "SAHA:5");
    // The part that came is split off under a new number, so it can wait for its invoice while the
    // rest waits for delivery.
    const int32_t arrived = OnlyList(kPurchaseAwaitingInvoice);
    EXPECT_NE(arrived, list);
    EXPECT_EQ(RowsOf(arrived), "SAHA:15 VASARA:10");

    // Without arrivals the receipt takes everything still open, here the 5 saws, and it finds the
    // order among the back orders too.
    ASSERT_EQ(CLK1Vastaanotto::Receive(list), 0) << ::testing::PrintToString(company_.MessageTexts());
    EXPECT_DOUBLE_EQ(StockOf("SAHA").Varastossa, 30);
    EXPECT_DOUBLE_EQ(StockOf("SAHA").Tilattuna, 0);
    EXPECT_EQ(Lists(kPurchaseAwaitingDelivery) + Lists(kPurchaseBackorder), "") << "no order is left open";
    // The order now waits under its own number beside the part split off earlier; the older number
    // comes first.
    EXPECT_EQ(Lists(kPurchaseAwaitingInvoice), std::to_string(list) + "," + std::to_string(arrived));
}

TEST_F(PurchaseReceipt, AReceiptThatDoesNotFitTheOrderIsRefusedWhole) {
    const int32_t list = Order({{"SAHA", 20}, {"VASARA", 10}});
    struct Case {
        std::vector<CLK1Vastaanotto::Arrival> arrivals;
        const char* why;
    };
    // In the second case each part fits by itself, but 5 + 16 = 21 is more than the 20 ordered, so
    // parts must be added up per row. The last one needs a check of its own: NaN is neither below
    // 0 nor above 20, so range comparisons let it through.
    const Case cases[] = {
        {{{1, 21}}, "more than ordered"}, {{{1, 5}, {1, 16}}, "more than ordered in two parts"},
        {{{7, 1}}, "no such row"},        {{{1, -1}}, "a negative quantity"},
        {{{1, 0}}, "nothing came"},       {{{1, std::nan("")}}, "not a number"},
    };
    for (const Case& c : cases) {
        // Cleared each time, so that the message found below belongs to this case.
        company_.Messages().Reset();
        EXPECT_NE(CLK1Vastaanotto::Receive(list, c.arrivals), 0) << c.why;
        EXPECT_FALSE(company_.MessageTexts().empty()) << c.why;
        EXPECT_DOUBLE_EQ(StockOf("SAHA").Varastossa, 0) << c.why;
        EXPECT_DOUBLE_EQ(StockOf("SAHA").Tilattuna, 20) << c.why;
        EXPECT_EQ(Lists(kPurchaseAwaitingDelivery), std::to_string(list)) << c.why;
    }
    EXPECT_NE(CLK1Vastaanotto::Receive(list + 100), 0) << "no such order";
}

TEST_F(PurchaseReceipt, AReceiptFailingAtItsThirdRowChangesNoStockQuantityStateOrNumber) {
    // The products also under an alias of their own on the same directory, as a new installation keeps them.
    legacydb::TLegacyConfig::Instance().AddStandardAlias("QuorvStockToo", company_.Directory(), "PARADOX");
    // Another setting shared by the program, put back after the loop.
    const std::string salesStockAlias = StockAlias;
    struct Case {
        bool whole;
        bool ownStockAlias;
    };
    // A whole receipt and a part receipt, each with the products under the usual alias and under
    // one of their own. The undo has to reach the stock tables in both arrangements.
    for (const Case& c : {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}}) {
        SCOPED_TRACE(std::string(c.whole ? "whole" : "part") + (c.ownStockAlias ? ", own stock alias" : ""));
        // The order is always placed under the usual alias; only the receipt runs under the other
        // one.
        StockAlias = salesStockAlias;
        const int32_t list = Order({{"SAHA", 20}, {"VASARA", 10}, {"RUUVI", 100}});
        StockAlias = c.ownStockAlias ? "QuorvStockToo" : salesStockAlias;
        // Taken anew each round, because the orders of earlier rounds stay open: the saws on order
        // are 20 in the first round and 40 in the second.
        const Stock saw = StockOf("SAHA"), hammer = StockOf("VASARA"), screw = StockOf("RUUVI");
        const std::string waiting = Lists(kPurchaseAwaitingDelivery), back = Lists(kPurchaseBackorder),
                          toInvoice = Lists(kPurchaseAwaitingInvoice);
        const int32_t next = Series(kPurchaseListSeries);
        // The saws' and hammers' stock has been written by the time the third row fails, so both
        // must be set back.
        CLK1Vastaanotto::FailStockWriteForTest(3);
        // An empty list means the whole order. The part takes 15, 10 and 50, which also calls for
        // a new list number and a back order.
        const std::vector<CLK1Vastaanotto::Arrival> arrivals =
            c.whole ? std::vector<CLK1Vastaanotto::Arrival>{}
                    : std::vector<CLK1Vastaanotto::Arrival>{{1, 15}, {2, 10}, {3, 50}};
        EXPECT_NE(CLK1Vastaanotto::Receive(list, arrivals), 0);
        for (const auto& [number, before] : {std::pair{"SAHA", saw}, {"VASARA", hammer}, {"RUUVI", screw}}) {
            const Stock after = StockOf(number);
            EXPECT_DOUBLE_EQ(after.Varastossa, before.Varastossa) << number;
            EXPECT_DOUBLE_EQ(after.Tilattuna, before.Tilattuna) << number;
            EXPECT_DOUBLE_EQ(after.Keskihinta, before.Keskihinta) << number;
        }
        EXPECT_EQ(Lists(kPurchaseAwaitingDelivery), waiting);
        EXPECT_EQ(Lists(kPurchaseBackorder), back);
        EXPECT_EQ(Lists(kPurchaseAwaitingInvoice), toInvoice);
        EXPECT_EQ(RowsOf(list), "SAHA:20 VASARA:10 RUUVI:100");
        EXPECT_EQ(Series(kPurchaseListSeries), next) << "the part's list number is given back";
    }
    StockAlias = salesStockAlias;
}

TEST_F(PurchaseReceipt, TheSuppliersInvoiceFilesTheOrderInThePayablesWhenItsSumIsTheOrders) {
    const int32_t list = Order({{"SAHA", 20}, {"VASARA", 10}});
    // Received whole, the order keeps its own number and moves on to wait for the invoice.
    ASSERT_EQ(CLK1Vastaanotto::Receive(list), 0);
    // 20 x 10.00 + 10 x 5.00 = 250.00 net, VAT 24 % 60.00: 310.00.
    const int32_t day = 46000;
    const int32_t internal = Series(kPurchaseInvoiceSeries);
    // Each refused call differs from the good one below in a single argument, so each refusal has
    // one cause.
    EXPECT_NE(CLK1Vastaanotto::EnterInvoice(list, "L-77", day, day + 14, 300), 0) << "a sum not the order's";
    EXPECT_NE(CLK1Vastaanotto::EnterInvoice(list, "", day, day + 14, 310), 0) << "no number";
    EXPECT_NE(CLK1Vastaanotto::EnterInvoice(list, "L-77", day, day - 1, 310), 0) << "due before its date";
    EXPECT_EQ(Lists(kPurchaseAwaitingInvoice), std::to_string(list));
    EXPECT_EQ(Series(kPurchaseInvoiceSeries), internal) << "a refused invoice takes no voucher number";

    ASSERT_EQ(CLK1Vastaanotto::EnterInvoice(list, "L-77", day, day + 14, 310), 0)
        << ::testing::PrintToString(company_.MessageTexts());
    EXPECT_EQ(Lists(kPurchaseAwaitingInvoice), "");
    EXPECT_EQ(Lists(kPurchasePayable), std::to_string(list));
    // The phase row carries the supplier's invoice number and sum, and the number the series held
    // before the call.
    EXPECT_EQ(PhaseRows(kPurchasePayable, "Lasku = 'L-77' AND Laskusumma = 310 AND Sisainenlasku = " +
                                              std::to_string(internal)),
              1)
        << "the internal invoice number is the posting's voucher";
    EXPECT_EQ(Series(kPurchaseInvoiceSeries), internal + 1);

    TOstoOstovelk payables(nullptr, &company_.LegacyModule());
    // Reads the rows first; the totals are then worked out from them.
    payables.Reopen();
    payables.ShowTotals();
    EXPECT_EQ(payables.RowCount(), 1);
    EXPECT_NEAR(payables.OpenTotal(), 310, 1e-9);
}

TEST_F(PurchaseReceipt, TheArrivalListReceivesItsRowsAndLowersTheQuantitiesOnOrder) {
    Order({{"SAHA", 20}});
    TDB1ATilatriv arrivals(nullptr, true);
    COB1Ostorivi row;
    // List 900 and row 1 are the key by which the row is received below; the row is written
    // straight into the arrival table.
    row.Ostolista = 900;
    row.Ostorivi = 1;
    row.TuoteID = IdOf("SAHA");
    row.Tuotenumero = "SAHA";
    row.Maara = 4;
    row.Hinta = 12.4;
    // The price includes 24 % VAT, so 12.40 / 1.24 = 10.00 goes into the average price.
    row.Sisalvpros = 24;
    ASSERT_EQ(arrivals.AppendFromObject(&row), 0);

    ASSERT_EQ(CLK1Vastaanotto::ReceiveArrivalRows({{900, 1}}), 0)
        << ::testing::PrintToString(company_.MessageTexts());
    const Stock saw = StockOf("SAHA");
    EXPECT_DOUBLE_EQ(saw.Varastossa, 4);
    // 20 - 4: the quantity on order falls by product, though the arrival row does not come from
    // the order's own rows.
    EXPECT_DOUBLE_EQ(saw.Tilattuna, 16);
    EXPECT_NEAR(saw.Keskihinta, 10, 1e-9) << "12.40 with 24 % VAT is 10.00 net";
    EXPECT_EQ(LegacyRows<TDB1ATilatriv>(""), 0) << "a received row leaves the list";
    // The row is gone, so a second receipt is refused and the stock stays at 4 instead of rising
    // to 8.
    EXPECT_NE(CLK1Vastaanotto::ReceiveArrivalRows({{900, 1}}), 0) << "received once only";
    EXPECT_DOUBLE_EQ(StockOf("SAHA").Varastossa, 4);
}

}  // namespace

// Two workstations on one company: this process (A) receives part of an order's saws while a
// second run of this program (B) receives the same order's hammers and the whole of another
// order, at the same moment; a receipt that meets the other's transaction waits or is tried again.
namespace {

constexpr int kWorkstationRounds = 3;

// Receives until done; a receipt refused while the other workstation held the tables is tried again.
int ReceiveRetrying(int32_t list, const std::vector<CLK1Vastaanotto::Arrival>& arrivals) {
    // Gives up after 200 tries 5 ms apart, about a second of waiting besides the receipts
    // themselves. The result is the number of refusals before success, or -1. Every refusal is
    // retried, whatever its reason.
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (CLK1Vastaanotto::Receive(list, arrivals) == 0) return attempt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

// Runs this test program again with only the named test. The company's directory and the two pipe
// descriptors are handed over in environment variables.
class ReceiptWorkstationB : public testsupport::PipedChild {
  public:
    ReceiptWorkstationB(const std::string& directory)
        : PipedChild("purchasing_tests", "ReceiptSecondWorkstation.Run", {{"QUORV_RECEIPT_DIR", directory}},
                     "QUORV_RECEIPT_FDS") {}
};

TEST_F(PurchaseReceipt, TwoWorkstationsReceivingPartsOfOneOrderAndAnotherOrderKeepStockExact) {
    // Looked up once and given with the arrivals, which ties a row number to the product meant
    // while the other workstation changes the same order.
    const int32_t sawId = IdOf("SAHA"), hammerId = IdOf("VASARA");
    ReceiptWorkstationB b(company_.Directory());
    std::vector<int32_t> backOrders;
    for (int round = 0; round < kWorkstationRounds; ++round) {
        const int32_t shared = Order({{"SAHA", 20}, {"VASARA", 10}});
        const int32_t other = Order({{"RUUVI", 100}});
        const std::string lists =
            std::to_string(shared) + " " + std::to_string(other) + " " + std::to_string(hammerId) + "\n";
        // Sent before A's own receipt, so that both work on the shared order at the same moment.
        ASSERT_TRUE(b.Send(lists));
        EXPECT_GE(ReceiveRetrying(shared, {{1, 15, sawId}}), 0)
            << ::testing::PrintToString(company_.MessageTexts());
        // B answers with one letter after both its receipts, so no new orders are placed while it
        // is still at work.
        ASSERT_EQ(b.Receive(), 'd') << "B's receipts failed";
        backOrders.push_back(shared);
    }
    EXPECT_EQ(b.Finish(), 0);
    const double rounds = kWorkstationRounds;
    // Over three rounds: 45 saws in stock and 15 still on order, 30 hammers and 300 screws in
    // stock. A lost update would leave a figure too low.
    EXPECT_DOUBLE_EQ(StockOf("SAHA").Varastossa, 15 * rounds);
    EXPECT_DOUBLE_EQ(StockOf("SAHA").Tilattuna, 5 * rounds);
    EXPECT_DOUBLE_EQ(StockOf("VASARA").Varastossa, 10 * rounds);
    EXPECT_DOUBLE_EQ(StockOf("VASARA").Tilattuna, 0);
    EXPECT_DOUBLE_EQ(StockOf("RUUVI").Varastossa, 100 * rounds);
    EXPECT_DOUBLE_EQ(StockOf("RUUVI").Tilattuna, 0);
    EXPECT_EQ(Lists(kPurchaseAwaitingDelivery), "");
    // Whichever receipt came first, the order ends as a back order of the 5 missing saws.
    for (int32_t list : backOrders) EXPECT_EQ(RowsOf(list), "SAHA:5") << list;
    EXPECT_EQ(PhaseRows(kPurchaseBackorder, ""), kWorkstationRounds);
    // Per round: the other order whole, and the saws and the hammers each as an arrival of their own.
    EXPECT_EQ(PhaseRows(kPurchaseAwaitingInvoice, ""), 3 * kWorkstationRounds);
}

// The second workstation's side. It uses no fixture, as it must join the company the first process
// made and not set up its own.
TEST(ReceiptSecondWorkstation, Run) {
    const char* directory = std::getenv("QUORV_RECEIPT_DIR");
    // In an ordinary run of all tests the variable is missing and the test is skipped.
    if (directory == nullptr) GTEST_SKIP() << "run by the two-workstation receipt test";
    int in = -1, out = -1;
    // The first descriptor brings the orders to receive, the second takes the replies.
    ASSERT_EQ(std::sscanf(std::getenv("QUORV_RECEIPT_FDS"), "%d %d", &in, &out), 2);
    testsupport::OtherWorkstation workstation(directory, "QuorvReceiptB", "quorv-receipt-b");
    workstation.Connect();
    FILE* commands = fdopen(in, "r");
    ASSERT_NE(commands, nullptr);
    int32_t shared = 0, other = 0, hammerId = 0;
    // Reads one line of three numbers per round; the end of the pipe, or a line that does not fit,
    // ends the loop.
    while (std::fscanf(commands, "%d %d %d", &shared, &other, &hammerId) == 3) {
        // If the hammers cannot be received the second order is not tried, and the reply is 'f'.
        const bool done =
            ReceiveRetrying(shared, {{2, 10, hammerId}}) >= 0 && ReceiveRetrying(other, {}) >= 0;
        EXPECT_TRUE(done) << ::testing::PrintToString(workstation.Messages().Messages().size());
        const char reply = done ? 'd' : 'f';
        // Written straight to the descriptor, with no buffer in which the letter could wait while
        // A is waiting for it.
        ASSERT_EQ(write(out, &reply, 1), 1);
    }
}

}  // namespace
