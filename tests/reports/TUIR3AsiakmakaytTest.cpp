// A customer's payment behaviour over a new company: payments early, late and
// on the due day, one of an invoice without a due date, one in markka, one of
// a foreign-currency invoice, one whose order is gone and another customer's;
// the window for one customer from the order editor and the customer register,
// its footer average, print and workbook.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FreeFormReportWindowTestData.h"
#include "SalesInvoiceFixture.h"
#include "app/MenuWindows.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Asiakas.h"
#include "forms/FormWindowState.h"
#include "forms/TPrintChoiceDialog.h"
#include "paradox/TDB1AMyynsuor.h"
#include "paradox/TDB1AMyyntila.h"
#include "parties/TUIL3Asiakas.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/TDR3Asiakmakayt.h"
#include "reports/windows/TUIR3Asiakmakayt.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "support/NewCompany.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tuir3asiakmakayt_test {

using salesinvoicefixture::PartyId;

// Checks how a customer's payments are measured against their due dates, first on the report
// module alone, then in its window, and last from the two places that open the window. The fixture
// writes two constant tables of invoices and payments into a new company, and the expected rows,
// averages, print and workbook follow from those tables, so a changed row there changes numbers in
// several tests. The work directory and the printer registry are shared by the whole process, so
// TearDown puts them back. Closed windows go through Qt's deferred deletes, so RunPosted must run
// before a test looks whether one is gone.
int32_t Dec(int day) {
    return int32_t(vcl::EncodeDate(2026, 12, day));
}

// Dates are whole day numbers, so subtracting two of them gives days. A due of 0 stands for no due
// date.
struct Invoice {
    int32_t list, number, due;
    double total;
    const char* currency;
};

// A payment names its invoice by both list and number. One invoice may have several payments, as
// 5001 has, and they stay separate rows in the report. The paidOn day is stored as both the
// payment and the posting date.
struct Payment {
    int32_t list, invoice, customer, paidOn;
    double paid;
    bool euro;
};

const int32_t kPayer = PartyId(101);
const int32_t kOther = PartyId(102);

const std::vector<Invoice> kInvoices = {
    {800, 5000, Dec(1) - 1, 80.00, "EUR"},  // due 30 November
    {801, 5001, Dec(10), 150.00, "EUR"},
    {802, 5002, 0, 300.00, ""},  // no due date, no currency
    {803, 5003, Dec(15), 40.00, "USD"},
};

const std::vector<Payment> kPaymentRows = {
    {801, 5001, kPayer, Dec(7), 100.00, true},      // 3 days early
    {801, 5001, kPayer, Dec(21), 50.00, true},      // 11 days late, the same invoice
    {802, 5002, kPayer, Dec(12), 300.00, false},    // no due date: 0 days, in markka
    {803, 5003, kPayer, Dec(15), 40.00, true},      // on the due day
    {800, 5000, kPayer, Dec(1) - 11, 80.00, true},  // 10 days early, in November
    {899, 5099, kPayer, Dec(5), 10.00, true},       // its order is gone
    {801, 5001, kOther, Dec(8), 999.00, true},      // another customer's
};

class PaymentBehaviour : public ::testing::Test {
  protected:
    // Headers and payments are written before a test makes its module or window. The ASSERT in
    // each loop ends the set-up at the first row that can't be stored, since later counts would
    // mean nothing.
    void SetUp() override {
        salesinvoicefixture::AddCustomers(company_);
        TDB1AMyyntila headers(nullptr, true);
        for (const Invoice& i : kInvoices) {
            COB1Myyntila header;
            header.Myyntilista = i.list;
            header.Laskunumero = i.number;
            header.Nettopaiva = i.due;
            header.Tilausyht = i.total;
            header.Valuutta = i.currency;
            ASSERT_EQ(headers.AppendFromObject(&header), 0);
        }
        TDB1AMyynsuor payments(nullptr, true);
        // The increment comes first, so the vouchers run from 101 to 107 in the order of
        // kPaymentRows, with no duplicates.
        int32_t voucher = 100;
        for (const Payment& p : kPaymentRows) {
            COB1Myynsuor payment;
            payment.Tosite = ++voucher;
            payment.Laskuno = p.invoice;
            payment.Myyntilista = p.list;
            payment.AsiakasID = p.customer;
            payment.Maksupaiva = p.paidOn;
            payment.Kirjauspaiva = p.paidOn;
            payment.Maksettu = p.paid;
            payment.Euro = p.euro ? 1 : 0;
            ASSERT_EQ(payments.AppendFromObject(&payment), 0);
        }
        // Window state goes to the temporary directory, so the tests neither read nor change the
        // state of a real user.
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
        // The old value is kept before WorkDir is overwritten, because WorkDir outlives the
        // fixture and later tests in the same process would otherwise inherit a deleted directory.
        savedWorkDir_ = WorkDir;
        WorkDir = dir_.Path();
        customer_.RecordId = kPayer;
        customer_.NIMI = "Aalto Oy";
        customer_.NIMI2 = "Myynti";
    }
    void TearDown() override {
        WorkDir = savedWorkDir_;
        // The pointer is set only by the test that prints. The registry owns the printer, so it is
        // removed there and not deleted here.
        if (printer_ != nullptr) report::Printers::Instance().Remove(*printer_);
    }

