// Two workstations on one data directory: this process (A) prices a stock group of
// 2,000 products, or imports a price list into it, while a second run of this program
// (B) books 500 stock movements on the same products, retrying while a product is
// locked. Afterwards every product has A's prices and exactly B's stock changes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "ProductFixture.h"
#include "data/TKVL3Database.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/TKVL1Database.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/sheet/SheetWriter.h"
#include "platform/ui/RecordingPrompter.h"
#include "products/TLPxHinnoitVal.h"
#include "products/TUIE3ImportHinnasto.h"
#include "products/TUIP3Hinnoit.h"
#include "support/PipedChild.h"
#include "support/TempDir.h"

namespace tlpxhinnoitvalworkstationstest {

// Runs a bulk update and stock bookings at the same time in two processes, to show that neither
// overwrites the other's fields in a product record. The parent starts the child and they keep
// step over pipes: 'g' tells the child to begin, 's' says its tables are open, and 'd' says its
// bookings are finished. Both processes derive the movements from the same functions of k, so the
// parent can work out the expected stock without being told what was booked.
constexpr int kGroupProducts = 2000;
constexpr int kMovements = 500;
constexpr int32_t kFirstId = 50001;
constexpr const char* kGroup = "M9";

// 7 and 2000 share no factor, so the 500 movements fall on 500 different products spread over the
// group. For example, k = 286 gives 2002 % 2000 = 2, product 50003.
int32_t MovedProduct(int k) {
    return kFirstId + (k * 7) % kGroupProducts;
}
// Two additions of 2 and then a removal of 1, so both booking calls are used. Stock starts at 100
// and cannot run out.
double MovedQuantity(int k) {
    return k % 3 == 2 ? -1 : 2;
}
std::string NumberOf(int i) {
    return "M-" + std::to_string(i);
}
// Prices from 10 to 59, repeating every 50 products.
double Price1Of(int i) {
    return 10 + i % 50;
}

// Workstation B: this program run again with only B's test of this file.
class BookingWorkstation : public testsupport::PipedChild {
  public:
    // The second argument must match the suite and name of the Books test below. The directory and
    // the pipe numbers travel in environment variables, which Books reads back.
    explicit BookingWorkstation(const std::string& directory)
        : PipedChild("products_tests", "BulkUpdateWorkstationB.Books", {{"QUORV_BULK_DIR", directory}},
                     "QUORV_BULK_FDS") {}
    void Send(char command) {
        if (!PipedChild::Send(std::string(1, command))) ADD_FAILURE() << "B is gone";
    }
};

class BulkUpdateWorkstations : public productstest::ProductFixture {
  protected:
    void SetUp() override {
        ProductFixture::SetUp();
        AddGroup(kGroup, "Massatuotteet", 2);
        TDB1ATuotteet frame(nullptr, true);
        for (int i = 0; i < kGroupProducts; ++i) {
            COB1Tuotteet p;
            p.TuoteID = kFirstId + i;
            p.Ryhmaindex = kGroup;
            p.Tuotenumero = p.Tuoteindex = NumberOf(i);
            p.Tuotenimi = "Massatuote " + std::to_string(i);
            p.Hinta[0] = Price1Of(i);
            p.Varastossa = 100;
            ASSERT_EQ(frame.AppendFromObject(&p), 0);
        }
    }
    // Starts B's bookings, runs A's job, and checks that B finished without a failure.
    void WhileBBooks(const std::function<void()>& job) {
        BookingWorkstation b(company_.Directory());
        b.Send('g');
        // Waits until the child has opened the shared data, so the job does not start before there
        // is a second workstation.
        ASSERT_EQ(b.Receive(), 's');
        job();
        // Blocks until all the bookings are made, so the caller can compare stock afterwards.
        EXPECT_EQ(b.Receive(), 'd');
        // The child's exit code carries its own test result; 0 means none of its checks failed.
        EXPECT_EQ(b.Finish(), 0);
    }
    // Every product's stock is 100 plus B's movements; check(i, product) checks A's part.
    void CheckGroup(const std::function<void(int, const COB1Tuotteet&)>& check) {
        std::map<int32_t, double> moved;
        // Products without a movement are absent from this map, and the lookup below then yields 0
        // for them, leaving the expected stock at 100.
        for (int k = 0; k < kMovements; ++k) moved[MovedProduct(k)] += MovedQuantity(k);
        TDB1ATuotteet frame(nullptr, true);
        int seen = 0;
        for (int i = 0; i < kGroupProducts; ++i) {
            ASSERT_TRUE(frame.FindKey(kFirstId + i));
            COB1Tuotteet p;
            frame.ReadCurrent(&p);
            EXPECT_DOUBLE_EQ(p.Varastossa, 100 + moved[p.TuoteID]) << p.Tuotenumero;
            check(i, p);
            ++seen;
        }
        EXPECT_EQ(seen, kGroupProducts);
    }
};

TEST_F(BulkUpdateWorkstations, GroupPricingKeepsEveryStockMovementOfTheOther) {
    auto dialog = std::unique_ptr<TUIP3Hinnoit>(ui::CreateForm<TUIP3Hinnoit>(nullptr));
    dialog->RGMista->SetItemIndex(GroupPricing::kPrice1);
    dialog->CBHinta1ker->click();
    dialog->NumHinta1ker->SetAsFloat(2);
    // Creates the choice window directly, without the dialog's OK. It is declared after the dialog
    // it was created with, and so is destroyed first.
    auto groups = std::unique_ptr<TLPxHinnoitVal>(
        ui::CreateForm<TLPxHinnoitVal>(dialog.get(), TKVL1Istunto::MenuDatabase()));
    ASSERT_TRUE(groups->LocateText("Ryhmaindex", kGroup, 0));
    groups->GridForm->SelectedRows().SetCurrentRowSelected(true);
    WhileBBooks([&] { groups->MenuTHinnoitClick(); });
    // Locks met along the way must be waited out: a product given up on would lower this count and
    // appear in Failed.
    EXPECT_EQ(groups->LastRun.Changed, kGroupProducts);
    EXPECT_TRUE(groups->LastRun.Failed.empty());
    EXPECT_TRUE(company_.MessageTexts().empty());
    CheckGroup(
        [](int i, const COB1Tuotteet& p) { EXPECT_DOUBLE_EQ(p.Hinta[0], 2 * Price1Of(i)) << p.Tuotenumero; });
}

TEST_F(BulkUpdateWorkstations, APriceListImportKeepsEveryStockMovementOfTheOther) {
    testsupport::TempDir files("quorv-bulk-list");
    sheet::Sheet list;
    for (int i = 0; i < kGroupProducts; ++i) {
        // The first argument is the column and the second the row: column 0 holds the product
        // number, 2 the purchase price and 3 price 1.
        list.SetText(0, i, NumberOf(i));
        list.SetNumber(2, i, 5 + i % 40, "");
        list.SetNumber(3, i, 3 * Price1Of(i), "");
    }
    sheet::WriteXlsx(list, files.File("lista.xlsx"), "Hinnasto");
    auto window = std::unique_ptr<TUIE3ImportHinnasto>(ui::CreateForm<TUIE3ImportHinnasto>(nullptr));
    window->ImportFile->SetAsString(files.File("lista.xlsx"));
    window->ExcelSivu->SetAsString("Hinnasto");
    // The target group is chosen by the current row of this table, so it has to be set before the
    // import starts.
    ASSERT_TRUE(window->tblVarryhma->Locate("Ryhmaindex", vcl::Variant(std::string(kGroup)), {}));
    window->CBOstohinta->click();
    window->CBHinta1->click();
    WhileBBooks([&] { window->BtnOKClick(); });
    EXPECT_EQ(window->LastImport.Updated, kGroupProducts);
    // Every row must match an existing product by its number; a row that did not would show up
    // here or lower the count above.
    EXPECT_EQ(window->LastImport.Created, 0);
    EXPECT_TRUE(company_.MessageTexts().empty());
    CheckGroup([](int i, const COB1Tuotteet& p) {
        EXPECT_DOUBLE_EQ(p.Ostohinta, 5 + i % 40) << p.Tuotenumero;
        EXPECT_DOUBLE_EQ(p.Hinta[0], 3 * Price1Of(i)) << p.Tuotenumero;
    });
}

TEST(BulkUpdateWorkstationB, Books) {
    const char* directory = std::getenv("QUORV_BULK_DIR");
    // In an ordinary run of the test program the variable is not set, and the test skips itself.
    if (directory == nullptr) GTEST_SKIP() << "run by the two-workstation bulk update tests";
    int in = -1, out = -1;
    ASSERT_EQ(std::sscanf(std::getenv("QUORV_BULK_FDS"), "%d %d", &in, &out), 2);
    auto reply = [out](char c) { ASSERT_EQ(write(out, &c, 1), 1); };
    char command = 0;
    // Blocks until the parent sends its start command.
    ASSERT_EQ(read(in, &command, 1), 1);
    ASSERT_EQ(command, 'g');

    // Configuration and work files go to a directory of the child's own; only the data directory
    // is shared with the parent.
    testsupport::TempDir work("quorv-bulk-b");
    legacydb::TLegacyConfig::Instance().SetFileName(work.File("legacydb.cfg"));
    legacydb::TLegacyConfig::Instance().AddStandardAlias("QuorvBulkB", directory, "PARADOX");
    SalesAlias = StockAlias = CustomerAlias = "QuorvBulkB";
    SalesDataDir = StockDataDir = CustomerDataDir = directory;
    WorkDir = work.Path();
    ui::RecordingPrompter messages;
    ui::ScopedPrompter prompter(messages);
    TKVL1Database module;
    SetDataModule(&module);
    TKVL3Database database;
    database.Connect();
    SetSessionDatabase(&database);
    CDAO1Tuotteet dao(&module);
    reply('s');
    for (int k = 0; k < kMovements; ++k) {
        const double qty = MovedQuantity(k);
        for (int attempt = 0;; ++attempt) {
            double cost = 0;
            // TakeFromStock expects a positive amount, hence -qty: a movement of -1 takes out 1.
            const int result = qty > 0 ? dao.AddToStock(MovedProduct(k), qty)
                                       : dao.TakeFromStock(MovedProduct(k), &cost, -qty);
            if (result == 0) break;
            // Any result other than 0 is tried again after a millisecond, so the limit allows at
            // least 20 seconds for one product.
            ASSERT_LT(attempt, 20000) << "the product stayed locked";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Spread over A's run rather than done before A gets going.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    reply('d');
    // Clears the global pointers before the local objects they point to are destroyed.
    SetSessionDatabase(nullptr);
    SetDataModule(nullptr);
}

}  // namespace tlpxhinnoitvalworkstationstest
