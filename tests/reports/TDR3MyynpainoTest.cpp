// Shipping weights: the rows of a sales order and of an offer with weight,
// package weight and volume and their totals; two weight windows on two
// scratch tables; the delivery weights of a period's invoiced orders.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/DO3Myyntirivi.h"
#include "data/TDB3Tarjous.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TPrintChoiceDialog.h"
#include "offers/CBUS3Tarjous.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/PackedText.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Myynpaino.h"
#include "reportframework/TDR3Tilauspainot.h"
#include "reports/windows/TUIR3Myynpaino.h"
#include "reports/windows/TUIR3Tilauspainot.h"
#include "sales/lists/TLPxPhaseWindows.h"
#include "support/NewCompany.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tdr3myynpaino_test {
namespace {

// Whole day numbers, the form in which Laskupaiva is stored and the period filter compares.
const int32_t kMar1 = int32_t(vcl::EncodeDate(2026, 3, 1));
const int32_t kMar10 = int32_t(vcl::EncodeDate(2026, 3, 10));
const int32_t kApr1 = int32_t(vcl::EncodeDate(2026, 4, 1));

// One report row under readable names. n is the running number of the rows kept, which can differ
// from the row number on the order: the fourth row of 7001 comes out as 3.
struct WeightRow {
    int32_t n;
    std::string group, number, name;
    double quantity, weight, packages, volume;
};

// Two products and four orders cover the edge cases: a negative quantity, one that rounds to zero,
// a product id that is not in the register, a product without a package size, and orders outside
// the period or without an invoice.
class Weights : public ::testing::Test {
  protected:
    void SetUp() override {
        // Offer rows take the product's VAT through its group.
        TDB1ATuoteryhma groups(nullptr, true);
        COB1Tuoteryhma group;
        group.Ryhmaindex = group.Ryhma = "G1";
        group.Ryhmanimi = "Ryhmä";
        group.Alvkoodi = 1;
        ASSERT_EQ(groups.AppendFromObject(&group), 0);
        // 0.25 kg, 4 a package of 1.2 kg, 0.5 dm3.
        screw_ = AddProduct("RU", "Ruuvi", 0.25, 4, 1.2, 0.5);
        // No package size.
        plate_ = AddProduct("LE", "Levy", 3, 0, 9, 2);
        // Of the four rows the third is too small to count and the fourth names a product that
        // does not exist.
        AddOrder(7001, 9001, kMar1, "Aalto Oy",
                 {{screw_, "RU", 10}, {plate_, "LE", -2}, {screw_, "RU", 0.004}, {987654, "XX", 1}});
        AddOrder(7002, 9002, kMar10, "Berg Ab", {{screw_, "RU", 0.01}, {plate_, "LE", 0}});
        AddOrder(7003, 9003, kApr1, "Myöhäinen", {{plate_, "LE", 1}});
        // Without an invoice number and day, so it must not appear in the weights of a period.
        AddOrder(7004, 0, 0, "Laskuttamaton", {{plate_, "LE", 1}});
    }

    struct OrderLine {
        int32_t product;
        std::string number;
        double quantity;
    };

    // Adds a product to group G1 and returns its id, which is known only after the append.
    // perPackage 0 means no package size, and the package weight then has to come out as 0 instead
    // of a division by zero.
    static int32_t AddProduct(const std::string& number, const std::string& name, double weight,
                              int32_t perPackage, double packageWeight, double volume) {
        TDB1ATuotteet products(nullptr, true);
        COB1Tuotteet product;
        product.Tuoteindex = "G1" + number;
        product.Tuotenumero = number;
        product.Tuotenimi = name;
        product.Ryhmaindex = "G1";
        product.Yksikko = "kpl";
        product.Hinta[0] = 10;
        product.Koodi[0] = " ";
        product.Yksikkopainokg = weight;
        product.Kollissakpl = perPackage;
        product.Kollipainokg = packageWeight;
        product.YksikkotilDM3 = volume;
        EXPECT_EQ(products.AppendFromObject(&product), 0);
        return product.TuoteID;
    }

