// The CSV exports compared byte by byte with files written out here: the recipe
// breakdown and the wide sales export (every formatting rule of its columns, a paid
// document's last payment, missing customers and documents), with the clock given.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ProductFixture.h"
#include "paradox/Ckvl1calc.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyynsuor.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB1AReseptit.h"
#include "products/TFR3KelforExcel.h"
#include "products/TFR3Reserittely.h"
#include "products/TKVL3ExcelFrame.h"
#include "reportframework/TDR3Raportti.h"

namespace {

using productstest::ProductFixture;

// Runs the export forms against a small product company and compares the resulting files as raw
// bytes, read in binary mode so that line ends count too. Exports points the global work directory
// at a temporary one and supplies helpers that store single records. WideSalesExport builds on it
// with a paid document, an open one and a report that lists which documents to export. Its tests
// go through Run, which sets the form's clock before exporting, because the file name is made from
// that time. The last test needs no company and checks only how the sheet frame reads and writes
// numbers.
std::string ExportedBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// WorkDir and the price decimals are globals, so they are saved and restored around each test.
// With both decimals at 2, expected prices have two decimals unless a test changes the settings.
class Exports : public ProductFixture {
  protected:
    void SetUp() override {
        ProductFixture::SetUp();
        // Saved only after the base SetUp, so these are the values in force once the company is
        // ready; TearDown undoes the steps in reverse.
        savedWorkDir_ = WorkDir;
        savedSales_ = SalesPriceDecimals;
        savedPurchase_ = PurchasePriceDecimals;
        WorkDir = work_.Path();
        SalesPriceDecimals = 2;
        PurchasePriceDecimals = 2;
    }
    void TearDown() override {
        WorkDir = savedWorkDir_;
        SalesPriceDecimals = savedSales_;
        PurchasePriceDecimals = savedPurchase_;
        ProductFixture::TearDown();
    }

    void AddRecipe(int32_t product) {
        TDB1AReseptit frame(nullptr, true);
        COB1Reseptit recipe;
        recipe.TuoteID = product;
        ASSERT_EQ(frame.AppendFromObject(&recipe), 0);
    }
    // The recipe is named by the id of the product it makes: the tests pass 1021 both to AddRecipe
    // and here.
    void AddComponent(int32_t recipe, int32_t product, double quantity) {
        TDB1AResetuot frame(nullptr, true);
        COB1Resetuot component;
        component.ReseptiID = recipe;
        component.TuoteID = product;
        component.Maara = quantity;
        ASSERT_EQ(frame.AppendFromObject(&component), 0);
    }
    // A customer takes two rows joined by SIDOSID, which is the number plus 70000: customer 501
    // gets 70501 in both. The group is what the export prints in its customer group columns, where
    // 0 comes out empty.
    void AddCustomer(int32_t number, int group) {
        company_.Exec(
            "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, POSTINO, POSTITOIMI, HENKKUNTAID, "
            "SIDOSLAJITUNNUS, VALINNAT, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
            std::to_string(number + 70000) + ", 'K" + std::to_string(number) + "', " +
            std::to_string(number) + ", 100, 'HELSINKI', 0, " + std::to_string(group) + ", 0, 0, 0, 1)");
        company_.Exec(
            "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, "
            "PUHELIN, FAKSI, EMAIL, VERSIO, TAPAHTUMA) VALUES (" +
            std::to_string(number + 70000) +
            ", 1, 'Asiakas', '', 'Katu 1', '00100 HELSINKI', 'Suomi', "
            "'', '', '', 0, 1)");
    }
    void AddDocument(const COB1Myyntila& header) {
        TDB1AMyyntila frame(nullptr, true);
        // The header is const, so a copy of it is handed to AppendFromObject.
        COB1Myyntila copy(&header);
        ASSERT_EQ(frame.AppendFromObject(&copy), 0);
    }
    // The row's unit price is kept in the older currency; price is the net price wanted.
    void AddLine(int32_t list, int16_t number, const std::string& group, const std::string& product,
                 const std::string& name, double quantity, double price, double purchase) {
        TDB1AMyynrivi frame(nullptr, true);
        COB1Myynrivi line;
        line.Lista = list;
        line.Rivi = number;
        line.Ryhma = group;
        line.Tuotenumero = product;
        line.Tuotenimi = name;
        line.Maara = quantity;
        line.Yksikko = "kpl";
        line.Hinta = price * MarkkaFactor;
        // Stored as given, without the factor used for the sales price: 4.5 is exported as 4,50.
        line.Ostohinta = purchase;
        line.Kerroin = 1;
        ASSERT_EQ(frame.AppendFromObject(&line), 0);
    }
    void AddPayment(int32_t receipt, int32_t list, int32_t day) {
        TDB1AMyynsuor frame(nullptr, true);
        COB1Myynsuor payment;
        payment.Tosite = receipt;
        payment.Myyntilista = list;
        payment.Maksupaiva = day;
        ASSERT_EQ(frame.AppendFromObject(&payment), 0);
    }

