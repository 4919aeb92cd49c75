// The salesperson's commission over invoices open and paid and till receipts:
// each method's base, the percentage from the order, the product, the group or
// the salesperson, credit rows, receipts with and without a customer, and an
// invoice and a receipt of the same number and row both kept. The method is
// set on the staff row, which the window reads through its staff lookup.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "SalesInvoiceFixture.h"
#include "common/Ckvl3lib.h"
#include "data/DO3Henkkunta.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/FormWindowState.h"
#include "forms/TKVL3Grid.h"
#include "forms/TPrintChoiceDialog.h"
#include "paradox/TDB1AKassa.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/WindowMessages.h"
#include "reportframework/TDR3Myyjaprov.h"
#include "reports/windows/TUIR3Myyjaprov.h"
#include "settings/CodeTableWindows.h"
#include "support/OpenpyxlRows.h"
#include "support/ReportWorkbook.h"
#include "support/ShownGrid.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tdr3myyjaprov_test {

using namespace salesinvoicefixture;

// The staff id saved on the phase rows and receipts, and the HENKKUNTA row the tests update. The
// last test writes the same 11 out in its SQL, so a changed value has to be changed there too.
constexpr int32_t kSeller = 11;

// One order row for AddInvoice. With vatIncluded 0 the price is without VAT; otherwise vatIncluded
// is the rate in tenths of a percent, so 118.92 with 240 is 118.92 / 1.24 before VAT. A price of
// 59.4573 is 10 euro at 5.94573 markka to the euro. The cost is for one unit, and a credit row has
// a negative quantity.
struct InvoiceLine {
    int16_t rivi;
    char product;  // 'A' own 8 %, 'B' "%" 0 falls to its group 5 %, 'C' no "%", group without commission
    double quantity;
    double markka;  // price as stored
    int16_t vatIncluded;
    double cost;  // euro, or markka on an order without the euro flag
};

// Holds both the rows read from the report and the figures worked out by hand. rivi is the number
// shown, not the stored one: credit row 10005 comes back as 5. base stays the sales figure under
// the margin methods too, so base times percent is not the commission there.
struct Expected {
    int32_t lista, rivi;
    std::string name;
    double base, percent, commission;
};

// The data lets each source of the percentage win somewhere: 8002 has 3 % on the order, P-A 8 % of
// its own, P-B takes 5 % from G5, and P-C or a receipt row without a product falls through to the
// salesperson's 2 %. Order 8001 is in phase 200, 8002 and 8004 in phase 210, which separates
// methods 0-2 from 3-5. A changed amount here also changes the footers, the print and the workbook
// expected below.
class CommissionData : public ::testing::Test {
  protected:
    // A failed assertion inside AddInvoice or AddReceipt leaves only that helper, and SetUp goes
    // on with the next record. GoogleTest still skips the test body afterwards, because the fatal
    // failure happened during SetUp.
    void SetUp() override {
        AddCustomers(company_);
        {
            TDB1ATuoteryhma groups(nullptr, true);
            for (auto [code, percent] : {std::pair<const char*, double>{"G5", 5}, {"G0", 0}}) {
                COB1Tuoteryhma group;
                group.Ryhmaindex = group.Ryhma = code;
                group.Ryhmanimi = code;
                group.Provisio = percent;
                ASSERT_EQ(groups.AppendFromObject(&group), 0);
            }
            TDB1ATuotteet products(nullptr, true);
            for (auto [letter, group, code, percent] :
                 {std::tuple<char, const char*, const char*, double>{'A', "G5", "%", 8},
                  {'B', "G5", "%", 0},
                  {'C', "G0", "", 0}}) {
                COB1Tuotteet product;
                product.Tuotenumero = std::string("P-") + letter;
                product.Tuoteindex = group + product.Tuotenumero;
                product.Tuotenimi = std::string("Tuote ") + letter;
                product.Ryhmaindex = group;
                product.Yksikko = "kpl";
                product.Hinta[0] = 10;
                // The percentage and its unit share index 5 of Hinta and Koodi. P-B has the unit
                // but 0 as its percentage, which counts as not set, so its group's 5 % applies.
                product.Hinta[5] = percent;
                product.Koodi[5] = code;
                ASSERT_EQ(products.AppendFromObject(&product), 0);
                // The id is read after the append, since nothing here assigns it. Invoice rows and
                // receipts refer to the product by this value.
                ids_[letter] = product.TuoteID;
                groupOf_[letter] = group;
            }
        }
        // Open, no order percentage.
        AddInvoice(8001, 200, 0,
                   {{1, 'A', 2, 118.92, 240, 3}, {2, 'B', 1, 59.4573, 0, 4}, {3, 'C', 1, 118.9146, 0, 5}});
        // Paid, 3 % on the order; a credit row numbered from 10000.
        AddInvoice(8002, 210, 3, {{1, 'A', 1, 59.4573, 0, 6}, {10005, 'C', -1, 59.4573, 0, 5}});
        // Receipts: the first shares its number and row with the open invoice.
        AddReceipt(8001, 0, 'C', 24.8, 10);
        // No product and so no group either: nothing but the salesperson's own percentage is left
        // for this row. 12.4 with 24 % VAT is 10 before it, which gives 0.20 at 2 %.
        AddReceipt(8003, PartyId(101), 0, 12.4, 0);
        // Paid ten days after its invoice date, cost kept in markka like the
        // price (no euro flag): 29.72865 mk = 5 euro.
        AddInvoice(8004, 210, 0, {{1, 'C', 1, 59.4573, 0, 29.72865}}, false, Jan(20));
    }

