// The free-form product query over a few products and stock groups: the six
// prices without and with VAT by each code, the stock-group choice (also a group
// index with a quote), and the sort order the chosen columns give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "FreeFormReportWindowTestData.h"
#include "common/Ckvl4struc.h"
#include "data/TO4Alvkoodi.h"
#include "forms/Ckvl3printfactory.h"
#include "forms/TPrintChoiceDialog.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "platform/report/ReportPrinters.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/TDataSource.h"
#include "platform/vcl/TField.h"
#include "reports/windows/TQRATuotevapaa.h"
#include "support/NewCompany.h"
#include "support/ReportWorkbook.h"
#include "support/TempDir.h"

namespace tqratuotevapaa_test {

// One row of tuotteet.db: prices[n] and codes[n] belong together as price level n + 1. The code
// decides how the number is read: blank or empty as a price, "-" as a percentage off price 1, "+"
// as a margin on the purchase price.
struct Product {
    int id;
    const char* group;
    const char* number;
    double prices[6];
    const char* codes[6];
    // The base for a "+" code. The margin is a share of the selling price, so 25 on a purchase
    // price of 60 gives 60 / (1 - 0.25) = 80, and a margin of 100 would leave nothing to divide
    // by.
    double purchase;
};

// G1: VAT 24 % added to the prices; G2: prices include 24 %; O'Q: a quote in the
// index; G9: a VAT code the rate table cannot hold.
const std::vector<Product> kProducts = {
    {1, "G1", "P-100", {200, 10, 50, 25, 7, 100}, {" ", "-", "%", "+", "", "+"}, 60},
    {2, "G2", "P-200", {124, 10, 62, 0, 0, 0}, {" ", "-", " ", "%", "", ""}, 0},
    {3, "O'Q", "P-300", {10, 0, 0, 0, 0, 0}, {" ", "", "", "", "", ""}, 0},
    {4, "G9", "P-400", {10, 0, 0, 0, 0, 0}, {" ", "", "", "", "", ""}, 0},
};

// Makes an SQL text literal by doubling each quote inside it, so O'Q becomes 'O''Q'. The insert
// statements below are joined from plain text and would break at that group index otherwise.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Gives each test its own company with four stock groups and four products, one product to a
// group, so that a product number in a result also tells which group it came from.
class FreeFormProductQuery : public ::testing::Test {
  protected:
    void SetUp() override {
        // The rate table is shared by the whole process, so it is copied before two of its entries
        // are overwritten.
        savedRates_ = VatRateTable;
        // The second number tells whether the group's prices already hold VAT. With 0, a price of
        // 200 is net and its gross is 248; with 1, as for the next code, 124 is gross and its net
        // is 100.
        VatRateTable[1] = {24, 0};
        VatRateTable[2] = {24, 1};
        for (const auto& [group, code] :
             std::vector<std::pair<std::string, int>>{{"G1", 1}, {"G2", 2}, {"O'Q", 1}, {"G9", 12}})
            company_.Exec("INSERT INTO \"varryhma.db\" (Ryhmaindex, Ryhma, Ryhmanimi, Alvkoodi) VALUES (" +
                          Quoted(group) + ", " + Quoted(group) + ", 'Ryhmä', " + std::to_string(code) + ")");
        for (const Product& p : kProducts) {
            std::string columns = "TuoteID, Tuoteindex, Ryhmaindex, Tuotenumero, Tuotenimi, Ostohinta";
            std::string values = std::to_string(p.id) + ", " + Quoted(p.number) + ", " + Quoted(p.group) +
                                 ", " + Quoted(p.number) + ", 'Tuote', " + std::to_string(p.purchase);
            // The stored columns are numbered from 1 and have a space in their names, as in "Hinta
            // 1", so they must be quoted. The computed ones read later, such as Hinta1Alv, have
            // none.
            for (int n = 0; n < 6; ++n) {
                columns +=
                    ", \"Hinta " + std::to_string(n + 1) + "\", \"Koodi " + std::to_string(n + 1) + "\"";
                values += ", " + std::to_string(p.prices[n]) + ", " + Quoted(p.codes[n]);
            }
            company_.Exec("INSERT INTO \"tuotteet.db\" (" + columns + ") VALUES (" + values + ")");
        }
    }
    // Runs after a fatal assertion too, so the changed rates do not reach the next test.
    void TearDown() override { VatRateTable = savedRates_; }

