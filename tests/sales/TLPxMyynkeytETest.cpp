// The phase lists on a new company: moving selected orders to invoicing by
// the customer's invoicing cycle, a move that fails leaving the order in one
// phase table, the searches, combining orders into one invoice (also when its
// closing stopped part way, with the heading rows of the customer's row mode,
// and at most 1000 orders), the rights of the hidden repair commands, a save
// into the same phase from a looking list, and the split window's screenshot.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "InvoicingCustomer.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Kayttaja.h"
#include "data/TO4Alvkoodi.h"
#include "forms/FormWindowState.h"
#include "forms/TKVL4Search.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Database.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TestApplication.h"
#include "platform/vcl/SysUtils.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "sales/editor/TUIP3Henkvalinta.h"
#include "sales/lists/TLPxLaskutus.h"
#include "sales/lists/TLPxMyynkeytG.h"
#include "sales/lists/TLPxMyynsaat.h"
#include "sales/lists/TLPxPhaseWindows.h"
#include "support/CutCells.h"
#include "support/NewCompany.h"
#include "support/OtherWorkstation.h"
#include "support/ShownGrid.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace {

// Objects given to deleteLater() go away only when their DeferredDelete event is delivered, which
// processEvents() leaves undone while no event loop runs. A test that saves and closes an editor
// calls this before it expects list->Editor to be null.
void PhaseListEvents() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Exit codes of the second process. They differ from 0 and 1, with which an ordinary gtest run
// ends, and from the 127 of a failed start, so a child that never tried the lock cannot pass for
// either result.
constexpr int kRowRefused = 10;
constexpr int kRowLocked = 20;

// Another workstation: this program run again with only the test at the end
// of this file, trying once to lock the order's row of LASKLUPA.
int OtherWorkstationLockResult(const std::string& directory, int32_t list) {
    // Writes out the buffered output first, so that it comes before whatever the child prints.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // The variables are set in the child only. The parent's environment stays without them,
        // and so the TryLock test skips itself when the parent's own run reaches it.
        setenv("QUORV_PHASE_DIR", directory.c_str(), 1);
        setenv("QUORV_PHASE_LIST", std::to_string(list).c_str(), 1);
        // /proc/self/exe starts the running program afresh, so the child holds none of the
        // parent's open tables or Qt state. The filter limits it to one test.
        execl("/proc/self/exe", "sales_tests", "--gtest_filter=PhaseListSecondWorkstation.TryLock", nullptr);
        // Reached only when execl fails. _exit leaves without running the exit handlers copied
        // from the parent.
        _exit(127);
    }
    int status = 0;
    // -1 covers a failed fork, a failed wait and a child ended by a signal; it equals neither of
    // the two results.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Holds the VAT and balance-check globals for the life of a fixture. The initialiser list copies
// the old values before the constructor body overwrites them, and the destructor restores them
// even when an ASSERT has ended SetUp or the test early.
class PhaseListSettings {
  public:
    PhaseListSettings()
        : rates_(VatRateTable), vat_(CompanyVatPercent), flags_{CheckCustomerBalance, CheckStockBalance} {
        VatRateTable[1] = {24, 0};
        CompanyVatPercent = 24;
        CheckCustomerBalance = CheckStockBalance = false;
    }
    ~PhaseListSettings() {
        VatRateTable = rates_;
        CompanyVatPercent = vat_;
        CheckCustomerBalance = flags_[0];
        CheckStockBalance = flags_[1];
    }

  private:
    std::array<VatRate, kVatRateCodes> rates_;
    double vat_;
    std::array<bool, 2> flags_;
};

// Gives each test a new company with product P1 at 50.00, or 62.00 with VAT. Customers are added
// by the tests themselves, because the invoicing cycle is often what a test varies.
class PhaseLists : public ::testing::Test {
  protected:
    // The cell of the current row under the column title, as the list's grid shows it.
    static std::string CurrentCell(TLPxMyynkeyt& list, const std::string& title) {
        const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*list.GridForm);
        EXPECT_GE(shown.Current, 0) << "no current row";
        // EXPECT_GE does not stop the method, so it returns here; otherwise -1 would be used as an
        // index into the rows.
        if (shown.Current < 0) return {};
        EXPECT_EQ(shown.Highlighted, std::vector<int>{shown.Current})
            << "the current row is the one highlighted";
        return shown.Rows[size_t(shown.Current)][shown.Column(title)];
    }
    void SetUp() override {
        ui_test::EnsureApplication();
        company_.Exec(
            "INSERT INTO MAKSEHTO (MAKSEHTOID, MAKSEHTOTUNNUS, MAKSEHTOTEXT, KASSAPAIVIA, NETTOPAIVIA, "
            "KASSAPROS, TILA, TAPAHTUMA) VALUES (901, '7', '21 pv netto', 0, 21, 0, 0, 1)");
        TDB1ATuoteryhma groups(nullptr, true);
        COB1Tuoteryhma group;
        group.Ryhmaindex = group.Ryhma = "G1";
        group.Ryhmanimi = "Ryhmä";
        // Code 1 takes its 24 % from VatRateTable[1], which settings_ has filled before SetUp
        // runs.
        group.Alvkoodi = 1;
        group.Myyntitili = 3001;
        ASSERT_EQ(groups.AppendFromObject(&group), 0);
        TDB1ATuotteet products(nullptr, true);
        COB1Tuotteet product;
        product.Tuoteindex = "G1P1";
        product.Tuotenumero = "P1";
        product.Tuotenimi = "Tuote P1";
        product.Ryhmaindex = "G1";
        product.Yksikko = "kpl";
        product.Hinta[0] = 50;
        product.Varastossa = 100;
        ASSERT_EQ(products.AppendFromObject(&product), 0);
        // StoreOrder locates the product by this id, known only after the append.
        productId_ = product.TuoteID;
    }

    void AddCustomer(int32_t id, const std::string& name, int cycle) {
        salestest::AddInvoicingCustomer(company_, id, name, cycle);
    }

    // A stored order of the customer: quantity of the product, delivery costs,
    // order number and order mark, saved into the phase.
    int32_t StoreOrder(int32_t customer, int phase, double quantity = 2, double deliveryCosts = 0,
                       const std::string& orderNumber = "", const std::string& orderMark = "") {
        auto window =
            std::unique_ptr<TEPxMyyntilaLA>(ui::CreateForm<TEPxMyyntilaLA>(nullptr, "Uusi tilaus", 0));
        window->show();
        PhaseListEvents();
        testsupport::Type(window->EditToimasno, std::to_string(customer));
        // Takes the focus away from the customer number field, so that the field is left as by a
        // user. The events must run before the product row is added.
        window->EditToimasiakas->setFocus();
        PhaseListEvents();
        window->MenuF2Click();
        TDB1ATuotteet products(nullptr, true);
        COB1Tuotteet product;
        EXPECT_TRUE(products.Locate("TuoteID", productId_));
        EXPECT_EQ(products.ReadCurrent(&product), 0);
        window->AddProductRow(product);
        window->NumMaara->SetAsFloat(quantity);
        // Setting the value does not leave the field, so the exit handler is called directly.
        window->NumMaaraExit();
        window->NumToimkulu->SetAsFloat(deliveryCosts);
        window->EditTilausno->SetAsString(orderNumber);
        window->EditTilausmerkki->SetAsString(orderMark);
        window->BatchSave = 1;
        // Phase 0 as the source marks a new order. A failed save is reported, but the method still
        // returns, since ASSERT cannot be used where a value is returned.
        EXPECT_EQ(window->SaveOrder(0, phase), 0);
        return window->LastSavedList;
    }

    // Counts the rows instead of answering yes or no, so that a test comparing with 1 also catches
    // an order written twice into the same phase table.
    static int PhaseRows(int phase, int32_t list) {
        auto frame = CDAO1Myyntila::OpenPhaseTable(phase);
        int count = 0;
        for (frame->KVLTable->First(); !frame->KVLTable->Eof(); frame->KVLTable->Next()) {
            MyynkeytRec rec{};
            if (CDAO1Myyntila::ReadPhaseRow(frame->KVLTable, &rec) == 0 && rec.Lista == list) ++count;
        }
        return count;
    }

    // A snapshot of the table's readable rows, in table order. Here the constructor's second
    // argument is true and the table is read without a separate Open. Call it again after a
    // change; earlier results do not follow the table.
    static std::vector<MyynkeytRec> Rows(const char* table) {
        TDB1AMyynkeyt frame(nullptr, true, table);
        std::vector<MyynkeytRec> rows;
        for (frame.KVLTable->First(); !frame.KVLTable->Eof(); frame.KVLTable->Next()) {
            MyynkeytRec rec{};
            if (frame.ReadRec(&rec, 2) == 0) rows.push_back(rec);
        }
        return rows;
    }

    // The window is shown and its posted events are handled before it is returned, so the grid can
    // be read at once. The caller owns it.
    template <class List>
    std::unique_ptr<List> Open() {
        std::unique_ptr<List> list(ui::CreateForm<List>(nullptr, nullptr));
        list->show();
        PhaseListEvents();
        return list;
    }

    // Adds the order to the selection and leaves the cursor on it; rows chosen earlier stay
    // chosen. The ASSERT ends only this helper, so a test goes on after an order that is not
    // found.
    static void Select(TLPxMyynkeytS& list, int32_t order) {
        ASSERT_TRUE(list.LocateValue("Lista", vcl::Variant(order)));
        list.GridForm->SelectedRows().SetCurrentRowSelected(true);
    }

    // Counts the order's log rows of one activity; for a move into phase 40 the activity is 40.
    int LogRows(int32_t list, int activity) {
        return company_.Value("SELECT COUNT(*) FROM MYYNTIRIVILOG WHERE MYYNLISTA = " + std::to_string(list) +
                              " AND AKTIVITEETTI = " + std::to_string(activity));
    }

    // Members are destroyed in reverse order: the globals are restored first, then the company
    // goes. The windows are locals of the tests and are gone before both.
    testsupport::NewCompany company_;
    PhaseListSettings settings_;
    int32_t productId_ = 0;
};

