// The best-product report driven offscreen: invoiced sales rows and the till's
// rows merged per product, rows without a product and of orders not invoiced
// left out, and each ranking ordering the product sums.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SalesInvoiceFixture.h"
#include "common/Ckvl4struc.h"
#include "forms/FormWindowState.h"
#include "forms/TKVL3Grid.h"
#include "paradox/TDB1AKassa.h"
#include "paradox/TKVL1AFRQuery.h"
#include "reportframework/TDR3Tuoteparas.h"
#include "reports/windows/TUIR3Tuoteparas.h"
#include "support/ShownGrid.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tuir3tuoteparas_test {

using namespace salesinvoicefixture;

double Mar(int day) {
    return vcl::EncodeDate(2025, 3, day);
}

// For a document row, price and cost are in marks, and for a till receipt in euros. A till line's
// group is never stored, because FillTillRow has no field for it.
struct SalesLine {
    int32_t lista;  // 0: a till receipt
    int32_t product;
    const char* group;
    double quantity, price, cost;
    double day;
};

// 5001 is paid, 5002 and 5003 open, 5106 not invoiced yet.
const std::vector<SalesLine> kLines = {
    {5001, 7, "A", 2, 10, 6, Jan(2)},   {5002, 7, "A", 3, 12, 6, Jan(4)}, {5001, 0, "", 1, 50, 0, Jan(2)},
    {5003, 8, "B", 1, 100, 95, Jan(6)}, {5106, 9, "C", 5, 10, 1, Jan(8)}, {5003, 8, "B", 4, 20, 25, Mar(1)},
    {0, 7, "", 1, 30, 6, Jan(20)},      {0, 10, "", 2, 40, 10, Jan(21)},
};

struct Sums {
    std::string group;
    double quantity = 0, sales = 0, margin = 0;
    // Sales must not be zero here. The percent takes its sign from the margin, since the divisor
    // is absolute.
    double percent() const { return margin / std::fabs(sales) * 100; }
};

// rivi is the line's place in kLines, not a count within the document. That still keeps two rows
// of one document apart: 5003 has rows 4 and 6.
void FillSalesRow(COB1Myynrivi& row, const SalesLine& l, int rivi) {
    row.Lista = l.lista;
    row.Rivi = int16_t(rivi);
    row.Tuoteindex = l.product;
    row.Tuotenumero = "P-" + std::to_string(l.product);
    row.Tuotenimi = "Tuote " + std::to_string(l.product);
    row.Ryhma = l.group;
    row.Maara = l.quantity;
    row.Hinta = l.price;
    row.Ostohinta = l.cost;
    row.Kerroin = 1;
    row.Paiva = int32_t(l.day);
}

void FillTillRow(COB1Kassrivi& row, const SalesLine& l, int32_t receipt) {
    row.Kasslist = receipt;
    // Each till line of kLines is a receipt of its own, so its row is always the first.
    row.Kassrivi = 1;
    row.TuoteID = l.product;
    row.Tuotenumero = "P-" + std::to_string(l.product);
    row.Tuotenimi = "Tuote " + std::to_string(l.product);
    row.Maara = l.quantity;
    row.Hinta = l.price;
    row.Ostohinta = l.cost;
    row.Kerroin = 1;
}

// What the report should hold for January and February, each line turned as the reports turn it.
std::map<int32_t, Sums> ExpectedProducts() {
    std::map<int32_t, Sums> sums;
    int rivi = 0;
    for (const SalesLine& l : kLines) {
        // Counted before any line is skipped, so that the row numbers agree with those SetUp
        // stores.
        ++rivi;
        // The free row, the order not invoiced and the March row fall out here, which leaves
        // products 7, 8 and 10.
        if (l.product == 0 || l.lista == 5106 || l.day >= Mar(1)) continue;
        DO3Raportti line;
        if (l.lista != 0) {
            COB1Myynrivi row;
            FillSalesRow(row, l, rivi);
            line.FromSalesRow(row, 0);
        } else {
            COB1Kassrivi row;
            FillTillRow(row, l, rivi);
            line.FromCashSale(row);
        }
        Sums& s = sums[l.product];
        // The group comes from the invoiced rows only. Product 7 gets A from document 5001, and
        // product 10, sold only at the till, keeps an empty group.
        if (s.group.empty() && l.lista != 0) s.group = l.group;
        s.quantity += line.SUMMA1;
        s.sales += line.SUMMA4;
        s.margin += line.SUMMA5;
    }
    return sums;
}

