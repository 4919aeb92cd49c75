// The invoices of a product whose order's comment rows mention a serial number:
// found mid-text and with case, an order matching several times listed once
// without a message, uninvoiced orders left out; and the product list's entry.
#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "TDR3TuoteryhtuoFixture.h"
#include "forms/TKVL4Search.h"
#include "platform/ui/DialogRunner.h"
#include "platform/vcl/TFields.h"
#include "products/TLPxTuotteet.h"
#include "reportframework/TDR3Tuotesarjano.h"
#include "reports/windows/TUIR3Tuotesarjano.h"
#include "support/WindowDriving.h"

namespace tuir3tuotesarjano_test {
namespace {

using namespace product_reports_test;

// One listed invoice, cut down to the four values the tests compare. The defaulted equality lets
// whole vectors be compared, so a wrong order of rows fails as well as a wrong row.
struct Found {
    int32_t list;
    int32_t invoice;
    int32_t day;
    std::string name;
    bool operator==(const Found&) const = default;
};

// Lets a failed comparison print the rows as readable text; it stands in the namespace of Found so
// that the test library finds it.
std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << f.list << " " << f.invoice << " " << f.day << " " << f.name;
}

// Walks the report's table in its own order and leaves the cursor at the end. A failed read is
// recorded as a test failure, but the walk goes on and still adds a row.
std::vector<Found> Listed(TDR3Raportti& report) {
    std::vector<Found> rows;
    DO3Raportti o;
    for (report.KVLTable->First(); !report.KVLTable->Eof(); report.KVLTable->Next()) {
        EXPECT_EQ(report.ReadInto(&o), 0);
        rows.push_back({o.LISTA, o.LASKUNO, o.LASKUPAIVA, o.NIMI});
    }
    return rows;
}

class SerialNumbers : public ProductReports {};

TEST_F(SerialNumbers, InvoicedOrdersWhoseCommentsHoldTheText) {
    const Found first{7001, 9701, Day(2024, 4, 2), "Aalto Oy"};
    const Found second{7002, 9702, Day(2024, 4, 10), "Berg Ab"};
    struct Case {
        const char* text;
        std::vector<Found> rows;
    };
    const Found lower{7003, 9703, Day(2024, 4, 20), "Aalto Oy Tampere"};
    // "1234" is in all three orders' comments, "SN-1234" only in those of 7001 and 7002, "sn-1234"
    // only in that of 7003, and "Sn-1234" in none. An empty text must list nothing, not every
    // invoice.
    for (const Case& c :
         {Case{"SN-1234", {first, second}}, Case{"1234", {first, second, lower}}, Case{"sn-1234", {lower}},
          Case{"Sn-1234", {}}, Case{"", {}}, Case{"SN-9999", {{7005, 9705, Day(2024, 6, 1), "Aalto Oy"}}}}) {
        SCOPED_TRACE(c.text);
        // A new module for each case, so that neither rows nor Built can be left over from the
        // case before.
        TDR3Tuotesarjano module(nullptr);
        module.Init("RAPT75", 1);
        module.Build("(Tuoteindex = 31)", c.text);
        // Expected also where no row matches: an empty result is still a built report.
        EXPECT_EQ(module.Built, 1);
        EXPECT_EQ(Listed(module), c.rows);
    }
    EXPECT_TRUE(company_.MessageTexts().empty()) << "an order matching twice is listed once, silently";
}

TEST_F(SerialNumbers, TheProductListAsksTheNumberAndShowsTheInvoices) {
    std::unique_ptr<TLPxTuotteet> list(ui::CreateForm<TLPxTuotteet>(nullptr, &company_.LegacyModule()));
    list->show();
    list->PositionOn("AB", "RUUVI");
    list->GridTuotteet->setFocus();
    QApplication::processEvents();
    std::vector<Found> shown;
    std::string caption, product;
    ui::ScriptedDialogRunner runner;
    // Both scripts are queued before the click, in the order the windows open: first the prompt,
    // then the report.
    runner.Then([](ui::TForm& form) {
        auto& prompt = dynamic_cast<TKVL4Search&>(form);
        EXPECT_EQ(prompt.Caption(), "Haetaan sarjanumero kommentiriveiltä");
        prompt.EditHaku->SetAsString("SN-1234");
        prompt.OKBtn->Click();
    });
    runner.Then([&](ui::TForm& form) {
        auto& report = dynamic_cast<TUIR3Tuotesarjano&>(form);
        // Copied out while the report is open, as the script closes it before the checks below
        // run.
        caption = report.Caption();
        product = report.ViewTuote->AsString();
        shown = Listed(*report.Module);
        EXPECT_FALSE(report.MenuTMuodosta->Visible());
        testsupport::SaveScreenshot(report, "TUIR3Tuotesarjano.png");
        report.Close();
    });
    list->MenuNSarjano->Click();
    // A window that never opened would leave its script pending and the expectations inside it
    // unrun.
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(caption, "Tuotteen sarjanumero ");
    EXPECT_EQ(product, "AB RUUVI Ruuvi");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].list, 7001);
    EXPECT_EQ(shown[1].list, 7002);
}

}  // namespace
}  // namespace tuir3tuotesarjano_test