// Cycle 0 sends an order to invoicing, phase 40. Cycle 1 sends it to the waiting orders of phase
// 50 and adds it to the customer's total in KAUSRIVI. With cycle 3 the order is not moved.
TEST_F(PhaseLists, MoveToInvoicingFollowsEachCustomersInvoicingCycle) {
    AddCustomer(1001, "Tavallinen Oy", 0);
    AddCustomer(1002, "Kuukausi Oy", 1);
    AddCustomer(1003, "Myyntitili Oy", 3);
    const int32_t plain = StoreOrder(1001, 30);
    const int32_t monthly = StoreOrder(1002, 30, 3);
    const int32_t account = StoreOrder(1003, 30);
    auto list = Open<TLPxLasklupa>();
    for (int32_t order : {plain, monthly, account}) Select(*list, order);
    company_.Messages().Reset();

    // The result is 0 and no message appears, although one of the three orders stays behind.
    EXPECT_EQ(list->MoveToInvoicing(), 0);
    EXPECT_TRUE(company_.MessageTexts().empty()) << company_.MessageTexts().front();

    EXPECT_EQ(PhaseRows(40, plain), 1);
    EXPECT_EQ(PhaseRows(30, plain), 0);
    COB1Myyntila header;
    ASSERT_EQ(CDAO1Myyntila::LoadHeader(plain, &header), 0);
    EXPECT_EQ(header.Tila, 40);
    EXPECT_EQ(LogRows(plain, 40), 1);

    EXPECT_EQ(PhaseRows(50, monthly), 1);
    EXPECT_EQ(PhaseRows(30, monthly), 0);
    const auto totals = Rows("KAUSRIVI");
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(+totals[0].Index, 1002);
    EXPECT_EQ(+totals[0].Laskulaji, 1);
    // Three pieces at 50.00 are 150.00, and 186.00 with VAT.
    EXPECT_NEAR(+totals[0].Laskusumma, 150 * 1.24, 0.01);

    // The sales-account order stopped the move silently and stays chosen.
    EXPECT_EQ(PhaseRows(30, account), 1);
    EXPECT_EQ(list->SelectedCount(), 1);
    ASSERT_TRUE(list->LocateValue("Lista", vcl::Variant(account)));
    EXPECT_TRUE(list->CurrentSelected());
}

// A move has to write one phase table and remove from another, so a failure in between could leave
// the order in both or in neither. The same order serves both cases, because the first failed move
// must have left it in phase 30.
TEST_F(PhaseLists, AFailedMoveLeavesTheOrderInExactlyOnePhaseTable) {
    AddCustomer(1001, "Tavallinen Oy", 0);
    const int32_t order = StoreOrder(1001, 30);
    struct Case {
        const char* move;
        int target;
    };
    for (const Case c : {Case{"invoicing", 40}, Case{"samples", 70}}) {
        auto list = Open<TLPxLasklupa>();
        Select(*list, order);
        // Every move is refused just before its commit; the order must then also remain selected,
        // so that the user can try again.
        list->BeforeMoveCommit = [](int32_t) { return 1; };
        EXPECT_NE(std::string(c.move) == "invoicing" ? list->MoveToInvoicing() : list->MoveToSamples(), 0);
        EXPECT_EQ(PhaseRows(30, order), 1) << c.move;
        EXPECT_EQ(PhaseRows(c.target, order), 0) << c.move;
        EXPECT_EQ(list->SelectedCount(), 1) << c.move;
    }
}

