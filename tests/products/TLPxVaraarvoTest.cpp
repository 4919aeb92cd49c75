// The stock value list: the stock value rule as a table of cases, and the window over a
// company with groups of every kind: values per group, labour price lists left out,
// totals, a second computation giving the same totals, the reference stored on Yes and
// shown as old at the next opening, No storing nothing, the printout and the workbook.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "ProductFixture.h"
#include "app/Ckvl4struc.h"
#include "data/TKVL3Database.h"
#include "forms/TKVL3Slider.h"
#include "forms/TPrintChoiceDialog.h"
#include "paradox/TDB1AVaraarvo.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/report/ReportPrinters.h"
#include "platform/sheet/SheetReader.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/vcl/TField.h"
#include "products/TLPxVaraarvo.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tlpxvaraarvotest {

std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

TEST(StockValueRule, AverageOrPurchasePriceTimesStock) {
    struct Case {
        double average, purchase, stock;
        int decimals;
        double value;
    } cases[] = {
        {0.004, 2.0, 10, 2, 20.0},  // average zero at two decimals: the purchase price
        {0.004, 2.0, 10, 3, 0.04},  // not zero at three
        {4.5, 9.0, -5, 2, 0.0},     // negative stock counts as nothing
        {3.333, 0, 3, 2, 10.0},     // 9.999 to two decimals
        {12.345, 0, 0.5, 2, 6.17},  // 6.1725
        {0, 1.125, 4, 2, 4.5},
    };
    for (const Case& c : cases) {
        COB1Tuotteet product;
        product.Keskihinta = c.average;
        product.Ostohinta = c.purchase;
        product.Varastossa = c.stock;
        EXPECT_NEAR(StockValueOfProduct(product, c.decimals), c.value, 1e-9)
            << c.average << " " << c.stock << " " << c.decimals;
    }
}

class StockValueList : public productstest::ProductFixture {
  protected:
    void SetUp() override {
        ProductFixture::SetUp();
        savedDecimals_ = PurchasePriceDecimals;
        PurchasePriceDecimals = 2;
        // The work directory as the session maps it, under an alias of this test.
        savedWorkAlias_ = WorkAlias;
        WorkAlias = company_.Alias() + "_work";
        std::filesystem::create_directories(WorkDir);
        legacydb::TLegacyConfig::Instance().AddStandardAlias(WorkAlias, WorkDir, "PARADOX");
        AddGroup("C3", "Kemikaalit", 1);
        AddGroup("L9", "Työt", 1);
        SetKind("L9", 3);
        AddProduct("C3", "C3-00", "Liuotin");
        AddProduct("C3", "C3-01", "Öljy");
        AddProduct("C3", "C3-02", "Rasva");
        AddProduct("L9", "L9-00", "Asennustyö");
        SetStock("C3-00", 0.004, 2.0, 10);
        SetStock("C3-01", 4.5, 9.0, -5);
        SetStock("C3-02", 3.333, 0, 3);
        SetStock("L9-00", 5, 5, 10);
        SetStock("A1-00", 2.5, 1, 4);
    }
    void TearDown() override {
        window_.reset();
        PurchasePriceDecimals = savedDecimals_;
        WorkAlias = savedWorkAlias_;
        ProductFixture::TearDown();
    }

    void SetKind(const std::string& code, int16_t kind) {
        TDB1ATuoteryhma frame(nullptr, true);
        ASSERT_TRUE(frame.FindKeyStr(code));
        COB1Tuoteryhma group;
        ASSERT_EQ(frame.EditAndRead(&group), 0);
        group.Varastolaji = kind;
        ASSERT_EQ(frame.UpdateFromObject(&group, false), 0);
    }
    void SetStock(const std::string& number, double average, double purchase, double stock) {
        TDB1ATuotteet frame(nullptr, true);
        ASSERT_TRUE(frame.LocateText("Tuoteindex", number)) << number;
        COB1Tuotteet product;
        ASSERT_EQ(frame.EditAndRead(&product), 0);
        product.Keskihinta = average;
        product.Ostohinta = purchase;
        product.Varastossa = stock;
        ASSERT_EQ(frame.UpdateFromObject(&product, false), 0);
    }