    // Writes one order as three kinds of record joined by lista: the header, the row in its
    // phase's table and the product rows. The invoice number is lista + 1000, so order 8001 is
    // invoice 9001. phaseDay is the day of the phase, which for phase 210 is the day paid.
    void AddInvoice(int32_t lista, int16_t phase, double percent, const std::vector<InvoiceLine>& lines,
                    bool costInEuro = true, double phaseDay = Jan(10)) {
        Document d{lista, lista + 1000, phase, 101, 101, 0, Jan(10), 0, 0, 0, 0};
        COB1Myyntila header;
        FillHeader(header, d);
        header.Provisiopros = percent;
        // Tells the currency of the cost on the rows. With the flag off, the 29.72865 of order
        // 8004 has to be divided by 5.94573 like the price; taken as euro it would turn the margin
        // of 5 into a loss.
        header.Lippu200 = costInEuro;
        TDB1AMyyntila headers(nullptr, true);
        ASSERT_EQ(headers.AppendFromObject(&header), 0);
        // The phase picks the table the row goes into, so an open and a paid order differ by where
        // their key row lies as well as by the phase in the header.
        TDB1AMyynkeyt phases(nullptr, true, SalesPhaseTable(phase));
        COB1Myynkeyt row;
        row.Index = row.Lista = lista;
        row.Laskupaiva = int32_t(Jan(10));
        // Methods 3-5 select by this day and methods 0-2 by Laskupaiva above. The two differ only
        // for order 8004, which is invoiced on the 10th and paid on the 20th.
        row.Tilapaiva = int32_t(phaseDay);
        row.Lasku = lista + 1000;
        row.Laskunimi = "Aalto Oy";
        row.Laskuasnum = 101;
        row.MyyjaID = kSeller;
        ASSERT_EQ(phases.AppendFromObject(&row), 0);
        TDB1AMyynrivi rows(nullptr, true);
        for (const InvoiceLine& l : lines) {
            COB1Myynrivi line;
            line.Lista = lista;
            line.Rivi = l.rivi;
            line.Tuoteindex = ids_[l.product];
            line.Ryhma = groupOf_[l.product];
            line.Tuotenumero = std::string("P-") + l.product;
            line.Maara = l.quantity;
            line.Hinta = l.markka;
            line.Sisalvpros = l.vatIncluded;
            line.Ostohinta = l.cost;
            line.Kerroin = 1;
            ASSERT_EQ(rows.AppendFromObject(&line), 0);
        }
    }

