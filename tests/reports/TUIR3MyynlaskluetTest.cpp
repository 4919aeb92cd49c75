// The sales invoice list over a company with posted-ready invoices of every
// kind and type: the data module's rows, the window's kind and group filters
// with their footers, the print with and without the VAT number, the workbook,
// and the accounting outputs over balanced invoices and one that is not.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidgetItem>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FreeFormReportWindowTestData.h"
#include "SalesInvoiceFixture.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "dbengine/components/TQDBTable.h"
#include "finance/PostingTestCompany.h"
#include "forms/FormWindowState.h"
#include "forms/TPrintChoiceDialog.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "parties/TUIP3Asiaryhm.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/TDR3Factoring.h"
#include "reportframework/TDR3Myynlaskluet.h"
#include "reportframework/ReportFilters.h"
#include "reports/windows/TUIL1Tilirivi.h"
#include "reports/windows/TUIR3Kptosite.h"
#include "reports/windows/TUIR3Myynlaskluet.h"
#include "reports/windows/TUIR3Paakirja.h"
#include "reports/windows/TUIR3Paivakirja.h"
#include "support/CutCells.h"
#include "support/ReportWorkbook.h"
#include "support/ScreenshotCompare.h"
#include "support/ShownGrid.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tuir3myynlaskluet_test {

// One row of test data. AddInvoice turns it into an invoice with its header and, by the two flags,
// rows in the open and paid phase tables.
struct ListedInvoice {
    int32_t list, number;
    int day;  // of December 2026
    int32_t customer;
    int16_t kind, type;
    // The last two numbers of a line multiply to its net, and the third is the VAT rate in tenths
    // of a percent. For 7002, 10 * 3 = 30 and 13.5 % of it is 4.05, which makes the total 34.05.
    std::vector<postingtest::SalesLine> lines;
    // Includes VAT. It has to agree with the lines, or the accounting outputs refuse the invoice.
    double total;
    // Each flag adds a row to its own phase table. With both set, as for 7006, the same invoice
    // stands in two tables and the report has to list it once.
    bool open, paid;
    double vat = 0, vatFree = 0;  // as the invoice's header carries them
};

// Gives a day number as a double, which is cast to int32_t before it is stored in a record. The
// tests build over Day(1) to Day(20), so 7008 on the 28th stays out.
double Day(int day) {
    return vcl::EncodeDate(2026, 12, day);
}

// Customers 101 and 102 are in group 1, 201 in group 2, 301 in group 300.
const std::vector<ListedInvoice> kListedInvoices = {
    {601, 7001, 2, 101, 0, 0, {{3000, 1, 255, 100, 1}}, 125.50, true, false, 25.50},   // domestic debit
    {602, 7002, 3, 102, 1, 0, {{3010, 2, 135, 10, 3}}, 34.05, false, true, 4.05},      // domestic cash
    {603, 7003, 4, 201, 0, 1, {{3000, 1, 255, 100, 2}}, 251.00, true, false, 51.00},   // EU
    {604, 7004, 5, 301, 4, 2, {{3010, 2, 135, 10, 1}}, 11.35, false, true, 0, 11.35},  // outside the EU, no
                                                                                       // VAT
    {605, 7005, 6, 101, 2, 0, {{3000, 1, 255, -20, 1}}, -25.10, true, false, -5.10},   // credit note
    {606, 7006, 7, 102, 0, 0, {{3000, 1, 255, 40, 1}}, 50.20, true, true, 10.20},      // in both tables
    {607,
     7007,
     8,
     201,
     3,
     1,
     {{3000, 1, 255, 10, 1}, {3010, 2, 135, 10, 1}},
     23.90,
     false,
     true,
     3.90},                                                                              // EU
    {608, 7008, 28, 101, 0, 0, {{3000, 1, 255, 999, 1}}, 1253.75, true, false, 254.75},  // after the period
};

// A company filled with the invoices above, a window built over them and helpers that read it
// back. A test that needs a further invoice adds it before OpenBuilt, so that the build picks it
// up.
class SalesInvoiceList : public postingtest::PostingCompany {
  protected:
    void SetUp() override {
        // The base set-up comes first, as the customers and invoices are added on top of it.
        PostingCompany::SetUp();
        salesinvoicefixture::AddCustomers(company_);
        for (const ListedInvoice& i : kListedInvoices) AddInvoice(i);
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
        // WorkDir and CompanyVatNumber are shared by the whole program, so both are kept here and
        // restored in TearDown.
        savedWorkDir_ = WorkDir;
        savedVat_ = CompanyVatNumber;
        WorkDir = dir_.Path();
        CompanyVatNumber = "FI22334455";
    }
    void TearDown() override {
        // The window is destroyed before the globals change back and before the printer is
        // removed.
        window_.reset();
        WorkDir = savedWorkDir_;
        CompanyVatNumber = savedVat_;
        if (printer_ != nullptr) report::Printers::Instance().Remove(*printer_);
    }