    // Adds the header and its rows, numbered from 1. It writes no phase row, which is why the
    // phase list test appends its own.
    static void AddOrder(int32_t lista, int32_t invoice, int32_t day, const std::string& name,
                         const std::vector<OrderLine>& lines) {
        TDB1AMyyntila headers(nullptr, true);
        COB1Myyntila header;
        header.Myyntilista = lista;
        header.Tila = 200;
        header.Laskunimi = name;
        header.Laskupaiva = day;
        header.Laskunumero = invoice;
        ASSERT_EQ(headers.AppendFromObject(&header), 0);
        TDB1AMyynrivi rows(nullptr, true);
        int32_t n = 0;
        for (const OrderLine& l : lines) {
            COB1Myynrivi row;
            row.Lista = lista;
            row.Rivi = ++n;
            row.Tuoteindex = l.product;
            row.Ryhma = "G1";
            row.Tuotenumero = l.number;
            // Differs on purpose from the product's own name, so a test can tell that an order's
            // rows show the name saved on the row and not the one in the register.
            row.Tuotenimi = "Nimi " + l.number;
            row.Maara = l.quantity;
            row.Kerroin = 1;
            ASSERT_EQ(rows.AppendFromObject(&row), 0);
        }
    }

    // Saves an offer through the business object: a screw row, a comment row and a plate row. The
    // pair {0, 0} marks the comment. The id is returned after Save, when the offer has one.
    int32_t AddOffer() {
        TDB3Tarjous table(&company_.Database(), 1);
        CBUS3Tarjous business(&table);
        DO3Tarjous& offer = *business.Offer();
        offer.Clear();
        offer.Sidosnimi->NIMI = "Tarjousasiakas";
        offer.Rows.clear();
        const std::vector<std::pair<int32_t, double>> lines = {{screw_, 8}, {0, 0}, {plate_, 1.5}};
        for (size_t i = 0; i < lines.size(); ++i) {
            offer.Rows.push_back(offer.CreateRow());
            // CurrentRow() follows this index, so it has to point to the new row before the row is
            // filled.
            offer.CurrentIndex = int32_t(i);
            if (lines[i].first == 0) {
                offer.CurrentRow()->Kommentti = true;
                offer.CurrentRow()->TEKSTI = "Asennus erikseen";
                continue;
            }
            TDB1ATuotteet products(nullptr, true);
            COB1Tuotteet product;
            EXPECT_TRUE(products.FindKey(lines[i].first));
            EXPECT_EQ(products.ReadCurrent(&product), 0);
            business.SetRowProduct(product, 0);
            // Set after SetRowProduct, so the quantity is the last thing written to the row before
            // the totals are calculated.
            offer.CurrentRow()->MAARA = lines[i].second;
        }
        offer.CalcTotals(1);
        EXPECT_EQ(business.PrepareNew(0, 20), 0);
        EXPECT_EQ(business.Save(true), 0);
        return offer.RecordId;
    }

    // Goes through the report's scratch table from the first row and moves its cursor. SUMMA1 to
    // SUMMA4 are quantity, weight, package weight and volume.
    static std::vector<WeightRow> Rows(TDR3Raportti& report) {
        std::vector<WeightRow> rows;
        auto& t = *report.KVLTable;
        for (t.First(); !t.Eof(); t.Next()) {
            DO3Raportti r;
            EXPECT_EQ(report.ReadInto(&r), 0);
            rows.push_back({r.LISTA, r.TEKSTI1, r.NIMI, r.TEKSTI2, r.SUMMA1, r.SUMMA2, r.SUMMA3, r.SUMMA4});
        }
        return rows;
    }

