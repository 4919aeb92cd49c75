// Turning a stored invoice into a credit note or into a new order: the credit
// note negates the quantities, gets its heading comment, takes an invoice
// number and is stored with invoice kind 2; the new order is stored as a new
// order of today. The invoice itself stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "OrderEditorFixture.h"
#include "data/CDAO3Numesarj.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/vcl/SysUtils.h"
#include "support/OtherWorkstation.h"
#include "support/PipedChild.h"

namespace {

// Each fixture test stores an invoice from the order window into phase 200, then opens it in an
// editor built for that phase. The document is always changed in the same order: OpenOrder,
// MakeNewDocument, then MakeCreditNote or MakeNewFromInvoice, and last the save. Results are read
// back from the stored tables, the product stock and the two number counters, 2 for invoices and 4
// for lists. A save is broken off either by the BeforeSaveWrite hook or by killing a second
// process, and is then repeated to show that nothing of the first try counted.
class OrderCreditNote : public ordertest::OrderEditorCase {
  protected:
    // An invoice of P1 2 and P1 3 with the comment "Kiitos", stored in receivables.
    MyynkeytRec StoredInvoice() {
        auto window = NewOrder(1001, 2);
        window->MenuF3Click();
        AddRow(*window, 3);
        window->MenuF3Click();
        window->MenuMKommenttiClick();
        window->EditKommentti->SetAsString("Kiitos");
        window->ClearAfterSave = 0;
        window->TargetPhase = 200;
        PressF9(*window);
        MyynkeytRec phaseRow{};
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and this method
        // has to return the record.
        EXPECT_TRUE(FindPhaseRow(200, window->LastSavedList, phaseRow));
        // The unary plus hands the macro a plain value instead of a reference to the record's
        // field.
        EXPECT_NE(+phaseRow.Lasku, 0);
        return phaseRow;
    }

    // An invoice of P1 2 saved from the order window, its window closed.
    void SaveInvoiceOfTwo(MyynkeytRec& invoice) {
        // The invoice goes out through a parameter because ASSERT needs a void function. A failed
        // ASSERT leaves only this method, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to
        // stop as well.
        auto window = NewOrder(1001, 2);
        window->ClearAfterSave = 0;
        window->TargetPhase = 200;
        PressF9(*window);
        ASSERT_TRUE(FindPhaseRow(200, window->LastSavedList, invoice));
        window->AskOnCloseFlag = 0;
    }

    // Product and comment rows of an order that is in no phase: no list holds it.
    static int OrphanRows() {
        // First gathers the list numbers found in the phase tables, then counts product and
        // comment rows whose list is not among them. It counts rows, not orders: a lost order with
        // two products and one comment gives 3.
        std::set<int32_t> held;
        // A phase missing here would make the rows of its orders count as orphans, so a new phase
        // that holds orders has to be added.
        for (int phase : {kPhaseDeliveryApproval, kPhaseBackorder, kPhaseInvoiceApproval, kPhaseInvoicing,
                          kPhasePeriodic, kPhaseSamples, kPhaseCashDone, kPhaseReceivable, kPhasePaid}) {
            auto frame = CDAO1Myyntila::OpenPhaseTable(phase);
            // A phase table that does not open adds no lists, so any rows belonging to it show up
            // as orphans instead of passing unnoticed.
            if (!frame) continue;
            for (frame->KVLTable->First(); !frame->KVLTable->Eof(); frame->KVLTable->Next()) {
                MyynkeytRec rec{};
                if (CDAO1Myyntila::ReadPhaseRow(frame->KVLTable, &rec) == 0) held.insert(rec.Lista);
            }
        }
        int orphans = 0;
        TDB1AMyynrivi rows(nullptr, true);
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next())
            if (held.count(rows.KVLTable->FieldByName("Lista")->AsInteger()) == 0) ++orphans;
        TDB1AMyynkomm comments(nullptr, true);
        for (comments.KVLTable->First(); !comments.KVLTable->Eof(); comments.KVLTable->Next())
            if (held.count(comments.KVLTable->FieldByName("Lista")->AsInteger()) == 0) ++orphans;
        return orphans;
    }
};

