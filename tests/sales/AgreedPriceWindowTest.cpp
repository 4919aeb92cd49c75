// A customer's agreed-price window driven offscreen: the commands by the list's
// emptiness, adding and changing a price through the editor, the option that
// follows the first and the last price, and the column widths.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "app/MenuWindows.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "data/CKVL3Istunto.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Istunto.h"
#include "parties/TUIL3Asiakas.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TestApplication.h"
#include "platform/vcl/TField.h"
#include "sales/prices/AgreedPriceStore.h"
#include "sales/prices/TAsiahint.h"
#include "support/NewCompany.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace {

constexpr int32_t kWindowCustomer = 2301;

class AgreedPriceWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ui_test::EnsureApplication();
        const std::string id = std::to_string(kWindowCustomer);
        company_.Exec(
            "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, POSTINO, POSTITOIMI, HENKKUNTAID, "
            "SIDOSLAJITUNNUS, VALINNAT, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
            id + ", 'HINTA', " + id + ", 0, '', 0, 0, 0, 0, 0, 1)");
        // The blanks after 'Hinta Oy ' and before ' Osto' are deliberate: the window must show the
        // two names joined by a single blank, "Hinta Oy Osto".
        company_.Exec(
            "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, "
            "PUHELIN, FAKSI, EMAIL, VERSIO, TAPAHTUMA) VALUES (" +
            id + ", 1, 'Hinta Oy ', ' Osto', '', '', 'Suomi', '', '', '', 0, 1)");
        // The group comes first because the products refer to it: Ryhmaindex is "G1", and
        // Tuoteindex is the group followed by the number, such as "G1A1".
        TDB1ATuoteryhma groups(nullptr, true);
        COB1Tuoteryhma group;
        group.Ryhmaindex = group.Ryhma = "G1";
        group.Ryhmanimi = "Ryhmä";
        group.Alvkoodi = 1;
        ASSERT_EQ(groups.AppendFromObject(&group), 0);
        TDB1ATuotteet products(nullptr, true);
        // B2 is stored before A1, so a list in storing order would differ from one in
        // product-number order. first_ is still A1 and second_ B2, since they are told apart by
        // number.
        for (const char* number : {"B2", "A1"}) {
            COB1Tuotteet product;
            product.Tuoteindex = std::string("G1") + number;
            product.Tuotenumero = number;
            product.Tuotenimi = std::string("Tuote ") + number;
            product.Ryhmaindex = "G1";
            // The product's TuoteID is read after this append and kept for the tests, which pass
            // it to the editor.
            ASSERT_EQ(products.AppendFromObject(&product), 0);
            (std::string(number) == "A1" ? first_ : second_) = product.TuoteID;
        }
    }

    std::unique_ptr<TAsiahintBase> Open() {
        std::unique_ptr<TAsiahintBase> window(
            ui::CreateForm<TAsiahintBase>(nullptr, TKVL1Istunto::ReportDatabase()));
        std::unique_ptr<DO3Asiakas> customer = CDAO3Asiakas::ReadById(kWindowCustomer, true);
        EXPECT_NE(customer, nullptr);
        // EXPECT does not leave the function, so the pointer is tested again before use. The
        // customer is set before the window is shown.
        if (customer) window->SetCustomer(*customer);
        window->show();
        QApplication::processEvents();
        return window;
    }

    // Reads the stored row, independently of window->Customer, whose own flag the tests check
    // separately.
    bool OptionOn() {
        return (company_.Value("SELECT VALINNAT FROM ASIAKAS WHERE SIDOSID = " +
                               std::to_string(kWindowCustomer)) &
                2) != 0;
    }

    // Adds the prices through one editor, as typed, with the product as if taken
    // through the product lookup.
    void AddPrice(TAsiahintBase& window, int32_t product, const char* number, double price) {
        ui::ScriptedDialogRunner runner;
        // The script must be queued before the menu click that opens the editor. It captures
        // locals by reference, which holds because it has run by the time the click returns;
        // PendingScripts being 0 confirms that.
        runner.Then([&](ui::TForm& form) {
            // A cast to a reference throws if some other form was opened, so the script cannot go
            // on with the wrong dialog.
            auto& editor = dynamic_cast<TAsiahintEdit&>(form);
            EXPECT_EQ(editor.Caption(), "Sopimushinta tuotteelle : ");
            editor.EditRyhma->SetAsString("G1");
            editor.EditTuotenumero->SetAsString(number);
            // The typed group and number do not set this here; the id is what makes the price
            // savable, as the test of an editor without a product shows.
            editor.ProductId = product;
            editor.NumHinta->SetAsFloat(price);
            editor.NumAlvkoodi->SetAsFloat(1);
            editor.EditValuutta->SetAsString("EUR");
            editor.BtnTalt->Click();
            editor.BtnPer->Click();
        });
        window.MenuMLisaa->Click();
        EXPECT_EQ(runner.PendingScripts(), 0u);
    }

    testsupport::NewCompany company_;
    int32_t first_ = 0, second_ = 0;
};

