/*
 * Stores till sales on a fresh company and checks what reaches the database: header, product rows,
 * VAT rows, card record, number series and stock. Most tests read the next number from the series,
 * ring rows, save, and then compare the tables with that number. The failure tests check the
 * opposite, that a refused or broken save leaves the series and the tables as they were. The last
 * two tests belong together: one starts this program twice as separate workstations, and the other
 * is the body those processes run.
 */
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "TillSaleSupport.h"
#include "TwoTills.h"
#include "data/CDAO3Kassamaksu.h"
#include "data/TDB3Numesarj.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AKassa.h"
#include "till/terminal/TDB3Maksupyynto.h"

namespace {

using namespace till_test;

// One product for each VAT code, priced so that the tax comes out in whole cents: 25.10 at 25.5 %
// is 20.00 + 5.10, and 4.54 at 13.5 % is 4.00 + 0.54. The expected sums can therefore be worked
// out by hand.
class TillSale : public TillCompany {
  protected:
    void SetUp() override {
        TillCompany::SetUp();
        AddProduct("HAMMER", 1, 25.10, 10, 8);
        AddProduct("BREAD", 2, 4.54, 50, 1);
        AddProduct("BOOK", 3, 11.00, 5, 6);
        AddProduct("MEDICINE", 4, 5.70, 5, 2);
        AddProduct("MILK", 5, 1.24, 40, 0.5);
        AddProduct("STAMP", 0, 2.00, 40, 2);
    }

    // Hammer x2, a row without a product, bread x3, book x1; card-paid when asked.
    void RingFourRows(CLK1Kassamyynti& till, bool card) {
        // The total is 50.20 + 3 + 13.62 + 11 = 77.82. Ring moves to the next row by itself, but
        // the row without a product has to be priced and passed by hand.
        till.Clear(true);
        Ring(till, "HAMMER", 2);
        till.CurrentRow()->Tuotenimi = "Vapaa rivi";
        till.CurrentRow()->Hinta = 3;
        till.RecalcCurrentRow();
        till.NextRow();
        Ring(till, "BREAD", 3);
        Ring(till, "BOOK", 1);
        if (card) {
            // Fills in what a paid terminal transaction would leave. It comes after the rows
            // because the amount is taken from the finished total.
            DO3Kassamaksu& payment = till.CardPayment();
            payment.TerminalPaid = true;
            payment.SUMMA = till.Header().Myyntiyht;
            payment.MAKSUTYYPPI = 1;
            payment.KORTTINO = "************1111";
        }
    }

    std::string ReceiptWhere(int32_t number) { return "Kasslist = " + std::to_string(number); }
};

TEST_F(TillSale, AStoredSaleKeepsPositionsVatRowsCardRecordSeriesAndStockAndLoadsBack) {
    CLK1Kassamyynti till(nullptr);
    RingFourRows(till, true);
    // Read before the save, this is the number the sale is expected to take; a successful save
    // moves the series one past it.
    const int32_t number = Series(kTillReceiptSeries);
    ASSERT_EQ(till.Save(), 0) << ::testing::PrintToString(company_.MessageTexts());
    EXPECT_EQ(till.Header().Kasslist, number);
    EXPECT_EQ(Series(kTillReceiptSeries), number + 1);

    const std::string where = ReceiptWhere(number);
    EXPECT_EQ(LegacyRows<TDB1AKassmyyn>(where), 1);
    EXPECT_EQ(LegacyRows<TDB1AKassrivi>(where), 3);
    // The stored rows keep the positions they had on the screen, so the row without a product
    // leaves a gap at 2 instead of the later rows moving up.
    for (int position : {1, 3, 4})
        EXPECT_EQ(LegacyRows<TDB1AKassrivi>(where + " AND Kassrivi = " + std::to_string(position)), 1)
            << position;
    EXPECT_EQ(LegacyRows<TDB1AKassvero>(where), 3);
    // The table holds the percentage in tenths, so 25.5 % is looked up as 255.
    for (int percent : {255, 135, 100})
        EXPECT_EQ(LegacyRows<TDB1AKassvero>(where + " AND Alvpros = " + std::to_string(percent)), 1)
            << percent;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KASSAMAKSUEX WHERE KASSAMYYNID = " + std::to_string(number) +
                    " AND RIVI = 10"),
              1);
    // The opening stock less the quantity sold: 10 - 2, 50 - 3 and 5 - 1.
    EXPECT_DOUBLE_EQ(StockOf("HAMMER"), 8);
    EXPECT_DOUBLE_EQ(StockOf("BREAD"), 47);
    EXPECT_DOUBLE_EQ(StockOf("BOOK"), 4);
    EXPECT_EQ(till.ReceiptHeight, 34 + 34 + 17);

    CLK1Kassamyynti loaded(nullptr);
    loaded.Clear(false);
    ASSERT_EQ(loaded.LoadReceipt(number), 0);
    ASSERT_EQ(loaded.RowCount(), 3);
    const char* names[] = {"Tuote HAMMER", "Tuote BREAD", "Tuote BOOK"};
    const int positions[] = {1, 3, 4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.Row(i)->Tuotenimi, names[i]);
        EXPECT_EQ(loaded.Row(i)->Kassrivi, positions[i]);
    }
    // The loaded sale still shows the full 77.82, although its three rows add up to 74.82, so the
    // total must come from the stored header and not from the rows.
    EXPECT_NEAR(loaded.Header().Myyntiyht, till.Header().Myyntiyht, 1e-9);
    EXPECT_TRUE(loaded.CardPayment().TerminalPaid);
    EXPECT_EQ(loaded.ReceiptHeight, till.ReceiptHeight);
    // The product-less row counts in the total and VAT of the sale, not in the stored receipt.
    EXPECT_NEAR(till.Header().Myyntiyht - loaded.Header().Verollinen[COB1Kassmyyn::kVatTotal], 3, 1e-9);
}

