// A customer's agreed prices: the option that follows the first and the last price,
// and the sheet exchange, which writes or replaces everything or nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "platform/sheet/SheetGrid.h"
#include "platform/ui/TestApplication.h"
#include "sales/prices/AgreedPriceStore.h"
#include "support/NewCompany.h"
#include "support/TempDir.h"

namespace {

constexpr int32_t kPriceCustomer = 2101;
// The case "another customer's id" below writes this number as the text "2102"; the two must stay
// equal.
constexpr int32_t kOtherPriceCustomer = 2102;

class AgreedPriceSheet : public ::testing::Test {
  protected:
    void SetUp() override {
        ui_test::EnsureApplication();
        // WorkDir outlives the test, so the old value is kept and TearDown puts it back before
        // folder_ is destroyed with the fixture.
        savedWorkDir_ = WorkDir;
        WorkDir = folder_.File("tyo");
        std::filesystem::create_directories(WorkDir);
        for (const int32_t id : {kPriceCustomer, kOtherPriceCustomer}) {
            const std::string text = std::to_string(id);
            // VALINNAT starts at 0, so the option is off until a price is added.
            company_.Exec(
                "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, POSTINO, POSTITOIMI, HENKKUNTAID, "
                "SIDOSLAJITUNNUS, VALINNAT, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
                text + ", 'A" + text + "', " + text + ", 0, '', 0, 0, 0, 0, 0, 1)");
            company_.Exec(
                "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, "
                "PUHELIN, FAKSI, EMAIL, VERSIO, TAPAHTUMA) VALUES (" +
                text + ", 1, 'Sopija Oy', 'Osto', '', '', 'Suomi', '', '', '', 0, 1)");
        }
    }
    void TearDown() override { WorkDir = savedWorkDir_; }

    // Reads the customer anew on each call, so a store made later in a test starts from what is in
    // the database by then.
    std::unique_ptr<AgreedPriceStore> Store(int32_t id = kPriceCustomer) {
        std::unique_ptr<DO3Asiakas> customer = CDAO3Asiakas::ReadById(id, true);
        EXPECT_NE(customer, nullptr);
        return std::make_unique<AgreedPriceStore>(*customer);
    }

    // Asks the database and not the store, which proves that the option was written. The option is
    // the bit of value 2 in VALINNAT: 3 & 2 is on, 1 & 2 is off.
    bool OptionOn(int32_t id = kPriceCustomer) {
        return (company_.Value("SELECT VALINNAT FROM ASIAKAS WHERE SIDOSID = " + std::to_string(id)) & 2) !=
               0;
    }

    // The true passed to SavePrice means a new price; with false it changes the one stored for the
    // product. The ASSERT ends only this helper, not the test.
    static void Add(AgreedPriceStore& store, int32_t product, double price, double discount, int16_t vat,
                    const char* currency, double rate) {
        COB1Asiahint row;
        row.TuoteID = product;
        row.Hinta = price;
        row.Alennus = discount;
        row.Alvkoodi = vat;
        row.Valkoodi = currency;
        row.Valkurssi = rate;
        ASSERT_EQ(store.SavePrice(row, true), 0);
    }

    // Every stored column but the change stamp, one line per price.
    static std::string Listing(const AgreedPriceStore& store) {
        std::ostringstream out;
        // With the stream's default 6 digits 12.345678 would print as 12.3457, and a price cut
        // short by the sheet would go unseen.
        out.precision(12);
        for (const auto& p : store.Prices())
            out << p->AsiakasID << ' ' << p->TuoteID << ' ' << p->Hinta << ' ' << p->Alennus << ' '
                << p->Alvkoodi << ' ' << p->Valkurssi << ' ' << p->Valkoodi << '\n';
        return out.str();
    }