    // One report row reduced to what the tests compare. The defaulted equality lets whole vectors
    // be compared, and PrintTo makes a mismatch readable. A due of 0 means that the field was
    // null.
    struct Shown {
        int32_t lista, laskuno, days, due, paidOn;
        std::string currency, paidIn;
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& s, std::ostream* out) {
            *out << s.lista << "/" << s.laskuno << " " << s.days << "d due " << s.due << " paid " << s.paidOn
                 << " " << s.currency << "/" << s.paidIn;
        }
    };
    // Walks the report's own table, so the cursor moves. It is put back on the first row at the
    // end. LASKUPAIVA is tested for null before it is read, because the invoice without a due date
    // has none.
    static std::vector<Shown> Rows(TDR3Raportti& report) {
        std::vector<Shown> rows;
        auto& t = *report.KVLTable;
        for (t.First(); !t.Eof(); t.Next())
            rows.push_back({t.FieldByName("LISTA")->AsInteger(), t.FieldByName("LASKUNO")->AsInteger(),
                            t.FieldByName("LUKU1")->AsInteger(),
                            t.FieldByName("LASKUPAIVA")->IsNull()
                                ? 0
                                : int32_t(t.FieldByName("LASKUPAIVA")->AsDateTime()),
                            int32_t(t.FieldByName("PAIVA1")->AsDateTime()),
                            t.FieldByName("VALUUTTA")->AsString(), t.FieldByName("TEKSTI1")->AsString()});
        t.First();
        return rows;
    }
    // The payment window the register holds; findChild would take any form.
    static TUIR3Asiakmakayt* PaymentWindowOf(QObject& owner) {
        // Looks at direct children only and returns the first match, or null when there is none,
        // which is how the last test sees that the window is gone.
        for (QObject* child : owner.children())
            if (auto* window = dynamic_cast<TUIR3Asiakmakayt*>(child)) return window;
        return nullptr;
    }
    // A plain processEvents does not deliver deferred deletes posted at the same loop level, so
    // they are sent by name. The second pass handles whatever those deletes posted in turn.
    static void RunPosted() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the company and the temporary directory outlive
    // the owner form and the customer declared after them.
    testsupport::NewCompany company_;
    testsupport::TempDir dir_{"payment-behaviour"};
    ui::TForm owner_;
    DO3Asiakas customer_;
    report::FilePrinter* printer_ = nullptr;
    std::string savedWorkDir_;
};

