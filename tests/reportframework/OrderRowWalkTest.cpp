// The report table's walk of a phase table: every row of the product under
// the phase's orders reaches OnSalesOrderRow with its header and the phase's
// flag; rows of zero quantity at two decimals and orders without a header do not.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "data/TestCompanyDatabase.h"
#include "paradox/ParadoxTestSupport.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "reportframework/TDR3Raportti.h"

namespace {

// Stores three orders and five rows in the phase, header and row tables, lets AddSalesOrderRows
// walk them and compares the hook's calls with an expected list. The subclass overrides the hook
// to append order, row, header order and flag to a vector, so the comparison covers which rows
// arrive and in what sequence. The phase table is opened and the report initialised before the
// walk.
class RecordingReport : public TDR3Raportti {
  public:
    using TDR3Raportti::TDR3Raportti;
    void OnSalesOrderRow(COB1Myynrivi& row, COB1Myyntila& header, int16_t flag) override {
        seen.emplace_back(row.Lista, int(row.Rivi), header.Myyntilista, int(flag));
    }
    std::vector<std::tuple<int, int, int, int>> seen;
};

class OrderRowWalk : public paradoxtest::ParadoxTest {
  protected:
    void SetUp() override {
        ParadoxTest::SetUp();
        ASSERT_TRUE(company_.Create({}));
        company_.Open();
    }
    datatest::TestCompanyDatabase company_;
};

TEST_F(OrderRowWalk, SalesRowsOfTheProductReachTheHookWithHeaderAndFlag) {
    TDB1AMyynkeyt phases(nullptr, false, "LAHELUPA");
    ASSERT_EQ(phases.CreateTable(), 0);
    phases.Open();
    auto rows = paradoxtest::Made<TDB1AMyynrivi>();
    auto headers = paradoxtest::Made<TDB1AMyyntila>();

    struct Order {
        int lista;
        bool flag200;
        bool header;
    };
    // Order 2 alone carries the flag, and order 3 alone gets no header.
    for (const Order o : {Order{1, false, true}, Order{2, true, true}, Order{3, false, false}}) {
        COB1Myynkeyt phase;
        phase.Lista = o.lista;
        phase.Index = o.lista;
        // Bit 0x200 of Toiminta is what the hook receives as flag 1.
        phase.Toiminta = o.flag200 ? 0x200 : 0;
        ASSERT_EQ(phases.AppendFromObject(&phase), 0);
        if (o.header) {
            COB1Myyntila header;
            header.Myyntilista = o.lista;
            ASSERT_EQ(headers->AppendFromObject(&header), 0);
        }
    }
    struct Row {
        int lista, rivi, product;
        double maara;
    };
    // Row 1/1 rounds to 0.00 and drops out, while 1/2 at 0.01 stays. Row 1/3 is another product.
    // The -1 of 2/1 isn't zero, so it stays. Row 3/1 has no header.
    for (const Row r :
         {Row{1, 1, 42, 0.004}, Row{1, 2, 42, 0.01}, Row{1, 3, 7, 5}, Row{2, 1, 42, -1}, Row{3, 1, 42, 1}}) {
        COB1Myynrivi row;
        row.Lista = r.lista;
        row.Rivi = int16_t(r.rivi);
        row.Tuoteindex = r.product;
        row.Maara = r.maara;
        row.MyynriviID = r.lista * 10 + r.rivi;
        ASSERT_EQ(rows->AppendFromObject(&row), 0);
    }

    RecordingReport report(nullptr);
    report.Init("RAP777", 1);
    report.AddSalesOrderRows(42, phases, *headers, *rows);
    const std::vector<std::tuple<int, int, int, int>> expected = {{1, 2, 1, 0}, {2, 1, 2, 1}};
    EXPECT_EQ(report.seen, expected);
}

}  // namespace