TEST_F(AgreedPriceWindow, PricesAreAddedChangedAndDeletedWithTheCustomersOption) {
    std::unique_ptr<TAsiahintBase> window = Open();
    EXPECT_EQ(window->ViewAsiakas->AsString(), "Hinta Oy Osto");
    EXPECT_EQ(window->Caption(), "Asiakkaan sopimushinnat");
    // With an empty list the commands that need a price are off; they are checked again once two
    // prices exist.
    EXPECT_FALSE(window->MenuMMuuta->Enabled());
    EXPECT_FALSE(window->MenuMPoista->Enabled());
    EXPECT_FALSE(window->MenuTTulosta->Enabled());
    EXPECT_FALSE(window->MenuTEsikat->Enabled());
    EXPECT_FALSE(window->MenuHHae->Enabled());
    EXPECT_FALSE(OptionOn());

    // Added in the reverse of product-number order, so that A1 coming first below is the list's
    // own ordering.
    AddPrice(*window, second_, "B2", 20);
    AddPrice(*window, first_, "A1", 10.5);
    EXPECT_TRUE(OptionOn());
    EXPECT_TRUE(window->Customer.Asiakashinnat);
    EXPECT_TRUE(window->MenuMMuuta->Enabled());
    EXPECT_TRUE(window->MenuTTulosta->Enabled());
    vcl::TDataSet& list = *window->Dataset;
    // Also makes A1 the current row, which is the one the modify editor opens further down.
    list.First();
    EXPECT_EQ(list.FieldByName("Tuotenumero")->AsString(), "A1") << "in product-number order";
    EXPECT_EQ(list.FieldByName("Tuotenimi")->AsString(), "Tuote A1");
    EXPECT_DOUBLE_EQ(list.FieldByName("Hinta")->AsFloat(), 10.5);
    testsupport::SaveScreenshot(*window, "AgreedPriceWindow.png");

    // The modify editor shows the price with its product and writes the change.
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<TAsiahintEdit&>(form);
        EXPECT_EQ(editor.Caption(), "Sopimushinta tuotteelle : G1 A1");
        EXPECT_EQ(editor.EditTuotenimi->AsString(), "Tuote A1");
        EXPECT_DOUBLE_EQ(editor.NumHinta->AsFloat(), 10.5);
        testsupport::Type(editor.NumHinta, "11.25");
        testsupport::Type(editor.NumAlennus, "5");
        editor.BtnTalt->Click();
        editor.BtnPer->Click();
    });
    window->MenuMMuuta->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    list.First();
    EXPECT_DOUBLE_EQ(list.FieldByName("Hinta")->AsFloat(), 11.25);
    EXPECT_DOUBLE_EQ(list.FieldByName("Alennus")->AsFloat(), 5);

    // Deleting keeps the option while a price is left and switches it off with the last.
    for (int left : {1, 0}) {
        // The answer is queued before the click, because the delete asks for confirmation while
        // the click is still running.
        company_.Messages().Answer(ui::Button::Yes);
        window->MenuMPoista->Click();
        EXPECT_EQ(OptionOn(), left > 0);
    }
    EXPECT_FALSE(window->Customer.Asiakashinnat);
    EXPECT_FALSE(window->MenuMPoista->Enabled());
}

TEST_F(AgreedPriceWindow, AnEditorWithoutAProductSavesNothing) {
    std::unique_ptr<TAsiahintBase> window = Open();
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<TAsiahintEdit&>(form);
        // Group and number are filled in but ProductId is left alone, so the editor names a
        // product without having one.
        editor.EditRyhma->SetAsString("G1");
        editor.EditTuotenumero->SetAsString("A1");
        editor.NumHinta->SetAsFloat(3);
        editor.BtnTalt->Click();
        // Given after BtnTalt and before BtnPer, so that the No is ready for a question raised on
        // leaving the editor.
        company_.Messages().Answer(ui::Button::No);
        editor.BtnPer->Click();
    });
    window->MenuMLisaa->Click();
    EXPECT_TRUE(ListIsEmpty(window->Dataset));
    EXPECT_FALSE(OptionOn());
}