// A report row as plain values.
struct Product {
    int32_t LISTA;
    std::string NIMI, TEKSTI3;
    double SUMMA1, SUMMA3, SUMMA4, SUMMA5, SUMMA6;
};

class BestProducts : public ::testing::Test {
  protected:
    void SetUp() override {
        AddCustomers(company_);
        AddDocuments(MakeDocuments());
        TDB1AMyynrivi rows(nullptr, true);
        TDB1AKassmyyn receipts(nullptr, true);
        TDB1AKassrivi tillRows(nullptr, true);
        int rivi = 0;
        for (const SalesLine& l : kLines) {
            ++rivi;
            if (l.lista != 0) {
                COB1Myynrivi row;
                FillSalesRow(row, l, rivi);
                ASSERT_EQ(rows.AppendFromObject(&row), 0);
                continue;
            }
            COB1Kassrivi row;
            // The row and its receipt header are tied by this number, so both must use the same
            // sum: the seventh line of kLines becomes receipt 807 and the eighth 808.
            FillTillRow(row, l, 800 + rivi);
            ASSERT_EQ(tillRows.AppendFromObject(&row), 0);
            COB1Kassmyyn receipt;
            receipt.Kasslist = 800 + rivi;
            receipt.Myyntihetki = l.day + 0.5;
            // The one row is the whole receipt, so its total is price times quantity: 2 x 40 = 80
            // for receipt 808.
            receipt.Myyntiyht = l.price * l.quantity;
            ASSERT_EQ(receipts.AppendFromObject(&receipt), 0);
        }
        // Set before the window is created, so that window state goes to the temporary folder from
        // the start.
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
        window_.reset(ui::CreateForm<TUIR3Tuoteparas>(&owner_));
    }
    void TearDown() override {
        // The window goes first and pending events are handled while the company and the owner
        // form still exist.
        window_.reset();
        QApplication::processEvents();
    }
    std::vector<Product> Shown() {
        std::vector<Product> rows;
        auto& t = *window_->Module->KVLTable;
        DO3Raportti o;
        for (t.First(); !t.Eof(); t.Next()) {
            EXPECT_EQ(window_->Module->ReadInto(&o), 0);
            rows.push_back(
                Product{o.LISTA, o.NIMI, o.TEKSTI3, o.SUMMA1, o.SUMMA3, o.SUMMA4, o.SUMMA5, o.SUMMA6});
        }
        // Reading leaves the table at its end, so the cursor is put back on the first row for
        // whatever uses the window next.
        t.First();
        return rows;
    }

    // Members are destroyed in reverse order, so the company outlives the folder, the owner form
    // and the window. Keep it first and window_ last.
    testsupport::NewCompany company_;
    testsupport::TempDir dir_{"best-products"};
    ui::TForm owner_;
    std::unique_ptr<TUIR3Tuoteparas> window_;
};

