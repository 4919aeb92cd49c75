// Counting lists: the list of one stock group writes INVENTAR rows and the products'
// count marks, lists the products by number with their stock and a line for the count,
// leaves out and names a product another cursor or process holds, prints in product-number
// order with rows of two lines, exports into the work directory under a name that keeps
// only the group code's letters and digits, and leaves no mark behind when the output fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "InventoryWorkstation.h"
#include "ProductFixture.h"
#include "common/Ckvl4struc.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AInventar.h"
#include "paradox/TKVL1Database.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/sheet/SheetReader.h"
#include "platform/ui/DialogRunner.h"
#include "platform/vcl/TField.h"
#include "products/TLPxToinventVal.h"
#include "products/TUIL3InventTo.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tlpxtoinventvaltest {

// The work directory is taken over as it is, its "ö" included; the filter touches the group code
// alone. A code with nothing to keep, such as "..", leaves the name ending in a bare underscore.
TEST(CountingListFile, KeepsOnlyLettersAndDigitsOfTheGroupCode) {
    // WorkDir is global, so the value is put back at the end for the tests that follow.
    const std::string saved = WorkDir;
    WorkDir = "/työ";
    struct Case {
        const char* code;
        const char* file;
    } cases[] = {
        {"A1", "/työ\\Inventointilista_A1.xls"},
        {"../X", "/työ\\Inventointilista_X.xls"},
        {"a/b", "/työ\\Inventointilista_ab.xls"},
        {"..", "/työ\\Inventointilista_.xls"},
    };
    for (const Case& c : cases) EXPECT_EQ(CountingListFileName(c.code), c.file) << c.code;
    WorkDir = saved;
}

// Opens the window over the fixture's company and catches the rows of each list just before
// output. Tests then compare three things: the rows caught, the INVENTAR rows and the products'
// marks.
class CountingList : public productstest::ProductFixture {
  protected:
    void SetUp() override {
        ProductFixture::SetUp();
        // The exports are written here, so the directory has to exist before a list is made.
        std::filesystem::create_directories(WorkDir);
        savedDecimals_ = PurchasePriceDecimals;
        PurchasePriceDecimals = 2;
        // This group is added before the window is created, so the window opens on data that
        // already holds a code with a path in it.
        AddGroup("../X", "Polut", 1);
        AddProduct("../X", "X-1", "Polkutuote");
        window_.reset(ui::CreateForm<TLPxToinventVal>(nullptr, DataModule()));
        window_->Show();
        // The rows are copied while the list is at hand, since the tests look at them after
        // MakeList has returned. Clearing first leaves the rows of the latest run alone in
        // listed_.
        window_->BeforeOutput = [this](TUIL3InventTo& list) {
            listed_.clear();
            qdb::TQDBTable& t = *list.Rows->KVLTable;
            for (t.First(); !t.Eof(); t.Next())
                listed_.push_back({t.FieldByName("NIMI")->AsString(), t.FieldByName("SUMMA1")->DisplayText(),
                                   t.FieldByName("TEKSTI2")->AsString()});
        };
    }
    void TearDown() override {
        // The window is closed before the base fixture takes down the data module it was created
        // with.
        window_.reset();
        PurchasePriceDecimals = savedDecimals_;
        ProductFixture::TearDown();
    }
    struct Count {
        double Keskihinta, Varmaara, Valiarvo;
        int16_t Paivitys;
    };
    struct Item {
        int32_t TuoteID;
        int16_t Inventaario;
        double Varastossa;
    };
    // Reads the stored INVENTAR rows through a new cursor, keyed by TuoteID. Two rows of one
    // product would fall together in the map, so its size is the number of products counted.
    std::map<int32_t, Count> Counts() {
        std::map<int32_t, Count> rows;
        TDB1AInventar frame(nullptr, true);
        for (frame.KVLTable->First(); !frame.KVLTable->Eof(); frame.KVLTable->Next()) {
            COB1Inventar c;
            frame.ReadCurrent(&c);
            rows[c.TuoteID] = Count{c.Keskihinta, c.Varmaara, c.Valiarvo, c.Paivitys};
        }
        return rows;
    }
    // Returns a copy of the product's figures as stored at the time of the call; after another run
    // it has to be called again.
    Item Product(const std::string& number) {
        TDB1ATuotteet frame(nullptr, true);
        COB1Tuotteet p;
        EXPECT_TRUE(frame.LocateText("Tuoteindex", number)) << number;
        frame.ReadCurrent(&p);
        return Item{p.TuoteID, p.Inventaario, p.Varastossa};
    }