    // Writes the invoice, completes its header, then adds the phase rows. An ASSERT that fails in
    // here returns from this helper alone; the caller carries on.
    void AddInvoice(const ListedInvoice& i) {
        // Creates the header that the block below looks up by its list number, so it has to run
        // first.
        SalesInvoice(i.list, i.number, int32_t(Day(i.day)), i.lines, i.total);
        {
            // The header's customer number, VAT and VAT-free sales, which the list shows.
            TDB1AMyyntila headers(nullptr, true);
            COB1Myyntila header;
            ASSERT_TRUE(headers.FindKey(i.list));
            // Loads the stored header into the object before the update, so the fields not set
            // here keep what SalesInvoice gave them.
            ASSERT_EQ(headers.EditAndRead(&header), 0);
            header.Laskuasnum = i.customer;
            header.Alvosuus = i.vat;
            header.Eialvyht = i.vatFree;
            ASSERT_EQ(headers.UpdateFromObject(&header, false), 0);
        }
        COB1Myynkeyt phase;
        // The list number serves as the index as well. An invoice in both phase tables has the
        // same index in each.
        phase.Index = i.list;
        phase.Lista = i.list;
        // The order date is the same for all invoices, while the invoice date below varies; the
        // period filter goes by the latter.
        phase.Tilapaiva = int32_t(Day(1));
        phase.Lasku = i.number;
        phase.Laskupaiva = int32_t(Day(i.day));
        phase.Laskulaji = i.kind;
        phase.Laskutyyppi = i.type;
        phase.LaskuasID = salesinvoicefixture::PartyId(i.customer);
        // The same phase record is appended to one table or to both. 7001 goes to the open one,
        // 7002 to the paid one and 7006 to both.
        if (i.open) {
            TDB1AMyynsaat open(nullptr, true);
            ASSERT_EQ(open.AppendFromObject(&phase), 0);
        }
        if (i.paid) {
            TDB1AMyynmaks paid(nullptr, true);
            ASSERT_EQ(paid.AppendFromObject(&phase), 0);
        }
    }

    // Opens the window and builds it over 1 to 20 December 2026. The returned reference is valid
    // until window_ is reset.
    TUIR3Myynlaskluet& OpenBuilt() {
        window_.reset(ui::CreateForm<TUIR3Myynlaskluet>(&owner_));
        window_->StartDate = Day(1);
        window_->EndDate = Day(20);
        // The dates were assigned directly and not through the period dialog, so the title is
        // refreshed by hand.
        window_->UpdateTitle();
        window_->show();
        QApplication::processEvents();
        window_->MenuTMuodosta->Click();
        QApplication::processEvents();
        return *window_;
    }

    // Reads invoice numbers from the module's table, not from the painted grid, so the result
    // follows the active filter and the table's order. The cursor ends on the first row.
    std::vector<int32_t> Shown() {
        std::vector<int32_t> shown;
        auto& t = *window_->Module->KVLTable;
        for (t.First(); !t.Eof(); t.Next()) shown.push_back(t.FieldByName("LASKUNO")->AsInteger());
        t.First();
        return shown;
    }
    // Adds up the rows that pass the current filter, which gives an independent figure to hold
    // against the footer.
    double ShownSum() {
        double sum = 0;
        auto& t = *window_->Module->KVLTable;
        for (t.First(); !t.Eof(); t.Next()) sum += t.FieldByName("LASKUSUMMA")->AsFloat();
        t.First();
        return sum;
    }

    // The bounds are passed as text, just as a user would type them into the dialog.
    void ChooseGroups(const std::string& from, const std::string& to) {
        ui::ScriptedDialogRunner runner;
        runner.Then([&](ui::TForm& form) {
            // The cast is to a reference, so a different dialog would throw std::bad_cast instead
            // of being filled in wrongly.
            auto& d = dynamic_cast<TUIP3Asiaryhm&>(form);
            d.NumRyhmasta->setText(QString::fromStdString(from));
            d.NumRyhmaan->setText(QString::fromStdString(to));
            d.ButtonOk->Click();
        });
        window_->MenuVAsiaryhm->Click();
        EXPECT_EQ(runner.PendingScripts(), 0u);
    }