TEST_F(TillSale, FiveRatesInOneSaleAreStoredAsFiveVatRowsWithoutMerging) {
    CLK1Kassamyynti till(nullptr);
    till.Clear(true);
    for (const char* product : {"HAMMER", "BREAD", "BOOK", "MEDICINE", "MILK", "STAMP"})
        Ring(till, product, 1);
    const int32_t number = Series(kTillReceiptSeries);
    ASSERT_EQ(till.Save(), 0) << ::testing::PrintToString(company_.MessageTexts());
    // The header counts six classes, one for each product, but five rows are stored: the stamp is
    // at zero per cent and carries no tax.
    EXPECT_EQ(till.Header().VatClassCount, 6);
    EXPECT_EQ(LegacyRows<TDB1AKassvero>(ReceiptWhere(number)), 5);
    double vat = 0;
    // The classes fill the start of the array and the total has its own slot, kVatTotal, so the
    // loop must stop at VatClassCount. Both ways give 7.58.
    for (int k = 0; k < till.Header().VatClassCount; ++k) vat += till.Header().Vero[k];
    EXPECT_NEAR(vat, till.Header().Vero[COB1Kassmyyn::kVatTotal], 1e-9);
    EXPECT_NEAR(till.Header().Vero[COB1Kassmyyn::kVatTotal], 5.10 + 0.54 + 1.00 + 0.70 + 0.24, 1e-9);
}

TEST_F(TillSale, ADiscountLongerThanItsColumnIsRefusedAtEntryAndNeverCut) {
    CLK1Kassamyynti till(nullptr);
    till.Clear(true);
    Ring(till, "HAMMER", 1);
    // Ring has already moved on to an empty row, so the discount needs a step back to the hammer.
    till.PrevRow();
    EXPECT_TRUE(till.SetDiscount("10"));
    // Ten per cent of 25.10 is 2.51, which leaves 22.59. The refused "12.25" has five characters,
    // one too many, and the row keeps "10".
    EXPECT_NEAR(till.Header().Myyntiyht, 22.59, 1e-9);
    EXPECT_FALSE(till.SetDiscount("12.25"));
    EXPECT_EQ(till.CurrentRow()->Alennus, "10");
    EXPECT_EQ(company_.MessageTexts().back(), "Alennus saa olla enintään 4 merkkiä !!!");
    // A discount set past the entry check stops the save before anything is written.
    till.CurrentRow()->Alennus = "12.25";
    const int32_t number = Series(kTillReceiptSeries);
    EXPECT_NE(till.Save(), 0);
    // An unmoved series shows that the refused save used up no number.
    EXPECT_EQ(Series(kTillReceiptSeries), number);
    EXPECT_EQ(LegacyRows<TDB1AKassrivi>(""), 0);
}

TEST_F(TillSale, AMissingSeriesRowIsNamedAndNothingIsWritten) {
    struct Case {
        int series;
        bool terminalOnly;
    };
    // The first pass deletes the receipt series and it stays deleted in the second, where
    // SaveTerminalPayment must still name its own series as the missing one.
    for (const Case c : {Case{kTillReceiptSeries, false}, Case{kTerminalPaymentSeries, true}}) {
        SCOPED_TRACE(c.series);
        company_.Exec("DELETE FROM NUMESARJ WHERE NUMESARJID = " + std::to_string(c.series));
        CLK1Kassamyynti till(nullptr);
        RingFourRows(till, true);
        EXPECT_NE(c.terminalOnly ? till.SaveTerminalPayment() : till.Save(), 0);
        EXPECT_EQ(company_.MessageTexts().back(), MissingSeriesText(c.series));
        EXPECT_NE(company_.MessageTexts().back().find("numerosarjasta\n" + std::to_string(c.series)),
                  std::string::npos);
    }
    // Counts can't be negative, so a sum of zero means that all three tables are empty.
    EXPECT_EQ(LegacyRows<TDB1AKassmyyn>("") + LegacyRows<TDB1AKassrivi>("") + LegacyRows<TDB1AKassvero>(""),
              0);
    for (const char* table : {"KASSAMAKSUEX", "PAATEMAKSU"})
        EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
}

