// Count entry and the stock update over a counting list of group B2: counts typed
// row after row, printing and export refused until they are put into stock, a sale
// by another process in between listed before the update, the update writing the stock, INVENTAR and
// the shrinkage, a failed row named and a repeated update changing nothing twice; the
// result printed and exported with the shrinkage, and a group code holding a path
// exporting into the work directory only.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "InventoryWorkstation.h"
#include "ProductFixture.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "forms/TPrintChoiceDialog.h"
#include "paradox/TDB1AInventar.h"
#include "paradox/TKVL1Database.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TDBGrid.h"
#include "products/TLPxFrinventVal.h"
#include "products/TLPxToinventVal.h"
#include "products/TUIE3InventFrom.h"
#include "products/TUIL3InventFrom.h"
#include "support/OpenpyxlRows.h"
#include "support/ReportWorkbook.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tuil3inventfromtest {

// The characters are counted before the others are dropped: "A1 R" gives A1R and "a/b." gives ab.
// ÄÖ12 shows that letters are counted and not bytes, as its first four bytes are only ÄÖ. The name
// comes back with a backslash and .xls, while the exported workbooks below are found under a slash
// and .xlsx.
TEST(CountResultFile, TakesTheSafeFormOfTheGroupLinesFirstFourCharacters) {
    const std::string saved = WorkDir;
    WorkDir = "/työ";
    struct Case {
        const char* line;
        const char* file;
    } cases[] = {
        {"A1 Ruuvit", "/työ\\Inventaariolista_A1R.xls"},
        {"../X Polut", "/työ\\Inventaariolista_X.xls"},
        {"a/b. Muu", "/työ\\Inventaariolista_ab.xls"},
        {"ÄÖ12 Nimi", "/työ\\Inventaariolista_ÄÖ12.xls"},
    };
    // EXPECT and not ASSERT: a failed case must still reach the line that puts WorkDir back.
    for (const Case& c : cases) EXPECT_EQ(CountResultFileName(c.line), c.file) << c.line;
    WorkDir = saved;
}

class CountEntry : public productstest::ProductFixture {
  protected:
    // Builds the state the tests start from: unit prices set, a counting list made for group B2
    // and its count window open. A fatal failure in here makes googletest skip the test body, so
    // the tests may use CountWindow() without checking it for null.
    void SetUp() override {
        ProductFixture::SetUp();
        std::filesystem::create_directories(WorkDir);
        {
            // B2-i: the count's unit price 2 + i / 2.
            TDB1ATuotteet products(nullptr, true);
            // The prices run from 2.00 for B2-00 to 2 + 0.5 x 14 = 9.00 for B2-14. They are stored
            // before MakeList, so the list is built over them.
            for (int i = 0; i < 15; ++i) {
                ASSERT_TRUE(products.LocateText("Tuoteindex", productstest::NumberOf("B2", i)));
                COB1Tuotteet p;
                ASSERT_EQ(products.EditAndRead(&p), 0);
                p.Keskihinta = 2 + 0.5 * i;
                ASSERT_EQ(products.UpdateFromObject(&p, false), 0);
            }
        }
        {
            std::unique_ptr<TLPxToinventVal> lists(ui::CreateForm<TLPxToinventVal>(nullptr, DataModule()));
            ASSERT_TRUE(lists->LocateText("Ryhmaindex", "B2", 0));
            ASSERT_EQ(lists->MakeList(0).Listed, 15);
        }
        window_.reset(ui::CreateForm<TLPxFrinventVal>(nullptr, DataModule()));
        window_->Show();
        // The group has to be current before the menu is used, since the count window opens for
        // the group the row stands on.
        ASSERT_TRUE(window_->LocateText("Ryhmaindex", "B2", 0));
        window_->MenuTInvelistClick();
        ASSERT_NE(window_->CountWindow(), nullptr);
    }
    void TearDown() override {
        window_.reset();
        // Lets events left over from the closed windows run before the base fixture is torn down.
        QApplication::processEvents();
        ProductFixture::TearDown();
    }
    // One product seen from two tables: Varastossa and Inventaario come from the product record,
    // the other three from its count record. Inventaario is 1 while the product is on an open
    // counting list and 0 once its count is in stock.
    struct Stock {
        double Varastossa;
        int16_t Inventaario;
        double Invmaara, Valiarvo, Varmaara;
    };
    // Opens both tables anew on each call, so it returns what is stored at that moment and not
    // what the count window holds. The count record is found by the product's TuoteID.
    Stock StockOf(const std::string& number) {
        TDB1ATuotteet products(nullptr, true);
        COB1Tuotteet p;
        EXPECT_TRUE(products.LocateText("Tuoteindex", number)) << number;
        products.ReadCurrent(&p);
        TDB1AInventar counts(nullptr, true);
        COB1Inventar c;
        EXPECT_TRUE(counts.FindKey(p.TuoteID)) << number;
        counts.ReadCurrent(&c);
        return {p.Varastossa, p.Inventaario, c.Invmaara, c.Valiarvo, c.Varmaara};
    }
    // Types the count of a product as the edit window stores it.
    void Count(TUIL3InventFrom& list, const std::string& number, double counted) {
        // SetCount writes to the current row, so the product has to be located first. The search
        // ignores case, as the count for b2-01 shows. A failed ASSERT leaves only this helper; the
        // test itself goes on.
        ASSERT_TRUE(list.LocateProduct(number)) << number;
        ASSERT_EQ(list.SetCount(counted), 0);
    }
    // Reads one column of the list and leaves the list standing on that product. SUMMA2 is the
    // unit price, SUMMA3 the count, SUMMA5 the shrinkage in quantity and SUMMA6 its value.
    double Column(TUIL3InventFrom& list, const std::string& number, const char* field) {
        EXPECT_TRUE(list.LocateProduct(number)) << number;
        return list.Rows->KVLTable->FieldByName(field)->AsFloat();
    }