    TLPxVaraarvo& Open() {
        window_.reset(ui::CreateForm<TLPxVaraarvo>(nullptr, DataModule()));
        window_->Show();
        EXPECT_FALSE(window_->Compute());
        return *window_;
    }
    // Group index -> (new, old) as the list shows them.
    std::map<std::string, std::pair<double, double>> Rows() {
        std::map<std::string, std::pair<double, double>> rows;
        legacydb::TTable& t = *window_->TableForm;
        for (t.First(); !t.Eof(); t.Next())
            rows[t.FieldByName("Index")->AsString()] = {t.FieldByName("Uusiarvo")->AsFloat(),
                                                        t.FieldByName("Vanhaarvo")->AsFloat()};
        t.First();
        return rows;
    }
    std::map<std::string, double> Reference() {
        std::map<std::string, double> stored;
        TDB1AVaraarvo frame(nullptr, false);
        frame.CreateTable();
        frame.Open();
        legacydb::TTable& t = *frame.KVLTable;
        for (t.First(); !t.Eof(); t.Next()) {
            VaraarvoRec r{};
            EXPECT_EQ(frame.ReadRec(&r, 0), 0);
            EXPECT_EQ(stored.count(r.Index), 0u) << r.Index;
            stored[r.Index] = r.Vanhaarvo;
        }
        return stored;
    }
    void Close(ui::Button answer) {
        company_.Messages().Answer(answer);
        EXPECT_TRUE(window_->Close());
        window_.reset();
    }

    std::unique_ptr<TLPxVaraarvo> window_;
    int16_t savedDecimals_ = 2;
    std::string savedWorkAlias_;
};

TEST_F(StockValueList, ValuesPerGroupStoredOnYesAndShownAsOldNextTime) {
    TLPxVaraarvo& list = Open();
    testsupport::SaveScreenshot(list, "TLPxVaraarvo.png");
    const std::string work = std::filesystem::path(WorkDir).string();
    const std::string listFile = list.ListTableName();
    using Row = std::pair<double, double>;
    const std::map<std::string, Row> first = {
        {"A1", {10, 0}}, {"B2", {0, 0}}, {"C3", {30, 0}}, {"K'Q", {0, 0}}};
    EXPECT_EQ(Rows(), first);
    EXPECT_DOUBLE_EQ(list.TotalNew(), 40);
    EXPECT_DOUBLE_EQ(list.ViewUusisumma->AsFloat(), 40);
    EXPECT_DOUBLE_EQ(list.ViewVanhasumma->AsFloat(), 0);
    EXPECT_DOUBLE_EQ(list.ViewErotus->AsFloat(), 40);
    EXPECT_EQ(list.TableForm->FieldByName("Erotus")->DisplayText(), "10,00");

    // A second click computes again from an empty list.
    EXPECT_FALSE(list.Compute());
    EXPECT_EQ(Rows(), first);
    EXPECT_DOUBLE_EQ(list.TotalNew(), 40);

    // The workbook reads back with the groups and the totals.
    list.MenuTSahkoinen->Click();
    const std::string book = WorkDir + "/Varastoarvo.xlsx";
    ASSERT_TRUE(std::filesystem::exists(book));
    const sheet::Sheet sheet = sheet::ReadSheet(book, "Sheet1");
    EXPECT_EQ(sheet.Text(0, 0), list.Caption()) << "the title on the first row";
    std::string all;
    for (int r = 0; r < sheet.RowCount(); ++r)
        for (int c = 0; c < sheet.ColCount(); ++c) all += sheet.Text(c, r) + "|";
    EXPECT_NE(all.find("Kemikaalit"), std::string::npos) << all;
    EXPECT_EQ(all.find("Työt"), std::string::npos) << all;
    EXPECT_NE(all.find("40"), std::string::npos) << all;

    // No stores nothing.
    Close(ui::Button::No);
    EXPECT_TRUE(Reference().empty());
    EXPECT_TRUE(company_.Messages().Last().Text.find("Päivitetäänkö varastoarvo ?") != std::string::npos);

    Open();
    Close(ui::Button::Yes);
    const std::map<std::string, double> stored = {{"A1", 10}, {"B2", 0}, {"C3", 30}, {"K'Q", 0}};
    EXPECT_EQ(Reference(), stored);

    SetStock("C3-00", 0.004, 2.0, 5);  // 10.00 now
    TLPxVaraarvo& again = Open();
    const std::map<std::string, Row> second = {
        {"A1", {10, 10}}, {"B2", {0, 0}}, {"C3", {20, 30}}, {"K'Q", {0, 0}}};
    EXPECT_EQ(Rows(), second);
    EXPECT_DOUBLE_EQ(again.ViewErotus->AsFloat(), -10);
    Close(ui::Button::Yes);
    EXPECT_EQ(Reference().at("C3"), 20);
    EXPECT_EQ(Reference().size(), 4u);
    // The window's own work table went with it.
    for (const auto& entry : std::filesystem::directory_iterator(work))
        EXPECT_EQ(entry.path().filename().string().rfind(listFile, 0), std::string::npos) << entry.path();
}