    // Binary mode keeps the bytes as they are in the file. A file that cannot be opened gives an
    // empty string.
    static std::string FileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    testsupport::NewCompany company_;
    testsupport::TempDir folder_{"agreed-prices"};
    std::string savedWorkDir_;
};

TEST_F(AgreedPriceSheet, TheFirstPriceSwitchesTheOptionOnAndTheLastDeleteOff) {
    auto store = Store();
    EXPECT_FALSE(OptionOn());
    Add(*store, 11, 10, 0, 1, "EUR", 1);
    EXPECT_TRUE(OptionOn());
    EXPECT_TRUE(store->Customer().Asiakashinnat);
    Add(*store, 12, 20, 5, 1, "EUR", 1);
    // Product 12 already has a price, so adding it again is refused; the same product saved with
    // false, just below, is a change.
    COB1Asiahint duplicate;
    duplicate.TuoteID = 12;
    EXPECT_NE(store->SavePrice(duplicate, true), 0) << "one price per customer and product";
    COB1Asiahint changed;
    changed.TuoteID = 12;
    changed.Hinta = 25;
    EXPECT_EQ(store->SavePrice(changed, false), 0);
    EXPECT_EQ(store->DeletePrice(11), 0);
    EXPECT_TRUE(OptionOn());
    ASSERT_EQ(store->Prices().size(), 1u);
    EXPECT_DOUBLE_EQ(store->Prices()[0]->Hinta, 25);
    EXPECT_EQ(store->DeletePrice(12), 0);
    EXPECT_FALSE(OptionOn());
    EXPECT_FALSE(store->Customer().Asiakashinnat);
}

TEST_F(AgreedPriceSheet, AnUntouchedSheetReadsBackToTheSamePrices) {
    auto store = Store();
    // The values strain the round trip: six decimals, a foreign currency with its rate, no
    // currency code and an unknown product.
    Add(*store, 11, 12.345678, 7.5, 1, "EUR", 1);
    Add(*store, 12, 1234.5, 0, 2, "SEK", 11.123456);
    Add(*store, 99, 3, 0, 3, "", 1);  // a product that no longer exists
    auto other = Store(kOtherPriceCustomer);
    // The same product priced for another customer shows that the import replaces the prices of
    // its own customer only.
    Add(*other, 11, 8, 0, 1, "EUR", 1);
    const std::string before = Listing(*store);
    const std::string otherBefore = Listing(*other);

    ASSERT_EQ(store->ExportSheet(), 0);
    EXPECT_EQ(company_.Messages().Last().Text, kAgreedPriceExportedText);
    sheet::SheetGrid grid;
    grid.LoadFromXLSSheet(store->SheetPath(), kAgreedPriceSheetName);
    // Cells takes the column first and then the row, both from 0. Row 0 holds the headings, so the
    // third price is in row 3.
    EXPECT_EQ(grid.Cells(0, 0), "AsiakasID");
    EXPECT_EQ(grid.Cells(10, 0), "Valuuttakoodi");
    EXPECT_EQ(grid.Cells(1, 1), "Sopija Oy Osto");
    EXPECT_EQ(grid.Cells(4, 3), "") << "no product, no product columns";

    ASSERT_EQ(store->ImportSheet(), 0);
    EXPECT_EQ(company_.Messages().Last().Text, kAgreedPriceImportedText);
    EXPECT_EQ(Listing(*store), before);
    EXPECT_EQ(Listing(*other), otherBefore);
}

TEST_F(AgreedPriceSheet, AFaultySheetChangesNothing) {
    // Column and row count from 0, while the messages count as a spreadsheet shows them: column 6,
    // row 1 is reported as row 2, column G.
    struct Case {
        const char* name;
        int column, row;
        const char* text;
        bool imports;
        const char* message;  // the start of the last message
    } cases[] = {
        {"another customer's id", 0, 2, "2102", false, kAgreedPriceWrongCustomerText},
        {"a price that is no number", 6, 1, "12x", false, "Sopimushintojen rivin 2 sarakkeen G"},
        {"a product id that is not whole", 2, 2, "12,5", false, "Sopimushintojen rivin 3 sarakkeen C"},
        {"a customer id that is no number", 0, 1, "abc", false, "Sopimushintojen rivin 2 sarakkeen A"},
        {"a price with a blank and a decimal comma", 6, 1, "1 234,50", true, kAgreedPriceImportedText},
        {"an empty id ends the rows", 0, 2, "", true, kAgreedPriceImportedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = Store();
        for (const auto& p : store->Prices()) store->DeletePrice(p->TuoteID);
        Add(*store, 11, 10, 0, 1, "EUR", 1);
        Add(*store, 12, 20, 0, 1, "EUR", 1);
        ASSERT_EQ(store->ExportSheet(), 0);
        // Tells the two outcomes apart: a refused import must leave 11, 12 and 13, while an
        // accepted one puts the sheet's prices in their place and 13 is gone.
        Add(*store, 13, 30, 0, 1, "EUR", 1);  // only in the table
        const std::string before = Listing(*store);

        sheet::SheetGrid grid;
        grid.LoadFromXLSSheet(store->SheetPath(), kAgreedPriceSheetName);
        grid.SetCells(c.column, c.row, c.text);
        grid.SaveToXLSSheet(store->SheetPath(), kAgreedPriceSheetName);

        EXPECT_EQ(store->ImportSheet(), c.imports ? 0 : 1);
        // A search with rfind from position 0 can match only at the start, so this checks how the
        // message begins and lets details follow.
        EXPECT_EQ(company_.Messages().Last().Text.rfind(c.message, 0), 0u) << company_.Messages().Last().Text;
        if (!c.imports) {
            EXPECT_EQ(Listing(*store), before);
        }
    }
    // The two importing cases as the sheet said.
    auto store = Store();
    // What is stored here comes from the last case of the table, whose sheet had 11 in row 1 and
    // the emptied id in row 2. A case added after it would change this result.
    ASSERT_EQ(store->Prices().size(), 1u) << "rows after an empty id are not read";
    EXPECT_EQ(store->Prices()[0]->TuoteID, 11);
}

TEST_F(AgreedPriceSheet, TheDecimalCommaPriceWithABlankIsReadAsTheNumber) {
    auto store = Store();
    Add(*store, 11, 10, 0, 1, "EUR", 1);
    ASSERT_EQ(store->ExportSheet(), 0);
    sheet::SheetGrid grid;
    grid.LoadFromXLSSheet(store->SheetPath(), kAgreedPriceSheetName);
    // Blanks around the number and between the thousands are ignored and the comma is the decimal
    // sign, which gives 1234.5.
    grid.SetCells(6, 1, " 1 234,50 ");
    grid.SaveToXLSSheet(store->SheetPath(), kAgreedPriceSheetName);
    ASSERT_EQ(store->ImportSheet(), 0);
    ASSERT_EQ(store->Prices().size(), 1u);
    EXPECT_DOUBLE_EQ(store->Prices()[0]->Hinta, 1234.5);
}

TEST_F(AgreedPriceSheet, ACancelledExportKeepsTheOldFileAndNoWorkFolderIsRefused) {
    auto store = Store();
    Add(*store, 11, 10, 0, 1, "EUR", 1);
    ASSERT_EQ(store->ExportSheet(), 0);
    const std::string old = FileBytes(store->SheetPath());
    // Makes the new content differ from the old file, so that an export which wrote in spite of
    // the cancel would show in the bytes.
    Add(*store, 12, 20, 0, 1, "EUR", 1);
    // The callback stops the export by returning false, and the result is then 1.
    EXPECT_EQ(store->ExportSheet([](int) { return false; }), 1);
    EXPECT_EQ(FileBytes(store->SheetPath()), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(WorkDir), {}), 1)
        << "no partial file is left";

    WorkDir = "";
    EXPECT_EQ(store->ExportSheet(), 1);
    EXPECT_NE(company_.Messages().Last().Text.find("TYÖHAK"), std::string::npos);
    EXPECT_EQ(store->ImportSheet(), 1);
    // Neither call may fall back to the root of the file system when it has no folder to use.
    EXPECT_FALSE(std::filesystem::exists("/" + std::string(kAgreedPriceFileName)));
}

}  // namespace