    std::string PrintToPdf() {
        // The printer is registered on the first print and its index reused, so a test can print
        // several times and TearDown has one printer to remove.
        if (printer_ == nullptr) {
            auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir_.Path());
            printer_ = printer.get();
            printerIndex_ = report::Printers::Instance().Add(std::move(printer));
        }
        ui::ScriptedDialogRunner runner;
        runner.Then([this](ui::TForm& f) {
            auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
            dialog.SetPrinterIndex(printerIndex_);
            dialog.ButtonOk->Click();
        });
        window_->MenuTTulosta->Click();
        const std::string pdf = printer_->PathFor(window_->Caption());
        // An EXPECT and not an ASSERT, because ASSERT can't be used in a function that returns a
        // value.
        EXPECT_TRUE(std::filesystem::exists(pdf)) << pdf;
        const std::string text = report_test::Run("pdftotext -layout " + report_test::Quote(pdf) + " -");
        // Deleted after reading, so that an old file can't pass for the output of a later print.
        std::filesystem::remove(pdf);
        return text;
    }

    ui::TForm owner_;
    testsupport::TempDir dir_{"invoice-list"};
    std::unique_ptr<TUIR3Myynlaskluet> window_;
    // Not owned: Add hands the printer over to the registry. Null means that nothing has been
    // printed yet.
    report::FilePrinter* printer_ = nullptr;
    int printerIndex_ = 0;
    std::string savedWorkDir_, savedVat_;
};

// Uses the data module without a window, so a failure here points at the rows themselves and not
// at the grid or its filters.
TEST_F(SalesInvoiceList, TheModuleListsEachInvoiceOnceWithItsKindTypeAndGroup) {
    TDR3Myynlaskluet module(nullptr);
    module.Init("RAPL71", 1);
    module.Reset();
    module.Build(reportfilters::DayRangeFilter("Laskupaiva", Day(1), Day(20)));
    ASSERT_EQ(module.Built, 1);
    // The group comes from the customer, so 7004 for customer 301 has 300. The source is 1 for a
    // row from the open table and 2 for one from the paid table; 7006 is in both and is listed
    // with 1.
    struct Want {
        int32_t number;
        double total;
        std::string kindText;
        double kind, type;
        int32_t group, source;
    };
    const std::vector<Want> want = {
        {7001, 125.50, "VEL", 0, 0, 1, 1}, {7002, 34.05, "KÄT", 1, 0, 1, 2},
        {7003, 251.00, "VEL", 0, 1, 2, 1}, {7004, 11.35, "VEL", 4, 2, 300, 2},
        {7005, -25.10, "HYV", 2, 0, 1, 1}, {7006, 50.20, "VEL", 0, 0, 1, 1},
        {7007, 23.90, "KOR", 3, 1, 2, 2},
    };
    auto& t = *module.KVLTable;
    double sum = 0;
    size_t n = 0;
    for (t.First(); !t.Eof(); t.Next(), ++n) {
        // Stops the test before want is indexed past its end if the module lists too many rows.
        // Too few rows are caught by the count after the loop.
        ASSERT_LT(n, want.size());
        SCOPED_TRACE(want[n].number);
        EXPECT_EQ(t.FieldByName("LASKUNO")->AsInteger(), want[n].number);
        EXPECT_NEAR(t.FieldByName("LASKUSUMMA")->AsFloat(), want[n].total, 1e-9);
        EXPECT_EQ(t.FieldByName("TEKSTI1")->AsString(), want[n].kindText);
        EXPECT_EQ(t.FieldByName("SUMMA5")->AsFloat(), want[n].kind);
        EXPECT_EQ(t.FieldByName("SUMMA6")->AsFloat(), want[n].type);
        EXPECT_EQ(t.FieldByName("LUKU1")->AsInteger(), want[n].group);
        EXPECT_EQ(t.FieldByName("LUKU3")->AsInteger(), want[n].source);
        // The sum comes to 470.90. A total that counted 7006 twice would be 521.10.
        sum += t.FieldByName("LASKUSUMMA")->AsFloat();
    }
    EXPECT_EQ(n, want.size()) << "the order in both phase tables is listed once";
    // The refused second row of 606 is not in the total either.
    EXPECT_NEAR(module.Total1, sum, 1e-9);

    // The factoring material is the same build.
    TDR3Factoring factoring(nullptr);
    // Takes another name than the first module, whose table is still in use.
    factoring.Init("RAPF71", 1);
    factoring.Reset();
    factoring.Build(reportfilters::DayRangeFilter("Laskupaiva", Day(1), Day(20)));
    EXPECT_EQ(factoring.KVLTable->RecordCount(), int(want.size()));
    EXPECT_NEAR(factoring.Total1, sum, 1e-9);
}