TEST_F(StockValueList, PrintsTheGroupsWithTheirTotals) {
    testsupport::TempDir pdfs("quorv-stock-value-pdf");
    auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", pdfs.Path());
    report::FilePrinter* file = printer.get();
    const int index = report::Printers::Instance().Add(std::move(printer));
    TLPxVaraarvo& list = Open();
    ui::ScriptedDialogRunner runner;
    runner.Then([index](ui::TForm& f) {
        auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
        dialog.SetPrinterIndex(index);
        dialog.ButtonOk->Click();
    });
    list.MenuTTulosta->Click();
    const std::string pdf = file->PathFor(list.Caption());
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' -");
    report::Printers::Instance().Remove(*file);
    EXPECT_NE(text.find("Varastoarvo"), std::string::npos) << text;
    EXPECT_NE(text.find("Kemikaalit"), std::string::npos) << text;
    EXPECT_EQ(text.find("Työt"), std::string::npos) << text;
    EXPECT_NE(text.find("40.00"), std::string::npos) << text;
    Close(ui::Button::No);
}

// Workstation B: this program run again with only B's test, on A's data and work
// directories; it computes and stores while A's list is open.
TEST_F(StockValueList, TwoWorkstationsKeepTheirOwnListsAndOneReferenceRowPerGroup) {
    TLPxVaraarvo& list = Open();
    const auto first = Rows();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        setenv("QUORV_STOCK_VALUE_DIR", company_.Directory().c_str(), 1);
        setenv("QUORV_STOCK_VALUE_WORK", WorkDir.c_str(), 1);
        execl("/proc/self/exe", "products_tests", "--gtest_filter=StockValueWorkstationB.ComputesAndStores",
              nullptr);
        _exit(127);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // A's list is whole after B made, stored and dropped its own.
    EXPECT_EQ(Rows(), first);
    EXPECT_DOUBLE_EQ(list.TotalNew(), 40);
    Close(ui::Button::Yes);
    const std::map<std::string, double> stored = {{"A1", 10}, {"B2", 0}, {"C3", 30}, {"K'Q", 0}};
    EXPECT_EQ(Reference(), stored);
}

TEST(StockValueWorkstationB, ComputesAndStores) {
    const char* directory = std::getenv("QUORV_STOCK_VALUE_DIR");
    if (directory == nullptr) GTEST_SKIP() << "run by the two-workstation stock value test";
    testsupport::TempDir own("quorv-stock-value-b");
    legacydb::TLegacyConfig::Instance().SetFileName(own.File("legacydb.cfg"));
    legacydb::TLegacyConfig::Instance().AddStandardAlias("QuorvStockB", directory, "PARADOX");
    legacydb::TLegacyConfig::Instance().AddStandardAlias("QuorvStockBWork",
                                                         std::getenv("QUORV_STOCK_VALUE_WORK"), "PARADOX");
    SalesAlias = StockAlias = CustomerAlias = "QuorvStockB";
    SalesDataDir = StockDataDir = CustomerDataDir = directory;
    WorkAlias = "QuorvStockBWork";
    WorkDir = std::getenv("QUORV_STOCK_VALUE_WORK");
    PurchasePriceDecimals = 2;
    ui::RecordingPrompter messages;
    ui::ScopedPrompter prompter(messages);
    TKVL1Database module;
    SetDataModule(&module);
    TKVL3Database database;
    database.Connect();
    SetSessionDatabase(&database);
    {
        std::unique_ptr<TLPxVaraarvo> list(ui::CreateForm<TLPxVaraarvo>(nullptr, &module));
        list->Show();
        ASSERT_FALSE(list->Compute());
        EXPECT_DOUBLE_EQ(list->TotalNew(), 40);
        EXPECT_DOUBLE_EQ(list->TotalOld(), 0);
        messages.Answer(ui::Button::Yes);
        EXPECT_TRUE(list->Close());
    }
    SetSessionDatabase(nullptr);
    SetDataModule(nullptr);
}

TEST_F(StockValueList, CancelledComputationStopsAfterTheCurrentProduct) {
    window_.reset(ui::CreateForm<TLPxVaraarvo>(nullptr, DataModule()));
    window_->Show();
    window_->AfterProduct = [](TKVL3Slider& slider) { slider.ButtonPerClick(); };
    EXPECT_TRUE(window_->Compute());
    EXPECT_EQ(Rows().size(), 1u);  // the group in progress is still written
    EXPECT_TRUE(company_.Messages().Messages().empty());
}

}  // namespace tlpxvaraarvotest
