// The stock value list: the stock value rule as a table of cases, and the window over a
// company with groups of every kind: values per group, labour price lists left out,
// totals, a second computation giving the same totals, the reference stored on Yes and
// shown as old at the next opening, No storing nothing, the printout and the workbook,
// and two workstations computing and storing at the same time.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ProductFixture.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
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
#include "support/OtherWorkstation.h"
#include "support/ShownGrid.h"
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
    {
        const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*list.GridForm);
        EXPECT_EQ(shown.Titles,
                  (std::vector<std::string>{"Ryhmä", "Ryhmänimi", "Uusiarvo", "Vanhaarvo", "Muutos"}));
        // The change is the new value less the old one, none stored yet.
        EXPECT_EQ(shown.RowTexts(),
                  (std::vector<std::string>{
                      "A1|Asennustarvikkeet|10,00|0,00|10,00|", "B2|Baarikalusteet|0,00|0,00|0,00|",
                      "C3|Kemikaalit|30,00|0,00|30,00|", "K'Q|Kvartsit|0,00|0,00|0,00|"}));
    }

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

// Groups of every kind with products of their own figures: each kind but the labour
// price list is listed with its products valued by the rule, the old values come from
// the reference rows, and the bottom fields add up the listed rows only.
TEST_F(StockValueList, EveryGroupKindButTheLabourPriceListIsValuedByTheRule) {
    struct Item {
        double average, purchase, stock;
    };
    struct Case {
        const char* code;
        const char* name;
        int16_t kind;
        std::vector<Item> products;
        double stored;  // the group's reference value; < 0: no reference row
        bool listed;
        double value;
    } cases[] = {
        // 0.005 is zero at two decimals, 0.006 is not
        {"M0", "Myyntivarasto", 0, {{0.005, 7, 2}, {0.006, 7, 100}}, -1, true, 14.6},
        {"P1", "Puolivalmisteet", 1, {{2.5, 9, 4}, {0.004, 1.5, 3}}, 12.25, true, 14.5},
        {"R2", "Raaka-aineet", 2, {{0.333, 0, 3}, {0, 2.25, -2}, {0, 0, 6}}, -1, true, 1},
        {"T3", "Työhinnasto", 3, {{5, 5, 10}}, 99, false, 0},
        {"E4", "Ei alennuksia", 4, {{12.345, 0, 0.5}, {3, 4, 2}}, 20, true, 12.17},
        {"E5", "Tyhjä ryhmä", 4, {}, 3.5, true, 0},
    };
    {
        TDB1AVaraarvo reference(nullptr, false);
        reference.CreateTable();
        reference.Open();
        for (const Case& c : cases) {
            AddGroup(c.code, c.name, 1);
            SetKind(c.code, c.kind);
            int n = 0;
            for (const Item& item : c.products) {
                const std::string number = std::string(c.code) + "-" + std::to_string(n++);
                AddProduct(c.code, number, c.name);
                SetStock(number, item.average, item.purchase, item.stock);
            }
            if (c.stored < 0) continue;
            VaraarvoRec row{};
            std::snprintf(row.Index, sizeof row.Index, "%s", c.code);
            std::snprintf(row.Ryhma, sizeof row.Ryhma, "%s", c.code);
            row.Vanhaarvo = c.stored;
            ASSERT_EQ(reference.WriteRec(&row, 0), 0) << c.code;
        }
    }
    // A product of a group missing from the groups counts nowhere.
    AddProduct("Q9", "Q9-0", "Orpo");
    SetStock("Q9-0", 5, 5, 100);

    TLPxVaraarvo& list = Open();
    using Row = std::pair<double, double>;
    // The company's own groups: A1 10 (A1-00 at 2.50 x 4), C3 30, B2 and K'Q nothing.
    std::map<std::string, Row> expected = {{"A1", {10, 0}}, {"B2", {0, 0}}, {"C3", {30, 0}}, {"K'Q", {0, 0}}};
    double totalNew = 40, totalOld = 0;
    for (const Case& c : cases) {
        if (!c.listed) continue;
        const double old = c.stored < 0 ? 0 : c.stored;
        expected[c.code] = {c.value, old};
        totalNew += c.value;
        totalOld += old;
    }
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), expected.size());
    for (const auto& [code, row] : expected) {
        SCOPED_TRACE(code);
        ASSERT_EQ(rows.count(code), 1u);
        EXPECT_NEAR(rows.at(code).first, row.first, 1e-9);
        EXPECT_NEAR(rows.at(code).second, row.second, 1e-9);
    }
    ASSERT_TRUE(list.TableForm->Locate("Index", vcl::Variant(std::string("P1")), {}));
    EXPECT_EQ(list.TableForm->FieldByName("Erotus")->DisplayText(), "2,25");
    EXPECT_NEAR(list.ViewUusisumma->AsFloat(), totalNew, 1e-9);
    EXPECT_NEAR(list.ViewVanhasumma->AsFloat(), totalOld, 1e-9);
    EXPECT_NEAR(list.ViewErotus->AsFloat(), RoundTo(totalNew - totalOld, 2), 1e-9);
    EXPECT_NEAR(totalNew, 82.27, 1e-9);
    EXPECT_NEAR(totalOld, 35.75, 1e-9);

    // Stored: every listed group gets its new value; the labour price list's older
    // reference row stays as it was.
    Close(ui::Button::Yes);
    const std::map<std::string, double> stored = Reference();
    for (const auto& [code, row] : expected) EXPECT_NEAR(stored.at(code), row.first, 1e-9) << code;
    EXPECT_EQ(stored.at("T3"), 99);
    EXPECT_EQ(stored.size(), expected.size() + 1);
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