    std::unique_ptr<TLPxToinventVal> window_;
    // One entry per listed product: its number, the stock as displayed, and the line for the
    // count.
    std::vector<std::vector<std::string>> listed_;
    int16_t savedDecimals_ = 2;
};

TEST_F(CountingList, GroupListWritesCountsAndMarksAndLeavesOutAHeldProduct) {
    testsupport::SaveScreenshot(*window_, "TLPxToinventVal.png");
    {
        // A1-00: average price zero at two decimals, so the purchase price counts.
        TDB1ATuotteet frame(nullptr, true);
        // The block closes this cursor again before the list is made, so the product changed here
        // is not held by it.
        ASSERT_TRUE(frame.LocateText("Tuoteindex", "A1-00"));
        COB1Tuotteet p;
        ASSERT_EQ(frame.EditAndRead(&p), 0);
        p.Keskihinta = 0.004;
        p.Ostohinta = 2.5;
        ASSERT_EQ(frame.UpdateFromObject(&p, false), 0);
    }
    // This cursor must outlive the MakeList call, as its open edit is what keeps A1-03 from being
    // marked.
    TDB1ATuotteet other(nullptr, true);
    ASSERT_TRUE(other.LocateText("Tuoteindex", "A1-03"));
    other.KVLTable->Edit();  // held while the list is made

    // Standing on the group is enough; no row is marked for the run.
    ASSERT_TRUE(window_->LocateText("Ryhmaindex", "A1", 0));
    const CountingListRun run = window_->MakeList(TLPxToinventVal::kOutputFile);
    // Cancel ends the edit without writing, so the mark of 0 read from A1-03 further down is not
    // this cursor's doing.
    other.KVLTable->Cancel();
    EXPECT_FALSE(run.Cancelled);
    // The group has 20 products, A1-00 to A1-19: 19 listed and one skipped.
    EXPECT_EQ(run.Listed, 19);
    EXPECT_EQ(run.Skipped, 1);
    EXPECT_EQ(run.LeftOut, std::vector<std::string>{"A1-03"});
    ASSERT_EQ(listed_.size(), 19u);
    EXPECT_EQ(listed_[0][0], "A1-00");
    EXPECT_EQ(listed_[1][0], "A1-01");
    EXPECT_EQ(listed_[2][0], "A1-02");
    // A1-04 follows A1-02 directly, so the held product leaves no empty row.
    EXPECT_EQ(listed_[3][0], "A1-04");
    EXPECT_EQ(listed_[0][2], "__________");
    EXPECT_EQ(window_->GridForm->SelectedRows().Count(), 0);

    const auto counts = Counts();
    EXPECT_EQ(counts.size(), 19u);
    const Item first = Product("A1-00");
    EXPECT_EQ(first.Inventaario, 1);
    ASSERT_EQ(counts.count(first.TuoteID), 1u);
    EXPECT_DOUBLE_EQ(counts.at(first.TuoteID).Keskihinta, 2.5);
    // Both quantities start out as the stock at the time of the list, while the price is the
    // purchase price, because 0.004 is zero at two decimals.
    EXPECT_DOUBLE_EQ(counts.at(first.TuoteID).Varmaara, first.Varastossa);
    EXPECT_DOUBLE_EQ(counts.at(first.TuoteID).Valiarvo, first.Varastossa);
    EXPECT_EQ(Product("A1-03").Inventaario, 0);
    EXPECT_EQ(counts.count(Product("A1-03").TuoteID), 0u);
    EXPECT_EQ(Product("B2-00").Inventaario, 0);

    // CountingListFileName gives an .xls name after a backslash, but the workbook itself is looked
    // for as .xlsx in the work directory.
    const std::string book = WorkDir + "/Inventointilista_A1.xlsx";
    ASSERT_TRUE(std::filesystem::exists(book)) << run.File;
    const sheet::Sheet sheet = sheet::ReadSheet(book, "Sheet1");
    EXPECT_EQ(sheet.Text(0, 0).rfind("Ryhmä A1 ", 0), 0u)
        << "the group heading as the title: " << sheet.Text(0, 0);
    // Joining the cells with a bar lets a whole row be searched as one string. The double bar in
    // the row of A1-00 is an empty third cell.
    std::string all;
    for (int r = 0; r < sheet.RowCount(); ++r)
        for (int c = 0; c < sheet.ColCount(); ++c) all += sheet.Text(c, r) + "|";
    EXPECT_NE(all.find("A1-00|Tuote A 0||11|__________"), std::string::npos) << all;
    EXPECT_NE(all.find("A1-19"), std::string::npos) << all;

    // Made again: the rows follow the current stock and the update mark is reset.
    {
        // Stands for a count already entered on the row: the update mark is set and the quantity
        // differs from the stock. The second list has to undo both.
        TDB1AInventar frame(nullptr, true);
        ASSERT_TRUE(frame.FindKey(first.TuoteID));
        COB1Inventar c;
        ASSERT_EQ(frame.EditAndRead(&c), 0);
        c.Paivitys = 1;
        c.Valiarvo = 99;
        ASSERT_EQ(frame.UpdateFromObject(&c, false), 0);
    }
    ASSERT_TRUE(window_->LocateText("Ryhmaindex", "A1", 0));
    window_->MakeList(TLPxToinventVal::kOutputFile);
    // The 19 earlier rows are used again, not doubled, and A1-03 adds the twentieth now that
    // nobody holds it.
    EXPECT_EQ(Counts().size(), 20u);
    EXPECT_EQ(Counts().at(first.TuoteID).Paivitys, 0);
    EXPECT_DOUBLE_EQ(Counts().at(first.TuoteID).Valiarvo, first.Varastossa);
}