TEST_F(AgreedPriceWindow, TheSheetExportedFromTheWindowReadsBackUnchanged) {
    // The checks in this test are EXPECT and do not return early, so a failed one still reaches
    // the last line, which restores WorkDir before the temporary folder goes.
    const std::string savedWorkDir = WorkDir;
    testsupport::TempDir folder("agreed-price-window");
    WorkDir = folder.File("tyo");
    std::filesystem::create_directories(WorkDir);
    std::unique_ptr<TAsiahintBase> window = Open();
    AddPrice(*window, first_, "A1", 10.5);
    AddPrice(*window, second_, "B2", 20);
    window->MenuTExcelVie->Click();
    EXPECT_EQ(company_.Messages().Last().Text, kAgreedPriceExportedText);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(WorkDir) / kAgreedPriceFileName));
    window->MenuTExcelTuo->Click();
    EXPECT_EQ(company_.Messages().Last().Text, kAgreedPriceImportedText);
    vcl::TDataSet& list = *window->Dataset;
    int rows = 0;
    // Counting moves the cursor past the last row, so First is needed again before a field is
    // read.
    for (list.First(); !list.Eof(); list.Next()) ++rows;
    EXPECT_EQ(rows, 2);
    list.First();
    EXPECT_DOUBLE_EQ(list.FieldByName("Hinta")->AsFloat(), 10.5);
    EXPECT_TRUE(OptionOn()) << "the import leaves the option as it was";
    WorkDir = savedWorkDir;
}

TEST_F(AgreedPriceWindow, TheCustomerRegisterOpensThePricesOfItsCurrentCustomer) {
    // Fills the registry that the two lookups below search; the same name finds both the creator
    // and the function run when the window is shown.
    RegisterMenuWindows();
    const MenuWindows::Creator* create = MenuWindows::Instance().Find("MenuAAsiakas");
    const MenuWindows::Shown* shown = MenuWindows::Instance().FindShown("MenuAAsiakas");
    ASSERT_NE(create, nullptr);
    ASSERT_NE(shown, nullptr);
    // Created without a parent, so this pointer owns the register. The customers pointer below is
    // only another view of the same form.
    std::unique_ptr<ui::TForm> form((*create)(nullptr));
    auto* customers = dynamic_cast<TUIL3AsiakasA*>(form.get());
    ASSERT_NE(customers, nullptr);
    // This call puts the prices item into the register's menu, so it must come before the item is
    // looked up and clicked.
    EXPECT_TRUE((*shown)(*customers, true));
    customers->show();
    QApplication::processEvents();
    ui::TMenuItem* item = customers->MenuNayta->Find("&Sopimushinnat");
    ASSERT_NE(item, nullptr);
    item->Click();
    QApplication::processEvents();
    // The price window is found through the register under its window id, and the cast gives null
    // if another kind of window is there.
    auto* prices = dynamic_cast<TAsiahintBase*>(customers->Follower(kAsiahintWindowId));
    ASSERT_NE(prices, nullptr);
    // The fixture adds just this one customer, and the register must pass its id on to the price
    // window.
    EXPECT_EQ(prices->Customer.RecordId, kWindowCustomer);
    EXPECT_EQ(prices->ViewAsiakas->AsString(), "Hinta Oy Osto");
    // A second show of the register adds no second item.
    EXPECT_TRUE((*shown)(*customers, false));
    // Counts by caption, since Find would return an item even if there were two of them.
    int items = 0;
    for (int i = 0; i < customers->MenuNayta->Count(); ++i)
        if (customers->MenuNayta->Item(i)->Caption() == "&Sopimushinnat") ++items;
    EXPECT_EQ(items, 1);
}

TEST(AgreedPriceColumns, TheNumberColumnFollowsTheProductNumberLength) {
    struct Case {
        int length, number, name;
    };
    // The two widths add up to 340 in each case, as 212 + 128 for length 30. Lengths 5 and 12 both
    // give 88, so short numbers share a least width, while from 24 to 30 the column grows by 42,
    // or 7 a character.
    for (const Case& c : {Case{24, 170, 170}, Case{12, 88, 252}, Case{30, 212, 128}, Case{5, 88, 252}}) {
        // Reset for each case, so that a width left over from the case before cannot pass for a
        // result.
        int number = 0, name = 0;
        AsiahintColumnWidths(c.length, number, name);
        EXPECT_EQ(number, c.number) << c.length;
        EXPECT_EQ(name, c.name) << c.length;
    }
}

}  // namespace