    // Adds a till receipt of one row. The price is in euro with VAT included. Product 0 leaves the
    // product id and group unset, and customer 0 makes the report name the receipt by its number;
    // another customer value is a party id, not a customer number.
    void AddReceipt(int32_t number, int32_t customer, char product, double price, double cost) {
        TDB1AKassmyyn receipts(nullptr, true);
        TDB1AKassrivi rows(nullptr, true);
        COB1Kassrivi row;
        row.Kasslist = number;
        row.Kassrivi = 1;
        if (product != 0) {
            row.TuoteID = ids_[product];
            row.Ryhma = groupOf_[product];
        }
        row.Tuotenimi = "Kassatuote";
        row.Hinta = price;
        row.Maara = 1;
        // Whole percent here, unlike the tenths in Sisalvpros on an invoice row: 24.8 / 1.24 gives
        // a base of 20.
        row.Alvpros = 24;
        row.Ostohinta = cost;
        ASSERT_EQ(rows.AppendFromObject(&row), 0);
        COB1Kassmyyn header;
        header.Kasslist = number;
        header.MyyjaID = kSeller;
        header.Myynlist = customer;
        // Half a day past midnight, so a period that ends on the 11th has to include the whole of
        // that day to catch the receipt.
        header.Myyntihetki = Jan(11) + 0.5;
        header.Myyntiyht = price;
        ASSERT_EQ(receipts.AppendFromObject(&header), 0);
    }

    // The window with the staff row of MV given the method and MV chosen from
    // the staff list, built over the period; its rows in key order.
    std::vector<Expected> BuildInWindow(TUIR3Myyjaprov& w, int16_t method, double start = 0, double end = 0) {
        // The staff row is updated before the lookup opens, because the window takes the method
        // and percentage from the row it reads there. PROVISIOPROS is in hundredths, so 200 is 2
        // %.
        company_.Exec("UPDATE HENKKUNTA SET PROVISIOPROS = 200, LASKENTATAPA = " + std::to_string(method) +
                      " WHERE HENKKUNTAID = " + std::to_string(kSeller));
        w.MenuVMyyja->Click();
        auto* list = dynamic_cast<TUIL4Henkkunta*>(w.StaffLookup());
        EXPECT_NE(list, nullptr);
        if (list == nullptr) return {};
        list->FindCode("MV");
        // Stands in for the user accepting the row found by FindCode. The posted messages have to
        // run before the window's salesperson is read.
        ui::SendMessage(&w, ui::kMsgLookupAccepted, 41, 0);
        RunPostedMessages();
        EXPECT_EQ(w.Salesperson->LASKENTATAPA, method) << "the method of the staff row";
        // With both dates 0 the period has no limits, and the whole data set is listed.
        w.StartDate = start;
        w.EndDate = end;
        w.MenuTMuodosta->Click();
        // Expected for a period without rows as well: an empty result is still a finished build.
        EXPECT_EQ(w.Module->Built, 1);
        std::vector<Expected> rows;
        auto& t = *w.Module->KVLTable;
        DO3Raportti o;
        for (t.First(); !t.Eof(); t.Next()) {
            EXPECT_EQ(w.Module->ReadInto(&o), 0);
            // SUMMA1 is the base, SUMMA3 the percentage and SUMMA4 the commission. LUKU3 is the
            // row number shown.
            rows.push_back({o.LISTA, o.LUKU3, o.NIMI, o.SUMMA1, o.SUMMA3, o.SUMMA4});
        }
        return rows;
    }
    // Qt's processEvents does not by itself carry out a deleteLater requested outside a running
    // event loop, so the deferred deletions are sent explicitly. The second pass handles what
    // those deletions posted in turn. Without this an accepted staff list could still exist when
    // the next step asks for it.
    static void RunPostedMessages() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // GoogleTest makes a new fixture object for each test, so each one starts with its own company
    // and the staff updates of one test do not reach another.
    testsupport::NewCompany company_;
    std::map<char, int32_t> ids_;
    std::map<char, std::string> groupOf_;
};