    testsupport::NewCompany company_;
    int32_t screw_ = 0, plate_ = 0;
};

void ExpectWeights(const WeightRow& row, int32_t n, double quantity, double weight, double packages,
                   double volume) {
    SCOPED_TRACE(row.number);
    EXPECT_EQ(row.n, n);
    EXPECT_NEAR(row.quantity, quantity, 1e-9);
    EXPECT_NEAR(row.weight, weight, 1e-9);
    EXPECT_NEAR(row.packages, packages, 1e-9);
    EXPECT_NEAR(row.volume, volume, 1e-9);
}

TEST_F(Weights, AnOrdersRowsWithWeightsAndTotals) {
    TDR3Myynpaino report(nullptr);
    report.Init("RAPT1001", 1);
    report.BuildFromOrder(7001);
    ASSERT_EQ(report.Built, 1);
    const std::vector<WeightRow> rows = Rows(report);
    ASSERT_EQ(rows.size(), 3u) << "the row of 0.004 is left out";
    // 10 x 0.25 = 2.5 kg and 10 x 0.5 = 5 dm3. The package weight is 10 / 4 x 1.2 = 3: the 2.5
    // packages are not rounded up, which would give 3.6.
    ExpectWeights(rows[0], 1, 10, 2.5, 3, 5);
    EXPECT_EQ(rows[0].group, "G1");
    EXPECT_EQ(rows[0].number, "RU");
    EXPECT_EQ(rows[0].name, "Nimi RU");
    ExpectWeights(rows[1], 2, -2, -6, 0, -4);
    ExpectWeights(rows[2], 3, 1, 0, 0, 0);
    EXPECT_EQ(rows[2].number, "XX") << "a product that is gone keeps its row";
    // 2.5 - 6 + 0 kg. The negative row lowers the totals, and the volume is likewise 5 - 4 = 1.
    EXPECT_NEAR(report.Total3, -3.5, 1e-9);
    EXPECT_NEAR(report.Total4, 3, 1e-9);
    EXPECT_NEAR(report.Total5, 1, 1e-9);
}

TEST_F(Weights, AnOffersRowsWithWeightsAndTotals) {
    const int32_t offer = AddOffer();
    TDR3Myynpaino report(nullptr);
    report.Init("RAPT1002", 1);
    report.BuildFromOffer(offer);
    ASSERT_EQ(report.Built, 1);
    const std::vector<WeightRow> rows = Rows(report);
    ASSERT_EQ(rows.size(), 2u) << "the comment row has no quantity";
    ExpectWeights(rows[0], 1, 8, 2, 2.4, 4);
    EXPECT_EQ(rows[0].group, "G1") << "the product's group";
    EXPECT_EQ(rows[0].name, "Ruuvi");
    // Numbered 2 although it is the third row of the offer, because the comment row in between is
    // left out.
    ExpectWeights(rows[1], 2, 1.5, 4.5, 0, 3);
    EXPECT_NEAR(report.Total3, 6.5, 1e-9);
    EXPECT_NEAR(report.Total4, 2.4, 1e-9);
    EXPECT_NEAR(report.Total5, 7, 1e-9);
}

TEST_F(Weights, TwoWeightWindowsKeepTheirOwnTables) {
    const int32_t offer = AddOffer();
    ui::TForm owner;
    TUIR3Myynpaino* first = TUIR3Myynpaino::ShowFor(&owner, 7001, "Aalto Oy", false);
    // The second call for the same owner returns the same window, now rebuilt for order 7002, as
    // its caption and single row show.
    EXPECT_EQ(TUIR3Myynpaino::ShowFor(&owner, 7002, "Berg Ab", false), first)
        << "the owner's window is reused";
    EXPECT_EQ(first->Caption(), "Paino myyntitilaukselle : 7002 Berg Ab");
    ui::TForm otherOwner;
    TUIR3Myynpaino* second = TUIR3Myynpaino::ShowFor(&otherOwner, offer, "Tarjousasiakas", true);
    EXPECT_NE(first->Module->TableName(), second->Module->TableName());
    // Read after the second window has been built: with a shared table the first would now show
    // the rows of the offer.
    EXPECT_EQ(Rows(*first->Module).size(), 1u);
    EXPECT_EQ(Rows(*second->Module).size(), 2u);
    EXPECT_EQ(second->FooterText("SUMMA2"), "6,50");
    EXPECT_EQ(second->FooterText("SUMMA3"), "2,40");
    EXPECT_EQ(second->FooterText("SUMMA4"), "7,00");
    EXPECT_EQ(second->FooterText("TEKSTI1"), "Yhteensä");
    EXPECT_FALSE(second->MenuTMuodosta->Visible());
    EXPECT_TRUE(second->CloseWhenDeactivated);
    testsupport::SaveScreenshot(*second, "TUIR3Myynpaino.png");
}

// The split phase list's weight item opens its weight window on the order under the cursor.
TEST_F(Weights, ThePhaseListsWeightItemShowsTheCurrentRowsOrder) {
    // The phase list reads phase rows, not headers, so each order needs one before the list can
    // show it.
    for (const auto& [lista, name] : {std::pair{7001, "Aalto Oy"}, std::pair{7002, "Berg Ab"}}) {
        MyynkeytRec rec{};
        rec.Index = rec.Lista = lista;
        PackText(rec.Toimnimi, sizeof rec.Toimnimi, name);
        ASSERT_EQ(CDAO1Myyntila::AppendPhaseRow(kPhaseCashDone, &rec), 0);
    }
    std::unique_ptr<TLPxKastelty> list(ui::CreateForm<TLPxKastelty>(nullptr, nullptr));
    list->show();
    QApplication::processEvents();
    // Searches the list's children afresh at each call, so a second window opened by mistake would
    // be found.
    const auto weightWindows = [&list] {
        std::vector<TUIR3Myynpaino*> found;
        for (QObject* child : list->children())
            if (auto* window = dynamic_cast<TUIR3Myynpaino*>(child)) found.push_back(window);
        return found;
    };
    ui::TMenuItem* item = list->MenuNayta->Find("Myy&ntitilauksen paino");
    ASSERT_NE(item, nullptr);
    // The menu item works on the row under the cursor, so the cursor has to be on the order before
    // the click.
    ASSERT_TRUE(list->LocateValue("Lista", vcl::Variant(7002)));
    item->Click();
    ASSERT_EQ(weightWindows().size(), 1u);
    TUIR3Myynpaino* window = weightWindows()[0];
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Caption(), "Paino myyntitilaukselle : 7002 Berg Ab");
    // 0.01 of the screw; the plate of no quantity gives no row.
    ASSERT_EQ(Rows(*window->Module).size(), 1u);
    ExpectWeights(Rows(*window->Module)[0], 1, 0.01, 0.0025, 0.003, 0.005);
    testsupport::SaveScreenshot(*window, "TLPxKastelty-weight.png");