    std::unique_ptr<TLPxFrinventVal> window_;
};

TEST_F(CountEntry, CountsGoIntoStockWithTheirShrinkageAfterASaleInBetweenIsConfirmed) {
    TUIL3InventFrom& list = *window_->CountWindow();
    EXPECT_EQ(list.Rows->KVLTable->TableName(), "RAP225");
    EXPECT_EQ(list.Rows->KVLTable->RecordCount(), 15);
    EXPECT_EQ(list.ViewRyhma->AsString(), "B2 Baarikalusteet");
    EXPECT_TRUE(list.StockUpdated) << "printing is allowed before any count";
    // Varmaara is the quantity when the list was made. It stays as it is through sales and the
    // update, so the shrinkage is measured against it.
    const Stock before = StockOf("B2-00");
    EXPECT_EQ(before.Inventaario, 1);
    testsupport::SaveScreenshot(list, "TUIL3InventFrom.png");

    Count(list, "B2-00", before.Varmaara - 3);
    Count(list, "b2-01", 5);
    EXPECT_FALSE(list.StockUpdated);
    // Drops earlier messages, so that the two counted below are the refusals of the export and of
    // the printing, one each.
    company_.Messages().Reset();
    list.MenuTSahkoinenClick();
    list.MenuTTulostaClick(nullptr);
    ASSERT_EQ(company_.MessageTexts().size(), 2u);
    EXPECT_EQ(company_.MessageTexts()[0], "Varasto on ensin päivitettävä !!!");
    EXPECT_FALSE(std::filesystem::exists(WorkDir + "/Inventaariolista_B2B.xlsx"));

    // Another workstation sells from B2-02 and from the counted B2-00 while the counts
    // are only entered.
    const double soldFrom = StockOf("B2-02").Varastossa;
    {
        inventoryworkstation::InventoryWorkstation other(company_.Directory());
        // The other process answers s for a completed sale.
        EXPECT_EQ(other.Ask("sell B2-02 2"), 's');
        EXPECT_EQ(other.Ask("sell B2-00 1"), 's');
        EXPECT_EQ(other.Finish(), 0);
    }
    EXPECT_DOUBLE_EQ(StockOf("B2-02").Varastossa, soldFrom - 2) << "nothing lost until the update";
    EXPECT_DOUBLE_EQ(StockOf("B2-00").Varastossa, before.Varastossa - 1);
    EXPECT_NEAR(Column(list, "B2-00", "SUMMA3"), before.Varmaara - 3, 1e-9) << "the count stays";
    EXPECT_NEAR(Column(list, "B2-01", "SUMMA3"), 5, 1e-9);
    EXPECT_EQ(StockOf("B2-02").Inventaario, 1);

    // "No": nothing is written.
    company_.Messages().Reset();
    // The answer is set beforehand, because the question comes up inside UpdateStock.
    company_.Messages().Answer(ui::Button::No);
    EXPECT_FALSE(list.UpdateStock());
    ASSERT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_NE(company_.MessageTexts()[0].find("B2-02"), std::string::npos) << company_.MessageTexts()[0];
    EXPECT_NE(company_.MessageTexts()[0].find("B2-00"), std::string::npos) << company_.MessageTexts()[0];
    // B2-03 was not sold, so the question must not name it: it lists the products whose stock has
    // moved, not the whole group.
    EXPECT_EQ(company_.MessageTexts()[0].find("B2-03"), std::string::npos);
    EXPECT_DOUBLE_EQ(StockOf("B2-00").Varastossa, before.Varastossa - 1);
    EXPECT_FALSE(list.StockUpdated);

    // "Yes": every counted quantity is the stock, as the count said.
    company_.Messages().Reset();
    company_.Messages().Answer(ui::Button::Yes);
    EXPECT_TRUE(list.UpdateStock());
    EXPECT_TRUE(list.StockUpdated);
    struct Expected {
        const char* number;
        double stock;
    };
    // B2-02 was not counted by hand and still goes back to soldFrom: an untyped row carries the
    // quantity at the list as its count, so confirming writes over the two pieces sold since.
    for (const Expected& e :
         {Expected{"B2-00", before.Varmaara - 3}, Expected{"B2-01", 5}, Expected{"B2-02", soldFrom}}) {
        SCOPED_TRACE(e.number);
        const Stock now = StockOf(e.number);
        EXPECT_DOUBLE_EQ(now.Varastossa, e.stock);
        EXPECT_EQ(now.Inventaario, 0);
        EXPECT_DOUBLE_EQ(now.Invmaara, e.stock);
        EXPECT_DOUBLE_EQ(now.Valiarvo, e.stock);
        // Count minus the quantity at the list: B2-00 gives 8 - 11 = -3 and at 2.00 a value of
        // -6.00, B2-01 gives 5 - 12 = -7 and at 2.50 a value of -17.50, B2-02 gives 0.
        EXPECT_NEAR(Column(list, e.number, "SUMMA5"), e.stock - now.Varmaara, 1e-9);
        EXPECT_NEAR(Column(list, e.number, "SUMMA6"),
                    RoundTo(Column(list, e.number, "SUMMA2") * (e.stock - now.Varmaara), 2), 1e-9);
    }
    EXPECT_NEAR(Column(list, "B2-00", "SUMMA5"), -3, 1e-9);
    EXPECT_EQ(list.GridForm->DBGrid->ColumnCount(), 8) << "the result layout";

    // A repeated update finds nothing changed and writes the same again.
    company_.Messages().Reset();
    EXPECT_TRUE(list.UpdateStock());
    // No question this time: the stock has not moved since the first update.
    EXPECT_TRUE(company_.MessageTexts().empty());
    EXPECT_DOUBLE_EQ(StockOf("B2-01").Varastossa, 5);

    // The same menu choice that was refused above now writes the workbook, since StockUpdated is
    // true again.
    list.MenuTSahkoinenClick();
    EXPECT_TRUE(std::filesystem::exists(WorkDir + "/Inventaariolista_B2B.xlsx"));
}

