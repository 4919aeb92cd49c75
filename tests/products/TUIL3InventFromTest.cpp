// Count entry and the stock update over a counting list of group B2: counts typed
// row after row, printing and export refused until they are put into stock, a sale
// by another process in between listed before the update, the update writing the stock, INVENTAR and
// the shrinkage, a failed row named and a repeated update changing nothing twice.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "InventoryWorkstation.h"
#include "ProductFixture.h"
#include "app/Ckvl3lib.h"
#include "app/Ckvl4struc.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "paradox/TDB1AInventar.h"
#include "paradox/TKVL1Database.h"
#include "platform/ui/TDBGrid.h"
#include "products/TLPxFrinventVal.h"
#include "products/TLPxToinventVal.h"
#include "products/TUIE3InventFrom.h"
#include "products/TUIL3InventFrom.h"
#include "support/WindowDriving.h"

namespace tuil3inventfromtest {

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
    for (const Case& c : cases) EXPECT_EQ(CountResultFileName(c.line), c.file) << c.line;
    WorkDir = saved;
}

class CountEntry : public productstest::ProductFixture {
  protected:
    void SetUp() override {
        ProductFixture::SetUp();
        std::filesystem::create_directories(WorkDir);
        {
            std::unique_ptr<TLPxToinventVal> lists(ui::CreateForm<TLPxToinventVal>(nullptr, DataModule()));
            ASSERT_TRUE(lists->LocateText("Ryhmaindex", "B2", 0));
            ASSERT_EQ(lists->MakeList(0).Listed, 15);
        }
        window_.reset(ui::CreateForm<TLPxFrinventVal>(nullptr, DataModule()));
        window_->Show();
        ASSERT_TRUE(window_->LocateText("Ryhmaindex", "B2", 0));
        window_->MenuTInvelistClick();
        ASSERT_NE(window_->CountWindow(), nullptr);
    }
    void TearDown() override {
        window_.reset();
        QApplication::processEvents();
        ProductFixture::TearDown();
    }
    struct Stock {
        double Varastossa;
        int16_t Inventaario;
        double Invmaara, Valiarvo, Varmaara;
    };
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
        ASSERT_TRUE(list.LocateProduct(number)) << number;
        ASSERT_EQ(list.SetCount(counted), 0);
    }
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
    const Stock before = StockOf("B2-00");
    EXPECT_EQ(before.Inventaario, 1);
    testsupport::SaveScreenshot(list, "TUIL3InventFrom.png");

    Count(list, "B2-00", before.Varmaara - 3);
    Count(list, "b2-01", 5);
    EXPECT_FALSE(list.StockUpdated);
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
    company_.Messages().Answer(ui::Button::No);
    EXPECT_FALSE(list.UpdateStock());
    ASSERT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_NE(company_.MessageTexts()[0].find("B2-02"), std::string::npos) << company_.MessageTexts()[0];
    EXPECT_NE(company_.MessageTexts()[0].find("B2-00"), std::string::npos) << company_.MessageTexts()[0];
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
    for (const Expected& e :
         {Expected{"B2-00", before.Varmaara - 3}, Expected{"B2-01", 5}, Expected{"B2-02", soldFrom}}) {
        SCOPED_TRACE(e.number);
        const Stock now = StockOf(e.number);
        EXPECT_DOUBLE_EQ(now.Varastossa, e.stock);
        EXPECT_EQ(now.Inventaario, 0);
        EXPECT_DOUBLE_EQ(now.Invmaara, e.stock);
        EXPECT_DOUBLE_EQ(now.Valiarvo, e.stock);
        EXPECT_NEAR(Column(list, e.number, "SUMMA5"), e.stock - now.Varmaara, 1e-9);
        EXPECT_NEAR(Column(list, e.number, "SUMMA6"),
                    RoundTo(Column(list, e.number, "SUMMA2") * (e.stock - now.Varmaara), 2), 1e-9);
    }
    EXPECT_NEAR(Column(list, "B2-00", "SUMMA5"), -3, 1e-9);
    EXPECT_EQ(list.GridForm->DBGrid->ColumnCount(), 8) << "the result layout";

    // A repeated update finds nothing changed and writes the same again.
    company_.Messages().Reset();
    EXPECT_TRUE(list.UpdateStock());
    EXPECT_TRUE(company_.MessageTexts().empty());
    EXPECT_DOUBLE_EQ(StockOf("B2-01").Varastossa, 5);

    list.MenuTSahkoinenClick();
    EXPECT_TRUE(std::filesystem::exists(WorkDir + "/Inventaariolista_B2B.xlsx"));
}