// Two workstations compute at once: B is this program run again with only B's test,
// on A's data and work directories. After each product each side waits for the other
// to finish the same product, so the two walks run side by side from the first group
// to the last, and both then store at the same moment.
constexpr const char* kSocketVariable = "QUORV_STOCK_VALUE_SOCKET";
constexpr int kProductsOfTheCompany = 43;  // 20 + 15 + 5 and the three of C3

class Lockstep {
  public:
    explicit Lockstep(int fd) : fd_(fd) {}
    ~Lockstep() { Stop(); }
    // True when the other side reached the same step; false once it is gone.
    bool Step(char mine) {
        if (fd_ < 0) return false;
        char theirs = 0;
        pollfd in{fd_, POLLIN, 0};
        const bool met = send(fd_, &mine, 1, MSG_NOSIGNAL) == 1 && poll(&in, 1, 60000) == 1 &&
                         recv(fd_, &theirs, 1, 0) == 1;
        if (!met) Stop();
        return met;
    }
    void Stop() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

TEST_F(StockValueList, TwoWorkstationsComputingAtOnceShowWholeTotalsAndStoreOneRowPerGroup) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pair[0]);
        setenv(kSocketVariable, std::to_string(pair[1]).c_str(), 1);
        setenv("QUORV_STOCK_VALUE_DIR", company_.Directory().c_str(), 1);
        setenv("QUORV_STOCK_VALUE_WORK", WorkDir.c_str(), 1);
        execl("/proc/self/exe", "products_tests", "--gtest_filter=StockValueWorkstationB.ComputesAndStores",
              nullptr);
        _exit(127);
    }
    ASSERT_GT(child, 0);
    close(pair[1]);
    Lockstep b(pair[0]);

    window_.reset(ui::CreateForm<TLPxVaraarvo>(nullptr, DataModule()));
    window_->Show();
    int steps = 0, together = 0;
    window_->AfterProduct = [&](TKVL3Slider&) {
        ++steps;
        if (b.Step('a')) ++together;
    };
    EXPECT_FALSE(window_->Compute());
    EXPECT_EQ(steps, kProductsOfTheCompany);
    EXPECT_EQ(together, steps) << "B computed at the same time, product by product";
    const std::map<std::string, std::pair<double, double>> whole = {
        {"A1", {10, 0}}, {"B2", {0, 0}}, {"C3", {30, 0}}, {"K'Q", {0, 0}}};
    EXPECT_EQ(Rows(), whole);
    EXPECT_DOUBLE_EQ(window_->ViewUusisumma->AsFloat(), 40);
    EXPECT_DOUBLE_EQ(window_->ViewVanhasumma->AsFloat(), 0);

    // Both store at once into a reference table with no rows yet.
    EXPECT_TRUE(b.Step('s'));
    window_->StoreValues();
    b.Stop();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "B's own checks";

    // A's list is whole after B made, stored and dropped its own.
    EXPECT_EQ(Rows(), whole);
    const std::string own = QString::fromStdString(window_->ListTableName()).toLower().toStdString();
    for (const auto& entry : std::filesystem::directory_iterator(WorkDir)) {
        const std::string name =
            QString::fromStdString(entry.path().filename().string()).toLower().toStdString();
        if (name.rfind("varaarvo_", 0) == 0) {
            EXPECT_EQ(name.rfind(own, 0), 0u) << "left by B: " << name;
        }
    }
    Close(ui::Button::No);
    const std::map<std::string, double> stored = {{"A1", 10}, {"B2", 0}, {"C3", 30}, {"K'Q", 0}};
    EXPECT_EQ(Reference(), stored) << "one row per group";
}

TEST(StockValueWorkstationB, ComputesAndStores) {
    const char* directory = std::getenv("QUORV_STOCK_VALUE_DIR");
    if (directory == nullptr) GTEST_SKIP() << "run by the two-workstation stock value test";
    Lockstep a(std::atoi(std::getenv(kSocketVariable)));
    testsupport::OtherWorkstation workstation(directory, "QuorvStockB", "quorv-stock-value-b");
    // The work tables are the first workstation's.
    legacydb::TLegacyConfig::Instance().AddStandardAlias("QuorvStockBWork",
                                                         std::getenv("QUORV_STOCK_VALUE_WORK"), "PARADOX");
    WorkAlias = "QuorvStockBWork";
    WorkDir = std::getenv("QUORV_STOCK_VALUE_WORK");
    PurchasePriceDecimals = 2;
    workstation.Connect();
    {
        std::unique_ptr<TLPxVaraarvo> list(ui::CreateForm<TLPxVaraarvo>(nullptr, &workstation.Module()));
        list->Show();
        int steps = 0, together = 0;
        list->AfterProduct = [&](TKVL3Slider&) {
            ++steps;
            if (a.Step('b')) ++together;
        };
        ASSERT_FALSE(list->Compute());
        EXPECT_EQ(steps, kProductsOfTheCompany);
        EXPECT_EQ(together, steps);
        EXPECT_EQ(list->TableForm->RecordCount(), 4);
        EXPECT_DOUBLE_EQ(list->TotalNew(), 40);
        EXPECT_DOUBLE_EQ(list->ViewUusisumma->AsFloat(), 40);
        EXPECT_DOUBLE_EQ(list->TotalOld(), 0);
        EXPECT_TRUE(a.Step('s'));
        workstation.Messages().Answer(ui::Button::Yes);
        EXPECT_TRUE(list->Close());
    }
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
