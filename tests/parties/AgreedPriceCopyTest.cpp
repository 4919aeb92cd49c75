// Copying one customer's agreed prices to another: new prices are added, the
// target's own ones are replaced only on Yes, Cancel stops the copy keeping
// what was written, and nothing is copied before a target is picked.
#include <map>
#include <memory>
#include <utility>

#include "CustomerWindowSupport.h"
#include "paradox/TDB1AAsiahint.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Database.h"
#include "parties/TUIL3Asiakas.h"
#include "parties/TUIP3AsiahintKop.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/Variant.h"

namespace customerwindows {
namespace {

// Each test runs the copy dialog against agreed-price rows in the tables. SetUp writes two
// customers, four products and their prices, and opens source_ on the rows of customer 100, which
// the dialog receives when it is created. A test picks the target with PickTarget, queues the
// answers to the replace questions, clicks OK and compares a customer's whole price set through
// PricesOf. The answers are queued before the click because the questions come up while the click
// is being handled.
constexpr int32_t kSourceCustomer = 100;
constexpr int32_t kTargetCustomer = 200;

class AgreedPriceCopy : public CustomerWindowTest {
  protected:
    void SetUp() override {
        CustomerWindowTest::SetUp();
        AddCustomer(company_, {kSourceCustomer, "LÄHDE", 1, "Lähde Oy", "", 100, "HELSINKI", "", ""});
        AddCustomer(company_, {kTargetCustomer, "KOHDE", 2, "Kohde Oy", "Varasto", 200, "ESPOO", "", ""});
        TDB1ATuotteet products(DataModule(), true);
        for (int id = 1; id <= 4; ++id) {
            COB1Tuotteet product;
            product.TuoteID = id;
            product.Ryhmaindex = "RYH";
            product.Tuotenumero = "T" + std::to_string(id);
            product.Tuoteindex = product.Tuotenumero;
            product.Tuotenimi = "Tuote " + std::to_string(id);
            ASSERT_EQ(products.AppendFromObject(&product), 0);
        }
        // Price and discount both follow the product id, so every source row is distinct: product
        // 3 gets 30 and 3, which cannot be mistaken for the target's own 98 and 0.
        for (int id = 1; id <= 4; ++id) AddPrice(kSourceCustomer, id, 10.0 * id, id);
        // The target has its own prices for two of the products.
        AddPrice(kTargetCustomer, 2, 99, 0);
        AddPrice(kTargetCustomer, 3, 98, 0);
        // The view is built last, when the source rows are already in the table, and is queried
        // for customer 100 through a record that carries only the id.
        source_ = std::make_unique<TDV1AAsiahint>(DataModule());
        source_->Open();
        auto customer = CreateRecord<DO3Asiakas>();
        customer->RecordId = kSourceCustomer;
        ASSERT_EQ(source_->Requery(*customer), 0);
    }

    void AddPrice(int32_t customer, int32_t product, double price, double discount) {
        TDB1AAsiahint prices(DataModule(), true);
        COB1Asiahint row;
        row.AsiakasID = customer;
        row.TuoteID = product;
        row.Hinta = price;
        row.Alennus = discount;
        // A failed insert leaves only this helper; SetUp goes on with the next price, but the
        // fatal failure it recorded keeps the test body from running.
        ASSERT_EQ(prices.AppendFromObject(&row), 0);
    }

    // Product -> (price, discount) of one customer.
    std::map<int32_t, std::pair<double, double>> PricesOf(int32_t customer) {
        std::map<int32_t, std::pair<double, double>> prices;
        TDB1AAsiahint table(DataModule(), true);
        // Reads the whole table and picks rows by customer id, so the result does not depend on
        // the dialog's view. The map has one entry per product: a second row for the same product
        // would replace the first here and not show in the size.
        for (table.KVLTable->First(); !table.KVLTable->Eof(); table.KVLTable->Next()) {
            COB1Asiahint row;
            table.ReadCurrent(&row);
            if (row.AsiakasID == customer) prices[row.TuoteID] = {row.Hinta, row.Alennus};
        }
        return prices;
    }

    // Picks the target through the customer picker, as the user does.
    void PickTarget(TUIP3AsiahintKop& dialog) {
        dialog.SBToimasiakClick();
        auto* picker = dynamic_cast<TUIL3Asiakas*>(dialog.Picker());
        // A failed cast ends only this helper, so the calling test would go on without a target.
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->LookupId, 37);
        picker->SelectFound("KOHDE");
        ProcessEvents();
        // Accepting the row is followed by event processing, because the checks below expect the
        // target fields filled and the picker already gone.
        picker->MenuHyvaksy->Click();
        ProcessEvents();
        EXPECT_EQ(dialog.Target().RecordId, kTargetCustomer);
        EXPECT_EQ(dialog.ViewAsiakas->AsString(), "Kohde Oy");
        EXPECT_EQ(dialog.ViewOsasto->AsString(), "Varasto");
        EXPECT_EQ(dialog.Picker(), nullptr) << "the picker is freed once its row is taken";
    }

