// The sales order search on a new company: the orders of the list's phase
// whose names and addresses contain the criteria, every criterion required,
// "'", "%" and "_" matched as themselves, and the window opened from a phase
// list with its criteria kept between searches.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl4struc.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/legacydb/TQuery.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TestApplication.h"
#include "platform/ui/WindowDriver.h"
#include "platform/vcl/TField.h"
#include "sales/OrderCustomerAndProduct.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "sales/lists/TLPxPhaseWindows.h"
#include "sales/lists/TUIH3Myyntilahaku.h"
#include "support/NewCompany.h"
#include "support/WindowDriving.h"

namespace ordersearchtest {
namespace {

struct Names {
    const char* deliveryName;
    const char* department;
    const char* street;
    const char* billingPost;
};

class OrderSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        ui_test::EnsureApplication();
        kept_ = CheckCustomerBalance;
        CheckCustomerBalance = false;
        salestest::AddOrderCustomerAndProduct(company_, product_);
    }
    void TearDown() override {
        ui::SetDialogRunner(nullptr);
        CheckCustomerBalance = kept_;
    }

    // An order saved into the phase, its header then given the names.
    int32_t StoreOrder(int phase, const Names& names) {
        auto window = std::make_unique<TEPxMyyntilaLA>(nullptr, "Uusi tilaus", 0);
        window->show();
        ui_test::ProcessEvents();
        testsupport::Type(window->EditToimasno, "1001");
        window->EditToimasiakas->setFocus();
        ui_test::ProcessEvents();
        window->MenuF2Click();
        window->AddProductRow(product_);
        window->NumMaara->SetAsFloat(1);
        window->NumMaaraExit();
        window->BatchSave = 1;
        EXPECT_EQ(window->SaveOrder(0, phase), 0);
        const int32_t list = window->LastSavedList;
        COB1Myyntila header;
        EXPECT_EQ(CDAO1Myyntila::LoadHeader(list, &header), 0);
        header.Toimnimi = names.deliveryName;
        header.Toimosasto = names.department;
        header.Toimkatuos = names.street;
        header.Laskupostios = names.billingPost;
        EXPECT_EQ(CDAO1Myyntila::SaveHeader(list, &header), 0);
        return list;
    }

    static std::vector<int32_t> Lists(TDQ1Myyntilahaku& query) {
        std::vector<int32_t> lists;
        vcl::TDataSet& rows = *query.KVLQuery;
        for (rows.First(); !rows.Eof(); rows.Next())
            lists.push_back(rows.FieldByName("Myyntilista")->AsInteger());
        std::sort(lists.begin(), lists.end());
        return lists;
    }

    testsupport::NewCompany company_;
    COB1Tuotteet product_;
    bool kept_ = false;
};

TEST_F(OrderSearch, CriteriaMatchWithinThePhaseAllRequiredAndSpecialCharactersLiterally) {
    const int32_t yritys = StoreOrder(30, {"Yritys Oy", "Myynti", "Satamakatu 4", "00100 HELSINKI"});
    const int32_t testi = StoreOrder(30, {"OY Testi", "Myynti", "Tie 2", "33100 TAMPERE"});
    StoreOrder(10, {"Yritys Oy", "Myynti", "Satamakatu 4", "00100 HELSINKI"});
    const int32_t special = StoreOrder(30, {"100% O'Brien_Ab", "Osto", "Katu 9", "00100 HELSINKI"});
    const int32_t plain = StoreOrder(30, {"100X O'BrienXAb", "Osto", "Katu 9", "20100 TURKU"});

    struct Case {
        const char* name;
        MyyntilahakuCriteria criteria;
        std::vector<int32_t> expected;
    };
    const std::vector<Case> cases = {
        {"delivery name in either case", {"oy"}, {yritys, testi}},
        {"billing post address", {"", "", "", "", "", "", "", "00100"}, {yritys, special}},
        {"department and street both", {"", "myynti", "katu"}, {yritys}},
        {"department and street, one missing", {"", "osto", "tie"}, {}},
        {"percent sign", {"0% o"}, {special}},
        {"underscore", {"n_a"}, {special}},
        {"quote", {"o'b"}, {special, plain}},
        {"quote alone", {"'"}, {special, plain}},
    };
    TDQ1Myyntilahaku query;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        query.BuildQuery(30, c.criteria);
        ASSERT_EQ(query.Open(), 0);
        EXPECT_EQ(Lists(query), c.expected);
    }
}

TEST_F(OrderSearch, APhaseListOpensTheSearchOfItsPhaseAndKeepsTheCriteria) {
    const int32_t inPhase = StoreOrder(30, {"Yritys Oy", "", "", ""});
    StoreOrder(10, {"Yritys Oy", "", "", ""});
    std::unique_ptr<TLPxLasklupa> list(ui::CreateForm<TLPxLasklupa>(nullptr, nullptr));
    list->show();
    ui_test::ProcessEvents();
    ui::ScriptedDialogRunner dialogs;
    dialogs.Then([](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Myyntilahaku&>(form);
        EXPECT_EQ(dialog.Caption(), "Myyntilaushaku");
        dialog.EditToimasiakas->SetAsString("yritys");
        dialog.SetModalResult(ui::mrOk);
    });
    // OK with every criterion emptied leaves the result as it was.
    dialogs.Then([](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Myyntilahaku&>(form);
        EXPECT_EQ(dialog.EditToimasiakas->AsString(), "yritys");
        dialog.EditToimasiakas->SetAsString("");
        dialog.SetModalResult(ui::mrOk);
    });
    list->MenuHMyyntilaClick(nullptr);
    ASSERT_NE(list->OrderSearch, nullptr);
    TUIH3Myyntilahaku& search = *list->OrderSearch;
    EXPECT_EQ(search.Caption(), "Myyntitilaushaku");
    EXPECT_EQ(search.Phase, 30);
    EXPECT_EQ(Lists(*search.Query), std::vector<int32_t>{inPhase});
    EXPECT_TRUE(search.DBNavigator->isEnabled());
    testsupport::SaveScreenshot(search, "OrderSearchWindow.png");
    list->MenuHMyyntilaClick(nullptr);
    EXPECT_EQ(&search, list->OrderSearch.get());
    EXPECT_EQ(Lists(*search.Query), std::vector<int32_t>{inPhase});
}

}  // namespace
}  // namespace ordersearchtest
