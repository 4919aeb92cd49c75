// A customer's invoiced sales in the thirteen months up to this month, in the
// window that follows the customer register's current row: invoices of both
// invoiced phases added into their month, one before the first month and one
// in a later month left out, a rate of 0 adding 0, a customer billed through
// another party found by its deliveries; the window refills as the register
// moves and closes when it empties.
#include <QApplication>
#include <QPointer>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "SalesInvoiceFixture.h"
#include "TDR3ToimtuoteFixture.h"
#include "app/MenuWindows.h"
#include "parties/TUIL3Asiakas.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TFields.h"
#include "reportframework/TDR3Asiakmyyn12.h"
#include "reports/windows/TUIR3Asiakmyyn12.h"
#include "support/WindowDriving.h"

namespace tuir3asiakmyyn12_test {
namespace {

using salesinvoicefixture::Document;

void RunPostedMessagesOfCustomerMonths() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// The first day of the month that many months before this one.
double MonthsAgo(int months, int day = 1) {
    int y = 0, m = 0, d = 0;
    vcl::DecodeDate(vcl::Date(), y, m, d);
    int index = y * 12 + (m - 1) - months;
    return vcl::EncodeDate(index / 12, index % 12 + 1, day);
}

class CustomerLastMonths : public supplier_reports_test::SupplierReports {
  protected:
    void SetUp() override {
        supplier_reports_test::SupplierReports::SetUp();
        salesinvoicefixture::AddCustomers(company_);
        const double kMarkka = salesinvoicefixture::kMarkka;
        documents_ = {
            {8101, 9101, 200, 101, 101, 0, MonthsAgo(0), 100, 24, 10, 0},
            {8102, 9102, 210, 101, 101, 0, MonthsAgo(0, 2), 50.5, 12.12, 5, 0},
            {8103, 9103, 210, 101, 101, 0, MonthsAgo(12), 30, 7.2, 3, 0},     // the first row
            {8104, 9104, 200, 101, 101, 0, MonthsAgo(13, 28), 999, 0, 0, 0},  // before it
            {8105, 9105, 200, 101, 101, 0, MonthsAgo(-1), 777, 0, 0, 0},      // next month
            {8106, 9106, 200, 101, 101, 0, MonthsAgo(6), 200, 0, 0, 0, 1.5 * kMarkka, "USD"},
            {8107, 9107, 210, 101, 101, 0, MonthsAgo(3), 400, 96, 0, 0, 0},  // no rate
            {8108, 9108, 200, 102, 102, 0, MonthsAgo(0), 60, 0, 0, 0},       // another customer
            {8109, 9109, 200, 101, 105, 0, MonthsAgo(2), 70, 16.8, 0, 0},    // delivered to 105
        };
        for (const Document& d : documents_) salesinvoicefixture::AddDocument(d);
    }

    // Per (year, month): each invoice's sum without VAT in euros, rounded by itself.
    std::map<std::pair<int, int>, double> Expected(bool (*takes)(const Document&)) const {
        std::map<std::pair<int, int>, double> months;
        for (const Document& d : documents_) {
            if (!takes(d) || d.day < MonthsAgo(12) || d.day >= MonthsAgo(-1)) continue;
            int y = 0, m = 0, day = 0;
            vcl::DecodeDate(d.day, y, m, day);
            months[{y, m}] += std::round(d.net * d.rate / salesinvoicefixture::kMarkka * 100) / 100;
        }
        return months;
    }