    // Keeps the order of the names, since the sort order of the query follows from the first two
    // columns. The name is passed twice, and the other arguments are the same for each column.
    gridKenttaList Chosen(const std::vector<std::string>& names) {
        gridKenttaList chosen;
        for (const std::string& name : names)
            chosen.push_back(std::make_unique<gridKentta>("T.", name, name, 80, kGridKenttaRight));
        return chosen;
    }
    // Builds and opens the query; the product numbers in the query's order.
    std::vector<std::string> Open(const std::vector<std::string>& columns, const std::string& group = "") {
        // An empty group leaves Ryhmaindex empty, and the query then lists the products of all
        // four groups.
        COB1Tuoteryhma record;
        record.Ryhmaindex = group;
        query_.BuildSql(Chosen(columns), record);
        query_.Reopen();
        // An ASSERT cannot be used in a function that returns a value, so a failed open is
        // reported here and the function leaves by the check below with an empty list.
        EXPECT_TRUE(query_.Ready()) << query_.OpenError() << "\n" << query_.KVLQuery->SQL().Text();
        std::vector<std::string> numbers;
        if (!query_.Ready()) return numbers;
        // This walk ends past the last row. A test that reads fields afterwards must first
        // position the query with Locate.
        for (query_.KVLQuery->First(); !query_.KVLQuery->Eof(); query_.KVLQuery->Next())
            numbers.push_back(query_.KVLQuery->FieldByName("Tuotenumero")->AsString());
        return numbers;
    }
    // On a match the query stays on that row, so the caller can read its other fields. Without a
    // match it is left at the end.
    bool Locate(const std::string& number) {
        for (query_.KVLQuery->First(); !query_.KVLQuery->Eof(); query_.KVLQuery->Next())
            if (query_.KVLQuery->FieldByName("Tuotenumero")->AsString() == number) return true;
        return false;
    }

    // Must stay declared before query_, which takes this company's module when it is constructed
    // and is destroyed before it.
    testsupport::NewCompany company_;
    std::array<VatRate, kVatRateCodes> savedRates_{};
    TQRATuotevapaa query_{&company_.LegacyModule()};
};

TEST_F(FreeFormProductQuery, SixPricesWithoutAndWithVatToTheCent) {
    // Only the product number is chosen, yet the computed prices can be read below: the query
    // carries them whatever columns are chosen.
    Open({"Tuotenumero"});
    struct Case {
        const char* product;
        int level;
        double net, gross;
    };
    // For P-100 level 2, 200 less 10 % is 180 net, and 180 * 1.24 = 223.2 gross. P-200 goes the
    // other way: 124 less 10 % is 111.6 gross, and 111.6 / 1.24 = 90 net.
    const std::vector<Case> cases = {
        {"P-100", 1, 200, 248},    // blank code, VAT added
        {"P-100", 2, 180, 223.2},  // 10 % off price 1
        {"P-100", 3, 0, 0},        // "%": a commission, no price
        {"P-100", 4, 80, 99.2},    // 25 % margin on the purchase price 60
        {"P-100", 5, 7, 8.68},     // empty code as blank
        {"P-100", 6, 0, 0},        // a 100 % margin has no price
        {"P-200", 1, 100, 124},    // the group's prices include VAT
        {"P-200", 2, 90, 111.6},   // 10 % off 124
        {"P-200", 3, 50, 62},     {"P-200", 4, 0, 0}, {"P-300", 1, 10, 12.4},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Locate(c.product)) << c.product;
        const std::string level = std::to_string(c.level);
        const double net = query_.KVLQuery->FieldByName("Hinta" + level + "Eialv")->AsFloat();
        const double gross = query_.KVLQuery->FieldByName("Hinta" + level + "Alv")->AsFloat();
        // Compared as whole cents, because amounts such as 223.2 have no exact binary form. 8.68
        // is compared as 868.
        EXPECT_EQ(std::llround(net * 100), std::llround(c.net * 100)) << c.product << " " << level;
        EXPECT_EQ(std::llround(gross * 100), std::llround(c.gross * 100)) << c.product << " " << level;
    }
    // A VAT code outside the rate table leaves the prices empty.
    ASSERT_TRUE(Locate("P-400"));
    // Null and not zero: a zero is what the "%" code and the 100 % margin give. P-400 has a stored
    // price of 10, so the empty value comes from its VAT code alone.
    EXPECT_TRUE(query_.KVLQuery->FieldByName("Hinta1Alv")->IsNull());
    EXPECT_TRUE(company_.MessageTexts().empty());
}