// The steps run on one window and depend on their order, since searching on starts from the row
// found last. "oy" finds Alfa Oy and then Oyj Beta, at any place and in any case. As a customer
// number "00112" finds 112 despite the zeros, and "12" finds 112 and then 120, so part of the
// number is enough there. The list number is given whole.
TEST_F(PhaseLists, SearchesFindNumbersExactlyAndNamesAnywhereInAnyCase) {
    AddCustomer(7, "Alfa Oy", 0);
    AddCustomer(112, "Oyj Beta", 0);
    AddCustomer(120, "Gamma Ab", 0);
    const int32_t first = StoreOrder(7, 10);
    const int32_t second = StoreOrder(112, 10);
    const int32_t third = StoreOrder(120, 10);
    auto list = Open<TLPxLahelupa>();
    struct Step {
        std::function<void()> run;
        std::string entry;
        int32_t expected;  // 0: not found
    };
    // An empty entry means that no dialog is expected: MenuHSeurClick repeats the last search with
    // its old text.
    const std::vector<Step> steps = {
        {[&] { list->SearchByList(); }, std::to_string(second), second},
        {[&] { list->SearchByList(); }, "999999", 0},
        {[&] { list->SearchByBillingName(); }, "oy", first},
        {[&] { list->MenuHSeurClick(nullptr); }, "", second},
        {[&] { list->SearchByDeliveryCustomer(); }, "00112", second},
        {[&] { list->SearchByBillingCustomer(); }, "12", second},
        {[&] { list->MenuHSeurClick(nullptr); }, "", third},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        company_.Messages().Reset();
        ui::ScriptedDialogRunner runner;
        if (!steps[i].entry.empty()) {
            // The lambda refers to i by reference, which holds because the script runs within the
            // same pass of the loop.
            runner.Then([&](ui::TForm& form) {
                auto& search = dynamic_cast<TKVL4Search&>(form);
                search.EditHaku->SetAsString(steps[i].entry);
                search.OKBtn->click();
            });
        }
        steps[i].run();
        if (steps[i].expected == 0) {
            ASSERT_EQ(company_.MessageTexts().size(), 1u) << i;
            EXPECT_EQ(company_.MessageTexts()[0], "Haetavaa tietoa ei löydy !!!");
        } else {
            EXPECT_TRUE(company_.MessageTexts().empty()) << i;
            // Reads the row from the grid as drawn, so the find must also have moved the
            // highlighted row.
            EXPECT_EQ(CurrentCell(*list, "Myyntilista"), std::to_string(steps[i].expected)) << i;
        }
    }
}

TEST_F(PhaseLists, CustomerFiltersOnAnEmptyListDoNothing) {
    auto list = Open<TLPxLahelupa>();
    // Calling the handlers directly leaves out what the menu item itself does to its tick; the
    // Click() calls further down go through the item as well.
    list->MenuNLaskutilClick(nullptr);
    list->MenuNToimtilClick(nullptr);
    EXPECT_FALSE(list->TableForm->Filtered());
    EXPECT_TRUE(list->MenuNKaikki->Checked());
    // Chosen from the menu, the items do not keep a tick of their own either.
    list->MenuNLaskutil->Click();
    list->MenuNToimtil->Click();
    EXPECT_TRUE(list->MenuNKaikki->Checked());
    EXPECT_FALSE(list->MenuNLaskutil->Checked());
    EXPECT_FALSE(list->MenuNToimtil->Checked());
    EXPECT_TRUE(company_.MessageTexts().empty());
}

// The closing of the source orders is a separate step after the invoice has been saved, so a stop
// in between leaves an invoice whose orders are partly open. The first run is stopped at the
// second order; the rerun gets only the two open ones and must recognise the invoice they are
// already on.
TEST_F(PhaseLists, CombiningOrdersMakesOneInvoiceAndARerunFinishesAStoppedClosing) {
    AddCustomer(1001, "Alfa Oy", 0);
    AddCustomer(1002, "Beta Oy", 0);
    const std::vector<int32_t> orders = {StoreOrder(1001, 40, 1, 5), StoreOrder(1001, 40, 2, 7),
                                         StoreOrder(1001, 40, 3, 11)};
    const int32_t foreign = StoreOrder(1002, 40);
    // P1 at 50.00 with 24 % VAT, 62.00 a piece, and the delivery costs with their VAT: 1 * 62 + 5,
    // 2 * 62 + 7 and 3 * 62 + 11, 395.00 with the VAT 6 * 12 + 23 * 24 / 124 = 76.45.
    std::vector<double> ordered;
    for (const MyynkeytRec& rec : Rows("LASKUTUS"))
        if (rec.LaskuasID == 1001) ordered.push_back(double{rec.Laskusumma});
    EXPECT_EQ(ordered, (std::vector<double>{67, 131, 197}));

    // Two billing customers: error 36, nothing saved.
    {
        // This list has its own scope, so its window and mixed selection are gone before the real
        // run starts.
        auto list = Open<TLPxLaskutus>();
        Select(*list, orders[0]);
        Select(*list, foreign);
        company_.Messages().Reset();
        list->MenuPYhdistaClick(nullptr);
        ASSERT_EQ(company_.MessageTexts().size(), 1u);
        EXPECT_EQ(company_.MessageTexts()[0], "Laskut eivät ole samalle asiakkaalle !!!");
        EXPECT_TRUE(Rows("MYYNSAAT").empty());
    }

    auto list = Open<TLPxLaskutus>();
    for (int32_t order : orders) Select(*list, order);
    int closings = 0;
    // The first call returns 0 and lets the order close, the second returns 1 and stops the
    // closing. The third order is therefore still open as well.
    list->BeforeMoveCommit = [&](int32_t) { return ++closings == 2 ? 1 : 0; };
    company_.Messages().Answer(ui::Button::Yes);
    list->MenuPYhdistaClick(nullptr);
    PhaseListEvents();

    auto invoices = Rows("MYYNSAAT");
    ASSERT_EQ(invoices.size(), 1u);
    const int32_t invoiceList = invoices[0].Lista;
    EXPECT_NEAR(+invoices[0].Laskusumma, 395, 0.001);
    COB1Myyntila header;
    ASSERT_EQ(CDAO1Myyntila::LoadHeader(invoiceList, &header), 0);
    // The delivery costs of the three orders are added together: 5 + 7 + 11. They include VAT, so
    // their tax is 23 * 24 / 124 = 4.45, on top of 6 * 12 for the pieces.
    EXPECT_NEAR(header.Toimkulut, 23, 0.001);
    EXPECT_NEAR(header.Tilausyht, 395, 0.001);
    EXPECT_NEAR(header.Alvosuus, 76.45, 0.001);
    {
        // The receivables list is opened after the run to check that the invoice is also shown
        // with the right customer and sum.
        auto receivables = Open<TLPxMyynsaat>();
        const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*receivables->GridForm);
        ASSERT_EQ(shown.Rows.size(), 1u);
        EXPECT_EQ(shown.Cells("Asiakasno"), std::vector<std::string>{"1001"});
        std::string sum = shown.Cells("Laskusumma").at(0);
        // The grid shows a decimal comma, while std::stod reads a point in the default C locale.
        std::replace(sum.begin(), sum.end(), ',', '.');
        EXPECT_NEAR(std::stod(sum), 395, 0.001) << shown.Cells("Laskusumma").at(0);
    }
    TDB1AMyynrivi rows(nullptr, true);
    // The range limits the loop to the rows of the new invoice: one product row from each order,
    // which also shows that the stopped closing did not cost the invoice any rows.
    rows.SetRangeInt(invoiceList);
    int productRows = 0;
    for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) ++productRows;
    EXPECT_EQ(productRows, 3);
    EXPECT_EQ(PhaseRows(100, orders[0]), 1);
    EXPECT_EQ(PhaseRows(40, orders[1]), 1) << "the closing stopped at the second order";

    // The rerun closes what is left and makes no second invoice.
    list->BeforeMoveCommit = nullptr;
    // The first run's selection is dropped, so that exactly the two orders still in phase 40 are
    // chosen. No answer is queued for this run.
    list->GridForm->SelectedRows().Clear();
    for (int32_t order : {orders[1], orders[2]}) Select(*list, order);
    list->MenuPYhdistaClick(nullptr);
    PhaseListEvents();
    EXPECT_EQ(Rows("MYYNSAAT").size(), 1u);
    for (int32_t order : orders) {
        EXPECT_EQ(PhaseRows(100, order), 1) << order;
        EXPECT_EQ(PhaseRows(40, order), 0) << order;
    }
}