TEST_F(SalesInvoiceList, EveryColumnShowsItsOwnFieldOfTheInvoice) {
    TUIR3Myynlaskluet& w = OpenBuilt();
    ASSERT_EQ(w.Module->Built, 1);
    // Reads the cells as painted text, with the decimal comma. For 7007 the taxed sales are 23,90
    // - 3,90 - 0,00 = 20,00; for 7004 they are 11,35 - 0,00 - 11,35 = 0,00.
    const testsupport::ShownGrid grid = testsupport::ReadShownGrid(*w.GridForm->DBGrid);
    EXPECT_EQ(grid.Titles,
              (std::vector<std::string>{"Laskuno", "Laskupäivä", "Asiakasno", "Laskutusnimi", "Laskusumma",
                                        "V/H", "Alv", "Myynti alv", "Myynti ei alv"}));
    // The sales with VAT are the total less its VAT and its VAT-free sales.
    EXPECT_EQ(grid.RowTexts(), (std::vector<std::string>{
                                   "7001|2.12.2026|101|Asiakas 7001|125,50|VEL|25,50|100,00|0,00|",
                                   "7002|3.12.2026|102|Asiakas 7002|34,05|KÄT|4,05|30,00|0,00|",
                                   "7003|4.12.2026|201|Asiakas 7003|251,00|VEL|51,00|200,00|0,00|",
                                   "7004|5.12.2026|301|Asiakas 7004|11,35|VEL|0,00|0,00|11,35|",
                                   "7005|6.12.2026|101|Asiakas 7005|-25,10|HYV|-5,10|-20,00|0,00|",
                                   "7006|7.12.2026|102|Asiakas 7006|50,20|VEL|10,20|40,00|0,00|",
                                   "7007|8.12.2026|201|Asiakas 7007|23,90|KOR|3,90|20,00|0,00|",
                               }));
    EXPECT_EQ(grid.Footer, (std::vector<std::string>{"Yhteensä", "", "", "", "470,90", "", "", "", ""}));
    // After the build the first row is the current one.
    EXPECT_EQ(grid.Current, 0);
}