// The percentage is the first one set in the order: order, product, group, salesperson. P-A has 8
// % of its own but gets 3 % on 8002, because the order comes first.
TEST_F(CommissionData, EachMethodTakesItsBaseAndTheFirstPercentageThatIsSet) {
    const double row1 = 191.81 / kMarkka;  // 2 x 118.92 / 1.24, to cents in markka
    struct Case {
        int16_t method;
        std::vector<Expected> rows;  // in key order: invoices before receipts of one number
    };
    // Methods 0, 1 and 2 take the base without VAT, with VAT and as a margin; 3, 4 and 5 do the
    // same for paid invoices. Row 2 of 8001 under method 2: 10 - 4 = 6, and 5 % of it is 0.30. The
    // credit row of 8002: -10 + 5 = -5, and 3 % of it is -0.15.
    const Case cases[] = {
        {0,
         {{8001, 1, "Aalto Oy", row1, 8, row1 * 0.08},
          {8001, 2, "Aalto Oy", 10, 5, 0.50},
          {8001, 3, "Aalto Oy", 20, 2, 0.40},
          {8001, 1, "Kuitti 8001", 20, 2, 0.40},
          {8002, 1, "Aalto Oy", 10, 3, 0.30},
          {8002, 5, "Aalto Oy", -10, 3, -0.30},
          {8003, 1, "Aalto Oy", 10, 2, 0.20},
          {8004, 1, "Aalto Oy", 10, 2, 0.20}}},
        // With VAT: the invoice price that includes VAT stays, the till price too.
        {1,
         {{8001, 1, "Aalto Oy", 237.84 / kMarkka, 8, 237.84 / kMarkka * 0.08},
          {8001, 2, "Aalto Oy", 10, 5, 0.50},
          {8001, 3, "Aalto Oy", 20, 2, 0.40},
          {8001, 1, "Kuitti 8001", 24.8, 2, 0.496},
          {8002, 1, "Aalto Oy", 10, 3, 0.30},
          {8002, 5, "Aalto Oy", -10, 3, -0.30},
          {8003, 1, "Aalto Oy", 12.4, 2, 0.248},
          {8004, 1, "Aalto Oy", 10, 2, 0.20}}},
        // Margins: base less cost; the markka cost of 8004 is converted like its price.
        {2,
         {{8001, 1, "Aalto Oy", row1, 8, (row1 - 6) * 0.08},
          {8001, 2, "Aalto Oy", 10, 5, 0.30},
          {8001, 3, "Aalto Oy", 20, 2, 0.30},
          {8001, 1, "Kuitti 8001", 20, 2, 0.20},
          {8002, 1, "Aalto Oy", 10, 3, 0.12},
          {8002, 5, "Aalto Oy", -10, 3, -0.15},
          {8003, 1, "Aalto Oy", 10, 2, 0.20},
          {8004, 1, "Aalto Oy", 10, 2, 0.10}}},
        // Paid invoices only: the open 8001 is left out, its receipt namesake stays.
        {3,
         {{8001, 1, "Kuitti 8001", 20, 2, 0.40},
          {8002, 1, "Aalto Oy", 10, 3, 0.30},
          {8002, 5, "Aalto Oy", -10, 3, -0.30},
          {8003, 1, "Aalto Oy", 10, 2, 0.20},
          {8004, 1, "Aalto Oy", 10, 2, 0.20}}},
        {4,
         {{8001, 1, "Kuitti 8001", 24.8, 2, 0.496},
          {8002, 1, "Aalto Oy", 10, 3, 0.30},
          {8002, 5, "Aalto Oy", -10, 3, -0.30},
          {8003, 1, "Aalto Oy", 12.4, 2, 0.248},
          {8004, 1, "Aalto Oy", 10, 2, 0.20}}},
        {5,
         {{8001, 1, "Kuitti 8001", 20, 2, 0.20},
          {8002, 1, "Aalto Oy", 10, 3, 0.12},
          {8002, 5, "Aalto Oy", -10, 3, -0.15},
          {8003, 1, "Aalto Oy", 10, 2, 0.20},
          {8004, 1, "Aalto Oy", 10, 2, 0.10}}},
    };
    testsupport::TempDir dir{"commission-methods"};
    SetWindowStatePath(dir.Path() + "/QrvIkkuna");
    ui::TForm owner;
    // Declared after the owner and the folder, so it is destroyed before both of them.
    std::unique_ptr<TUIR3Myyjaprov> window(ui::CreateForm<TUIR3Myyjaprov>(&owner));
    // One window serves the six methods in turn, so each build also has to clear the rows of the
    // one before; rows left over would show up in the size check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const std::vector<Expected> rows = BuildInWindow(*window, c.method);
        const TDR3Myyjaprov& report = *window->Module;
        // Has to be fatal, since the loop below indexes both lists by the same i. Invoice 8001 and
        // receipt 8001 both have a row 1, and losing either would leave one row too few.
        ASSERT_EQ(rows.size(), c.rows.size()) << "no row lost to a shared key";
        double bases = 0, commissions = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            const Expected& r = rows[i];
            const Expected& e = c.rows[i];
            EXPECT_EQ(r.lista, e.lista);
            EXPECT_EQ(r.rivi, e.rivi) << "the row number shown";
            EXPECT_EQ(r.name, e.name);
            EXPECT_NEAR(r.base, e.base, 0.005);
            EXPECT_NEAR(r.percent, e.percent, 1e-9);
            EXPECT_NEAR(r.commission, e.commission, 0.005);
            bases += r.base;
            commissions += r.commission;
        }
        // Compared with the sums of the unrounded rows, hence the much smaller tolerance. Under
        // method 0 the totals are about 102.26 and 4.28.
        EXPECT_NEAR(report.Total2, bases, 1e-9);
        EXPECT_NEAR(report.Total5, commissions, 1e-9) << "totals equal the rows";
    }
}