// The lower part must follow the cursor. The two orders differ in customer and quantity, so the
// values 5 and Beta Oy can come only from the second one.
TEST_F(PhaseLists, TheSplitWindowShowsTheOrderRowsOfTheCurrentRow) {
    AddCustomer(1001, "Alfa Oy", 0);
    AddCustomer(1002, "Beta Oy", 0);
    StoreOrder(1001, 30, 2);
    const int32_t second = StoreOrder(1002, 30, 5);
    auto list = Open<TLPxLasklupa>();
    list->resize(900, 480);
    Select(*list, second);
    // Lets the row change reach the detail table and the name field before they are read.
    PhaseListEvents();
    EXPECT_EQ(list->TableMyynrivi->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(list->TableMyynrivi->FieldByName("Maara")->AsFloat(), 5);
    EXPECT_EQ(list->ViewLaskunimi->Caption(), "Beta Oy");
    testsupport::SaveScreenshot(*list, "TLPxLasklupa.png");
}

// Day 45659 is 2 January 2025, in week 1, which gives "2501". Day 45656 is 30 December 2024,
// already in ISO week 1 of the next year, but the year digits come from the date itself: "2401". A
// row without a day shows nothing.
TEST_F(PhaseLists, TheDeliveryWeekIsTheYearsLastDigitsAndTheIsoWeek) {
    struct Case {
        int32_t list, day;
        const char* week;
    };
    const Case cases[] = {{1, 45659, "2501"}, {2, 45656, "2401"}, {3, 0, ""}};
    for (const Case& c : cases) {
        MyynkeytRec rec{};
        rec.Index = rec.Tilapaiva = c.day;
        rec.Lista = c.list;
        // Rows are written straight into the phase table, so these orders have no header; the week
        // is worked out from the row alone.
        ASSERT_EQ(CDAO1Myyntila::AppendPhaseRow(10, &rec), 0);
    }
    auto list = Open<TLPxLahelupa>();
    for (const Case& c : cases) {
        ASSERT_TRUE(list->LocateValue("Lista", vcl::Variant(c.list)));
        EXPECT_EQ(CurrentCell(*list, "Toimvko"), c.week) << c.list;
    }
}

// Each phase list shows its days, numbers and names whole in their columns, as the grid
// draws them in its font.
TEST_F(PhaseLists, EveryPhaseListShowsItsCellsWhole) {
    struct Case {
        const char* what;
        int phase;
        std::function<std::unique_ptr<TLPxMyynkeytS>()> open;
    };
    const Case cases[] = {
        {"delivery approval", kPhaseDeliveryApproval, [this] { return Open<TLPxLahelupa>(); }},
        {"back orders", kPhaseBackorder, [this] { return Open<TLPxJalktoim>(); }},
        {"invoice approval", kPhaseInvoiceApproval, [this] { return Open<TLPxLasklupa>(); }},
        {"samples", kPhaseSamples, [this] { return Open<TLPxNaytteet>(); }},
        {"cash sales done", kPhaseCashDone, [this] { return Open<TLPxKastelty>(); }},
        {"paid", kPhasePaid, [this] { return Open<TLPxMaksetut>(); }},
    };
    // Counts up over the cases, so each list gets a row with its own five-digit number to fit into
    // the columns.
    int32_t number = 90001;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MyynkeytRec rec{};
        rec.Index = rec.Tilapaiva = rec.Laskupaiva = 46385;  // 29.12.2026
        rec.Lista = rec.Lahete = rec.Lasku = number++;
        rec.Toimasnum = rec.Laskuasnum = 100001;
        std::snprintf(rec.Toimnimi, sizeof rec.Toimnimi, "%s", "Toimitus Oy");
        std::snprintf(rec.Laskunimi, sizeof rec.Laskunimi, "%s", "Laskutus Oy");
        ASSERT_EQ(CDAO1Myyntila::AppendPhaseRow(c.phase, &rec), 0);
        auto list = c.open();
        const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*list->GridForm);
        ASSERT_EQ(shown.Rows.size(), 1u);
        // The row text is joined with "|", and one more is put in front so that a date in the
        // first column matches too. The cash sales list is left out of the date check.
        if (c.phase != kPhaseCashDone)
            EXPECT_NE(("|" + shown.RowText(0)).find("|29.12.2026|"), std::string::npos) << shown.RowText(0);
        EXPECT_EQ(testsupport::CutCells(*list->GridForm), "");
    }
}