TEST_F(CountEntry, AHeldProductStopsTheUpdateByNameAndTheRowsBeforeItStayDone) {
    TUIL3InventFrom& list = *window_->CountWindow();
    Count(list, "B2-00", 1);
    Count(list, "B2-05", 2);
    TDB1ATuotteet other(nullptr, true);
    // B2-05 is counted and comes after B2-00, so the update has finished one counted row before it
    // meets the lock.
    ASSERT_TRUE(other.LocateText("Tuoteindex", "B2-05"));
    other.KVLTable->Edit();  // held by another workstation
    company_.Messages().Reset();
    EXPECT_FALSE(list.UpdateStock());
    // Frees the record; the second UpdateStock below depends on it.
    other.KVLTable->Cancel();
    ASSERT_FALSE(company_.MessageTexts().empty());
    EXPECT_NE(company_.MessageTexts().back().find("B2-05"), std::string::npos)
        << company_.MessageTexts().back();
    EXPECT_FALSE(list.StockUpdated);
    EXPECT_DOUBLE_EQ(StockOf("B2-00").Varastossa, 1) << "the rows before it are done";
    EXPECT_EQ(StockOf("B2-05").Inventaario, 1) << "that row is not";

    company_.Messages().Reset();
    // The count is written as the stock itself and not as a difference, so running over the
    // finished B2-00 again leaves it at 1 while B2-05 gets its 2.
    EXPECT_TRUE(list.UpdateStock());
    EXPECT_DOUBLE_EQ(StockOf("B2-05").Varastossa, 2);
    EXPECT_DOUBLE_EQ(StockOf("B2-00").Varastossa, 1);
}