    testsupport::TempDir work_{"quorv-exports"};
    std::string savedWorkDir_;
    int16_t savedSales_ = 2, savedPurchase_ = 2;
};

TEST_F(Exports, TheRecipeBreakdownHasOneLinePerComponentWhoseProductsExist) {
    // Products 1001 A1-00, 1002 A1-01, 1003 A1-02, 1021 B2-00, 1036 KQ-00.
    AddRecipe(1021);
    // The B2 recipe is added before the A1 recipe, yet the file lists A1 first, so the expected
    // order does not come from the order of adding.
    AddComponent(1021, 1036, 1.25);
    AddRecipe(1001);
    AddComponent(1001, 1002, 2);
    AddComponent(1001, 1003, 0.5);
    // No product has this id, so the component must leave no line while its two neighbours do.
    AddComponent(1001, 99999, 3);
    AddRecipe(88888);
    // Here the component exists but the recipe's own product does not, and the line is left out as
    // well.
    AddComponent(88888, 1002, 1);
    TFR3Reserittely frame(nullptr);
    frame.Export();
    EXPECT_EQ(frame.FileName(), work_.File("Reseptierittely.csv"));
    // The file holds single-byte Latin-1 text, with \xE4 for ä. A hex escape swallows any hex
    // digits after it, so a following letter from a to f would need a split literal. Quantities
    // carry only the decimals they need: 2, 0,5 and 1,25.
    EXPECT_EQ(ExportedBytes(frame.FileName()),
              "Reseptin ryhm\xE4;Resepti;Reseptin tuoteosan ryhm\xE4;Reseptin tuoteosa;Kpl-m\xE4\xE4r\xE4\r\n"
              "A1;A1-00;A1;A1-01;2\r\n"
              "A1;A1-00;A1;A1-02;0,5\r\n"
              "B2;B2-00;K'Q;KQ-00;1,25\r\n");
    // A second run replaces the file; no recipes gives the header alone.
    TDB1AReseptit recipes(nullptr, true);
    // Only the recipes are emptied; the component rows remain and must not produce lines by
    // themselves.
    recipes.EmptyTable();
    TFR3Reserittely again(nullptr);
    again.Export();
    EXPECT_EQ(
        ExportedBytes(again.FileName()),
        "Reseptin ryhm\xE4;Resepti;Reseptin tuoteosan ryhm\xE4;Reseptin tuoteosa;Kpl-m\xE4\xE4r\xE4\r\n");
}

// The two documents are opposites: 1001 has nearly every field filled and values that need
// quoting, while 1002 leaves most fields unset to show how empty columns are written.
class WideSalesExport : public Exports {
  protected:
    void SetUp() override {
        Exports::SetUp();
        AddCustomer(501, 12);
        AddCustomer(502, 0);
        COB1Myyntila paid;
        paid.Myyntilista = 1001;
        // This phase is what lets a payment date into the last column; document 1002 also has a
        // payment but another phase.
        paid.Tila = TFR3KelforExcel::kPaidPhase;
        paid.Kasittelija = "KH";
        paid.Myyja = "MM";
        // There is no customer 777, so the group column stays empty while the number itself is
        // still printed.
        paid.Toimasnum = 777;
        // The semicolon is the column separator, so this name must come out in quotes; the quotes
        // inside Laskunimi below must come out doubled.
        paid.Toimnimi = "Oy Puu; Ab";
        paid.Toimkatuos = "Katu 1";
        paid.Toimpostios = "00100 HELSINKI";
        paid.Laskuasnum = 501;
        paid.Laskunimi = "Kuusi \"tuumaa\"";
        paid.Laskuosasto = "Osto";
        paid.Laskukatuos = "Tie 2";
        paid.Laskupostios = "33100 TAMPERE";
        paid.Tilausnumero = "T-1";
        // Day numbers count as in TDateTime: 45688 is 31.01.2025, and the two dates below are the
        // days after it.
        paid.Tilauspaiva = 45688;
        paid.Lahnumero = 300;
        paid.Lahetepaiva = 45689;
        paid.Laskunumero = 4000;
        paid.Laskupaiva = 45690;
        AddDocument(paid);
        // A text that starts with a minus gets an apostrophe in front ('-100). The number
        // 10.123456 is rounded to 10,12.
        AddLine(1001, 1, "A1", "-100", "Ruuvi", 3, 10.123456, 4.5);
        // The minus inside B-2 is not at the start, so no apostrophe is added, and negative
        // numbers get none either.
        AddLine(1001, 2, "B2", "B-2", "Hyvitys", -2, -12.5, -4);
        AddPayment(1, 1001, 45700);
        AddPayment(2, 1001, 45710);
        // The expected date is 17.02.2025, day 45705, so the payment with the highest receipt
        // number counts and not the one with the latest day, 45710.
        AddPayment(3, 1001, 45705);
        COB1Myyntila open;
        open.Myyntilista = 1002;
        open.Tila = 100;
        open.Kasittelija = "KH";
        open.Toimasnum = 501;
        open.Toimnimi = "Asiakas";
        open.Laskuasnum = 502;
        open.Laskunimi = "Asiakas";
        AddDocument(open);
        AddLine(1002, 1, "A1", "A1-01", "-alennus", 1, 5, 0);
        AddPayment(4, 1002, 45720);
        report_.Init("RAP990", 1);
        report_.Reset();
        // List 9999 has no document; its report row must be passed over without ending the export.
        for (int32_t list : {1001, 9999, 1002}) {
            DO3Raportti row(list);
            ASSERT_EQ(report_.Insert(&row), 0);
        }
    }
    std::string Run(vcl::TDateTime at) {
        TFR3KelforExcel frame(nullptr);
        // Captures the time by value, so the form sees the same moment however often it asks.
        frame.Clock = [at] { return at; };
        frame.ExportSales(report_);
        return frame.WrittenFile();
    }

