// Two workstations on one product: while a second run of this program (B) books stock
// movements on it, this process (A) adds and deletes the product's suppliers and texts
// through their windows. Afterwards the stock holds every movement and the product's
// supplier and text flags match its rows.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "ProductFixture.h"
#include "data/DO3Kayttaja.h"
#include "data/TKVL3Database.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/TDB1ATuottext.h"
#include "paradox/TKVL1Database.h"
#include "products/TLPxTuotteet.h"
#include "products/TTuottext.h"
#include "products/TTuottoim.h"
#include "support/OtherWorkstation.h"
#include "support/PipedChild.h"
#include "support/WindowDriving.h"

namespace productsupplierworkstations {

// B books 300 movements, a multiple of three, so the whole +2, +2, -1 pattern runs 100 times. A
// runs 12 rounds, an even number, so deleting in every second round leaves exactly half of the
// added suppliers. Changing either constant keeps the test's arithmetic right only if these two
// properties hold.
constexpr int kSideMovements = 300;
constexpr int kSideRounds = 12;
constexpr int32_t kSideProduct = 1008;  // A1-07

// Movements 0, 1 and 2 give +2, +2 and -1, a net of 3 for each group of three. The running sum
// never falls below zero, so B never takes out more than it has already put in, whatever the
// starting stock. Both processes use this function, which lets A work out the expected total
// without hearing it from B.
double SideMovement(int i) {
    return i % 3 == 2 ? -1 : 2;
}

class SideWorkstation : public testsupport::PipedChild {
  public:
    // The filter picks the one test B runs, and the two variable names must match the ones that
    // test reads with getenv. Without the directory variable B's test skips itself, which is also
    // what happens when the whole test program runs normally.
    explicit SideWorkstation(const std::string& directory)
        : PipedChild("products_tests", "ProductSupplierWorkstationB.Run", {{"QUORV_SIDES_DIR", directory}},
                     "QUORV_SIDES_FDS") {}
    // Commands are single bytes because B reads one byte at a time. A failed send is recorded
    // without stopping the test here.
    void Send(char command) {
        if (!PipedChild::Send(std::string(1, command))) ADD_FAILURE() << "B is gone";
    }
};

class ProductSupplierWorkstations : public productstest::ProductFixture {
  protected:
    // The list is destroyed while the fixture's data module still exists. Left to the member's
    // destructor, it would go only after ProductFixture::TearDown has run.
    void TearDown() override {
        list_.reset();
        ProductFixture::TearDown();
    }
    // The script has to be registered before the menu click, because the editor opens and closes
    // inside that click. If the editor is still modified after saving, the save did not go
    // through, and a No is queued so that closing drops the entry instead of waiting for an
    // answer.
    void AddSupplier(TTuottoimBase& window, int32_t supplier) {
        ui::ScriptedDialogRunner runner;
        runner.Then([&](ui::TForm& form) {
            auto& editor = dynamic_cast<TTuottoimEdit&>(form);
            editor.ChosenSupplier = supplier;
            editor.EditToimittaja->SetAsString("Toimittaja " + std::to_string(supplier));
            editor.BtnTalt->Click();
            if (editor.IsModified()) company_.Messages().Answer(ui::Button::No);
            editor.BtnPer->Click();
        });
        window.MenuMLisaa->Click();
    }
    void AddText(TTuottextBase& window, int line) {
        ui::ScriptedDialogRunner runner;
        runner.Then([&](ui::TForm& form) {
            auto& editor = dynamic_cast<TTuottextEdit&>(form);
            editor.EditTeksti->SetAsString("Rivi " + std::to_string(line));
            editor.NumRivino->SetAsString(std::to_string(line));
            editor.BtnTalt->Click();
            if (editor.IsModified()) company_.Messages().Answer(ui::Button::No);
            editor.BtnPer->Click();
        });
        window.MenuMLisaa->Click();
    }
    // The Yes is queued before the click because the delete question comes up during it. Moving to
    // the first row matters after RowsOf, which leaves the dataset at its end.
    void DeleteFirst(TKVL1Tablelist& window) {
        window.Dataset->First();
        company_.Messages().Answer(ui::Button::Yes);
        window.MenuMPoista->Click();
    }
    static int RowsOf(vcl::TDataSet& data) {
        int rows = 0;
        for (data.First(); !data.Eof(); data.Next()) ++rows;
        return rows;
    }