TEST_F(TillSale, AFailureAtAnyStepLeavesNothingOfTheReceiptAndAnotherReceiptIntact) {
    // Another workstation's receipt, stored first.
    CLK1Kassamyynti other(nullptr);
    RingFourRows(other, false);
    ASSERT_EQ(other.Save(), 0);
    const int32_t otherNumber = other.Header().Kasslist;
    using Step = CLK1Kassamyynti::SaveStep;
    // Each pass breaks the save at a different step and then saves the same sale again. The passes
    // share one database, so every successful second save moves the number and the stock for the
    // next pass.
    for (const Step step : {Step::Rows, Step::Header, Step::Vat, Step::Series, Step::Card}) {
        SCOPED_TRACE(int(step));
        // The sale's card payment is tied to an approved journal row, so the test can see whether
        // a broken save closes the journal too early.
        const int32_t journal = CDAO3Maksupyynto::OpenRequest(35);
        ASSERT_NE(journal, 0);
        ASSERT_EQ(CDAO3Maksupyynto::RecordOutcome(journal, PaymentOutcome::Approved, DO3Kassamaksu{}), 0);
        CLK1Kassamyynti till(nullptr);
        RingFourRows(till, true);
        till.CardPayment().JournalId = journal;
        const int32_t number = Series(kTillReceiptSeries);
        // Read anew in each pass, because each completed save sells two more hammers: 8 after the
        // other receipt, then 6, 4, 2 and 0.
        const double stock = StockOf("HAMMER");
        // The failure is spent by one save; the second Save below goes through without it being
        // switched off.
        CLK1Kassamyynti::FailSaveAtForTest(step);
        EXPECT_NE(till.Save(), 0);
        EXPECT_EQ(Series(kTillReceiptSeries), number);
        EXPECT_EQ(LegacyRows<TDB1AKassmyyn>(ReceiptWhere(number)), 0);
        EXPECT_EQ(LegacyRows<TDB1AKassrivi>(ReceiptWhere(number)), 0);
        EXPECT_EQ(LegacyRows<TDB1AKassvero>(ReceiptWhere(number)), 0);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM KASSAMAKSUEX WHERE KASSAMYYNID = " + std::to_string(number)),
                  0);
        // The clean-up after a failure must be limited to the failed number, so the receipt stored
        // earlier keeps its header and all its rows.
        EXPECT_EQ(LegacyRows<TDB1AKassmyyn>(ReceiptWhere(otherNumber)), 1);
        EXPECT_EQ(LegacyRows<TDB1AKassrivi>(ReceiptWhere(otherNumber)), 3);
        EXPECT_EQ(LegacyRows<TDB1AKassvero>(ReceiptWhere(otherNumber)), 3);
        EXPECT_DOUBLE_EQ(StockOf("HAMMER"), stock);
        // The card's journal row stays open until a save stores it.
        EXPECT_EQ(CDAO3Maksupyynto::Read(journal)->VAIHE, PyyntoVaihe::Approved);
        // The sale is still whole in memory after the failure, and since the series did not move,
        // it is stored under the number first tried.
        ASSERT_EQ(till.Save(), 0);
        EXPECT_EQ(CDAO3Maksupyynto::Read(journal)->VAIHE, PyyntoVaihe::Saved);
        EXPECT_EQ(CDAO3Maksupyynto::Read(journal)->KASSAMYYNID, number);
    }
}