TEST_F(CountingList, AProductAnotherProcessHoldsIsLeftOutAndNamedAndTheRestAreDone) {
    // The other side works on the same data directory and answers each command with a letter, here
    // 'h' once it holds the product. Waiting for that answer makes sure the lock is there before
    // the list starts.
    inventoryworkstation::InventoryWorkstation other(company_.Directory());
    ASSERT_EQ(other.Ask("hold B2-04"), 'h');
    // Earlier messages are dropped, so the two counted below come from this run.
    company_.Messages().Reset();
    ASSERT_TRUE(window_->LocateText("Ryhmaindex", "B2", 0));
    const CountingListRun run = window_->MakeList(TLPxToinventVal::kOutputFile);
    EXPECT_EQ(run.Listed, 14);
    EXPECT_EQ(run.LeftOut, std::vector<std::string>{"B2-04"});
    // The lock is reported as it happens, the left-out product named at the end.
    const std::vector<std::string> messages = company_.MessageTexts();
    ASSERT_EQ(messages.size(), 2u) << testing::PrintToString(messages);
    EXPECT_EQ(messages[0].rfind("Tiedot käytössä", 0), 0u) << messages[0];
    EXPECT_NE(messages[1].find("toisen käyttäjän"), std::string::npos) << messages[1];
    // The number is looked for after a line break, as left-out products stand on lines of their
    // own. B2-05, which was listed, must not be named.
    EXPECT_NE(messages[1].find("\nB2-04"), std::string::npos) << messages[1];
    EXPECT_EQ(messages[1].find("B2-05"), std::string::npos);
    EXPECT_EQ(Product("B2-04").Inventaario, 0);
    EXPECT_EQ(Counts().count(Product("B2-04").TuoteID), 0u);
    EXPECT_EQ(Product("B2-05").Inventaario, 1);
    // 14 of the group's 15 products have a count row, so the locked one did not stop those after
    // it.
    EXPECT_EQ(Counts().size(), 14u);
    ASSERT_EQ(listed_.size(), 14u);
    for (const auto& row : listed_) EXPECT_NE(row[0], "B2-04");
    EXPECT_TRUE(std::filesystem::exists(WorkDir + "/Inventointilista_B2.xlsx"));

    // Once the other side lets it go, a new list takes it in.
    ASSERT_EQ(other.Ask("release"), 'r');
    company_.Messages().Reset();
    ASSERT_TRUE(window_->LocateText("Ryhmaindex", "B2", 0));
    // The full 15 shows that the products marked by the first run are listed again along with the
    // released one.
    EXPECT_EQ(window_->MakeList(TLPxToinventVal::kOutputFile).Listed, 15);
    EXPECT_TRUE(company_.MessageTexts().empty());
    EXPECT_EQ(Product("B2-04").Inventaario, 1);
    EXPECT_EQ(other.Finish(), 0);
}

