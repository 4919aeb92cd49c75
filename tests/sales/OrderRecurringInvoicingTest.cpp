// Recurring invoicing over a product group: each product number of the group
// that is a customer number gets a new order in invoicing copied from the
// order on screen, with one of the product's price on its first row. Other
// product numbers are reported and skipped; only a plain group code is used.
#include <gtest/gtest.h>

#include <QTimer>

#include "OrderEditorFixture.h"
#include "data/CDAO3Numesarj.h"
#include "sales/editor/TUIP3Toisryhm.h"

namespace {

class OrderRecurringInvoicing : public ordertest::OrderEditorCase {
  protected:
    void SetUp() override {
        ordertest::OrderEditorCase::SetUp();
        AddGroup("TL");
        AddProduct("TL", "1001", 10, 0);
        AddProduct("TL", "X9", 20, 0);
        AddProduct("TL", "1003", 30, 0);
        AddProduct("TL", "4242", 40, 0);
    }

    // "T&oistuva laskutus" with the group typed into the dialog.
    void RunFor(TEPxMyyntilaLA& window, const std::string& group) {
        QTimer::singleShot(0, [group] {
            auto* dialog = dynamic_cast<TUIP3Toisryhm*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->Caption(), "Valitse ryhmä");
            testsupport::SaveScreenshot(*dialog, "RecurringInvoicingGroupChoice.png");
            dialog->EditRyhma->SetAsString(group);
            dialog->ButtonOk->click();
        });
        window.MenuToislasku->Click();
        ordertest::Events();
    }
};

TEST_F(OrderRecurringInvoicing, EachCustomerOfTheGroupGetsANewOrderInInvoicing) {
    auto window = NewOrder(1002, 2);
    const int32_t list = CDAO3Numesarj::PeekValue(4);
    company_.Messages().Reset();
    RunFor(*window, "tl");
    EXPECT_EQ(company_.MessageTexts(),
              (std::vector<std::string>{" Asiakasta ei löydy ?\n\nAsiakasnumero X9",
                                        " Asiakasta ei löydy ?\n\nAsiakasnumero 4242"}));
    EXPECT_EQ(CDAO3Numesarj::PeekValue(4), list + 2);
    const std::pair<int32_t, int32_t> orders[] = {{list, 1001}, {list + 1, 1003}};
    for (const auto& [order, customer] : orders) {
        MyynkeytRec phaseRow{};
        ASSERT_TRUE(FindPhaseRow(40, order, phaseRow));
        EXPECT_EQ(+phaseRow.LaskuasID, customer);
        EXPECT_EQ(+phaseRow.ToimasID, customer);
        EXPECT_EQ(StoredQuantities(order), std::vector<double>{1});
    }
    EXPECT_FALSE(window->isVisible());
}

TEST_F(OrderRecurringInvoicing, OnlyAPlainGroupCodeIsUsed) {
    struct Case {
        const char* group;
        std::vector<std::string> messages;
    } cases[] = {
        {"T'L", {"Laskutettava ryhmä voi sisältää vain kirjaimia ja numeroita."}},
        {"T L", {"Laskutettava ryhmä voi sisältää vain kirjaimia ja numeroita."}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        auto window = NewOrder(1002, 2);
        const int32_t list = CDAO3Numesarj::PeekValue(4);
        company_.Messages().Reset();
        RunFor(*window, c.group);
        EXPECT_EQ(company_.MessageTexts(), c.messages);
        EXPECT_EQ(CDAO3Numesarj::PeekValue(4), list);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->ProductTable->KVLTable->Filtered());
    }
}

}  // namespace