    // Checks the thirteen rows against the expected months; the sum of the rows.
    static double CheckRows(TUIR3Asiakmyyn12& w, const std::map<std::pair<int, int>, double>& want) {
        auto& t = *w.Module->KVLTable;
        int rows = 0;
        double sum = 0;
        int y = 0, m = 0, d = 0;
        vcl::DecodeDate(MonthsAgo(12), y, m, d);
        for (t.First(); !t.Eof(); t.Next(), ++rows) {
            SCOPED_TRACE(std::to_string(y) + "/" + std::to_string(m));
            EXPECT_EQ(t.FieldByName("LISTA")->AsInteger(), y);
            EXPECT_EQ(t.FieldByName("RIVI")->AsInteger(), m);
            EXPECT_EQ(t.FieldByName("VALUUTTA")->AsString(), "EUR");
            const auto at = want.find({y, m});
            EXPECT_NEAR(t.FieldByName("LASKUSUMMA")->AsFloat(), at == want.end() ? 0 : at->second, 1e-9);
            sum += t.FieldByName("LASKUSUMMA")->AsFloat();
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
        EXPECT_EQ(rows, 13);
        EXPECT_EQ(w.FooterText("LASKUSUMMA"), DotToComma(FormatFixed(sum, 2)));
        return sum;
    }

    std::vector<Document> documents_;
};

TEST_F(CustomerLastMonths, TheWindowFollowsTheRegistersRowAndClosesWhenItEmpties) {
    std::unique_ptr<TUIL3AsiakasA> list(ui::CreateForm<TUIL3AsiakasA>(nullptr));
    list->SetIndex("UNQ_ASIAKAS_NIMI");
    list->show();
    list->MenuLKaikki->Click();
    RunPostedMessagesOfCustomerMonths();
    // Opened as a user opens it: "&Näytä" > "&Myyntitiedot viim. 12 kk" of the register.
    RegisterMenuWindows();
    const MenuWindows::Shown* shown = MenuWindows::Instance().FindShown("MenuAAsiakas");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE((*shown)(*list, true));
    ui::TMenuItem* item = list->MenuNayta->Find("&Myyntitiedot viim. 12 kk");
    ASSERT_NE(item, nullptr);
    item->Click();
    TUIR3Asiakmyyn12* window = nullptr;
    for (QWidget* child : list->findChildren<QWidget*>())
        if (auto* months = dynamic_cast<TUIR3Asiakmyyn12*>(child)) window = months;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Module->KVLTable->TableName(), "RAP201");
    EXPECT_EQ(window->Caption(), "Asiakkaan vuosimyynti ");
    ASSERT_EQ(window->ViewNimi->AsString(), "Aalto Oy Myynti");
    ASSERT_TRUE(window->GridVisible());
    const auto aalto = Expected([](const Document& d) { return d.customer == 101; });
    // This month twice, the first month, the dollar month, the month without
    // a rate and the delivery to the branch.
    ASSERT_EQ(aalto.size(), 5u);
    EXPECT_NEAR(CheckRows(*window, aalto), 100 + 50.5 + 30 + 300 + 0 + 70, 1e-9);
    EXPECT_NEAR(window->Module->Total1, 550.5, 1e-9);
    testsupport::SaveScreenshot(*window, "TUIR3Asiakmyyn12.png");

    // Billed through Aalto Oy: its own deliveries only.
    list->TableForm->KVLTable->Next();
    RunPostedMessagesOfCustomerMonths();
    ASSERT_EQ(window->ViewNimi->AsString(), "Aalto Oy Tampere Myynti");
    EXPECT_NEAR(CheckRows(*window, Expected([](const Document& d) { return d.delivery == 105; })), 70, 1e-9);

    list->TableForm->KVLTable->Next();
    RunPostedMessagesOfCustomerMonths();
    ASSERT_EQ(window->ViewNimi->AsString(), "Berg Ab Myynti");
    EXPECT_NEAR(CheckRows(*window, Expected([](const Document& d) { return d.customer == 102; })), 60, 1e-9);

    // No customer has this salesperson: the list empties.
    QPointer<ui::TForm> watched(window);
    list->SellerId = 999;
    list->MenuLMyyja->SetChecked(true);
    list->SetActivity(0);
    RunPostedMessagesOfCustomerMonths();
    RunPostedMessagesOfCustomerMonths();
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(list->Follower(TUIR3Asiakmyyn12::kWindowId), nullptr);
}

TEST_F(CustomerLastMonths, TheBuildKeyIsTheWindowsOwnNothingElse) {
    std::unique_ptr<TUIR3Asiakmyyn12> window(ui::CreateForm<TUIR3Asiakmyyn12>(&owner_));
    window->MenuTMuodosta->Click();
    EXPECT_FALSE(window->GridVisible()) << "no build of its own";
    EXPECT_FALSE(window->MenuValitse->Visible());
}

}  // namespace
}  // namespace tuir3asiakmyyn12_test