TEST_F(BestProducts, InvoicesAndTheTillAddUpPerProductAndEachRankingOrdersThem) {
    auto& w = *window_;
    EXPECT_EQ(w.Caption(), "Paras tuote ");
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP51");
    w.EndDate = Feb(28);
    w.MenuTMuodosta->Click();
    EXPECT_FALSE(w.GridVisible()) << "an end date alone is not enough";
    w.StartDate = Jan(1);
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    testsupport::SaveScreenshot(w, "TUIR3Tuoteparas.png");
    // As painted, by sales descending. P-10 only at the till: 2 x 40,00 at a cost of 10,00.
    // P-7: 2 x 10 mk and 3 x 12 mk at a cost of 6 mk, 3,36 + 6,05 euro, and 30,00 at the till
    // at a cost of 6,00: margin 1,35 + 3,03 + 24,00. P-8: 100 mk at a cost of 95 mk.
    const std::vector<std::string> painted = {"|P-10|Tuote 10|2,00|80,00|60,00|75,0|",
                                              "A|P-7|Tuote 7|6,00|39,41|28,38|72,0|",
                                              "B|P-8|Tuote 8|1,00|16,82|0,84|5,0|"};
    EXPECT_EQ(testsupport::ReadShownGrid(*w.GridForm->DBGrid).RowTexts(), painted);
    // Another ranking keeps the columns' decimals.
    w.ChooseRanking(3, 0);
    // Ranking 3 is by quantity and direction 0 ascending: P-8 with 1, P-10 with 2, P-7 with 6. The
    // row texts must be the same as before, only in another order.
    EXPECT_EQ(testsupport::ReadShownGrid(*w.GridForm->DBGrid).RowTexts(),
              (std::vector<std::string>{painted[2], painted[0], painted[1]}));
    w.ChooseRanking(0, 1);

    const std::map<int32_t, Sums> expected = ExpectedProducts();
    ASSERT_EQ(expected.size(), 3u);
    std::vector<Product> rows = Shown();
    ASSERT_EQ(rows.size(), expected.size()) << "no free rows, nothing not invoiced, nothing from March";
    for (const Product& row : rows) {
        SCOPED_TRACE(row.LISTA);
        // at() throws for a product that is not expected. Together with the equal row counts this
        // catches a wrong product in place of a right one.
        const Sums& s = expected.at(row.LISTA);
        EXPECT_EQ(row.TEKSTI3, s.group) << "empty for a product sold only at the till";
        EXPECT_EQ(row.NIMI, "P-" + std::to_string(row.LISTA));
        EXPECT_NEAR(row.SUMMA1, s.quantity, 1e-9);
        EXPECT_NEAR(row.SUMMA4, s.sales, 0.001);
        EXPECT_NEAR(row.SUMMA5, s.margin, 0.001);
        // An average of the row percents would be wrong: product 7 has rows of 40, 50 and 80 %,
        // about 56.7 on average, but 28.38 / 39.41 gives 72.0.
        EXPECT_NEAR(row.SUMMA6, s.percent(), 0.001) << "computed again from the sums";
        // SUMMA3 holds the percent with its sign turned, so 75 is stored as -75 and an ascending
        // order on it puts the best percent first.
        EXPECT_NEAR(row.SUMMA3, -row.SUMMA6, 1e-9);
    }

    // Each ranking is paired with the expected value and with the report field that must follow
    // it.
    const struct {
        int ranking;
        double (*value)(const Sums&);
        double (*shown)(const Product&);
    } rankings[] = {
        {0, [](const Sums& s) { return s.sales; }, [](const Product& r) { return r.SUMMA4; }},
        {1, [](const Sums& s) { return s.margin; }, [](const Product& r) { return r.SUMMA5; }},
        {2, [](const Sums& s) { return s.percent(); }, [](const Product& r) { return r.SUMMA6; }},
        {3, [](const Sums& s) { return s.quantity; }, [](const Product& r) { return r.SUMMA1; }},
    };
    for (const auto& r : rankings) {
        for (int direction : {0, 1}) {
            SCOPED_TRACE(std::to_string(r.ranking) + "/" + std::to_string(direction));
            w.ChooseRanking(r.ranking, direction);
            std::vector<double> want;
            // Only the values are compared by position here, not the product numbers. Direction 0
            // is ascending: for sales 16.82, 39.41 and 80.00.
            for (const auto& [id, s] : expected) want.push_back(r.value(s));
            std::sort(want.begin(), want.end());
            if (direction == 1) std::reverse(want.begin(), want.end());
            rows = Shown();
            ASSERT_EQ(rows.size(), want.size());
            for (size_t i = 0; i < rows.size(); ++i) EXPECT_NEAR(r.shown(rows[i]), want[i], 0.001) << i;
        }
    }
    for (int direction : {0, 1}) {
        // This ranking ignores the direction, so both rounds expect the same order, with the empty
        // group of product 10 first.
        w.ChooseRanking(TUIR3Tuoteparas::kByProductGroup, direction);
        EXPECT_EQ(w.SortCode(), 116);
        std::vector<std::string> groups;
        for (const Product& row : Shown()) groups.push_back(row.TEKSTI3);
        EXPECT_EQ(groups, (std::vector<std::string>{"", "A", "B"})) << "ascending whatever the direction";
    }
    // No message may have been collected during the whole run, including the click made with the
    // start date still missing.
    EXPECT_TRUE(company_.MessageTexts().empty());
}