    ASSERT_TRUE(list->LocateValue("Lista", vcl::Variant(7001)));
    item->Click();
    // Compares count and pointer at once: one window, and the same one as before, now showing the
    // other order.
    ASSERT_EQ(weightWindows(), std::vector<TUIR3Myynpaino*>{window}) << "the list's window is reused";
    EXPECT_EQ(window->Caption(), "Paino myyntitilaukselle : 7001 Aalto Oy");
    EXPECT_EQ(Rows(*window->Module).size(), 3u);
    EXPECT_EQ(window->FooterText("SUMMA2"), "-3,50");
    EXPECT_TRUE(company_.MessageTexts().empty()) << ::testing::PrintToString(company_.MessageTexts());
}

TEST_F(Weights, ThePrintShowsTheRowsAndTotals) {
    REQUIRE_TOOL("pdftotext");
    testsupport::TempDir dir("weights-print");
    auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir.Path());
    report::FilePrinter* pdfPrinter = printer.get();
    const int index = report::Printers::Instance().Add(std::move(printer));
    ui::TForm owner;
    TUIR3Myynpaino* window = TUIR3Myynpaino::ShowFor(&owner, 7001, "Aalto Oy", false);
    {
        ui::ScriptedDialogRunner runner;
        runner.Then([index](ui::TForm& f) {
            auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
            dialog.SetPrinterIndex(index);
            dialog.ButtonOk->Click();
        });
        window->MenuTTulosta->Click();
    }
    EXPECT_TRUE(window->CloseWhenDeactivated) << "the print leaves the window open";
    const std::string pdf = pdfPrinter->PathFor(window->Caption());
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    const std::string text = report_test::Run("pdftotext -layout " + report_test::Quote(pdf) + " -");
    // Removed once the PDF has been read into text, as the path comes from this printer and the
    // pointer is not valid afterwards.
    report::Printers::Instance().Remove(*pdfPrinter);
    // Row figures are printed with a decimal comma, totals with a point: -6,00 belongs to the
    // plate row, -3.50 to the total line.
    for (const char* shown : {"Paino myyntitilaukselle : 7001 Aalto Oy", "Nimi RU", "Nimi LE", "Paino kg",
                              "Kollipaino kg", "10,00", "2,50", "-6,00", "-3.50", "3.00", "1.00"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}

TEST_F(Weights, DeliveryWeightsOfAPeriod) {
    TDR3Tilauspainot report(nullptr);
    report.Init("RAPT117", 1);
    // Both end days count: 7001 lies on the first and 7002 on the last. 7003 is invoiced in April
    // and 7004 has no invoice day.
    report.Build(reportfilters::DayRangeFilter("Laskupaiva", kMar1, kMar10));
    ASSERT_EQ(report.Built, 1);
    std::vector<std::vector<double>> got;
    auto& t = *report.KVLTable;
    for (t.First(); !t.Eof(); t.Next()) {
        DO3Raportti r;
        ASSERT_EQ(report.ReadInto(&r), 0);
        got.push_back({double(r.LISTA), double(r.LASKUNO), double(r.LUKU1), r.SUMMA1});
    }
    // 7001: 10 x 0.25 - 2 x 3, the missing product counted but weighing nothing.
    EXPECT_EQ(got, (std::vector<std::vector<double>>{{7001, 9001, 3, -3.5}, {7002, 9002, 1, 0.0025}}));
    // Counts the rows behind the weights, 3 + 1, and not the two orders. The total weight is -3.5
    // + 0.0025.
    EXPECT_EQ(report.LineTotal, 4);
    EXPECT_NEAR(report.Total2, -3.4975, 1e-9);
}

TEST_F(Weights, DeliveryWeightsWindowNeedsAStartDate) {
    ui::TForm owner;
    std::unique_ptr<TUIR3Tilauspainot> window(ui::CreateForm<TUIR3Tilauspainot>(&owner));
    window->show();
    // Only an end date is set at first. Unlike the invoicing report, this window does not accept
    // that as a period, and the grid stays hidden.
    window->EndDate = kApr1;
    window->MenuTMuodosta->Click();
    EXPECT_FALSE(window->GridVisible()) << "only an end date";
    window->StartDate = kMar10;
    window->MenuTMuodosta->Click();
    ASSERT_TRUE(window->GridVisible());
    EXPECT_EQ(window->FooterText("LUKU1"), "2");
    // From 10 March to 1 April there are 7002 with 0.0025 kg and 7003 with one plate of 3 kg;
    // 3.0025 is shown as 3,00. Each order has one counted row, so the row footer and the order
    // count are both 2.
    EXPECT_EQ(window->FooterText("SUMMA1"), "3,00");
    EXPECT_EQ(window->OrderCountText(false), "Tilauksia 2");
    EXPECT_EQ(window->OrderCountText(true),
              "Tilauksia 2 aikavälillä : " + vcl::DateToStr(kMar10) + " - " + vcl::DateToStr(kApr1));
    testsupport::SaveScreenshot(*window, "TUIR3Tilauspainot.png");
}

}  // namespace
}  // namespace tdr3myynpaino_test