TEST_F(CountEntry, AHeldProductStopsTheUpdateByNameAndTheRowsBeforeItStayDone) {
    TUIL3InventFrom& list = *window_->CountWindow();
    Count(list, "B2-00", 1);
    Count(list, "B2-05", 2);
    TDB1ATuotteet other(nullptr, true);
    ASSERT_TRUE(other.LocateText("Tuoteindex", "B2-05"));
    other.KVLTable->Edit();  // held by another workstation
    company_.Messages().Reset();
    EXPECT_FALSE(list.UpdateStock());
    other.KVLTable->Cancel();
    ASSERT_FALSE(company_.MessageTexts().empty());
    EXPECT_NE(company_.MessageTexts().back().find("B2-05"), std::string::npos)
        << company_.MessageTexts().back();
    EXPECT_FALSE(list.StockUpdated);
    EXPECT_DOUBLE_EQ(StockOf("B2-00").Varastossa, 1) << "the rows before it are done";
    EXPECT_EQ(StockOf("B2-05").Inventaario, 1) << "that row is not";

    company_.Messages().Reset();
    EXPECT_TRUE(list.UpdateStock());
    EXPECT_DOUBLE_EQ(StockOf("B2-05").Varastossa, 2);
    EXPECT_DOUBLE_EQ(StockOf("B2-00").Varastossa, 1);
}

TEST_F(CountEntry, CountsAreTypedRowAfterRowAndTheSearchFindsAProductNumberInAnyCase) {
    TUIL3InventFrom& list = *window_->CountWindow();
    list.show();
    QApplication::processEvents();
    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& form) {
        auto& prompt = dynamic_cast<TKVL4Search&>(form);
        EXPECT_EQ(prompt.Caption(), "Haetaan tuotenumerolla");
        prompt.EditHaku->SetAsString("b2-1");
        prompt.OKBtn->Click();
    });
    list.SearchByText();
    EXPECT_EQ(list.Rows->KVLTable->FieldByName("NIMI")->AsString(), "B2-10");

    ASSERT_TRUE(list.LocateProduct("B2-03"));
    runner.Then([this](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE3InventFrom&>(form);
        EXPECT_EQ(editor.Caption(), "Tuote : B2-03");
        for (double counted : {7.0, 8.5}) {
            editor.NumInventoitu->SetAsFloat(counted);
            editor.BtnTalt->Click();
        }
        EXPECT_EQ(editor.Caption(), "Tuote : B2-05") << "each save shows the next product";
        if (editor.IsModified()) company_.Messages().Answer(ui::Button::No);
        editor.BtnPer->Click();
    });
    list.MenuMMuuta->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_DOUBLE_EQ(Column(list, "B2-03", "SUMMA3"), 7);
    EXPECT_DOUBLE_EQ(Column(list, "B2-04", "SUMMA3"), 8.5);
    EXPECT_FALSE(list.StockUpdated);
}

TEST_F(CountEntry, TheCountListFollowsTheGroupAndGoesWhenItCloses) {
    EXPECT_EQ(window_->CountWindow()->Rows->KVLTable->RecordCount(), 15);
    ASSERT_TRUE(window_->LocateText("Ryhmaindex", "A1", 0));
    QApplication::processEvents();
    ASSERT_NE(window_->CountWindow(), nullptr);
    EXPECT_EQ(window_->CountWindow()->Rows->KVLTable->RecordCount(), 0) << "A1 has no counting list";
    EXPECT_EQ(window_->CountWindow()->ViewRyhma->AsString(), "A1 Asennustarvikkeet");
    window_->CountWindow()->Close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window_->CountWindow(), nullptr);
}

}  // namespace tuil3inventfromtest