TEST_F(CountingList, APathInTheGroupCodeExportsIntoTheWorkDirectory) {
    ASSERT_TRUE(window_->LocateText("Ryhmaindex", "../X", 0));
    const CountingListRun run = window_->MakeList(TLPxToinventVal::kOutputFile);
    EXPECT_EQ(run.Listed, 1);
    EXPECT_TRUE(std::filesystem::exists(WorkDir + "/Inventointilista_X.xlsx"));
    // Used as it stands, the code would lead one level up from the work directory. The walk below
    // therefore starts at the parent and accepts a workbook nowhere but in WorkDir itself.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(WorkDir).parent_path() / "X.xlsx"));
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(WorkDir).parent_path()))
        if (entry.path().extension() == ".xlsx") {
            EXPECT_EQ(entry.path().parent_path(), std::filesystem::path(WorkDir)) << entry.path();
        }
}

// The printed list: the rows in product-number order, not in the order the products
// were walked, each row two lines high.
TEST_F(CountingList, ThePrintedListRunsInProductNumberOrderWithDoubleHeightRows) {
    REQUIRE_TOOL("pdftotext");
    AddGroup("S5", "Sekalaiset", 1);
    // The products are added out of number order on purpose; otherwise the order of the walk and
    // the sorted order would look the same.
    for (const char* number : {"S-30", "S-10", "S-20", "S-05"}) AddProduct("S5", number, "Osa");
    testsupport::TempDir pdfs("quorv-counting-list-pdf");
    auto owned = std::make_unique<report::FilePrinter>("PDF-tiedostoon", pdfs.Path());
    // Add takes over the ownership, so this plain pointer is kept to find the PDF and to remove
    // the printer afterwards.
    report::FilePrinter* printer = owned.get();
    report::Printers::Instance().Add(std::move(owned));
    // The list goes out at once on the default printer, no dialog.
    report::Printers::Instance().SetDefault(printer);
    ui::ScriptedDialogRunner runner;
    ASSERT_TRUE(window_->LocateText("Ryhmaindex", "S5", 0));
    const CountingListRun run = window_->MakeList(TLPxToinventVal::kOutputPrint);
    EXPECT_TRUE(runner.Shown().empty());
    const std::string pdf = printer->PathFor("Inventointilista");
    const std::vector<std::string> pages = report_test::PdfPages(pdf);
    const std::vector<report_test::Word> words = report_test::PdfWords(pdf);
    // The printer list is shared by the whole program. Removing the printer before the assertions
    // keeps a failed one from leaving it there as the default for later tests.
    report::Printers::Instance().Remove(*printer);
    EXPECT_EQ(run.Listed, 4);
    ASSERT_EQ(pages.size(), 1u) << pdf;
    const std::string& text = pages[0];
    for (const char* expected : {"Inventointilista", "Ryhmä S5 Sekalaiset", "Tuotenumero", "Tuotenimi",
                                 "Hyllypaikka", "Varastossa", "Inventoitu", "__________"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Walked S-30, S-10, S-20, S-05; printed by number.
    std::vector<std::string> order;
    std::vector<double> tops;
    for (const report_test::Word& word : words)
        if (word.Text.rfind("S-", 0) == 0) {
            order.push_back(word.Text);
            // The upper edge of the word grows down the page, so the difference between two
            // neighbours is the height of a row.
            tops.push_back(word.yMin);
        }
    EXPECT_EQ(order, (std::vector<std::string>{"S-05", "S-10", "S-20", "S-30"})) << text;
    ASSERT_EQ(tops.size(), 4u);
    // A row is two text lines: from one row to the next at least twice the text's height.
    double textHeight = 0;
    for (const report_test::Word& word : words)
        if (word.Text == "S-10") textHeight = word.yMax - word.yMin;
    ASSERT_GT(textHeight, 0);
    for (size_t i = 1; i < tops.size(); ++i) {
        // Equal distances rule out that a single tall row makes up for others that are too low.
        EXPECT_NEAR(tops[i] - tops[i - 1], tops[1] - tops[0], 0.1) << "rows of one height";
        EXPECT_GT(tops[i] - tops[i - 1], 2 * textHeight) << "row " << i;
    }
}

// An output that fails (here the work directory is missing) is reported, and the
// group's mark goes as after any run: the next run makes the list of the group again.
TEST_F(CountingList, AFailedOutputLeavesNoMarkAndTheNextRunMakesTheList) {
    window_->TableForm->First();
    // Remembered because the window is expected to return to its first group after a run, even a
    // failed one.
    const std::string first = window_->TableForm->FieldByName("Ryhmaindex")->AsString();
    const std::string work = WorkDir;
    // A directory that was never created makes the export fail, while the data stays as it is.
    WorkDir = work + "/puuttuu";
    ASSERT_TRUE(window_->LocateText("Ryhmaindex", "K'Q", 0));
    company_.Messages().Reset();
    window_->MenuTSahkoinen->Click();
    // The click has run to its end by now, so the proper directory can be put back before the
    // assertions, one of which may leave the test.
    WorkDir = work;
    ASSERT_EQ(company_.MessageTexts().size(), 1u) << testing::PrintToString(company_.MessageTexts());
    // The message names the workbook, and the apostrophe of K'Q is gone from it, as the file name
    // keeps letters and digits alone.
    EXPECT_NE(company_.MessageTexts()[0].find("Inventointilista_KQ.xlsx"), std::string::npos);
    EXPECT_EQ(window_->GridForm->SelectedRows().Count(), 0);
    EXPECT_EQ(window_->TableForm->FieldByName("Ryhmaindex")->AsString(), first) << "back at the first group";

    // The group has to be looked up again, since the failed run moved the window back to the first
    // one.
    ASSERT_TRUE(window_->LocateText("Ryhmaindex", "K'Q", 0));
    window_->MenuTSahkoinen->Click();
    // All five products of the group are listed, so nothing left from the failed run keeps them
    // out.
    EXPECT_EQ(window_->LastRun.Listed, 5);
    EXPECT_TRUE(std::filesystem::exists(WorkDir + "/Inventointilista_KQ.xlsx"));
    EXPECT_EQ(window_->GridForm->SelectedRows().Count(), 0);
}

}  // namespace tlpxtoinventvaltest