TEST_F(CountEntry, CountsAreTypedRowAfterRowAndTheSearchFindsAProductNumberInAnyCase) {
    TUIL3InventFrom& list = *window_->CountWindow();
    list.show();
    QApplication::processEvents();
    // Scripts wait in the runner and are used up in turn as dialogs open, so each has to be added
    // before the call that opens its dialog.
    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& form) {
        auto& prompt = dynamic_cast<TKVL4Search&>(form);
        EXPECT_EQ(prompt.Caption(), "Haetaan tuotenumerolla");
        prompt.EditHaku->SetAsString("b2-1");
        prompt.OKBtn->Click();
    });
    list.SearchByText();
    // B2-10 to B2-14 all start with the text and the first of them is taken. The field NIMI holds
    // the product number here.
    EXPECT_EQ(list.Rows->KVLTable->FieldByName("NIMI")->AsString(), "B2-10");

    ASSERT_TRUE(list.LocateProduct("B2-03"));
    runner.Then([this](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE3InventFrom&>(form);
        EXPECT_EQ(editor.Caption(), "Tuote : B2-03");
        // BtnTalt stores the count and moves on to the next row, so 7 goes to B2-03 and 8.5 to
        // B2-04, and the editor then stands on B2-05.
        for (double counted : {7.0, 8.5}) {
            editor.NumInventoitu->SetAsFloat(counted);
            editor.BtnTalt->Click();
        }
        EXPECT_EQ(editor.Caption(), "Tuote : B2-05") << "each save shows the next product";
        // An answer is prepared only if the editor counts as modified, so that none is left over
        // when closing asks nothing.
        if (editor.IsModified()) company_.Messages().Answer(ui::Button::No);
        editor.BtnPer->Click();
    });
    list.MenuMMuuta->Click();
    // The checks inside a script run only if its dialog opened; an empty queue proves that both
    // did.
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_DOUBLE_EQ(Column(list, "B2-03", "SUMMA3"), 7);
    EXPECT_DOUBLE_EQ(Column(list, "B2-04", "SUMMA3"), 8.5);
    EXPECT_FALSE(list.StockUpdated);
}