TEST_F(OrderCreditNote, ACreditNoteNegatesTheRowsAndIsNumberedAsAnInvoiceOfKind2) {
    // Taken before the invoice is stored, so that the drop of 5 (2 + 3) and the later return to
    // the same figure are measured from one starting point.
    const ordertest::Stock before = ProductStock();
    const MyynkeytRec invoice = StoredInvoice();
    EXPECT_DOUBLE_EQ(ProductStock().InStock, before.InStock - 5);

    TEPxMyyntilaLA editor(nullptr, "", 200);
    ASSERT_EQ(editor.OpenOrder(invoice), 0);
    TEPxMyyntilaLP::MakeNewDocument(editor);
    editor.MakeCreditNote();
    // The document has no number of its own until it is saved; the save takes it from counter 2.
    EXPECT_EQ(editor.Order->Laskunumero, 0);
    EXPECT_EQ(editor.Order->CreditNote, 1);

    company_.Messages().Reset();
    // The answer is queued before the save, because the question about returning goods comes up
    // inside SaveOrder.
    company_.Messages().Answer(ui::Button::Yes);
    // Peeking does not use the number up: the credit note gets exactly this value, and afterwards
    // the counter shows one more.
    const int32_t number = CDAO3Numesarj::PeekValue(2);
    ASSERT_EQ(editor.SaveOrder(0, 210), 0);
    EXPECT_EQ(company_.MessageTexts(),
              std::vector<std::string>{"Palautetaanko hyvitettävät tuotteet varastoon ?"});

    const int32_t credit = editor.LastSavedList;
    // Were the two lists the same, the checks below would be reading the invoice itself.
    ASSERT_NE(credit, +invoice.Lista);
    MyynkeytRec phaseRow{};
    ASSERT_TRUE(FindPhaseRow(210, credit, phaseRow));
    EXPECT_EQ(+phaseRow.Laskulaji, 2);
    EXPECT_EQ(+phaseRow.Lasku, number);
    EXPECT_EQ(CDAO3Numesarj::PeekValue(2), number + 1);
    EXPECT_LT(+phaseRow.Laskusumma, 0);
    EXPECT_EQ(StoredQuantities(credit), (std::vector<double>{-2, -3}));
    const std::string heading = "Hyvitys laskuun " + std::to_string(invoice.Lasku) + " / " +
                                vcl::DateToStr(vcl::TDateTime(invoice.Laskupaiva));
    std::vector<std::string> comments = StoredComments(credit);
    // Both lists are sorted, so the test does not depend on the order in which the comment rows
    // are read.
    std::sort(comments.begin(), comments.end());
    std::vector<std::string> expected{heading, "Kiitos"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(comments, expected);
    // The credited goods went back to stock.
    EXPECT_DOUBLE_EQ(ProductStock().InStock, before.InStock);

    // The invoice is untouched.
    EXPECT_EQ(PhaseRows(200, invoice.Lista), 1);
    EXPECT_EQ(StoredQuantities(invoice.Lista), (std::vector<double>{2, 3}));
}

// A credit note whose save fails at any of its writes, its editor gone with it
// (as the receivables window's credit run drops it), leaves nothing behind:
// made again, the goods come back to stock once, no row is left without its
// order, and the invoice number the failed save took is the one the next gets.
TEST_F(OrderCreditNote, ACreditNoteWhoseSaveFailsHalfWayAndIsMadeAgainMovesStockOnce) {
    using Write = TEPxMyyntilaLS::SaveWrite;
    // The stock also under an alias of its own on the same directory, as a new installation keeps it.
    legacydb::TLegacyConfig::Instance().AddStandardAlias("QuorvStockToo", company_.Directory(), "PARADOX");
    // Serves the cases without an alias of their own and is put back after the loop.
    const std::string salesStockAlias = StockAlias;
    struct Case {
        Write failing;
        const char* stockAlias;
    };
    const std::string ownAlias = "QuorvStockToo";
    // The last two cases repeat the header and phase row failures with the stock under the second
    // alias, so that undoing a save must also reach stock opened by another name than the sales
    // tables.
    for (const Case& c : {Case{Write::Rows, nullptr}, Case{Write::AfterRows, nullptr},
                          Case{Write::Header, nullptr}, Case{Write::PhaseRow, nullptr},
                          Case{Write::Header, "QuorvStockToo"}, Case{Write::PhaseRow, "QuorvStockToo"}}) {
        const Write failing = c.failing;
        StockAlias = c.stockAlias ? ownAlias : salesStockAlias;
        SCOPED_TRACE(std::to_string(static_cast<int>(failing)) + " " + StockAlias);
        const double before = ProductStock().InStock;
        MyynkeytRec invoice{};
        ASSERT_NO_FATAL_FAILURE(SaveInvoiceOfTwo(invoice));
        ASSERT_DOUBLE_EQ(ProductStock().InStock, before - 2);
        // Peeked after the invoice is stored, so these are the numbers the credit note should get,
        // on the failed try and on the repeated one alike.
        const int32_t number = CDAO3Numesarj::PeekValue(2);
        const int32_t list = CDAO3Numesarj::PeekValue(4);

        // The editor lives only inside the lambda and is destroyed on return, so the second try
        // starts from the stored invoice with nothing carried over. The result and list number are
        // copied out before that.
        auto makeCreditNote = [&](bool fail) {
            auto editor = std::make_unique<TEPxMyyntilaLA>(nullptr, "", 200);
            EXPECT_EQ(editor->OpenOrder(invoice), 0);
            TEPxMyyntilaLP::MakeNewDocument(*editor);
            editor->MakeCreditNote();
            editor->Order->MyyntilistaOrg = invoice.Lista;
            // A nonzero return makes the save fail at that write, and 0 lets it go on. With fail
            // false the hook returns 0 throughout.
            editor->BeforeSaveWrite = [&](Write write) { return fail && write == failing ? 1 : 0; };
            company_.Messages().Reset();
            company_.Messages().Answer(ui::Button::Yes);
            const int32_t result = editor->SaveOrder(0, 210);
            const int32_t saved = editor->LastSavedList;
            editor->AskOnCloseFlag = 0;
            return std::make_pair(result, saved);
        };
        ASSERT_NE(makeCreditNote(true).first, 0);
        // Only the invoice's own 2 are gone. From a stock of 100 the invoice leaves 98, the failed
        // save must still leave 98, and the repeated one gives 100; 102 would mean the goods came
        // back twice.
        EXPECT_DOUBLE_EQ(ProductStock().InStock, before - 2);
        EXPECT_EQ(OrphanRows(), 0);
        EXPECT_EQ(CDAO3Numesarj::PeekValue(2), number);
        EXPECT_EQ(CDAO3Numesarj::PeekValue(4), list);

        const auto [result, credit] = makeCreditNote(false);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(credit, list);
        EXPECT_DOUBLE_EQ(ProductStock().InStock, before);
        EXPECT_EQ(OrphanRows(), 0);
        MyynkeytRec phaseRow{};
        ASSERT_TRUE(FindPhaseRow(210, credit, phaseRow));
        EXPECT_EQ(+phaseRow.Lasku, number);
        EXPECT_EQ(CDAO3Numesarj::PeekValue(2), number + 1);
        EXPECT_EQ(StoredQuantities(credit), (std::vector<double>{-2}));
    }
    StockAlias = salesStockAlias;
}

// A workstation whose program dies in the middle of a credit note's save: the
// rows and the stock are written, the phase row not yet.
class DyingWorkstation : public testsupport::PipedChild {
  public:
    // The child learns everything through its environment: the directory, the invoice's list, and
    // a variable holding the pipe's two descriptors, which DiesMidSave reads.
    DyingWorkstation(const std::string& directory, int32_t invoiceList)
        : PipedChild("sales_tests", "CreditNoteWorkstation.DiesMidSave",
                     {{"QUORV_CREDIT_DIR", directory}, {"QUORV_CREDIT_LIST", std::to_string(invoiceList)}},
                     "QUORV_CREDIT_FDS") {}
};

TEST_F(OrderCreditNote, ACreditNoteWhoseProgramDiesMidSaveLeavesNothingAndIsMadeAgainOnce) {
    const double before = ProductStock().InStock;
    MyynkeytRec invoice{};
    ASSERT_NO_FATAL_FAILURE(SaveInvoiceOfTwo(invoice));
    const int32_t number = CDAO3Numesarj::PeekValue(2);
    const int32_t list = CDAO3Numesarj::PeekValue(4);
    {
        DyingWorkstation other(company_.Directory(), invoice.Lista);
        // Waits for the byte the child sends just before its phase row, which shows that the save
        // got that far.
        EXPECT_EQ(other.Receive(), 'w') << "the other workstation wrote the rows";
        // Death by a signal is reported as 128 plus its number, so SIGKILL (9) gives 137. A child
        // that ended in another way gives another value.
        EXPECT_EQ(other.Finish(), 128 + SIGKILL);
    }
    // SIGKILL cannot be caught, so the child ran no destructors or clean-up; the tables must still
    // read as if its save had never begun.
    EXPECT_DOUBLE_EQ(ProductStock().InStock, before - 2);
    EXPECT_EQ(OrphanRows(), 0);
    EXPECT_EQ(CDAO3Numesarj::PeekValue(2), number);
    EXPECT_EQ(CDAO3Numesarj::PeekValue(4), list);

    TEPxMyyntilaLA editor(nullptr, "", 200);
    ASSERT_EQ(editor.OpenOrder(invoice), 0);
    TEPxMyyntilaLP::MakeNewDocument(editor);
    editor.MakeCreditNote();
    company_.Messages().Reset();
    company_.Messages().Answer(ui::Button::Yes);
    ASSERT_EQ(editor.SaveOrder(0, 210), 0);
    editor.AskOnCloseFlag = 0;
    EXPECT_DOUBLE_EQ(ProductStock().InStock, before);
    EXPECT_EQ(OrphanRows(), 0);
    MyynkeytRec phaseRow{};
    ASSERT_TRUE(FindPhaseRow(210, editor.LastSavedList, phaseRow));
    EXPECT_EQ(editor.LastSavedList, list);
    EXPECT_EQ(+phaseRow.Lasku, number);
}

// The dying workstation's side; skipped unless started by the test above.
TEST(CreditNoteWorkstation, DiesMidSave) {
    const char* directory = std::getenv("QUORV_CREDIT_DIR");
    if (directory == nullptr) GTEST_SKIP() << "run by the credit note tests";
    const int32_t list = std::atoi(std::getenv("QUORV_CREDIT_LIST"));
    int readFd = -1, writeFd = -1;
    ASSERT_EQ(std::sscanf(std::getenv("QUORV_CREDIT_FDS"), "%d %d", &readFd, &writeFd), 2);
    ui_test::EnsureApplication();
    testsupport::OtherWorkstation workstation(directory, "QuorvCreditElsewhere", "quorv-credit-work");
    workstation.Connect();
    // This is a fresh process without the fixture, so the settings the save depends on are given
    // here by hand.
    VatRateTable[1] = {24, 0};
    CompanyVatPercent = 24;
    InvoiceDateBasis = 0;
    for (bool* flag : {&CheckCustomerBalance, &NewOrderToInvoicing, &MandatorySalesSeller,
                       &MandatorySalesOrderMark, &MandatorySalesDeliveryMethod, &MandatorySalesDeliveryTerms,
                       &MandatorySalesDeliveryCosts, &AutoAskSalesBackorder, &CheckStockBalance})
        *flag = false;
    MyynkeytRec invoice{};
    {
        auto frame = CDAO1Myyntila::OpenPhaseTable(200);
        // If the list is not found, the loop ends with some other row in invoice, which is why the
        // list is compared again below.
        for (frame->KVLTable->First(); !frame->KVLTable->Eof(); frame->KVLTable->Next())
            if (CDAO1Myyntila::ReadPhaseRow(frame->KVLTable, &invoice) == 0 && invoice.Lista == list) break;
    }
    ASSERT_EQ(+invoice.Lista, list);
    TEPxMyyntilaLA editor(nullptr, "", 200);
    ASSERT_EQ(editor.OpenOrder(invoice), 0);
    TEPxMyyntilaLP::MakeNewDocument(editor);
    editor.MakeCreditNote();
    // Writes before the phase row pass with 0. At the phase row the byte goes out first, since
    // nothing can be sent after the kill. Exit code 3 tells a failed pipe write from the expected
    // death, and ::write is qualified because the parameter hides that name.
    editor.BeforeSaveWrite = [writeFd](TEPxMyyntilaLS::SaveWrite write) {
        if (write != TEPxMyyntilaLS::SaveWrite::PhaseRow) return 0;
        const char c = 'w';
        if (::write(writeFd, &c, 1) != 1) _exit(3);
        raise(SIGKILL);
        return 1;
    };
    workstation.Messages().Answer(ui::Button::Yes);
    editor.SaveOrder(0, 210);
    ADD_FAILURE() << "the save went past its phase row";
}

TEST_F(OrderCreditNote, ANewOrderFromAnInvoiceIsStoredAsANewOrderOfToday) {
    const MyynkeytRec invoice = StoredInvoice();
    // The new order should take this list number, while the invoice counter peeked next must not
    // move.
    const int32_t list = CDAO3Numesarj::PeekValue(4);
    const int32_t invoiceNumber = CDAO3Numesarj::PeekValue(2);

    auto editor = std::make_unique<TEPxMyyntilaLA>(nullptr, "", 200);
    ASSERT_EQ(editor->OpenOrder(invoice), 0);
    TEPxMyyntilaLP::MakeNewDocument(*editor);
    editor->MakeNewFromInvoice();
    EXPECT_EQ(editor->SourcePhase, 0);
    // The whole part of a date value is the day, so the cast drops any time of day.
    const int32_t today = static_cast<int32_t>(static_cast<double>(vcl::Date()));
    EXPECT_EQ(editor->Order->Tilauspaiva, today);
    EXPECT_EQ(editor->Order->Laskunumero, 0);
    for (int i = 0; i < editor->RowCount(); ++i) {
        // A row that kept its id would still refer to the invoice's stored row.
        EXPECT_EQ(editor->Order->Row(i)->MyynriviID, 0);
        if (!editor->Order->Row(i)->IsComment()) {
            EXPECT_EQ(editor->Order->Row(i)->Paiva, 0);
        }
    }
    editor->ClearAfterSave = 0;
    // No target phase is set here, and the order is found in phase 10, not among the receivables.
    PressF9(*editor);

    EXPECT_EQ(editor->LastSavedList, list);
    EXPECT_EQ(PhaseRows(10, list), 1);
    EXPECT_EQ(StoredQuantities(list), (std::vector<double>{2, 3}));
    EXPECT_EQ(editor->Order->Laskunumero, 0);
    EXPECT_EQ(CDAO3Numesarj::PeekValue(2), invoiceNumber);
    EXPECT_EQ(PhaseRows(200, invoice.Lista), 1);
    EXPECT_EQ(StoredQuantities(invoice.Lista), (std::vector<double>{2, 3}));
}

}  // namespace