    TDR3Raportti report_{nullptr};
};

const char* const kWideHeader =
    "K\xE4sittelij\xE4;Myyj\xE4;Toimitus as asiakasryhm\xE4;Toimitus as nro;Asiakas;Osasto;L\xE4hiosoite;"
    "Postiosoite;Laskutus as asiakasryhm\xE4;Laskutusosoite as nro;Asiakas;Osasto;L\xE4hiosoite;Postiosoite;"
    "Tilausnumero;Tilausmerkki;Tuoteryhm\xE4;Tuotenumero;Tuotenimi;M\xE4\xE4r\xE4;Yksikk\xF6;"
    "Nettohinta alv 0%;Ostohinta alv 0%;Myyntilista;Tilaus-/myyntip\xE4iv\xE4;L\xE4hetenumero;"
    "Toimitus-/l\xE4hetep\xE4iv\xE4;Laskunumero;Laskup\xE4iv\xE4;Maksup\xE4iv\xE4\r\n";

TEST_F(WideSalesExport, EveryColumnIsFormattedByItsRuleAndOnlyAPaidDocumentHasAPaymentDate) {
    const std::string path = Run(vcl::EncodeDate(2024, 1, 31) + vcl::EncodeTime(14, 25, 1, 0));
    EXPECT_EQ(path, work_.File("Myynti_Laaja_Csv_20240131_142501.csv"));
    // The 30 columns fall into three parts: 16 in this head, 7 that differ by line and 7 in the
    // tail. An empty text is written as a pair of quotes, not as nothing.
    const std::string paidHead =
        "KH;MM;\"\";777;\"Oy Puu; Ab\";\"\";Katu 1;00100 HELSINKI;12;501;\"Kuusi \"\"tuumaa\"\"\";Osto;Tie 2;"
        "33100 TAMPERE;T-1;\"\";";
    const std::string paidTail = ";1001;31.01.2025;300;01.02.2025;4000;02.02.2025;17.02.2025\r\n";
    // In the second line the net price -12.5 is expected as 12,50, while the quantity and the
    // purchase price keep their minus. In the last line unset dates and document numbers are
    // empty, but a zero purchase price is 0,00.
    EXPECT_EQ(ExportedBytes(path),
              std::string(kWideHeader) + paidHead + "A1;'-100;Ruuvi;3,00;kpl;10,12;4,50" + paidTail +
                  paidHead + "B2;B-2;Hyvitys;-2,00;kpl;12,50;-4,00" + paidTail +
                  "KH;\"\";12;501;Asiakas;\"\";\"\";\"\";\"\";502;Asiakas;\"\";\"\";\"\";\"\";\"\";"
                  "A1;A1-01;'-alennus;1,00;kpl;5,00;0,00;1002;\"\";\"\";\"\";\"\";\"\";\"\"\r\n");
}

TEST_F(WideSalesExport, PricesKeepAtMostFourDecimalsAndEveryRunWritesANewFile) {
    // The sales price is cut back from 6 to 4 decimals, giving 10,1235, while 3 for purchases is
    // under the limit and gives 4,500. Quantities stay at two decimals.
    SalesPriceDecimals = 6;
    PurchasePriceDecimals = 3;
    const std::string first = Run(vcl::EncodeDate(2024, 1, 31) + vcl::EncodeTime(14, 25, 1, 0));
    // One second later is enough for a new file name; the time must not appear in the contents,
    // which are compared below.
    const std::string second = Run(vcl::EncodeDate(2024, 1, 31) + vcl::EncodeTime(14, 25, 2, 0));
    EXPECT_NE(first, second);
    const std::string bytes = ExportedBytes(second);
    EXPECT_EQ(bytes, ExportedBytes(first));
    EXPECT_NE(bytes.find(";3,00;kpl;10,1235;4,500;1001;"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(";-2,00;kpl;12,5000;-4,000;1001;"), std::string::npos) << bytes;
}

TEST_F(WideSalesExport, AnEmptyReportGivesTheHeaderAlone) {
    TDR3Raportti empty(nullptr);
    empty.Init("RAP991", 1);
    empty.Reset();
    TFR3KelforExcel frame(nullptr);
    frame.Clock = [] { return vcl::EncodeDate(2024, 2, 1); };
    // The invoicing export is a separate entry point but shares the header of the sales export.
    frame.ExportInvoicing(empty);
    EXPECT_EQ(ExportedBytes(frame.WrittenFile()), kWideHeader);
}

TEST(ExcelFrame, CellTextReadsNumbersWithTheDecimalCommaAndGivesZeroForTheRest) {
    TKVL3ExcelFrame frame(nullptr);
    EXPECT_EQ(frame.ExcelGrid.RowCount(), 5);
    struct Case {
        const char* text;
        double expected;
    };
    // Outer white space and spaces between digits are ignored, but a tab between digits makes the
    // text no number. A decimal point is not accepted either, so 12.50 gives 0.
    const Case cases[] = {
        {"", 0},      {"   ", 0},   {" 12,50 ", 12.5}, {"1 000", 1000},    {"1 250,00", 1250},
        {"Hinta", 0}, {"12.50", 0}, {"-3,5", -3.5},    {"\t7,5\r\n", 7.5}, {"7\t5", 0}};
    for (const Case& c : cases) {
        frame.ExcelGrid.SetCells(0, 0, c.text);
        EXPECT_EQ(frame.CellText(0, 0), c.expected) << c.text;
    }
    frame.ExcelGrid.SetFloats(1, 1, 12.345);
    EXPECT_EQ(frame.ExcelGrid.Cells(1, 1), "12,35");
    EXPECT_EQ(frame.CellText(1, 1), 12.35) << "the number as written, with two decimals";
    // The first index is the column, so it is column 5 that a new grid refuses.
    EXPECT_THROW(frame.ExcelGrid.SetCells(5, 0, "x"), sheet::ESheetError);
}

}  // namespace