TEST_F(CommissionData, FromMethodThreeOnlyPaidInvoicesCountByTheDayPaid) {
    // All invoiced on the 10th; 8002 paid on the 10th, 8004 on the 20th, 8001
    // still open; the receipts on the 11th count under every method.
    struct Case {
        double start, end;
        std::vector<int32_t> asInvoiced, whenPaid;  // LISTA of the rows, methods 0-2 and 3-5
    };
    // Both ends of a period count. The lists keep order and repeats, so 8001 stands three times
    // for its three invoice rows. The last period holds no invoice date at all, but 8004 appears
    // from method 3 on because it was paid on the 20th.
    const Case cases[] = {
        {Jan(10), Jan(10), {8001, 8001, 8001, 8002, 8002, 8004}, {8002, 8002}},
        {Jan(11), Jan(11), {8001, 8003}, {8001, 8003}},
        {Jan(15), Jan(31), {}, {8004}},
    };
    testsupport::TempDir dir{"commission-periods"};
    SetWindowStatePath(dir.Path() + "/QrvIkkuna");
    ui::TForm owner;
    std::unique_ptr<TUIR3Myyjaprov> window(ui::CreateForm<TUIR3Myyjaprov>(&owner));
    for (const Case& c : cases) {
        for (int16_t method = 0; method <= 5; ++method) {
            SCOPED_TRACE(std::to_string(method) + " from " + std::to_string(c.start));
            std::vector<int32_t> lists;
            for (const Expected& row : BuildInWindow(*window, method, c.start, c.end))
                lists.push_back(row.lista);
            // The border between invoice day and payment day lies between methods 2 and 3.
            EXPECT_EQ(lists, method < 3 ? c.asInvoiced : c.whenPaid);
        }
    }
}