// The order is saved into phase 200, so at first it has no row in phase 40. The command must add
// one there and name the list in its message. For a number that has no order it only reports that
// and adds nothing.
TEST_F(PhaseLists, RestoringAListPutsItsRowIntoThePhaseOfItsHeader) {
    AddCustomer(1001, "Alfa Oy", 0);
    const int32_t invoiced = StoreOrder(1001, 200);
    auto list = Open<TLPxLaskutus>();
    // A repair command: run as a user of the highest level.
    int16_t& level = CKVL3Istunto::Current().User().Level;
    const int16_t savedLevel = level;
    level = 0;
    struct Case {
        int32_t list;
        std::string message;
        int rows;
    };
    const Case cases[] = {{invoiced, "Lisätty lista " + std::to_string(invoiced) + " - Laskutus", 1},
                          {999999, "Listaa 999999 ei löytynyt", 0}};
    for (const Case& c : cases) {
        company_.Messages().Reset();
        ui::ScriptedDialogRunner runner;
        runner.Then([&](ui::TForm& form) {
            auto& search = dynamic_cast<TKVL4Search&>(form);
            EXPECT_EQ(search.Caption(), "Haetaan lista");
            search.EditHaku->SetAsString(std::to_string(c.list));
            search.OKBtn->click();
        });
        // FormKeyDown takes the key by reference and can change it, so each pass starts with a
        // fresh variable.
        int key = Qt::Key_F9;
        list->FormKeyDown(key, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(company_.MessageTexts().size(), 1u) << c.list;
        EXPECT_EQ(company_.MessageTexts()[0], c.message);
        EXPECT_EQ(PhaseRows(40, c.list), c.rows) << c.list;
    }
    level = savedLevel;
}

// The lock belongs to the order's row in LASKLUPA and can be tested only from another process. The
// row must be free before the editor opens and refused while it is open. Saving from phase 30 to
// 40 then moves the row and closes the editor.
TEST_F(PhaseLists, AnOpenedOrderStaysLockedUntilItsEditorClosesAndItsSaveMovesTheRow) {
    AddCustomer(1001, "Alfa Oy", 0);
    const int32_t order = StoreOrder(1001, 30);
    auto list = Open<TLPxLasklupa>();
    // The child gives the lock up when its process ends, so this trial does not stand in the way
    // of OpenRow below.
    ASSERT_EQ(OtherWorkstationLockResult(company_.Directory(), order), kRowLocked)
        << "free before the editor";
    ASSERT_TRUE(list->LocateValue("Lista", vcl::Variant(order)));
    list->OpenRow(false);
    ASSERT_NE(list->Editor, nullptr);
    EXPECT_EQ(OtherWorkstationLockResult(company_.Directory(), order), kRowRefused);

    // A second move is refused while the editor is open.
    company_.Messages().Reset();
    // The refusal comes before anything is moved: the result is 1 and the message asks for the
    // open order to be closed.
    EXPECT_EQ(list->MoveToSamples(), 1);
    ASSERT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_EQ(company_.MessageTexts()[0], "Sulje ensin avoin myyntitilaus !!!");

    // The arguments are the phase the order was opened from and the one it is saved into.
    EXPECT_EQ(list->Editor->SaveOrder(30, 40), 0);
    PhaseListEvents();
    EXPECT_EQ(list->Editor, nullptr);
    EXPECT_EQ(PhaseRows(30, order), 0);
    EXPECT_EQ(PhaseRows(40, order), 1);
    // The open list must have dropped the row by itself, without being opened again.
    EXPECT_EQ(list->RowCount(), 0);
    auto invoicing = Open<TLPxLaskutus>();
    ASSERT_TRUE(invoicing->LocateValue("Lista", vcl::Variant(order)));
}

// The department is written to the customer before the orders are stored, so that their headers
// can take it over. Phase 30 has an order with a department and one without, which shows that the
// columns follow the row.
TEST_F(PhaseLists, TheDepartmentColumnsComeFromTheOrderHeader) {
    AddCustomer(1001, "Alfa Oy", 0);
    AddCustomer(1002, "Beta Oy", 0);
    company_.Exec("UPDATE SIDOSDET SET NIMI2 = 'Varasto' WHERE SIDOSID = 1001");
    struct Case {
        int phase;
        int32_t customer;
        const char* department;
    };
    const Case cases[] = {
        {10, 1001, "Varasto"}, {30, 1001, "Varasto"}, {30, 1002, ""}, {100, 1001, "Varasto"}};
    std::vector<int32_t> orders;
    for (const Case& c : cases) orders.push_back(StoreOrder(c.customer, c.phase));
    std::unique_ptr<TLPxMyynkeytS> lists[] = {Open<TLPxLahelupa>(), Open<TLPxLasklupa>(),
                                              Open<TLPxKastelty>()};
    // Must match the order of the lists array: index 0 for phase 10, 1 for phase 30 and 2 for the
    // remaining case, phase 100.
    auto listOf = [&](int phase) -> TLPxMyynkeytS& { return *lists[phase == 10 ? 0 : phase == 30 ? 1 : 2]; };
    for (size_t i = 0; i < orders.size(); ++i) {
        TLPxMyynkeytS& list = listOf(cases[i].phase);
        SCOPED_TRACE(list.Caption());
        ASSERT_TRUE(list.LocateValue("Lista", vcl::Variant(orders[i])));
        EXPECT_EQ(CurrentCell(list, "Toimitusosasto"), cases[i].department);
        EXPECT_EQ(CurrentCell(list, "Laskutusosasto"), cases[i].department);
    }
    // The cells above are found by title; this loop checks separately that the column is among
    // those of the grid in the invoice approval list.
    bool shown = false;
    for (int i = 0; i < lists[1]->GridForm->ColumnCount(); ++i)
        shown = shown || lists[1]->GridForm->Column(i).Title == "Toimitusosasto";
    EXPECT_TRUE(shown);
}

// Rows 501 and 503 belong to seller 921, 502 to seller 922, and 504 has no seller, so it may
// appear only when all orders are shown.
TEST_F(PhaseLists, TheSellersOrdersShowOnlyThatSellersRows) {
    company_.Exec(
        "INSERT INTO HENKKUNTA (HENKKUNTAID, TUNNUS, SUKUNIMI, ETUNIMET, VALINNAT, TILA, TAPAHTUMA) "
        "VALUES (921, 'MM', 'Myyjä', 'Maija', 0, 0, 1)");
    company_.Exec(
        "INSERT INTO HENKKUNTA (HENKKUNTAID, TUNNUS, SUKUNIMI, ETUNIMET, VALINNAT, TILA, TAPAHTUMA) "
        "VALUES (922, 'NN', 'Toinen', 'Niilo', 0, 0, 1)");
    const int32_t sellers[] = {921, 922, 921, 0};
    for (int32_t i = 0; i < 4; ++i) {
        MyynkeytRec rec{};
        rec.Index = rec.Tilapaiva = 45659 + i;
        rec.Lista = 501 + i;
        rec.MyyjaID = sellers[i];
        ASSERT_EQ(CDAO1Myyntila::AppendPhaseRow(10, &rec), 0);
    }
    auto list = Open<TLPxLahelupa>();
    // Takes the numbers from the grid as shown, so the filter is checked where the user sees it.
    auto lists = [&] {
        std::vector<int32_t> shown;
        for (const std::string& cell : testsupport::ReadShownGrid(*list->GridForm).Cells("Myyntilista"))
            shown.push_back(std::stoi(cell));
        return shown;
    };
    ui::ScriptedDialogRunner runner;
    // Queues a script and then opens the seller dialog. The first argument is the text the dialog
    // must open with, which shows that the list remembers the seller chosen last.
    auto choose = [&](const char* shown, const char* typed, bool ok) {
        runner.Then([=](ui::TForm& form) {
            auto& dialog = dynamic_cast<TUIP3Henkvalinta&>(form);
            EXPECT_EQ(dialog.EditHenkilo->AsString(), shown);
            // The enter and exit handlers are called by hand around the change, since setting the
            // text does not move the focus through the field.
            dialog.EditHenkiloAfterEnter();
            dialog.EditHenkilo->SetAsString(typed);
            dialog.EditHenkiloExit();
            (ok ? dialog.ButtonOk : dialog.ButtonPer)->Click();
        });
        list->MenuNMyyjatil->Click();
    };
    struct Step {
        const char* shown;
        const char* typed;
        bool ok;
        std::vector<int32_t> rows;
        ui::TMenuItem* ticked;
    };
    // Each step starts from the state left by the one before. Cancelling keeps seller NN although
    // MM was typed, and an emptied field brings back all four rows and moves the tick to
    // MenuNKaikki.
    const Step steps[] = {
        {"", "MM", true, {501, 503}, list->MenuNMyyjatil},
        {"MM", "NN", true, {502}, list->MenuNMyyjatil},
        {"NN", "MM", false, {502}, list->MenuNMyyjatil},  // cancelled: as before
        {"NN", "", true, {501, 502, 503, 504}, list->MenuNKaikki},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.shown) + " -> " + step.typed);
        choose(step.shown, step.typed, step.ok);
        EXPECT_EQ(lists(), step.rows);
        for (ui::TMenuItem* item :
             {list->MenuNKaikki, list->MenuNLaskutil, list->MenuNToimtil, list->MenuNMyyjatil})
            EXPECT_EQ(item->Checked(), item == step.ticked) << item->Caption();
    }
    // The dialog opens empty here, because the last step above removed the seller.
    choose("", "MM", true);
    list->MenuNKaikkiClick(nullptr);
    EXPECT_EQ(lists().size(), 4u);
    EXPECT_EQ(list->Seller, nullptr) << "all orders forget the seller";
    EXPECT_EQ(runner.PendingScripts(), 0u);
}