// Quantity, sales, margin per product of the invoiced rows of January and
// February and of the till's rows, each source by one SQL GROUP BY.
std::map<int32_t, std::array<double, 3>> SqlProductSums(testsupport::NewCompany& company) {
    const std::string markka = std::to_string(kMarkka);
    // Only the document rows are divided by the mark rate, as the till's prices are in euros
    // already. The till query has no period because both receipts are in January, and the other
    // has no lower limit because no line is earlier. A line added outside those bounds needs a
    // condition here.
    const std::string sources[] = {
        "SELECT r.Tuoteindex, SUM(r.Maara), SUM(r.Maara * r.Hinta) / " + markka +
            ", SUM(r.Maara * (r.Hinta - r.Ostohinta)) / " + markka +
            " FROM MYYNRIVI r JOIN MYYNTILA h ON h.Myyntilista = r.Lista WHERE h.Tila IN (200, 210) "
            "AND r.Tuoteindex <> 0 AND r.Paiva < '2025-03-01' GROUP BY r.Tuoteindex",
        "SELECT TuoteID, SUM(Maara), SUM(Maara * Hinta), SUM(Maara * (Hinta - Ostohinta)) FROM KASSRIVI "
        "GROUP BY TuoteID"};
    std::map<int32_t, std::array<double, 3>> sums;
    for (const std::string& sql : sources) {
        TKVL1AFRQuery query(&company.LegacyModule());
        query.KVLQuery->SetDatabaseName(SalesAlias);
        query.KVLQuery->SQL().Add(sql);
        query.KVLQuery->Open();
        // Field 0 is the product and fields 1 to 3 its sums. A new map entry starts from zeros, so
        // product 7, found in both sources, adds up: 5 pieces invoiced and 1 from the till make 6.
        for (query.KVLQuery->First(); !query.KVLQuery->Eof(); query.KVLQuery->Next())
            for (int i = 0; i < 3; ++i)
                sums[query.KVLQuery->Fields()[0]->AsInteger()][i] +=
                    query.KVLQuery->Fields()[i + 1]->AsFloat();
        query.KVLQuery->Close();
    }
    return sums;
}

TEST_F(BestProducts, EachRankingOrdersTheProductsByTheirSqlGroupedSums) {
    auto& w = *window_;
    w.StartDate = Jan(1);
    w.EndDate = Feb(28);
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    const auto sums = SqlProductSums(company_);
    ASSERT_EQ(sums.size(), 3u);
    // Sales, margin, margin percent, quantity.
    auto value = [](const std::array<double, 3>& s, int ranking) {
        // The array holds quantity, sales and margin in that order, while the rankings run sales,
        // margin, percent, quantity, so the indexes do not match the ranking numbers.
        return ranking == 0 ? s[1] : ranking == 1 ? s[2] : ranking == 2 ? s[2] * 100 / std::fabs(s[1]) : s[0];
    };
    for (int ranking = 0; ranking < 4; ++ranking)
        for (int direction : {0, 1}) {
            SCOPED_TRACE(std::to_string(ranking) + "/" + std::to_string(direction));
            w.ChooseRanking(ranking, direction);
            std::vector<int32_t> want;
            for (const auto& [id, s] : sums) want.push_back(id);
            // The ids start in ascending order, and a stable sort would leave equal products that
            // way in both directions. These products have no equal values in any of the four
            // rankings, so the expected order is unambiguous.
            std::stable_sort(want.begin(), want.end(), [&](int32_t a, int32_t b) {
                return direction == 1 ? value(sums.at(a), ranking) > value(sums.at(b), ranking)
                                      : value(sums.at(a), ranking) < value(sums.at(b), ranking);
            });
            std::vector<int32_t> shown;
            for (const Product& row : Shown()) shown.push_back(row.LISTA);
            // The product order is compared rather than the sums, which can differ by a cent: SQL
            // converts 20 + 36 mk together to about 9.42 euro, while the rows rounded one by one
            // give 3.36 + 6.05 = 9.41.
            EXPECT_EQ(shown, want);
        }
}

}  // namespace tuir3tuoteparas_test