TEST_F(CommissionData, AReceiptWithoutACustomerIsNamedByItsNumberAndOneWithACustomerByIt) {
    // Runs the report without a window, so the steps are called by hand: Reset, then the rows,
    // then ApplyCommission, which works on the rows already there. AddCashSales adds receipts
    // only, which keeps the invoices out of the result.
    TDR3Myyjaprov report(nullptr);
    report.Init("RAPT43", 1);
    DO3Henkkunta seller;
    // Only the id is filled in, so the seller brings no percentage. P-C and the row without a
    // product have none either, and the total commission ends at 0.
    seller.RecordId = kSeller;
    report.Reset();
    report.AddCashSales("(MyyjaID = " + std::to_string(kSeller) + ")", seller);
    report.ApplyCommission(seller);
    std::map<std::string, int32_t> customers;
    auto& t = *report.KVLTable;
    DO3Raportti r;
    for (t.First(); !t.Eof(); t.Next()) {
        ASSERT_EQ(report.ReadInto(&r), 0);
        customers[r.NIMI] = r.LUKU1;
    }
    // The receipt was saved with PartyId(101), while the report row carries the customer number
    // 101. Comparing whole maps also shows that no third name came in.
    EXPECT_EQ(customers, (std::map<std::string, int32_t>{{"Kuitti 8001", 0}, {"Aalto Oy", 101}}));
    EXPECT_EQ(report.Total5, 0) << "no percentage anywhere for the salesperson without one";
}