TEST_F(CountEntry, TheCountListFollowsTheGroupAndGoesWhenItCloses) {
    EXPECT_EQ(window_->CountWindow()->Rows->KVLTable->RecordCount(), 15);
    ASSERT_TRUE(window_->LocateText("Ryhmaindex", "A1", 0));
    // The count window is checked only after pending events have run, and it is fetched again
    // instead of being kept from before the move.
    QApplication::processEvents();
    ASSERT_NE(window_->CountWindow(), nullptr);
    EXPECT_EQ(window_->CountWindow()->Rows->KVLTable->RecordCount(), 0) << "A1 has no counting list";
    EXPECT_EQ(window_->CountWindow()->ViewRyhma->AsString(), "A1 Asennustarvikkeet");
    window_->CountWindow()->Close();
    QApplication::processEvents();
    // processEvents does not carry out deferred deletes, so they are sent explicitly; after that
    // CountWindow() is expected to be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window_->CountWindow(), nullptr);
}

// The words of a text with single blanks between them.
std::string Squeezed(const std::string& text) {
    // Reading word by word drops the column padding and line breaks of the PDF text, so a printed
    // row can be searched for as one string with single blanks.
    std::istringstream in(text);
    std::string out, word;
    while (in >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

// After the update, the printout and the workbook show the result layout: stock at the
// list, count, shrinkage in quantity and value, unit price and stock value, with the
// totals of the shrinkage value and the stock value.
TEST_F(CountEntry, TheResultPrintsAndReadsBackWithTheShrinkageOnceTheCountsAreInStock) {
    REQUIRE_TOOL("pdftotext");
    TUIL3InventFrom& list = *window_->CountWindow();
    Count(list, "B2-00", 8);   // 11 at the list: 3 short at 2.00
    Count(list, "B2-01", 15);  // 12 at the list: 3 over at 2.50
    company_.Messages().Reset();
    ASSERT_TRUE(list.UpdateStock());
    EXPECT_TRUE(company_.MessageTexts().empty());

    testsupport::TempDir files("quorv-count-result");
    auto owned = std::make_unique<report::FilePrinter>("PDF-tiedostoon", files.Path());
    // Ownership moves to the shared printer list on the next line; this pointer stays usable until
    // Remove.
    report::FilePrinter* printer = owned.get();
    const int index = report::Printers::Instance().Add(std::move(owned));
    ui::ScriptedDialogRunner runner;
    runner.Then([index](ui::TForm& f) {
        auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
        dialog.SetPrinterIndex(index);
        dialog.ButtonOk->Click();
    });
    list.MenuTTulosta->Click();
    const std::vector<std::string> pages = report_test::PdfPages(printer->PathFor("Inventaariolista"));
    // The list outlives the test, so the printer is taken out again, and only after its file name
    // has been used.
    report::Printers::Instance().Remove(*printer);
    ASSERT_FALSE(pages.empty());
    std::string text;
    for (const std::string& page : pages) text += page;
    // B2-00 goes from 11 x 2.00 = 22.00 to 16.00 and B2-01 from 12 x 2.50 = 30.00 to 37.50, so the
    // totals are 1.50 and 1626.50. The rows are expected with a decimal comma, the total line with
    // a point.
    const std::string flat = Squeezed(text);
    // Stock value of the group: the sum of (2 + i / 2) x (11 + i) is 1625.00; the two
    // counts add -6.00 + 7.50.
    for (const char* expected :
         {"Inventaariolista", "B2 Baarikalusteet", "Tuotenumero", "Tuotenimi", "Varastossa", "Inventoitu",
          "Hävikkimäärä", "Hävikkisumma", "Keskihinta", "Varastoarvo",
          "B2-00 Tuote B 0 11,00 8,00 -3,00 -6,00 2,00 16,00",
          "B2-01 Tuote B 1 12,00 15,00 3,00 7,50 2,50 37,50",
          "B2-02 Tuote B 2 13,00 13,00 0,00 0,00 3,00 39,00",
          "B2-14 Tuote B 14 25,00 25,00 0,00 0,00 9,00 225,00", "Yhteensä 1.50 1626.50"})
        EXPECT_NE(flat.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_LT(flat.find("B2-00 "), flat.find("B2-01 "));
    // The step from 09 to 10 checks the order by product number where the digits carry over.
    EXPECT_LT(flat.find("B2-09 "), flat.find("B2-10 "));

    list.MenuTSahkoinen->Click();
    const std::string book = WorkDir + "/Inventaariolista_B2B.xlsx";
    ASSERT_TRUE(std::filesystem::exists(book));
    const std::vector<std::string> rows =
        testsupport::OpenpyxlRows(book, files.Path(), testsupport::OpenpyxlNumbers::TwoDecimals);
    const testsupport::ReportWorkbookRows split = testsupport::SplitTitleLines(rows, 1);
    EXPECT_EQ(split.Titles, std::vector<std::string>{"Inventaariolista"});
    // One heading row, 15 products and the total row.
    ASSERT_EQ(split.Grid.size(), 17u) << testing::PrintToString(rows);
    EXPECT_EQ(split.Grid[0],
              "Tuotenumero|Tuotenimi|Varastossa|Inventoitu|Hävikkimäärä|Hävikkisumma|Keskihinta|Varastoarvo");
    EXPECT_EQ(split.Grid[1], "B2-00|Tuote B 0|11.00|8.00|-3.00|-6.00|2.00|16.00");
    EXPECT_EQ(split.Grid[2], "B2-01|Tuote B 1|12.00|15.00|3.00|7.50|2.50|37.50");
    EXPECT_EQ(split.Grid[15], "B2-14|Tuote B 14|25.00|25.00|0.00|0.00|9.00|225.00");
    // Only the two value columns have totals; the shrinkage in quantity stays empty.
    EXPECT_EQ(split.Grid[16], "Yhteensä|||||1.50||1626.50");
}

// A group code holding a path: the count result goes into the work directory under
// the letters and digits of the group line's first four characters, and nowhere else.
TEST_F(CountEntry, AGroupCodeWithAPathExportsTheResultIntoTheWorkDirectoryOnly) {
    // The group line is code, blank and name, so a short code lets the name in: ".. P" leaves P
    // and "/ Ju" leaves Ju, while "A/B " leaves AB.
    struct Case {
        const char* code;
        const char* name;
        const char* file;
    } cases[] = {
        {"../X", "Polut", "Inventaariolista_X.xlsx"},
        {"..", "Pisteet", "Inventaariolista_P.xlsx"},
        {"A/B", "Kauttaviiva", "Inventaariolista_AB.xlsx"},
        {"/", "Juuri", "Inventaariolista_Ju.xlsx"},
    };
    const std::filesystem::path work = std::filesystem::absolute(WorkDir);
    const std::filesystem::path above = work.parent_path();
    // Searches from the directory above the work directory, so a file that ../ had carried one
    // level up would be found as well.
    auto files = [&above] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(above))
            if (entry.is_regular_file() &&
                entry.path().filename().string().find("Inventaariolista") != std::string::npos)
                found.push_back(entry.path().string());
        return found;
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        AddGroup(c.code, c.name, 1);
        AddProduct(c.code, "P-" + std::to_string(n++), "Polkutuote");
        {
            std::unique_ptr<TLPxToinventVal> lists(ui::CreateForm<TLPxToinventVal>(nullptr, DataModule()));
            ASSERT_TRUE(lists->LocateText("Ryhmaindex", c.code, 0));
            ASSERT_EQ(lists->MakeList(0).Listed, 1);
        }
        ASSERT_TRUE(window_->LocateText("Ryhmaindex", c.code, 0));
        QApplication::processEvents();
        // Fetched in each round after the events have run, because the count window follows the
        // group.
        TUIL3InventFrom& list = *window_->CountWindow();
        ASSERT_EQ(list.Rows->KVLTable->RecordCount(), 1);
        company_.Messages().Reset();
        // No count has been typed for this group, so the export is allowed without an update.
        list.MenuTSahkoinen->Click();
        EXPECT_TRUE(company_.MessageTexts().empty()) << testing::PrintToString(company_.MessageTexts());
        // Comparing the whole list checks two things at once: the file is where it should be, and
        // there is no other.
        EXPECT_EQ(files(), std::vector<std::string>{(work / c.file).string()});
        // Removed so that the next case finds only its own file.
        std::filesystem::remove(work / c.file);
    }
}

}  // namespace tuil3inventfromtest