// Steps build on each other: the kind filters alone, then with group ranges, then the reset
// through "Kaikki". The order matters, since the window keeps its range and VAT label between
// clicks.
TEST_F(SalesInvoiceList, KindFiltersAndGroupRangesShowTheirInvoicesWithFootersOfTheirSums) {
    TUIR3Myynlaskluet& w = OpenBuilt();
    ASSERT_EQ(w.Module->Built, 1);
    EXPECT_EQ(w.Caption(), "Myyntilaskuluettelo : Kaikki");
    EXPECT_TRUE(w.MenuNKaikki->Checked());
    EXPECT_EQ(Shown(), (std::vector<int32_t>{7001, 7002, 7003, 7004, 7005, 7006, 7007}));
    {
        // The invoices and their sums as the grid shows them, as the fixture gives them.
        const testsupport::ShownGrid grid = testsupport::ReadShownGrid(*w.GridForm->DBGrid);
        EXPECT_EQ(grid.Cells("Laskuno"),
                  (std::vector<std::string>{"7001", "7002", "7003", "7004", "7005", "7006", "7007"}));
        EXPECT_EQ(grid.Cells("Laskusumma"), (std::vector<std::string>{"125,50", "34,05", "251,00", "11,35",
                                                                      "-25,10", "50,20", "23,90"}));
        EXPECT_EQ(grid.FooterOf("Laskusumma"),
                  "470,90");  // 125,50 + 34,05 + 251,00 + 11,35 - 25,10 + 50,20 + 23,90
        EXPECT_EQ(grid.Cells("V/H"),
                  (std::vector<std::string>{"VEL", "KÄT", "VEL", "VEL", "HYV", "VEL", "KOR"}));
        EXPECT_EQ(testsupport::CutCells(*w.GridForm->DBGrid), "") << "every cell shows whole";
    }
    EXPECT_EQ(w.FooterText("LASKUNO"), "Yhteensä");
    // Compared with the sum of the rows, so the check holds for whichever filter is active.
    EXPECT_EQ(w.FooterText("LASKUSUMMA"), DotToComma(FormatFixed(ShownSum(), 2)));
    EXPECT_TRUE(
        testsupport::MatchesReferenceScreenshot(testsupport::SaveScreenshot(w, "TUIR3Myynlaskluet.png")));

    struct Case {
        ui::TMenuItem* item;
        std::string caption;
        std::vector<int32_t> shown;
        uint8_t vatLabel;
    };
    // The invoice type separates domestic, EU and other foreign invoices. The domestic charges
    // include the credit note 7005, and the EU list takes both 7003 of kind 0 and 7007 of kind 3.
    const std::vector<Case> cases = {
        {w.MenuNVelkot, "Veloituslaskut kotimaa", {7001, 7005, 7006}, 0},
        {w.MenuNKateis, "Käteislaskut kotimaa", {7002}, 0},
        {w.MenuNEU, "Veloituslaskut EU-yhteisö", {7003, 7007}, 1},
        {w.MenuNUlko, "Veloituslaskut ulkomaat", {7004}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // A new kind replaces the one before and doesn't narrow it: 7002 appears right after a
        // view that left it out.
        c.item->Click();
        EXPECT_EQ(w.Caption(), "Myyntilaskuluettelo : " + c.caption);
        EXPECT_TRUE(c.item->Checked());
        // The kind items exclude one another, so the earlier check mark has to go.
        EXPECT_FALSE(w.MenuNKaikki->Checked());
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(w.FooterText("LASKUSUMMA"), DotToComma(FormatFixed(ShownSum(), 2)));
        EXPECT_EQ(w.VatLabelFlag, c.vatLabel);
    }

    // Groups 2 to 300, then the EU: the range and the kind together.
    ChooseGroups("2", "300");
    // Choosing groups returns the view to "Kaikki", although the foreign invoices were showing
    // just before.
    EXPECT_EQ(w.Caption(), "Myyntilaskuluettelo : Kaikki");
    EXPECT_EQ(Shown(), (std::vector<int32_t>{7003, 7004, 7007}));
    w.MenuNEU->Click();
    EXPECT_EQ(Shown(), (std::vector<int32_t>{7003, 7007}));
    // The two EU invoices are both in group 2 and come to 274,90.
    EXPECT_EQ(w.FooterText("LASKUSUMMA"), DotToComma(FormatFixed(251.00 + 23.90, 2)));
    // Only an upper bound keeps group 1.
    ChooseGroups("0", "1");
    // A lower bound of 0 means no lower bound, and the range stays in force when a kind is picked
    // afterwards.
    w.MenuNVelkot->Click();
    EXPECT_EQ(Shown(), (std::vector<int32_t>{7001, 7005, 7006}));

    // "Kaikki" forgets the range and the VAT label: the next kind filter is the kind alone.
    w.MenuNEU->Click();
    // Both EU invoices belong to group 2, outside the range up to 1 that is still active, so
    // nothing is left.
    EXPECT_TRUE(Shown().empty());
    w.MenuNKaikki->Click();
    EXPECT_EQ(Shown().size(), 7u);
    EXPECT_EQ(w.VatLabelFlag, 0);
    // Zero in both bounds stands for no range.
    EXPECT_EQ(w.Groups.From, 0);
    EXPECT_EQ(w.Groups.To, 0);
    EXPECT_TRUE(w.Groups.NumRyhmaan->text().isEmpty());
    // The same click gave an empty list a moment ago, so the two invoices prove that the range is
    // gone.
    w.MenuNEU->Click();
    EXPECT_EQ(Shown(), (std::vector<int32_t>{7003, 7007}));
    w.MenuNKaikki->Click();
    w.MenuNKateis->Click();
    EXPECT_EQ(w.VatLabelFlag, 0);
}

TEST_F(SalesInvoiceList, TheEuPrintCarriesTheCompanyVatNumberAndTheDomesticOneNot) {
    REQUIRE_TOOL("pdftotext");
    TUIR3Myynlaskluet& w = OpenBuilt();
    // The EU view sets the VAT label flag, which brings the company's VAT number onto the print.
    w.MenuNEU->Click();
    std::string text = PrintToPdf();
    EXPECT_NE(text.find("VAT: FI22334455"), std::string::npos) << text;
    EXPECT_NE(text.find("7003"), std::string::npos);
    EXPECT_NE(text.find("7007"), std::string::npos);
    EXPECT_EQ(text.find("7001"), std::string::npos);
    // 251.00 + 23.90; the print writes a decimal point where the grid has a comma.
    EXPECT_NE(text.find("274.90"), std::string::npos) << text;

    w.MenuNVelkot->Click();
    // Prints from the same window again, so this also shows that the VAT number doesn't linger
    // from the EU print.
    text = PrintToPdf();
    EXPECT_EQ(text.find("VAT: "), std::string::npos) << text;
    EXPECT_EQ(text.find("FI22334455"), std::string::npos);
    EXPECT_NE(text.find("7006"), std::string::npos);
}

TEST_F(SalesInvoiceList, TheWorkbookReadsBackAsTheGridShowsIt) {
    TUIR3Myynlaskluet& w = OpenBuilt();
    // Starts with the two EU invoices and goes on to all seven, which covers a filtered and an
    // unfiltered export.
    for (ui::TMenuItem* view : {w.MenuNEU, w.MenuNKaikki}) {
        SCOPED_TRACE(view->Caption());
        view->Click();
        const std::vector<int32_t> shown = Shown();
        w.MenuTSahkoinen->Click();
        const std::string book = dir_.File("Myyntilaskuluettelo.xlsx");
        ASSERT_TRUE(std::filesystem::exists(book));
        const std::vector<std::string> bookRows = freeformtestdata::WorkbookRows(book, dir_.Path());
        // The title with the view, the period, then the grid.
        const testsupport::ReportWorkbookRows split = testsupport::SplitTitleLines(bookRows, 2);
        ASSERT_EQ(split.Titles.size(), 2u);
        // Searching backwards from position 0 can match at the start alone, so this tests for a
        // prefix.
        EXPECT_EQ(split.Titles[0].rfind("Myyntilaskuluettelo : ", 0), 0u) << split.Titles[0];
        EXPECT_EQ(split.Titles[1].rfind("Aikavälillä : ", 0), 0u) << split.Titles[1];
        const std::vector<std::string>& rows = split.Grid;
        std::string all;
        std::vector<std::vector<std::string>> cells;
        for (const std::string& row : rows) {
            all += row + "\n";
            std::istringstream in(row);
            cells.emplace_back();
            // Splits a row at the bars. An empty cell after the last bar yields nothing, so rows
            // may differ in length.
            for (std::string cell; std::getline(in, cell, '|');) cells.back().push_back(cell);
        }
        // A title row, a row per invoice shown and the total row.
        ASSERT_EQ(cells.size(), shown.size() + 2) << all;
        EXPECT_EQ(cells.front().front(), "Laskuno");
        // Row 0 holds the column titles, hence the i + 1.
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(cells[i + 1].front(), std::to_string(shown[i])) << all;
        // The total is read from the fifth cell below, under the invoice sum, so the row has to
        // reach that far.
        ASSERT_GE(cells.back().size(), 5u) << all;
        EXPECT_EQ(cells.back().front(), "Yhteensä");
        // Allows half a cent, as the sum is built from floating-point amounts.
        EXPECT_NEAR(std::stod(cells.back()[4]), ShownSum(), 0.005) << all;
        // Both views export under the same file name, so the file is removed before the next round
        // checks that it exists.
        std::filesystem::remove(book);
    }
}

TEST_F(SalesInvoiceList, JournalLedgerAndSummaryVoucherOverBalancedInvoices) {
    TUIR3Myynlaskluet& w = OpenBuilt();
    w.MenuNVelkot->Click();  // 7001, 7005, 7006
    std::unique_ptr<TUIR3Paivakirja> journal = w.MakeJournal();
    ASSERT_NE(journal, nullptr);
    // Three invoices and the total row.
    ASSERT_EQ(journal->TopLevelCount(), 4);
    EXPECT_EQ(TKVL3ReportView::Cells(journal->TopLevel(3))[0], "Yhteensä");
    // Each invoice: the receivables, the sales account and the VAT account.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(journal->TopLevel(i)->childCount(), 3) << i;
    EXPECT_EQ(journal->DebitCents(), journal->CreditCents());
    // 125.50 and 50.20 are debited to the receivables. The credit note adds 20.00 of sales and
    // 5.10 of VAT, which makes 20080 cents in all.
    EXPECT_EQ(journal->DebitCents(), 12550 + 5020 + 2510) << "the credit note debits sales and VAT";
    EXPECT_EQ(journal->windowTitle().toStdString(),
              "Päiväkirja Myyntilaskuluettelo : Veloituslaskut kotimaa");

    std::unique_ptr<TUIR3Paakirja> ledger = w.MakeLedger();
    // These three invoices all use sales account 3000 and the 25.5 % rate, so one sales account
    // and one VAT account are enough.
    ASSERT_NE(ledger, nullptr);
    // 1700, 2939, 3000 and the total.
    ASSERT_EQ(ledger->TopLevelCount(), 4);
    EXPECT_EQ(TKVL3ReportView::Cells(ledger->TopLevel(0))[0], "1700");
    EXPECT_EQ(TKVL3ReportView::Cells(ledger->TopLevel(3))[0], "Yhteensä");

    // The full list brings in the cash sale and the 13.5 % lines, and with them the accounts 1910,
    // 2940 and 3010.
    w.MenuNKaikki->Click();
    std::unique_ptr<TUIR3Kptosite> voucher = w.MakeSummaryVoucher();
    ASSERT_NE(voucher, nullptr);
    // Receivables, cash, two VAT accounts, two sales accounts and the total.
    const std::vector<std::string> accounts = {"1700", "1910", "2939", "2940", "3000", "3010", "Yhteensä"};
    ASSERT_EQ(voucher->TopLevelCount(), int(accounts.size()));
    for (int i = 0; i < voucher->TopLevelCount(); ++i)
        EXPECT_EQ(TKVL3ReportView::Cells(voucher->TopLevel(i))[0], accounts[size_t(i)]) << i;
    EXPECT_EQ(voucher->DebitCents(), voucher->CreditCents());
    EXPECT_TRUE(company_.Messages().Messages().empty());
    // The postings window opens when an invoice fails to balance, so here it must not exist.
    EXPECT_EQ(w.PostingsWindow, nullptr);
}

TEST_F(SalesInvoiceList, AnUnbalancedInvoiceStopsTheOutputsAndOpensItsPostings) {
    // 7009 claims more than its rows make.
    AddInvoice({609, 7009, 9, 101, 0, 0, {{3000, 1, 255, 10, 1}}, 99.99, true, false});
    TUIR3Myynlaskluet& w = OpenBuilt();
    using Make = std::function<bool()>;
    // The three outputs are wrapped as functions that tell whether a window was made, so that one
    // loop can put them through the same checks.
    const std::vector<std::pair<std::string, Make>> outputs = {
        {"journal", [&] { return w.MakeJournal() != nullptr; }},
        {"ledger", [&] { return w.MakeLedger() != nullptr; }},
        {"summary voucher", [&] { return w.MakeSummaryVoucher() != nullptr; }},
    };
    for (const auto& [name, make] : outputs) {
        SCOPED_TRACE(name);
        // Cleared in each round, so the count of one below belongs to this output alone.
        company_.Messages().Reset();
        EXPECT_FALSE(make());
        ASSERT_EQ(company_.Messages().Messages().size(), 1u);
        EXPECT_NE(company_.Messages().Last().Text.find("Tiliöinti ei täsmää"), std::string::npos);
        ASSERT_NE(w.PostingsWindow, nullptr);
        // Lets the postings window catch up with the current row before its voucher is read.
        QApplication::processEvents();
        EXPECT_EQ(w.PostingsWindow->Voucher(), 7009);
        // The refusal also moves the report to the invoice at fault, so the user lands on it. Its
        // line makes 10 + 2.55 = 12.55 against a stated 99.99.
        EXPECT_EQ(w.Module->KVLTable->FieldByName("LASKUNO")->AsInteger(), 7009);
    }
    // The postings list follows the report's current row.
    w.Module->KVLTable->First();
    QApplication::processEvents();
    EXPECT_EQ(w.PostingsWindow->Voucher(), 7001);
    testsupport::SaveScreenshot(*w.PostingsWindow, "TUIR3Myynlaskluet_Tiliointi.png");
    // Without the unbalanced invoice the journal is shown.
    w.MenuNEU->Click();
    EXPECT_NE(w.MakeJournal(), nullptr);
}

}  // namespace tuir3myynlaskluet_test
