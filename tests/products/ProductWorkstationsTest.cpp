// Two workstations on one data directory: this process (A) keeps a product open in its
// edit window and takes stock in and out, while a second run of this program (B) books
// stock movements on the same product through the product table's stock operations,
// retrying while the product is locked, and is refused the product's edit window with
// A's user named. Then both add products at once through their product lists.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "ProductFixture.h"
#include "data/TKVL3Database.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/TKVL1Database.h"
#include "platform/ui/RecordingPrompter.h"
#include "products/TEPxTuotteet.h"
#include "products/TLPxTuotteet.h"
#include "products/TUIP3Varastodialogs.h"
#include "support/OtherWorkstation.h"
#include "support/PipedChild.h"
#include "support/WindowDriving.h"

namespace {

using productstest::ProductFixture;

// Movements B books in each of its two rounds, and products each side adds.
constexpr int kMovementsPerRound = 150;
constexpr int kProductsEach = 100;
constexpr const char* kProduct = "A1-07";

// Movement i: two in, two in, one out.
double Movement(int i) {
    return i % 3 == 2 ? -1 : 2;
}

double RoundTotal() {
    double total = 0;
    for (int i = 0; i < kMovementsPerRound; ++i) total += Movement(i);
    return total;
}

std::string LoginName() {
    const passwd* entry = getpwuid(geteuid());
    return entry != nullptr ? entry->pw_name : "";
}

// Workstation B: this program run again with only the test at the end of this file.
class WorkstationB : public testsupport::PipedChild {
  public:
    WorkstationB(const std::string& directory, int32_t productId)
        : PipedChild("products_tests", "ProductWorkstationB.Run",
                     {{"QUORV_PRODUCTS_DIR", directory}, {"QUORV_PRODUCTS_ID", std::to_string(productId)}},
                     "QUORV_PRODUCTS_FDS") {}
    void Send(char command) {
        if (!PipedChild::Send(std::string(1, command))) ADD_FAILURE() << "B is gone";
    }
};

// Adds count products numbered prefix-n to the list's current group through its editor.
void AddProducts(TLPxTuotteet& list, const std::string& prefix, int count) {
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& e = dynamic_cast<TEPxTuotteet&>(form);
        for (int i = 0; i < count; ++i) {
            e.EditTuotenumero->SetAsString(prefix + "-" + std::to_string(i));
            e.EditTuotenimi->SetAsString("Samanaikainen " + std::to_string(i));
            e.BtnTalt->Click();
        }
        e.BtnPer->Click();
    });
    list.MenuMListuoteClick();
}

double StockOf(int32_t id) {
    TDB1ATuotteet frame(nullptr, true);
    return frame.FindKey(id) ? frame.GetFloat("Varastossa") : -1;
}

class ProductWorkstations : public ProductFixture {};

TEST_F(ProductWorkstations, StockKeepsEveryChangeAndBothAddProductsWithDistinctIds) {
    const int32_t id = 1008;  // A1-07
    const double start = StockOf(id);
    WorkstationB b(company_.Directory(), id);
    std::unique_ptr<TLPxTuotteet> list(ui::CreateForm<TLPxTuotteet>(nullptr, DataModule()));
    ui_test::ShowActive(*list);
    list->PositionOn("A1", kProduct);

    // B's first round changes the row after A's grid has read it.
    b.Send('1');
    ASSERT_EQ(b.Receive(), 'd');

    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& e = dynamic_cast<TEPxTuotteet&>(form);
        ui_test::ShowActive(e);
        EXPECT_DOUBLE_EQ(e.NumVarastossa->AsFloat(), start + RoundTotal())
            << "the row as read under the lock";
        b.Send('2');
        EXPECT_EQ(b.Receive(), 'y') << "B is refused the edit window with A's user";
        EXPECT_EQ(b.Receive(), 'r') << "B retries while the product is locked";
        runner.Then([](ui::TForm& dialog) {
            auto& receipt = dynamic_cast<TUIP3VarastoLis&>(dialog);
            receipt.NumMaara->SetAsFloat(10);
            receipt.ButtonOk->Click();
        });
        runner.Then([](ui::TForm& dialog) {
            auto& issue = dynamic_cast<TUIP3VarastoPois&>(dialog);
            issue.NumMaara->SetAsFloat(3);
            issue.ButtonOk->Click();
        });
        e.MenuPopupLisvarClick();
        e.MenuPopupPoisvarClick();
        e.BtnTalt->Click();
    });
    list->MenuMMuutatuoteClick();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    ASSERT_EQ(b.Receive(), 'd') << "B's second round is through";
    EXPECT_DOUBLE_EQ(StockOf(id), start + 2 * RoundTotal() + 7);

    // Both add products into the same group at the same time.
    std::set<int32_t> before;
    {
        TDB1ATuotteet frame(nullptr, true);
        for (frame.KVLTable->First(); !frame.KVLTable->Eof(); frame.KVLTable->Next())
            before.insert(frame.GetInt("TuoteID"));
    }
    company_.Messages().Reset();
    b.Send('3');
    list->PositionOn("A1", kProduct);
    AddProducts(*list, "A", kProductsEach);
    EXPECT_EQ(b.Receive(), 'y') << "none of B's products was refused";
    EXPECT_TRUE(company_.MessageTexts().empty()) << company_.MessageTexts().front();
    EXPECT_EQ(b.Finish(), 0);

    std::set<int32_t> added;
    int inGroup = 0;
    TDB1ATuotteet frame(nullptr, true);
    for (frame.KVLTable->First(); !frame.KVLTable->Eof(); frame.KVLTable->Next()) {
        if (frame.GetString("Ryhmaindex") == "A1") ++inGroup;
        const int32_t productId = frame.GetInt("TuoteID");
        if (before.count(productId) == 0) added.insert(productId);
    }
    EXPECT_EQ(added.size(), 2u * kProductsEach) << "distinct new ids";
    EXPECT_EQ(inGroup, 20 + 2 * kProductsEach);
}