// A KORKSAAT row uses the common record's fields for other things: MyyjaID carries the last day
// and Toiminta the rate in tenths of a percent, so 115 is shown as 11,5. The list has to turn both
// back into readable columns.
TEST_F(PhaseLists, TheInterestRowsShowTheirLastDayAndRate) {
    TDB1AMyynkeyt frame(nullptr, false, "KORKSAAT");
    ASSERT_EQ(frame.CreateTable(), 0);
    frame.KVLTable->Open();
    MyynkeytRec rec{};
    rec.Index = 1001;
    rec.Lasku = 7001;
    rec.Tilapaiva = 45659;         // 2 January 2025
    // The last day is stored with 693594 added, and the Paivaan column must show the plain day
    // 45688 again.
    rec.MyyjaID = 45688 + 693594;  // 31 January 2025
    rec.Toiminta = 115;            // 11.5 %
    rec.Laskusumma = 12.5;
    ASSERT_EQ(frame.WriteRec(&rec, 0), 0);
    std::unique_ptr<TLPxKorksaat> list(ui::CreateForm<TLPxKorksaat>(nullptr, nullptr));
    // Limits the list to the rows whose Index is 1001 and is set before the window is shown.
    list->SetRange(1001);
    list->show();
    PhaseListEvents();
    vcl::TDataSet& table = *list->TableForm;
    ASSERT_EQ(table.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(table.FieldByName("Paivaan")->AsDateTime(), 45688);
    EXPECT_EQ(table.FieldByName("Pros")->DisplayText(), "11,5");
    EXPECT_EQ(list->GridForm->Column(3).Title, "Päivään");
}

// Two different pairs of positions are tried, so a window that merely opened in its default layout
// could not match both.
TEST_F(PhaseLists, TheSplitterPositionsSurviveClosingAndReopeningTheWindow) {
    testsupport::TempDir dir("phase-window-state");
    // Points the window state at a file in a temporary directory, which keeps these positions
    // apart from those used elsewhere. The path is set back at the end of the test.
    SetWindowStatePath(dir.File("QrvIkkuna"));
    struct Case {
        int form, vaaka;
    };
    for (const Case& c : {Case{300, 120}, Case{540, 220}}) {
        int form = 0, vaaka = 0;
        {
            auto list = Open<TLPxLasklupa>();
            list->resize(760, 440);
            PhaseListEvents();
            list->SplitForm->setSizes({c.form, 2000});
            list->SplitVaaka->setSizes({c.vaaka, 2000});
            PhaseListEvents();
            // The sizes are read back instead of comparing with 300 or 120, because QSplitter fits
            // the requested sizes to the room there is in the window.
            form = list->SplitForm->sizes().value(0);
            vaaka = list->SplitVaaka->sizes().value(0);
            // The window is closed and, at the end of the scope, destroyed before the next one
            // opens, so the new window can get the positions only from the saved state.
            list->Close();
            PhaseListEvents();
        }
        auto again = Open<TLPxLasklupa>();
        EXPECT_EQ(again->width(), 760);
        EXPECT_EQ(again->SplitForm->sizes().value(0), form) << c.form;
        EXPECT_EQ(again->SplitVaaka->sizes().value(0), vaaka) << c.vaaka;
        // Another window's section keeps its own positions.
        auto other = Open<TLPxNaytteet>();
        EXPECT_NE(other->SplitForm->sizes().value(0), form);
        other->Close();
        again->Close();
        PhaseListEvents();
    }
    SetWindowStatePath("");
}

// The invoice's rows as text, in order: "#" and the text of a comment row,
// the product name and quantity of a product row.
std::vector<std::string> InvoiceRowTexts(const MyynkeytRec& invoice) {
    // The invoice is read through the editor, as an order opened from phase 200. If it cannot be
    // opened the result is empty, and the caller's comparison fails.
    std::unique_ptr<TEPxMyyntilaLA> editor(ui::CreateForm<TEPxMyyntilaLA>(nullptr, "", 200));
    std::vector<std::string> texts;
    if (editor->OpenOrder(invoice) != 0) return texts;
    for (int i = 0; i < editor->RowCount(); ++i) {
        // A row that is neither a comment nor has a product number is left out. The quantity is
        // cut to a whole number, which suits the pieces 1 to 3 used here.
        const BC1Myynrivi& row = *editor->Order->Row(i);
        if (row.IsComment())
            texts.push_back("#" + row.CommentText);
        else if (!row.Tuotenumero.empty())
            texts.push_back(row.Tuotenimi + " x " + std::to_string(int(row.Maara)));
    }
    return texts;
}

// The delivery-note heading of an order: its note number right-aligned in
// six places (blanks without one) and its delivery date.
std::string DeliveryNoteHeading(const COB1Myyntila& header) {
    // With note number 123 the field is "   123"; without a note it is six blanks, so the text
    // after it starts in the same column. A missing delivery date leaves the end empty.
    char number[16];
    if (header.Lahnumero == 0)
        std::snprintf(number, sizeof number, "      ");
    else
        std::snprintf(number, sizeof number, "%6ld", long(header.Lahnumero));
    const std::string day = header.Toimpaiva == 0 ? "" : vcl::DateToStr(vcl::TDateTime(header.Toimpaiva));
    return "LÄHETE " + std::string(number) + "   TOIMITUSPÄIVÄ " + day;
}

// Mode 1 puts one heading row before each order's rows, the delivery note. Mode 3 puts three: the
// note, the order number with its mark, and the customer with the department. The expected rows
// are built from the stored headers, because the note numbers and dates are given at saving.
TEST_F(PhaseLists, CombiningKeepsEveryOrdersRowsUnderTheHeadingsOfTheCustomersRowMode) {
    AddCustomer(1001, "Alfa Oy", 0);
    AddCustomer(1002, "Beta Oy", 0);
    company_.Exec("UPDATE SIDOSDET SET NIMI2 = 'Varasto' WHERE SIDOSID = 1002");
    struct Case {
        int32_t customer;
        int mode;
        // The heading rows before an order's rows, from its header.
        std::function<std::vector<std::string>(const COB1Myyntila&)> headings;
    };
    const Case cases[] = {
        {1001, 1,
         [](const COB1Myyntila& h) { return std::vector<std::string>{"#" + DeliveryNoteHeading(h)}; }},
        {1002, 3,
         [](const COB1Myyntila& h) {
             return std::vector<std::string>{
                 "#" + DeliveryNoteHeading(h),
                 "#TILAUSNUMERO  " + h.Tilausnumero + "   TILAUSMERKKI  " + h.Tilausmerkki,
                 "#Beta Oy   Varasto"};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The mode is set on the customer before any of its orders is stored or combined.
        company_.Exec("UPDATE ASIAKAS SET RIVIYHDIS = " + std::to_string(c.mode) +
                      " WHERE SIDOSID = " + std::to_string(c.customer));
        std::map<int32_t, int> quantities;
        // Each order can be told apart by its quantity: q = 2 has delivery costs 5, number T2 and
        // its own mark. The map leads from the list number back to q.
        for (int q : {1, 2, 3})
            quantities[StoreOrder(c.customer, 40, q, 2 * q + 1, "T" + std::to_string(q),
                                  "Työ " + std::to_string(q))] = q;
        // The invoice takes the orders in the list's order.
        std::vector<std::string> expected;
        // This has to be read before combining, because the orders leave LASKUTUS when they are
        // closed.
        for (const MyynkeytRec& rec : Rows("LASKUTUS")) {
            if (rec.LaskuasID != c.customer) continue;
            const int q = quantities.at(+rec.Lista);
            COB1Myyntila header;
            ASSERT_EQ(CDAO1Myyntila::LoadHeader(rec.Lista, &header), 0);
            ASSERT_EQ(header.Tilausnumero, "T" + std::to_string(q));
            for (const std::string& heading : c.headings(header)) expected.push_back(heading);
            expected.push_back("Tuote P1 x " + std::to_string(q));
        }
        // Guards the test itself: three orders with one heading and one product row each make 6
        // rows, and with three headings 12. Fewer would mean that an order was missing from
        // LASKUTUS.
        ASSERT_EQ(expected.size(), 3 * (c.headings(COB1Myyntila()).size() + 1));

        auto list = Open<TLPxLaskutus>();
        for (const auto& [order, q] : quantities) Select(*list, order);
        company_.Messages().Reset();
        company_.Messages().Answer(ui::Button::Yes);
        list->MenuPYhdistaClick(nullptr);
        PhaseListEvents();
        EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Tulostetaan lasku ?"});

        std::vector<MyynkeytRec> invoices;
        // The invoice of the first case is still in MYYNSAAT during the second, so the rows are
        // picked by customer.
        for (const MyynkeytRec& rec : Rows("MYYNSAAT"))
            if (rec.LaskuasID == c.customer) invoices.push_back(rec);
        ASSERT_EQ(invoices.size(), 1u);
        EXPECT_EQ(InvoiceRowTexts(invoices[0]), expected);
        COB1Myyntila header;
        ASSERT_EQ(CDAO1Myyntila::LoadHeader(invoices[0].Lista, &header), 0);
        EXPECT_NEAR(header.Toimkulut, 3 + 5 + 7, 0.001);
        for (const auto& [order, q] : quantities) {
            EXPECT_EQ(PhaseRows(100, order), 1) << order;
            EXPECT_EQ(PhaseRows(40, order), 0) << order;
        }
    }
}

// Sets the session user's rights level for the scope.
class ScopedUserLevel {
  public:
    // saved_ is read through level_, so level_ must be declared, and thereby initialised, before
    // it.
    explicit ScopedUserLevel(int16_t level) : level_(CKVL3Istunto::Current().User().Level), saved_(level_) {
        level_ = level;
    }
    ~ScopedUserLevel() { level_ = saved_; }

  private:
    int16_t& level_;
    const int16_t saved_;
};

// Each command is tried with level 1 and level 0. Level 1 gets only the refusal, with no question
// or dialog before it. Level 0 gets the question, which is answered with No or cancelled. The row
// must therefore stay where it is in every case.
TEST_F(PhaseLists, HiddenRepairCommandsRefuseAUserBelowTheHighestLevelBeforeTheirQuestion) {
    AddCustomer(1001, "Alfa Oy", 0);
    const int32_t order = StoreOrder(1001, 30);
    MyynkeytRec paid{};
    paid.Index = paid.Lasku = 7001;
    paid.Tilapaiva = 45659;
    paid.Lista = 9001;
    // The paid order exists only as a row of phase 210, which is enough because the move is never
    // confirmed.
    ASSERT_EQ(CDAO1Myyntila::AppendPhaseRow(210, &paid), 0);
    auto permission = Open<TLPxLasklupa>();
    auto paidList = Open<TLPxMaksetut>();
    struct Case {
        const char* command;
        TLPxMyynkeyt* list;
        int key;
        Qt::KeyboardModifiers modifiers;
        int phase;
        int32_t row;
        // What a user of the highest level is asked first: a message or a prompt's caption.
        const char* question;
        const char* prompt;
    };
    const Case cases[] = {
        {"Rivin poisto", permission.get(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier, 30, order,
         "Tieto ollaan poistamassa\nOletko varma ?", nullptr},
        {"Lisää lista", permission.get(), Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier, 30, order,
         nullptr, "Haetaan lista"},
        {"Siirrä myynsaat", paidList.get(), Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier, 210, 9001,
         "Siirretään myyntisaataviin ?", nullptr},
    };
    for (const Case& c : cases) {
        for (const int16_t level : {int16_t(1), int16_t(0)}) {
            SCOPED_TRACE(std::string(c.command) + ", level " + std::to_string(level));
            // Lives for one pass of the loop, so the level is back to its old value before the
            // next pass sets its own.
            ScopedUserLevel user(level);
            company_.Messages().Reset();
            ui::ScriptedDialogRunner runner;
            std::vector<std::string> messages, prompts;
            if (level != 0) {
                messages = {"Ei käyttöoikeuksia."};
            } else if (c.question != nullptr) {
                messages = {c.question};
                company_.Messages().Answer(ui::Button::No);
            } else {
                prompts = {c.prompt};
                // An empty script leaves the prompt without an OK, so it closes as cancelled.
                runner.Then([](ui::TForm&) {});  // cancelled
            }
            int key = c.key;
            c.list->FormKeyDown(key, c.modifiers);
            // The key is set to 0 once it has been handled, and that holds for a refused command
            // too.
            EXPECT_EQ(key, 0);
            EXPECT_EQ(company_.MessageTexts(), messages);
            EXPECT_EQ(runner.Shown(), prompts);
            EXPECT_EQ(runner.PendingScripts(), 0u);
            // A left-over answer would mean that the question was never asked.
            EXPECT_EQ(company_.Messages().PendingAnswers(), 0u);
            EXPECT_EQ(PhaseRows(c.phase, c.row), 1);
            EXPECT_EQ(PhaseRows(200, c.row), 0);
        }
    }
}

// Saving into the phase the order is already in moves no row, so the new sum has to be written
// into the existing one. The sum is compared in three places: the header, the phase table and the
// open list.
TEST_F(PhaseLists, ASaveIntoTheSamePhaseFromALookingListWritesTheNewSumIntoItsRow) {
    AddCustomer(1001, "Alfa Oy", 0);
    struct Case {
        const char* list;
        int phase;
        std::function<std::unique_ptr<TLPxMyynkeyt>()> open;
    };
    const Case cases[] = {
        {"Käsitelty", 100, [&] { return std::unique_ptr<TLPxMyynkeyt>(Open<TLPxKastelty>()); }},
        {"receivables", 200,
         [&] {
             std::unique_ptr<TLPxMyynkeyt> list(
                 ui::CreateForm<TLPxMyynkeytG>(nullptr, int32_t(20), nullptr, std::string()));
             list->show();
             PhaseListEvents();
             return list;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const int32_t order = StoreOrder(1001, c.phase, 2);
        auto phaseSum = [&] {
            // Reads the table anew at each call, so the same lambda serves before and after the
            // save. If the row is missing, -1 fails either comparison.
            for (const MyynkeytRec& rec : Rows(SalesPhaseTable(c.phase).c_str()))
                if (rec.Lista == order) return rec.Laskusumma;
            return -1.0;
        };
        // Two pieces make 124.00 with VAT; after the change to five the sum must be 310.00.
        EXPECT_NEAR(phaseSum(), 2 * 50 * 1.24, 0.01);
        auto list = c.open();
        ASSERT_TRUE(list->LocateValue("Lista", vcl::Variant(order)));
        list->OpenRow(false);
        ASSERT_NE(list->Editor, nullptr);
        TEPxMyyntilaLA& editor = *list->Editor;
        // The quantity field edits the current row, so the cursor is put on the order's only
        // product row first.
        editor.GotoRow(0);
        editor.NumMaara->SetAsFloat(5);
        editor.NumMaaraExit();
        // F9 saves into the phase the order was opened in.
        company_.Messages().Reset();
        company_.Messages().Answer(ui::Button::Yes);
        editor.MenuF9Click();
        PhaseListEvents();
        EXPECT_EQ(company_.Messages().PendingAnswers(), 0u);

        COB1Myyntila header;
        ASSERT_EQ(CDAO1Myyntila::LoadHeader(order, &header), 0);
        EXPECT_NEAR(header.Tilausyht, 5 * 50 * 1.24, 0.01);
        EXPECT_NEAR(phaseSum(), header.Tilausyht, 0.001);
        // Exactly one row: the save must neither add a second nor remove the first.
        EXPECT_EQ(PhaseRows(c.phase, order), 1);
        // The list shows the written row.
        ASSERT_TRUE(list->LocateValue("Lista", vcl::Variant(order)));
        EXPECT_NEAR(list->TableForm->FieldByName("Laskusumma")->AsFloat(), header.Tilausyht, 0.001);
    }
}

// Tests both sides of the limit with one selection: 1001 orders are refused, and 1000 get as far
// as the print question. All rows have the same billing customer, so the check for different
// customers cannot be what stops the run.
TEST_F(PhaseLists, CombiningMoreThanAThousandOrdersIsRefusedBeforeAnythingIsBuilt) {
    {
        // The table object lives only in this scope and is destroyed before the list opens.
        TDB1AMyynkeyt frame(nullptr, true, "LASKUTUS");
        for (int32_t i = 1; i <= 1001; ++i) {
            MyynkeytRec rec{};
            rec.Index = 1;
            rec.Tilapaiva = 45659;
            rec.Lista = 5000 + i;
            rec.LaskuasID = 1001;
            ASSERT_EQ(frame.WriteRec(&rec, 0), 0) << i;
        }
    }
    auto list = Open<TLPxLaskutus>();
    list->MenuVValkaikkiClick(nullptr);
    struct Case {
        int selected;
        const char* message;
    };
    for (const Case c :
         {Case{1001, "Yhdistettäviä laskuja voi olla enintään 1000."}, Case{1000, "Tulostetaan lasku ?"}}) {
        if (c.selected == 1000) {
            ASSERT_TRUE(list->LocateValue("Lista", vcl::Variant(5001)));
            // Starting from all 1001 rows, one is taken out of the selection to reach exactly
            // 1000.
            list->GridForm->SelectedRows().SetCurrentRowSelected(false);
        }
        ASSERT_EQ(list->SelectedCount(), c.selected);
        company_.Messages().Reset();
        // Only the allowed case is asked a question. Here the refusal must come without one, so no
        // answer is queued for 1001. The No then ends the allowed case before an invoice is made.
        if (c.selected == 1000) company_.Messages().Answer(ui::Button::No);
        list->MenuPYhdistaClick(nullptr);
        PhaseListEvents();
        EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{c.message}) << c.selected;
        EXPECT_EQ(company_.Messages().PendingAnswers(), 0u);
        EXPECT_TRUE(Rows("MYYNSAAT").empty()) << c.selected;
        EXPECT_EQ(Rows("LASKUTUS").size(), 1001u) << c.selected;
        EXPECT_EQ(list->SelectedCount(), c.selected);
    }
}

}  // namespace

// The other half of the lock test: OtherWorkstationLockResult starts it in a new process and reads
// the exit code. In an ordinary run the directory variable is not set and the test is skipped.
TEST(PhaseListSecondWorkstation, TryLock) {
    const char* directory = std::getenv("QUORV_PHASE_DIR");
    if (directory == nullptr) GTEST_SKIP() << "run by the two-workstation test";
    const int32_t list = std::atoi(std::getenv("QUORV_PHASE_LIST"));
    testsupport::OtherWorkstation workstation(directory, "QuorvPhaseElsewhere", "quorv-phase-work");
    // Refused is the starting value, so a row that cannot be found or read counts as refused; only
    // a successful locking read changes it.
    int result = kRowRefused;
    try {
        TKVL1Database module;
        TDB1AMyynkeyt frame(&module, true, "LASKLUPA");
        MyynkeytRec rec{};
        // Mode 1 reads the row with a lock, unlike the mode 2 with which Rows reads. It is tried
        // once, without waiting for the editor to let go.
        if (frame.Locate("Lista", list) && frame.ReadRec(&rec, 1) == 0) result = kRowLocked;
    } catch (const std::exception&) {
        // An exception from opening the database or the table is reported as refused too, so the
        // parent gets one of the two codes.
        result = kRowRefused;
    }
    // _exit does not write out stdio buffers, so they are flushed first. It ends the process at
    // once with the result as exit code, before gtest can return a code of its own.
    std::fflush(nullptr);
    _exit(result);
}