TEST_F(FreeFormProductQuery, AStockGroupListsThatGroupOnlyAlsoWithAQuoteInItsIndex) {
    EXPECT_EQ(Open({"Tuotenumero"}), (std::vector<std::string>{"P-100", "P-200", "P-300", "P-400"}));
    EXPECT_EQ(Open({"Tuotenumero"}, "G2"), (std::vector<std::string>{"P-200"}));
    EXPECT_EQ(Open({"Tuotenumero"}, "O'Q"), (std::vector<std::string>{"P-300"}));
    // The group index must not appear in the statement text, which means that it reaches the query
    // as a separate value and its quote needs no doubling.
    EXPECT_EQ(query_.KVLQuery->SQL().Text().find("O'Q"), std::string::npos);
    // Joined into the statement, this text would make the condition true for every row. Taken as a
    // value it is just an index that no group has, so the list is empty.
    EXPECT_EQ(Open({"Tuotenumero"}, "X' OR '1'='1"), std::vector<std::string>{});
}

TEST_F(FreeFormProductQuery, SortByTheFirstColumnAndASecondWithoutHinta) {
    struct Case {
        std::vector<std::string> columns;
        std::string orderBy;
        std::vector<std::string> expected;
    };
    // By group index the order is G1, G2, G9, O'Q, which puts P-400 before P-300. All products
    // share one name, so in the second case the purchase price decides and P-100 with 60 comes
    // last. In the last case P-300 and P-400 both cost 10 and the product number parts them.
    const std::vector<Case> cases = {
        {{"Ryhmaindex"}, " order by t.\"Ryhmaindex\"", {"P-100", "P-200", "P-400", "P-300"}},
        {{"Tuotenimi", "Ostohinta"},
         " order by t.\"Tuotenimi\",t.\"Ostohinta\"",
         {"P-200", "P-300", "P-400", "P-100"}},
        {{"Tuotenimi", "Hintakerroin"}, " order by t.\"Tuotenimi\"", {}},
        {{"Tuotenimi", "Hinta2Alv"}, " order by t.\"Tuotenimi\"", {}},
        // A computed price sorts by its stored price.
        {{"Hinta1Alv", "Tuotenumero"},
         " order by t.\"Hinta 1\",t.\"Tuotenumero\"",
         {"P-300", "P-400", "P-200", "P-100"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> numbers = Open(c.columns);
        auto& sql = query_.KVLQuery->SQL();
        // The order by clause has to be the last line of the statement.
        EXPECT_EQ(sql.Strings(sql.Count() - 1), c.orderBy);
        // With the second column dropped, only the name is left to sort by, and it is the same for
        // all four products. Their order is then not fixed, so those cases check the clause alone.
        if (!c.expected.empty()) {
            EXPECT_EQ(numbers, c.expected) << c.columns[0];
        }
    }
}

TEST_F(FreeFormProductQuery, ACatalogueOfFortyTwoColumnsAllInTheQuery) {
    const gridKenttaList catalogue = TQRATuotevapaa::MakeCatalogue();
    // Must be fatal, since the next lines index into the catalogue.
    ASSERT_EQ(catalogue.size(), 42u);
    EXPECT_EQ(catalogue[8]->Title, "Hinta 1 Alv 0%");
    EXPECT_EQ(catalogue[8]->Alignment, kGridKenttaRight);
    Open({"Tuotenumero"});
    // The query was opened with a single column, so this shows that each catalogue column has its
    // field whatever the user has chosen.
    for (const auto& column : catalogue)
        EXPECT_NE(query_.KVLQuery->FindField(column->FieldName), nullptr) << column->FieldName;
}

TEST_F(FreeFormProductQuery, PrintedAndExportedWithTheChosenColumnsOnly) {
    REQUIRE_TOOL("pdftotext");
    testsupport::TempDir dir("free-form-products");
    Open({"Tuotenumero", "Hinta1Alv"}, "G1");
    ui::TForm window;
    window.SetCaption("Tuote vapaamuotoinen ");
    vcl::TDataSource source;
    source.SetDataSet(query_.KVLQuery.get());
    auto* grid = new ui::TDBGrid(&window);
    grid->SetDataSource(&source);
    // These two grid columns, not the fields of the query, decide what is printed and exported.
    // The titles given here are the headings looked for in both results.
    grid->AddColumn("Tuotenumero", "Tuotenumero", 168);
    grid->AddColumn("Hinta1Alv", "Hinta 1 Sis. alv", 160, vcl::taRightJustify);
    grid->LayoutChanged();

    auto owned = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir.Path());
    // The printer list takes ownership below, so a plain pointer is kept for asking the file's
    // path and for removing the printer.
    report::FilePrinter* printer = owned.get();
    const int index = report::Printers::Instance().Add(std::move(owned));
    ui::ScriptedDialogRunner runner;
    // The answer must be queued before PrintGridReport is called, because the choice dialog opens
    // inside that call.
    runner.Then([index](ui::TForm& f) {
        auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
        dialog.SetPrinterIndex(index);
        dialog.ButtonOk->Click();
    });
    ui::TButton button(&window, "Tulosta");
    button.Tag = 1;
    PrintGridReport(&window, &button, *grid, *query_.KVLQuery, 1, window.Caption(), "", 0);
    const std::string pdf = printer->PathFor(window.Caption());
    // The printer list is shared by the process. Removing the printer before the assertions keeps
    // it from staying there when one of them ends the test.
    report::Printers::Instance().Remove(*printer);
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    const std::string text = report_test::Run("pdftotext -layout " + report_test::Quote(pdf) + " -");
    for (const char* expected : {"Tuotenumero", "Hinta 1 Sis. alv", "P-100", "248"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("P-200"), std::string::npos) << "another group";

    ExportReportToExcel(&window, nullptr, *grid, *query_.KVLQuery, window.Caption(), 0, 0, 0, 0, 0, 0, "",
                        dir.Path() + "\\Tuotevapaamuotoinen.xls", false);
    // The export was asked for a name ending in .xls, while the workbook is looked for as .xlsx.
    const std::string book = dir.File("Tuotevapaamuotoinen.xlsx");
    ASSERT_TRUE(std::filesystem::exists(book));
    const std::vector<std::string> rows = freeformtestdata::WorkbookRows(book, dir.Path());
    // The caption fills one title line above the table. With it split off, the first grid row is
    // the headings.
    const testsupport::ReportWorkbookRows sheet = testsupport::SplitTitleLines(rows, 1);
    EXPECT_EQ(sheet.Titles, std::vector<std::string>{window.Caption()});
    ASSERT_FALSE(sheet.Grid.empty());
    EXPECT_EQ(sheet.Grid.front(), "Tuotenumero|Hinta 1 Sis. alv");
    // P-100 costs 200 without VAT, and 200 * 1.24 = 248.
    EXPECT_NE(std::find(sheet.Grid.begin(), sheet.Grid.end(), "P-100|248"), sheet.Grid.end()) << rows.size();
}

}  // namespace tqratuotevapaa_test