    // Lent to the dialogs as a raw pointer, so it must outlive them; they are locals of the tests
    // and are destroyed before the fixture's members.
    std::unique_ptr<TDV1AAsiahint> source_;
};

// The expected rows rest on the copy going through the products in the order 1 to 4: the first
// answer then meets product 2 and the second product 3.
TEST_F(AgreedPriceCopy, YesThenCancelLeavesExactlyTheRowsWrittenBeforeTheCancel) {
    std::unique_ptr<TUIP3AsiahintKop> dialog(ui::CreateForm<TUIP3AsiahintKop>(nullptr, source_.get()));
    EXPECT_EQ(dialog->Caption(), "Kopio hinnat asiakkaalle");
    EXPECT_EQ(dialog->ButtonOk->Caption(), "&Kopio");
    EXPECT_EQ(dialog->ButtonPer->Caption(), "&Peruuta");
    PickTarget(*dialog);
    // Messages from picking the target are cleared first, so the list checked below holds only the
    // questions of the copy.
    company_.Messages().Reset();
    company_.Messages().Answer(ui::Button::Yes);
    company_.Messages().Answer(ui::Button::Cancel);
    dialog->ButtonOk->Click();
    // Cancel answers the question about one product; the dialog itself still closes with mrOk.
    EXPECT_EQ(dialog->ModalResult(), ui::mrOk);

    const auto& asked = company_.Messages().Messages();
    ASSERT_EQ(asked.size(), 2u) << "asked for the two products the target has, the second answered Cancel";
    EXPECT_EQ(asked[0].Caption, "Varoitus");
    EXPECT_EQ(asked[0].Text, "RYH\nT2\nTuote 2\n\nAsiakkaalla on jo hinta tuotteelle.\nKorvataanko hinta ?");
    // Twelve characters cover RYH, T3 and Tuote with the two line breaks between them: 3 + 1 + 2 +
    // 1 + 5.
    EXPECT_EQ(asked[1].Text.substr(0, 12), "RYH\nT3\nTuote");
    using Prices = std::map<int32_t, std::pair<double, double>>;
    EXPECT_EQ(PricesOf(kTargetCustomer), (Prices{{1, {10, 1}}, {2, {20, 2}}, {3, {98, 0}}}))
        << "T1 added, T2 replaced on Yes, T3 kept at Cancel, T4 never reached";
    EXPECT_EQ(PricesOf(kSourceCustomer), (Prices{{1, {10, 1}}, {2, {20, 2}}, {3, {30, 3}}, {4, {40, 4}}}));
    // The dialog works on the view it was lent, so the position it leaves behind is part of the
    // result.
    EXPECT_TRUE(source_->KVLSelect->Bof() || source_->KVLSelect->RecNo() <= 1) << "back on the first row";
}

// No skips one product and the copy goes on, so product 4 arrives here although Cancel keeps it
// out in the test above.
TEST_F(AgreedPriceCopy, NoKeepsTheTargetsOwnPriceAndTheOthersAreAdded) {
    {
        // The target keeps only its price of T3.
        TDB1AAsiahint prices(DataModule(), true);
        // The key is customer, then product: the 2 inside it is product 2, while the 2 given to
        // LocateKey is the number of key parts.
        const vcl::Variant key[] = {vcl::Variant(kTargetCustomer), vcl::Variant(2)};
        ASSERT_TRUE(prices.LocateKey(key, 2));
        ASSERT_EQ(prices.DeleteCurrent(), 0);
    }
    std::unique_ptr<TUIP3AsiahintKop> dialog(ui::CreateForm<TUIP3AsiahintKop>(nullptr, source_.get()));
    PickTarget(*dialog);
    company_.Messages().Reset();
    company_.Messages().Answer(ui::Button::No);
    dialog->ButtonOk->Click();
    // Product 3 is the only one both customers still have a price for; the other three are added
    // without a question.
    ASSERT_EQ(company_.Messages().Messages().size(), 1u);
    using Prices = std::map<int32_t, std::pair<double, double>>;
    EXPECT_EQ(PricesOf(kTargetCustomer), (Prices{{1, {10, 1}}, {2, {20, 2}}, {3, {98, 0}}, {4, {40, 4}}}));
}

TEST_F(AgreedPriceCopy, CopyWithoutATargetIsRefusedAndWritesNothing) {
    std::unique_ptr<TUIP3AsiahintKop> dialog(ui::CreateForm<TUIP3AsiahintKop>(nullptr, source_.get()));
    dialog->ButtonOk->Click();
    EXPECT_EQ(Texts(), std::vector<std::string>{kAsiahintNoTargetText});
    EXPECT_NE(dialog->ModalResult(), ui::mrOk) << "the dialog stays open";
    EXPECT_TRUE(PricesOf(0).empty()) << "nothing under party id 0";
    // The two prices from SetUp are still the target's only ones.
    EXPECT_EQ(PricesOf(kTargetCustomer).size(), 2u);
}

}  // namespace
}  // namespace customerwindows