// Workstation B's side; skipped unless run by the test above.
TEST(ProductWorkstationB, Run) {
    const char* directory = std::getenv("QUORV_PRODUCTS_DIR");
    if (directory == nullptr) GTEST_SKIP() << "run by the two-workstation test";
    const int32_t id = std::atoi(std::getenv("QUORV_PRODUCTS_ID"));
    int in = -1, out = -1;
    ASSERT_EQ(std::sscanf(std::getenv("QUORV_PRODUCTS_FDS"), "%d %d", &in, &out), 2);
    auto reply = [out](char c) { ASSERT_EQ(write(out, &c, 1), 1); };
    auto next = [in]() {
        char c = 0;
        return read(in, &c, 1) == 1 ? c : 0;
    };

    testsupport::OtherWorkstation workstation(directory, "QuorvProductsB", "quorv-products-b");
    SetWindowStatePath(workstation.Work().File("QrvIkkuna"));
    workstation.Connect();
    ui::RecordingPrompter& messages = workstation.Messages();
    TKVL1Database& module = workstation.Module();

    CDAO1Tuotteet dao(&module);
    // Books one round; the first refusal (the product locked) is reported once.
    auto bookRound = [&](bool reportRefusal) {
        bool reported = !reportRefusal;
        for (int i = 0; i < kMovementsPerRound; ++i) {
            const double qty = Movement(i);
            for (int attempt = 0;; ++attempt) {
                double cost = 0;
                const int result = qty > 0 ? dao.AddToStock(id, qty) : dao.TakeFromStock(id, &cost, -qty);
                if (result == 0) break;
                if (!reported) {
                    reply('r');
                    reported = true;
                }
                ASSERT_LT(attempt, 20000) << "the product stayed locked";
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    };

    ASSERT_EQ(next(), '1');
    bookRound(false);
    reply('d');

    ASSERT_EQ(next(), '2');
    {
        std::unique_ptr<TLPxTuotteet> list(ui::CreateForm<TLPxTuotteet>(nullptr, &module));
        ui_test::ShowActive(*list);
        list->PositionOn("A1", kProduct);
        messages.Reset();
        ui::ScriptedDialogRunner runner;
        bool shown = false;
        runner.Then([&](ui::TForm& form) {
            shown = true;
            form.Close();
        });
        list->MenuMMuutatuoteClick();
        const std::string text = messages.Messages().empty() ? "" : messages.Last().Text;
        const size_t user = text.find("Käyttäjä :");
        const bool refused = !shown && text.rfind("Tiedot käytössä !!!", 0) == 0 &&
                             user != std::string::npos && text.find(LoginName(), user) != std::string::npos;
        EXPECT_TRUE(refused) << text;
        reply(refused ? 'y' : 'n');
    }
    bookRound(true);
    reply('d');

    ASSERT_EQ(next(), '3');
    std::unique_ptr<TLPxTuotteet> list(ui::CreateForm<TLPxTuotteet>(nullptr, &module));
    ui_test::ShowActive(*list);
    list->PositionOn("A1", kProduct);
    messages.Reset();
    AddProducts(*list, "B", kProductsEach);
    EXPECT_TRUE(messages.Messages().empty());
    reply(messages.Messages().empty() ? 'y' : 'n');
    list.reset();
}

}  // namespace