    std::unique_ptr<TLPxTuotteet> list_;
};

TEST_F(ProductSupplierWorkstations, StockStaysExactAndFlagsMatchRowsWhileBothWrite) {
    double start = 0;
    {
        // The starting stock is read before B exists, and the block closes this table again before
        // both sides start writing.
        TDB1ATuotteet frame(nullptr, true);
        ASSERT_TRUE(frame.FindKey(kSideProduct));
        start = frame.GetFloat("Varastossa");
    }
    CKVL3Istunto::Current().User().Level = 0;
    SideWorkstation b(company_.Directory());
    list_.reset(ui::CreateForm<TLPxTuotteet>(nullptr, DataModule()));
    ui_test::ShowActive(*list_);
    list_->PositionOn("A1", "A1-07");
    list_->GridTuotteet->setFocus();
    ui_test::ProcessEvents();
    list_->MenuNTuottoim->Click();
    list_->MenuNTuottext->Click();
    ASSERT_TRUE(list_->SuppliersWindow && list_->TextsWindow);
    TTuottoimBase& suppliers = *list_->SuppliersWindow;
    TTuottextBase& texts = *list_->TextsWindow;
    ASSERT_EQ(suppliers.Product->TuoteID, kSideProduct);

    // Messages from opening the windows are dropped, so the check after the run sees only those
    // from the concurrent part.
    company_.Messages().Reset();
    b.Send('g');
    // B answers 's' after its first movement is booked, so A's rounds start with B already
    // writing.
    ASSERT_EQ(b.Receive(), 's');
    for (int round = 0; round < kSideRounds; ++round) {
        AddSupplier(suppliers, 600 + round);
        AddText(texts, round + 1);
        if (round % 2 == 1) {
            DeleteFirst(suppliers);
            DeleteFirst(texts);
        }
    }
    // The sales texts go entirely; purchase texts get one line.
    while (RowsOf(*texts.Dataset) > 0) DeleteFirst(texts);
    texts.MenuNOstotext->Click();
    AddText(texts, 1);
    // B sends 'd' after its last movement. Reading the stock before this would compare against a
    // half-finished run.
    ASSERT_EQ(b.Receive(), 'd');
    EXPECT_EQ(b.Finish(), 0);
    // Only the delete questions: a refused or failed flag write shows a message too.
    for (const std::string& text : company_.MessageTexts())
        EXPECT_TRUE(text.rfind("Tuoteteksti ollaan poistamassa", 0) == 0 ||
                    text.rfind("Tuotteen toimittaja ollaan poistamassa", 0) == 0)
            << "a refused flag write: " << text;

    double total = 0;
    // 100 groups of 3 make 300. All quantities are whole numbers, so the sum carries no rounding.
    for (int i = 0; i < kSideMovements; ++i) total += SideMovement(i);
    TDB1ATuotteet frame(nullptr, true);
    // A table this process opens anew can still show the row as B found it earlier;
    // a refresh reads what B left.
    frame.KVLTable->Refresh();
    ASSERT_TRUE(frame.FindKey(kSideProduct));
    COB1Tuotteet product;
    ASSERT_EQ(frame.ReadCurrent(&product), 0);
    // The stock and the flags sit in the same product record. A flag write that put back an older
    // copy of the record would lose movements of B and show up here.
    EXPECT_DOUBLE_EQ(product.Varastossa, start + total);

    TDB1ATuottoim supplierRows(nullptr, true);
    // The range limits the count to this product, so rows of other products do not matter.
    supplierRows.SetRangeInt(kSideProduct);
    EXPECT_EQ(RowsOf(*supplierRows.KVLTable), kSideRounds / 2);
    EXPECT_TRUE(product.Toimittajia);
    TDB1ATuottext textRows(nullptr, true);
    textRows.SetRangeInt(kSideProduct);
    int sales = 0, purchase = 0;
    // LajiID 1 counts as a sales text and any other value as a purchase text.
    for (textRows.KVLTable->First(); !textRows.KVLTable->Eof(); textRows.KVLTable->Next())
        (textRows.GetInt("LajiID") == 1 ? sales : purchase)++;
    EXPECT_EQ(sales, 0);
    EXPECT_EQ(purchase, 1);
    EXPECT_FALSE(product.Myyntiteksti);
    EXPECT_TRUE(product.Ostoteksti);
}

// Workstation B's side; skipped unless run by the test above.
TEST(ProductSupplierWorkstationB, Run) {
    const char* directory = std::getenv("QUORV_SIDES_DIR");
    if (directory == nullptr) GTEST_SKIP() << "run by the two-workstation test";
    int in = -1, out = -1;
    // The variable holds two descriptor numbers, the one to read commands from first and the one
    // for replies second.
    ASSERT_EQ(std::sscanf(std::getenv("QUORV_SIDES_FDS"), "%d %d", &in, &out), 2);
    auto reply = [out](char c) { ASSERT_EQ(write(out, &c, 1), 1); };
    char command = 0;
    // This blocks until A sends its command, so no movement is booked before A is ready.
    ASSERT_EQ(read(in, &command, 1), 1);
    ASSERT_EQ(command, 'g');

    testsupport::OtherWorkstation workstation(directory, "QuorvSidesB", "quorv-sides-b");
    workstation.Connect();

    CDAO1Tuotteet dao(&workstation.Module());
    for (int i = 0; i < kSideMovements; ++i) {
        const double qty = SideMovement(i);
        // A nonzero result books nothing as far as the total is concerned and the same movement is
        // tried again, so each one counts once. With 2 ms between tries, the limit of 20000 gives
        // up after at least 40 seconds on one movement.
        for (int attempt = 0;; ++attempt) {
            double cost = 0;
            const int result =
                qty > 0 ? dao.AddToStock(kSideProduct, qty) : dao.TakeFromStock(kSideProduct, &cost, -qty);
            if (result == 0) break;
            ASSERT_LT(attempt, 20000) << "the product stayed locked";
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (i == 0) reply('s');
        // Paced so that A's whole run falls among the movements.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    reply('d');
}

}  // namespace productsupplierworkstations