TEST_F(PaymentBehaviour, EachPaymentMeasuresItsDaysAgainstTheDueDateAndTheAverageCountsEveryRow) {
    TDR3Asiakmakayt module(nullptr);
    module.Init("RAPM67", 1);
    module.Reset();
    // 7 is a marker: if Build with an empty filter reset or computed the average, the marker would
    // be lost.
    module.Total3 = 7;
    module.Build("");
    EXPECT_EQ(module.Built, 0);
    EXPECT_EQ(module.Total3, 7) << "an empty filter touches nothing";

    struct Case {
        std::string filter;
        std::vector<Shown> rows;
        double average;
    };
    const std::string payer = "(AsiakasID = " + std::to_string(kPayer) + ")";
    // Days are due date minus payment date: 10 - 7 = 3 for an early payment and 10 - 21 = -11 for
    // a late one. Rows come by invoice number, while the first value follows the order of entry,
    // so the November payment, entered fifth, is listed first. The payment whose order is gone
    // falls in both filters and still gives no row.
    const std::vector<Case> cases = {
        {payer,
         {{5, 5000, 10, Dec(1) - 1, Dec(1) - 11, "EUR", "EUR"},
          {1, 5001, 3, Dec(10), Dec(7), "EUR", "EUR"},
          {2, 5001, -11, Dec(10), Dec(21), "EUR", "EUR"},
          {3, 5002, 0, 0, Dec(12), "FIM", "FIM"},
          {4, 5003, 0, Dec(15), Dec(15), "USD", "EUR"}},
         (10 + 3 - 11 + 0 + 0) / 5.0},
        {payer + " AND (Maksupaiva >= '2026-12-01') AND (Maksupaiva <= '2026-12-31')",
         {{1, 5001, 3, Dec(10), Dec(7), "EUR", "EUR"},
          {2, 5001, -11, Dec(10), Dec(21), "EUR", "EUR"},
          {3, 5002, 0, 0, Dec(12), "FIM", "FIM"},
          {4, 5003, 0, Dec(15), Dec(15), "USD", "EUR"}},
         -8 / 4.0},
        {"(AsiakasID = 0)", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        // The module is shared by the cases, so it is reset before each build to keep rows of the
        // previous filter out of the next.
        module.Reset();
        module.Build(c.filter);
        // Built is 1 even when no row matches, which tells an empty result from a build that never
        // ran. The average is then 0, not a division by zero.
        EXPECT_EQ(module.Built, 1);
        EXPECT_EQ(Rows(module), c.rows);
        EXPECT_DOUBLE_EQ(module.Total3, c.average);
    }
}

TEST_F(PaymentBehaviour, TheWindowForOneCustomerBuildsAtOnceShowsTheAverageAndPrintsAndExports) {
    REQUIRE_TOOL("pdftotext");
    std::unique_ptr<TUIR3Asiakmakayt> window(ui::CreateForm<TUIR3Asiakmakayt>(&owner_, false));
    TUIR3Asiakmakayt& w = *window;
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP67");
    EXPECT_FALSE(w.MenuTMuodosta->Visible());
    EXPECT_FALSE(w.MenuValitse->Visible());
    w.show();
    w.RunForCustomer(customer_);
    // The window has no visible build item, so the rows must be there once the posted events have
    // run.
    RunPosted();
    ASSERT_TRUE(w.GridVisible()) << "built without the build item";
    EXPECT_EQ(w.ViewNimi->AsString(), "Aalto Oy Myynti");
    EXPECT_EQ(w.Caption(), "Asiakkaan maksukäyttäytyminen : ");
    EXPECT_EQ(w.Module->KVLTable->RecordCount(), 5);
    EXPECT_EQ(w.FooterCell("LASKUNO"), "Keskimäärin +/- pv.");
    // The same five rows as in the module test: (10 + 3 - 11 + 0 + 0) / 5 = 0.4, shown with one
    // decimal and a comma.
    EXPECT_EQ(w.FooterCell("LUKU1"), "0,4");
    EXPECT_EQ(w.FooterCell("SUMMA1"), "");
    EXPECT_EQ(w.GridForm->DBGrid->ColumnCount(), 8);
    testsupport::SaveScreenshot(w, "TUIR3Asiakmakayt.png");

    // The period narrows a shown report at once.
    w.StartDate = Dec(1);
    // Both ends belong to the period. The title is updated before the build, and the caption it
    // leaves is used below to find the printed file.
    w.EndDate = Dec(31);
    w.UpdateTitle();
    w.Build();
    EXPECT_EQ(w.Module->KVLTable->RecordCount(), 4);
    // Without the November payment the 10 early days drop out: (3 - 11 + 0 + 0) / 4 = -2.
    EXPECT_EQ(w.FooterCell("LUKU1"), "-2,0");

    auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir_.Path());
    // The raw pointer is taken before the move below, after which the unique_ptr is empty.
    printer_ = printer.get();
    const int index = report::Printers::Instance().Add(std::move(printer));
    ui::ScriptedDialogRunner runner;
    // The answer is queued before the click, because the print dialog runs inside it. The index is
    // captured by value.
    runner.Then([index](ui::TForm& f) {
        auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
        dialog.SetPrinterIndex(index);
        dialog.ButtonOk->Click();
    });
    w.MenuTTulosta->Click();
    const std::string pdf = printer_->PathFor(w.Caption());
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    const std::string text = report_test::Run("pdftotext -layout " + report_test::Quote(pdf) + " -");
    for (const char* expected :
         {"Asiakas : Aalto Oy Myynti", "Eräpäivä", "Maksupäivä", "5001", "5003", "-11"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("5000"), std::string::npos) << "November is outside the period";

    w.MenuTSahkoinen->Click();
    // The name is fixed, and the file lands in the temporary directory because WorkDir points
    // there.
    const std::string book = dir_.File("AsiakMaksuKayt.xlsx");
    ASSERT_TRUE(std::filesystem::exists(book));
    const std::vector<std::string> rows = freeformtestdata::WorkbookRows(book, dir_.Path());
    std::string all;
    for (const std::string& row : rows) all += row + "\n";
    for (const char* expected : {"Laskuno", "+ / -", "5001", "USD", "-11"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
}

TEST_F(PaymentBehaviour, TheOrderEditorAndTheCustomerRegisterKeepOneWindowForTheirCustomer) {
    // The order editor: nothing without a billing customer; one window, shown
    // again for the next click, freed when it closes.
    {
        TEPxMyyntilaLA editor(nullptr, "", 10);
        // Asks the editor afresh at each call, so the test sees a null after the close instead of
        // a kept pointer.
        const auto shown = [&editor] {
            return dynamic_cast<PaymentBehaviourChild&>(*editor.PaymentBehaviour).Window();
        };
        ui::TMenuItem* item = editor.MenuNaytaM->Find("Asiakkaan &maksukäyttäytyminen");
        ASSERT_NE(item, nullptr);
        editor.Order->BillingCustomer.reset();
        editor.MenuNMaksukayttClick();
        EXPECT_EQ(shown(), nullptr);
        editor.Order->BillingCustomer = std::make_unique<DO3Asiakas>();
        // The order gets a customer object of its own, filled from the fixture's, so the fixture's
        // customer_ is not handed over.
        editor.Order->BillingCustomer->Assign(&customer_);
        editor.MenuNMaksukayttClick();
        TUIR3Asiakmakayt* first = shown();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Module->KVLTable->RecordCount(), 5);
        editor.MenuNMaksukayttClick();
        EXPECT_EQ(shown(), first);
        first->Close();
        // The closed window is freed here, so the pointer first must not be followed afterwards.
        RunPosted();
        EXPECT_EQ(shown(), nullptr);
        editor.MenuNMaksukayttClick();
        EXPECT_NE(shown(), nullptr) << "made again after its close";
    }
    // The last window was still open when the editor went out of scope, so events left by that
    // teardown are run before the register part starts.
    RunPosted();

    // The customer register's "Ma&ksukäyttäytyminen", for its current customer.
    RegisterMenuWindows();
    const MenuWindows::Creator* create = MenuWindows::Instance().Find("MenuAAsiakas");
    const MenuWindows::Shown* shown = MenuWindows::Instance().FindShown("MenuAAsiakas");
    ASSERT_NE(create, nullptr);
    ASSERT_NE(shown, nullptr);
    std::unique_ptr<ui::TForm> form((*create)(nullptr));
    auto* customers = dynamic_cast<TUIL3AsiakasA*>(form.get());
    ASSERT_NE(customers, nullptr);
    // Runs the register's shown hook by hand, as the form was made straight from its creator. The
    // payment item is looked up only after it.
    EXPECT_TRUE((*shown)(*customers, true));
    EXPECT_NE(customers->MenuNayta->Find("&Sopimushinnat"), nullptr) << "the earlier item stays";
    customers->show();
    RunPosted();
    // The item works on the current row, so the register is moved to the first fixture customer
    // before the click.
    customers->SelectFound(salesinvoicefixture::SortKey(salesinvoicefixture::kCustomers[0]));
    RunPosted();
    ui::TMenuItem* item = customers->MenuNayta->Find("Ma&ksukäyttäytyminen");
    ASSERT_NE(item, nullptr);
    item->Click();
    RunPosted();
    auto* window = PaymentWindowOf(*customers);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->GridVisible());
    EXPECT_EQ(window->ViewNimi->AsString(), "Aalto Oy Myynti");
    EXPECT_EQ(window->Module->KVLTable->RecordCount(), 5);
    window->Close();
    // Until the deferred delete has run, the closed window would still be among the register's
    // children.
    RunPosted();
    EXPECT_EQ(PaymentWindowOf(*customers), nullptr);
}

}  // namespace tuir3asiakmakayt_test