TEST_F(CommissionData, TheWindowBuildsForTheChosenSalespersonAndPrintsRowsAndTotals) {
    REQUIRE_TOOL("pdftotext");
    // Hundredths of a percent as stored.
    company_.Exec("UPDATE HENKKUNTA SET PROVISIOPROS = 200, LASKENTATAPA = 0 WHERE HENKKUNTAID = 11");
    testsupport::TempDir dir{"commission"};
    SetWindowStatePath(dir.Path() + "/QrvIkkuna");
    ui::TForm owner;
    std::unique_ptr<TUIR3Myyjaprov> window(ui::CreateForm<TUIR3Myyjaprov>(&owner));
    auto& w = *window;
    EXPECT_EQ(w.Caption(), "Myyjän provisiolaskenta ");
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP42");
    // Clicked before a salesperson is chosen: the grid has to stay hidden. The same click builds
    // once the lookup has been accepted.
    w.MenuTMuodosta->Click();
    EXPECT_FALSE(w.GridVisible()) << "no salesperson, no build";

    w.MenuVMyyja->Click();
    auto* list = dynamic_cast<TUIL4Henkkunta*>(w.StaffLookup());
    ASSERT_NE(list, nullptr);
    list->FindCode("MV");
    ui::SendMessage(&w, ui::kMsgLookupAccepted, 41, 0);
    RunPostedMessages();
    // The accepted list is gone only after the deferred deletions have run, so this check depends
    // on RunPostedMessages above.
    EXPECT_EQ(w.StaffLookup(), nullptr);
    EXPECT_EQ(w.ViewNimi->AsString().find("Virtanen") != std::string::npos, true) << w.ViewNimi->AsString();
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    EXPECT_EQ(w.Salesperson->PROVISIOPROS, 2);
    // Six invoice rows, three of 8001, two of 8002 and one of 8004, and two receipt rows.
    EXPECT_EQ(w.Module->KVLTable->RecordCount(), 8);
    // The sums: 191.81 mk / 5.94573 = 32.26 (P-A) + 10 + 20 + 20 + 10 - 10 + 10 + 10 = 102.26; the
    // commissions 8 % of 32.26 = 2.58 + 0.5 + 0.4 + 0.4 + 0.3 - 0.3 + 0.2 + 0.2 = 4.28.
    const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*w.GridForm->DBGrid);
    EXPECT_EQ(shown.Rows.size(), 8u);
    EXPECT_EQ(shown.FooterOf("Lista"), "Yhteensä");
    EXPECT_EQ(shown.FooterOf("Summa"), "102,26");
    EXPECT_EQ(shown.FooterOf("Provisio"), "4,28");
    EXPECT_NEAR(w.Module->Total5, 191.81 / kMarkka * 0.08 + 0.5 + 0.4 + 0.4 + 0.3 - 0.3 + 0.2 + 0.2, 0.005);
    testsupport::SaveScreenshot(w, "TUIR3Myyjaprov.png");

    auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir.Path());
    // The registry takes over the printer, so this plain pointer is kept to ask for the file path
    // and to remove the printer. It must not be used after Remove.
    report::FilePrinter* file = printer.get();
    const int index = report::Printers::Instance().Add(std::move(printer));
    ui::ScriptedDialogRunner runner;
    // The answer is queued before the print item is clicked, because the dialog opens and waits
    // inside that click.
    runner.Then([index](ui::TForm& f) {
        auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
        dialog.SetPrinterIndex(index);
        dialog.ButtonOk->Click();
    });
    w.MenuTTulosta->Click();
    const std::string pdf = file->PathFor(w.Caption());
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    const std::string text = report_test::Run("pdftotext -layout " + report_test::Quote(pdf) + " -");
    // The print writes the totals with a decimal point, while the grid's footer above has a comma.
    for (const std::string& part :
         {std::string("Myyjän provisiolaskenta"), std::string("Virtanen"), std::string("Kuitti 8001"),
          std::string("P-A"), std::string("102.26"), std::string("4.28")})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // The registry is shared by the whole process, so the printer is taken out again before later
    // tests count or choose printers.
    report::Printers::Instance().Remove(*file);

    // The workbook, read back by another reader than ours.
    const std::string savedWorkDir = WorkDir;
    // WorkDir is global and decides where the workbook is written. It is put back straight after
    // the click, before an assertion can end the test and leave it pointing to a folder that is
    // deleted.
    WorkDir = dir.Path();
    w.MenuTSahkoinen->Click();
    WorkDir = savedWorkDir;
    const std::string book = dir.File("Provisio.xlsx");
    ASSERT_TRUE(std::filesystem::exists(book)) << book;
    const std::string python = testsupport::OpenpyxlPython();
    const std::vector<std::string> sheet =
        testsupport::OpenpyxlRows(python, book, dir.Path(), testsupport::OpenpyxlNumbers::TwoDecimals);
    const testsupport::ReportWorkbookRows split = testsupport::SplitTitleLines(sheet, 2);
    ASSERT_EQ(split.Titles.size(), 2u);
    EXPECT_EQ(split.Titles[0], w.Caption());
    EXPECT_NE(split.Titles[1].find("Virtanen"), std::string::npos) << split.Titles[1];
    // Numbers come back as numbers, shown here with two decimals.
    const std::vector<std::string> expected = {
        "Lista|Rivi|Laskuno|Laskupäivä|Asiakas|Summa|Provisio|Ryhmä|Tuotenumero|Tuotenimi|Määrä",
        "8001.00|1.00|9001.00|10.1.2025|Aalto Oy|32.26|2.58|G5|P-A||2.00",
        "8001.00|2.00|9001.00|10.1.2025|Aalto Oy|10.00|0.50|G5|P-B||1.00",
        "8001.00|3.00|9001.00|10.1.2025|Aalto Oy|20.00|0.40|G0|P-C||1.00",
        "8001.00|1.00|8001.00|11.1.2025|Kuitti 8001|20.00|0.40|G0||Kassatuote|1.00",
        "8002.00|1.00|9002.00|10.1.2025|Aalto Oy|10.00|0.30|G5|P-A||1.00",
        "8002.00|5.00|9002.00|10.1.2025|Aalto Oy|-10.00|-0.30|G0|P-C||-1.00",
        "8003.00|1.00|8003.00|11.1.2025|Aalto Oy|10.00|0.20|||Kassatuote|1.00",
        "8004.00|1.00|9004.00|10.1.2025|Aalto Oy|10.00|0.20|G0|P-C||1.00",
        "Yhteensä|||||102.26|4.28||||",
    };
    // An exact match of headings, rows and the total line. Invoice rows have no product name
    // because AddInvoice stores none; receipts have a name but no product number, and repeat their
    // own number as Laskuno.
    EXPECT_EQ(split.Grid, expected);
}

}  // namespace tdr3myyjaprov_test