TEST_F(TillSale, ANumberAnotherWorkstationHoldsIsPassedAndItsRowsStay) {
    // Another workstation has written receipt n but not yet moved the series on.
    const int32_t number = Series(kTillReceiptSeries);
    {
        // The scope closes this table before the till opens its own.
        TDB1AKassrivi rows(nullptr, true);
        COB1Kassrivi row;
        row.Kasslist = number;
        row.Kassrivi = 1;
        row.TuoteID = 999;
        row.Tuotenimi = "Toisen kassan rivi";
        ASSERT_EQ(rows.AppendFromObject(&row), 0);
    }
    CLK1Kassamyynti till(nullptr);
    RingFourRows(till, false);
    ASSERT_EQ(till.Save(), 0) << ::testing::PrintToString(company_.MessageTexts());
    // The series still offers n, but n has a row already, so the sale gets n + 1 and the series
    // ends at n + 2. Passing a taken number is normal work and shows the cashier no message.
    EXPECT_EQ(till.Header().Kasslist, number + 1);
    EXPECT_EQ(Series(kTillReceiptSeries), number + 2);
    EXPECT_EQ(LegacyRows<TDB1AKassrivi>(ReceiptWhere(number)), 1);
    EXPECT_EQ(LegacyRows<TDB1AKassrivi>(ReceiptWhere(number + 1)), 3);
    EXPECT_TRUE(company_.MessageTexts().empty()) << ::testing::PrintToString(company_.MessageTexts());
}

TEST_F(TillSale, ASeriesMovedPastTheNumberMakesTheSaveTakeTheNextOne) {
    // A cash invoice took this number from the series while the sale was written.
    const int32_t number = Series(kTillReceiptSeries);
    CLK1Kassamyynti till(nullptr);
    RingFourRows(till, false);
    till.Header();
    // No receipt row is written here, only the series moves. The save must read the series itself
    // and take n + 1, not a number remembered from before.
    company_.Exec("UPDATE NUMESARJ SET LUKUARVO = " + std::to_string(number + 1) + " WHERE NUMESARJID = 3");
    ASSERT_EQ(till.Save(), 0);
    EXPECT_EQ(till.Header().Kasslist, number + 1);
    EXPECT_EQ(Series(kTillReceiptSeries), number + 2);
}

TEST_F(TillSale, TwoWorkstationsStoringAtOnceGiveEachSaleItsOwnNumberOnce) {
    AddTillProducts();
    constexpr int kSales = 15;
    testsupport::TempDir outs("quorv-till-outs");
    std::vector<pid_t> children;
    std::vector<std::string> files;
    // Both processes are started before either is waited for; waiting inside this loop would run
    // them one after the other and they would never compete for a number.
    for (int w = 0; w < 2; ++w) {
        files.push_back(outs.File("taken" + std::to_string(w)));
        children.push_back(
            StartTillWorkstation("sales" + std::to_string(w), company_.Directory(), kSales, files.back()));
    }
    for (pid_t child : children) EXPECT_EQ(WaitTillWorkstation(child), 0);
    // The check returns a description of what is wrong, so an empty text is success and a failure
    // prints its reason.
    EXPECT_EQ(CheckTillSales(files, kSales, 1), "");
}

// The other workstation of the tests above, run as its own process.
TEST(TillSecondWorkstation, Run) {
    // In an ordinary run the variable is not set and the test is skipped. StartTillWorkstation
    // sets the mode together with the other variables, so they can be read without a null check
    // once the mode is there.
    const char* mode = std::getenv("QUORV_TILL_MODE");
    if (!mode) GTEST_SKIP() << "run by the two-workstation tests";
    const std::string directory = std::getenv("QUORV_TILL_DIR");
    const int count = std::atoi(std::getenv("QUORV_TILL_COUNT"));
    const std::string out = std::getenv("QUORV_TILL_OUT");
    const std::string what = mode;
    // Stays 40 for an unknown mode or a series row that is not found, which the parent can tell
    // from 0, from 127 for a failed start and from 128 and up for a signal.
    int status = 40;
    if (what.rfind("sales", 0) == 0) {
        // The workstation's number follows the five letters of "sales", so "sales1" gives 1.
        status = StoreTillSales(directory, std::atoi(what.c_str() + 5), count, 1, out);
    } else if (what == "holdseries") {
        // Holds the till series' row until the test writes to (or closes) its pipe.
        AttachedTill attached(directory);
        TDB3Numesarj series(SessionDatabase(), 1);
        if (series.FindById(kTillReceiptSeries)) {
            series.KVLTable->Edit();
            // The temporary stream is closed at the end of this statement, so the parent can see
            // HELD in the file before this process blocks in the read.
            std::ofstream(out) << "HELD\n";
            char c = 0;
            const int fd = std::atoi(std::getenv("QUORV_TILL_FD"));
            // A byte and a closed pipe both end the read, so the row is let go even if the test
            // stops early. The result makes no difference.
            [[maybe_unused]] const ssize_t got = read(fd, &c, 1);
            series.KVLTable->Cancel();
            status = 0;
        }
    }
    // _exit flushes no stdio buffers, so it is done here. Leaving this way makes status the exit
    // code the parent sees, in place of the test framework's own result.
    std::fflush(nullptr);
    _exit(status);
}

}  // namespace
