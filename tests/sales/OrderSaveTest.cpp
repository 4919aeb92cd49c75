// The order editor's save on a new company: F9 numbers and stores a new order,
// saving again keeps every number, a missing hand-entered due date writes
// nothing, and a save that fails at any of its writes is completed by one more.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <array>
#include <memory>
#include <string>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Numesarj.h"
#include "data/CDAO3Sidosdet.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/TestApplication.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "sales/editor/TEPxMyyntilaLS.h"
#include "sales/editor/TUIP3TalvalMyyn.h"
#include "support/NewCompany.h"
#include "support/ScreenshotCompare.h"
#include "support/WindowDriving.h"

namespace {

// The middle call is needed because processEvents alone, outside a running event loop, leaves
// objects released with deleteLater alive. The last pass handles whatever the deletions themselves
// posted.
void OrderSaveEvents() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// The settings the save reads, put back when the test ends.
class OrderSaveSettings {
  public:
    // The initializers copy the live globals before the body overwrites them, so the copies hold
    // the values from before the test. The values listed for flags_ must stand in the same order
    // as the pointers in Flags(), since the destructor pairs the two by index.
    OrderSaveSettings()
        : rates_(VatRateTable),
          flags_{CheckCustomerBalance,        NewOrderToInvoicing,          MandatorySalesSeller,
                 MandatorySalesOrderMark,     MandatorySalesDeliveryMethod, MandatorySalesDeliveryTerms,
                 MandatorySalesDeliveryCosts, AutoAskSalesBackorder,        CheckStockBalance},
          vat_(CompanyVatPercent),
          basis_(InvoiceDateBasis) {
        // Code 1 is the one product group G1 carries in Alvkoodi, so the test product is taxed at
        // 24 percent: two at 50 make 100 net and 124 with tax.
        VatRateTable[1] = {24, 0};
        // With these switched on, a save could stop at a mandatory field or ask further questions,
        // and the tests that compare the whole message list would fail.
        for (bool* flag : Flags()) *flag = false;
        CompanyVatPercent = 24;
        InvoiceDateBasis = 0;
    }
    // Runs after a failed assertion as well, so a setting that a test switched on does not reach
    // the next test in the same process.
    ~OrderSaveSettings() {
        VatRateTable = rates_;
        for (size_t i = 0; i < flags_.size(); ++i) *Flags()[i] = flags_[i];
        CompanyVatPercent = vat_;
        InvoiceDateBasis = basis_;
    }

  private:
    // One list serves both clearing and restoring. A setting added here also needs its value at
    // the same position in the constructor's flags_ list, and both array sizes raised.
    static std::array<bool*, 9> Flags() {
        return {&CheckCustomerBalance,        &NewOrderToInvoicing,          &MandatorySalesSeller,
                &MandatorySalesOrderMark,     &MandatorySalesDeliveryMethod, &MandatorySalesDeliveryTerms,
                &MandatorySalesDeliveryCosts, &AutoAskSalesBackorder,        &CheckStockBalance};
    }
    std::array<VatRate, kVatRateCodes> rates_;
    std::array<bool, 9> flags_;
    double vat_;
    int16_t basis_;
};

// Fixture for the save tests. Google Test builds it anew for each test, so each starts from its
// own company. The helpers drive a real editor window through typing and key presses, then judge
// the result by reading the tables through objects of their own, not by trusting what the editor
// holds. Document numbers are peeked from their series before a save and compared afterwards, so
// no test depends on where a series starts.
class OrderSave : public ::testing::Test {
  protected:
    // Builds the smallest data an order needs: two payment terms, a customer on each, a product
    // group and a product in it. A failed ASSERT here is fatal, so Google Test skips the test body
    // instead of running it on half a company.
    void SetUp() override {
        ui_test::EnsureApplication();
        // The 21 in NETTOPAIVIA is what the due date check relies on later: invoice date plus 21
        // days for customer 1001.
        company_.Exec(
            "INSERT INTO MAKSEHTO (MAKSEHTOID, MAKSEHTOTUNNUS, MAKSEHTOTEXT, KASSAPAIVIA, NETTOPAIVIA, "
            "KASSAPROS, TILA, TAPAHTUMA) VALUES (901, '7', '21 pv netto', 0, 21, 0, 0, 1)");
        // Customer 1002 is put on this term so that an order saved into receivables gets no
        // computed due date and is stopped until one is entered.
        company_.Exec(
            "INSERT INTO MAKSEHTO (MAKSEHTOID, MAKSEHTOTUNNUS, MAKSEHTOTEXT, KASSAPAIVIA, NETTOPAIVIA, "
            "KASSAPROS, TILA, TAPAHTUMA) VALUES (902, 'K', 'Sovitusti', 0, 9999, 0, 0, 1)");
        AddCustomer(1001, "ALFA", 901);
        AddCustomer(1002, "BETA", 902);
        TDB1ATuoteryhma groups(nullptr, true);
        // The group supplies the tax code for its products; the product below refers to it only
        // through the index "G1".
        COB1Tuoteryhma group;
        group.Ryhmaindex = group.Ryhma = "G1";
        group.Ryhmanimi = "Ryhmä";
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
        // Read after the append, because the test finds the product again by this stored id.
        productId_ = product.TuoteID;
    }

    // Writes the customer as two rows joined by SIDOSID. The customer number equals the id, which
    // is why typing "1001" into the order finds the row with id 1001. The payment term is held
    // only in the SIDOSDET row, and that is also the row the credit limit test updates.
    void AddCustomer(int32_t id, const char* key, int32_t term) {
        const std::string n = std::to_string(id);
        company_.Exec(
            "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, MYYNTYYPPI, POSTINO, POSTITOIMI, "
            "HENKKUNTAID, SIDOSLAJITUNNUS, VALINNAT, HINTARYHMA, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
            n + ", '" + key + "', " + n + ", 0, 0, '', 0, 0, 0, 0, 0, 0, 1)");
        company_.Exec(
            "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, PUHELIN, "
            "FAKSI, EMAIL, LASKUSIDOSID, MAKSEHTOID, TOIMEHTOID, TOIMTAPAID, VALUUTTAID, VERSIO, TAPAHTUMA) "
            "VALUES (" +
            n + ", 1, 'Asiakas " + key + "', '', 'Katu 1', '00100 HELSINKI', 'Suomi', '', '', '', 0, " +
            std::to_string(term) + ", 0, 0, 0, 0, 1)");
    }

    // A new order for the customer with two of the product, typed in as a user would.
    std::unique_ptr<TEPxMyyntilaLS> NewOrder(int32_t customer) {
        // The window has to be shown and made active before anything is typed, since the focus
        // changes that TypeOrder relies on happen only in an active window. The pending events are
        // run so that activation is finished by then.
        auto window = std::make_unique<TEPxMyyntilaLS>(nullptr, "Uusi tilaus", 0);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        OrderSaveEvents();
        TypeOrder(*window, customer);
        return window;
    }

    // Fills in the customer, then one product row. It is separate from NewOrder so that a window
    // already used for one order can be given the next. EXPECT is used instead of ASSERT, so a
    // failed lookup is reported and the typing goes on.
    void TypeOrder(TEPxMyyntilaLS& window, int32_t customer) {
        testsupport::Type(window.EditToimasno, std::to_string(customer));
        // Leaving the number field is what makes the editor look the customer up; the check on
        // Laskuasnum below confirms that it did.
        window.EditToimasiakas->setFocus();
        OrderSaveEvents();
        EXPECT_EQ(window.Order->Laskuasnum, customer);
        window.MenuF2Click();
        TDB1ATuotteet products(nullptr, true);
        COB1Tuotteet product;
        // The product is read back from the table by id, so the row is built from the stored
        // record and not from the object SetUp filled.
        EXPECT_TRUE(products.Locate("TuoteID", productId_));
        EXPECT_EQ(products.ReadCurrent(&product), 0);
        window.AddProductRow(product);
        // Setting the value does not move the focus, so the exit handler is called by hand to have
        // the quantity taken into the row. Two at 50 give the 124 with tax that the tests expect.
        window.NumMaara->SetAsFloat(2);
        window.NumMaaraExit();
    }

    // F9 answered Yes.
    void PressF9(TEPxMyyntilaLS& window) {
        // The answer is queued before the key press because the question comes up while the key is
        // being handled, and nothing could answer it afterwards.
        company_.Messages().Answer(ui::Button::Yes);
        QTest::keyClick(&window, Qt::Key_F9);
        OrderSaveEvents();
    }

    // Walks the whole phase table and counts matches instead of stopping at the first, so a
    // duplicate shows as 2 and a row that was moved away as 0. A row that cannot be read is not
    // counted.
    static int PhaseRows(int phase, int32_t list) {
        auto frame = CDAO1Myyntila::OpenPhaseTable(phase);
        int count = 0;
        for (frame->KVLTable->First(); !frame->KVLTable->Eof(); frame->KVLTable->Next()) {
            MyynkeytRec rec{};
            if (CDAO1Myyntila::ReadPhaseRow(frame->KVLTable, &rec) == 0 && rec.Lista == list) ++count;
        }
        return count;
    }

    // Checks the list number as well as the return code, so a load that reports success but fills
    // in another order does not count as stored.
    static bool HeaderStored(int32_t list) {
        COB1Myyntila header;
        return CDAO1Myyntila::LoadHeader(list, &header) == 0 && header.Myyntilista == list;
    }

    // A missing customer gives -1, which cannot pass for the zero balance of a customer without
    // receivables.
    static double Balance(int32_t customer) {
        auto party = CDAO3Sidosdet::ReadById(customer, false);
        return party ? party->SALDO : -1;
    }

    // Counts only the rows within the list's key range. Rows left over from an earlier save or
    // added by another window are included, which is how the tests notice a save that appends
    // instead of replacing.
    static int StoredRows(int32_t list) {
        TDB1AMyynrivi rows(nullptr, true);
        rows.SetRangeInt(list);
        int count = 0;
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) ++count;
        return count;
    }

    // Declaration order matters: settings_ is built once the company exists and is undone before
    // the company goes away.
    testsupport::NewCompany company_;
    OrderSaveSettings settings_;
    int32_t productId_ = 0;
};

// Covers two orders: one saved with F9 into phase 10, after which the editor clears itself, and
// one sent to receivables through the selection dialog and then saved again unchanged. Series 4
// gives list numbers and series 2 invoice numbers; peeking reads the next number without taking
// it.
TEST_F(OrderSave, F9NumbersANewOrderAndASecondSaveKeepsEveryNumber) {
    const int32_t firstList = CDAO3Numesarj::PeekValue(4);
    {
        auto window = NewOrder(1001);
        EXPECT_TRUE(testsupport::MatchesReferenceScreenshot(
            testsupport::SaveScreenshot(*window, "OrderSaveBeforeF9.png")));
        PressF9(*window);
        // Comparing the whole list also proves that no error or second question appeared.
        EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Taltioidaan myyntitilaus ?"});
        EXPECT_EQ(window->LastSavedList, firstList);
        EXPECT_EQ(PhaseRows(10, firstList), 1);
        EXPECT_TRUE(HeaderStored(firstList));
        // A new order is started after the save.
        EXPECT_EQ(window->Order->PhaseRecord.Lista, 0);
        // A cleared order still has one row, the empty one waiting for input, so the count is 1
        // and not 0.
        EXPECT_EQ(window->RowCount(), 1);
    }

    // Into receivables, then saved again unchanged.
    company_.Messages().Reset();
    auto window = NewOrder(1001);
    // Keeps the saved order in the editor, so its numbers and dates can be read and the same order
    // saved a second time.
    window->ClearAfterSave = 0;
    const int32_t invoice = CDAO3Numesarj::PeekValue(2);
    // "T&altiointi valinta...": "&3 - Reskontraan" saves into receivables.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<TUIP3TalvalMyyn*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Caption(), "Taltiointi valinta");
        dialog->BtnReskontra->click();
    });
    company_.Messages().Answer(ui::Button::Yes);
    window->MenuTalvalinta->Click();
    OrderSaveEvents();
    // The choice made in the dialog stays in the window, so the plain F9 below goes to receivables
    // again without the dialog.
    EXPECT_EQ(window->TargetPhase, 200);
    const int32_t list = window->LastSavedList;
    // The first order took firstList and this one the number after it.
    EXPECT_EQ(list, firstList + 1);
    EXPECT_EQ(window->Order->Laskunumero, invoice);
    EXPECT_EQ(window->Order->Tila, 200);
    // Dates are plain day numbers, and the 21 comes from payment term 901 of customer 1001.
    EXPECT_EQ(window->Order->Nettopaiva, window->Order->Laskupaiva + 21);
    EXPECT_EQ(PhaseRows(200, list), 1);
    const double sum = window->Order->PhaseRecord.Laskusumma;
    EXPECT_NEAR(sum, 124, 0.005);
    // The balance equals this order's sum alone: the first order, stored only in phase 10, added
    // nothing to it.
    EXPECT_NEAR(Balance(1001), sum, 0.005);

    PressF9(*window);
    EXPECT_EQ(window->LastSavedList, list);
    EXPECT_EQ(window->Order->Laskunumero, invoice);
    // One past the invoice number means it was taken once over both saves; a second number taken
    // would give invoice + 2.
    EXPECT_EQ(CDAO3Numesarj::PeekValue(2), invoice + 1);
    EXPECT_EQ(CDAO3Numesarj::PeekValue(4), list + 1);
    EXPECT_EQ(PhaseRows(200, list), 1);
    EXPECT_EQ(StoredRows(list), 1);
    // Still 124. A save that added the sum again without removing the old one would give 248.
    EXPECT_NEAR(Balance(1001), sum, 0.005);
    // Two saves ask the question more than once, so each text is checked and the number of
    // messages is left open.
    for (const std::string& text : company_.MessageTexts()) EXPECT_EQ(text, "Taltioidaan myyntitilaus ?");
}

// An editor keeps its tables open from save to save: what other windows
// changed in them between two saves is what its next save finds.
TEST_F(OrderSave, ASaveAgainReplacesWhatOtherWindowsChangedSinceTheLastOne) {
    // Both editors stay open throughout, which is the point of the test: each save has to work
    // from the tables as they are now, not as they were when its window last read them.
    auto window = NewOrder(1001);
    window->ClearAfterSave = 0;
    PressF9(*window);
    const int32_t list = window->LastSavedList;
    ASSERT_EQ(PhaseRows(10, list), 1);
    ASSERT_EQ(StoredRows(list), 1);

    // Another editor stores an order of its own meanwhile.
    auto other = NewOrder(1002);
    PressF9(*other);
    const int32_t otherList = other->LastSavedList;
    ASSERT_NE(otherList, list);

    // Other windows add a row to the first order and take its phase row and header away.
    {
        // These changes go through table objects of their own, as another window's would. The
        // block closes them again before the editor saves.
        TDB1AMyynrivi rows(nullptr, true);
        COB1Myynrivi row;
        row.Lista = list;
        row.Rivi = 2;
        row.Tuotenimi = "Lisätty";
        row.Maara = 1;
        ASSERT_EQ(rows.AppendFromObject(&row), 0);
        auto phase = CDAO1Myyntila::OpenPhaseTable(10);
        ASSERT_TRUE(phase->Locate("Lista", list));
        ASSERT_EQ(phase->DeleteCurrent(), 0);
        TDB1AMyyntila headers(nullptr, true);
        ASSERT_TRUE(headers.FindKey(list));
        ASSERT_EQ(headers.DeleteCurrent(), 0);
    }
    // Confirms that the disturbance took effect; without it the checks after the save would pass
    // even if the save had done nothing.
    ASSERT_EQ(StoredRows(list), 2);
    ASSERT_FALSE(HeaderStored(list));

    company_.Messages().Reset();
    // The second editor was activated last, so the first has to be made active again before it
    // gets the key.
    QApplication::setActiveWindow(window.get());
    PressF9(*window);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Taltioidaan myyntitilaus ?"});
    EXPECT_EQ(window->LastSavedList, list);
    // Two stored rows become one: the save puts the order's own rows in place of whatever is
    // stored under its list number, so the added row 2 disappears.
    EXPECT_EQ(StoredRows(list), 1);
    EXPECT_EQ(PhaseRows(10, list), 1);
    EXPECT_TRUE(HeaderStored(list));
    // The other order must come through untouched, which shows that the replacing is limited to
    // one list number.
    EXPECT_EQ(StoredRows(otherList), 1);
    EXPECT_EQ(PhaseRows(10, otherList), 1);
    EXPECT_TRUE(HeaderStored(otherList));

    // The other editor's next order takes its number after those another workstation took meanwhile.
    company_.Exec("UPDATE NUMESARJ SET LUKUARVO = LUKUARVO + 5 WHERE NUMESARJID = 4");
    const int32_t next = CDAO3Numesarj::PeekValue(4);
    // The other order took otherList and left the series one higher; five more makes six. With
    // otherList 12 the series stood at 13 and now stands at 18.
    ASSERT_EQ(next, otherList + 6);
    QApplication::setActiveWindow(other.get());
    // This editor cleared itself after its save, so the same window takes a second order while its
    // tables stay open.
    TypeOrder(*other, 1002);
    company_.Messages().Reset();
    PressF9(*other);
    EXPECT_EQ(other->LastSavedList, next);
    EXPECT_EQ(CDAO3Numesarj::PeekValue(4), next + 1);
    EXPECT_EQ(PhaseRows(10, next), 1);
    EXPECT_TRUE(HeaderStored(next));
}

// Customer 1002 is on term 902, which yields no due date. Both series are peeked before the save,
// because the check has to stop it before any number is taken.
TEST_F(OrderSave, AMissingHandEnteredDueDateGivesError50AndWritesNothing) {
    auto window = NewOrder(1002);
    window->TargetPhase = 200;
    const int32_t list = CDAO3Numesarj::PeekValue(4);
    const int32_t invoice = CDAO3Numesarj::PeekValue(2);
    PressF9(*window);
    ASSERT_FALSE(company_.MessageTexts().empty());
    // Only the last message is compared, since the save question comes before the error.
    EXPECT_EQ(company_.MessageTexts().back(), "Laskun eräpäivä puuttuu !!!");
    EXPECT_EQ(CDAO3Numesarj::PeekValue(4), list);
    EXPECT_EQ(CDAO3Numesarj::PeekValue(2), invoice);
    EXPECT_EQ(window->Order->Laskunumero, 0);
    EXPECT_EQ(PhaseRows(200, list), 0);
    EXPECT_FALSE(HeaderStored(list));
    EXPECT_EQ(StoredRows(list), 0);
    // Zero, not -1: the customer row is there and its balance has not moved.
    EXPECT_NEAR(Balance(1002), 0, 0.005);
    // The editor keeps the order for the user to add the due date.
    EXPECT_EQ(window->RowCount(), 1);
    EXPECT_EQ(window->Order->Row(0)->Tuotenumero, "P1");
}

// Each case makes one chosen write fail once, looks at what the failed save left behind, and then
// presses F9 again. The cases share one company, so the series and the customer's balance carry
// over from case to case.
TEST_F(OrderSave, ASaveFailingAtAnyWriteIsCompletedByOneMoreSave) {
    using Write = TEPxMyyntilaLS::SaveWrite;
    struct Case {
        const char* name;
        Write failing;
        bool storedBefore;  // saved into phase 10 first, then into receivables
    } cases[] = {
        {"rows", Write::Rows, false},
        {"header", Write::Header, false},
        {"phase row", Write::PhaseRow, false},
        {"balance", Write::Balance, false},
        {"rows, moved", Write::Rows, true},
        {"phase row, moved", Write::PhaseRow, true},
        {"balance, moved", Write::Balance, true},
        {"after the rows", Write::AfterRows, false},
        {"after the rows, moved", Write::AfterRows, true},
    };
    double expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = NewOrder(1001);
        window->ClearAfterSave = 0;
        if (c.storedBefore) {
            PressF9(*window);
            ASSERT_EQ(PhaseRows(10, window->LastSavedList), 1);
        }
        // Peeked after the optional first save. For an order already stored, this is the next free
        // list number, which the move to receivables must leave untaken.
        const int32_t list = CDAO3Numesarj::PeekValue(4);
        const int32_t invoice = CDAO3Numesarj::PeekValue(2);
        bool failed = false;
        // The editor calls this ahead of each write, and a value other than 0 makes that write
        // fail. The failed flag limits it to one failure, so the second F9 passes the same point.
        window->BeforeSaveWrite = [&](Write write) {
            if (write != c.failing || failed) return 0;
            failed = true;
            return 1;
        };
        window->TargetPhase = 200;
        PressF9(*window);
        // Without this, a case whose write was never reached would pass as an ordinary save.
        ASSERT_TRUE(failed);
        if (c.failing == Write::Balance) {
            ASSERT_FALSE(company_.MessageTexts().empty());
            EXPECT_EQ(
                company_.MessageTexts().back(),
                "Asiakkaan saldoa ei voitu päivittää.\nTaltioi tilaus uudelleen, niin saldo päivitetään.");
        }
        // A save that failed before its document was stored gave its numbers
        // back; one that stored it and failed at the balance keeps them.
        EXPECT_EQ(window->RowCount(), 1);
        // The balance failure is the one case here in which the document itself is already stored.
        // With invoice number 7 next, a failure at the rows leaves the order with 0 and the series
        // at 7; a failure at the balance leaves 7 and 8.
        const bool documentStored = c.failing == Write::Balance;
        EXPECT_EQ(window->Order->Laskunumero, documentStored ? invoice : 0);
        EXPECT_EQ(CDAO3Numesarj::PeekValue(2), documentStored ? invoice + 1 : invoice);
        // An order stored earlier has a list number of its own, so these checks on the newly
        // peeked number apply only to new orders.
        if (!c.storedBefore) {
            EXPECT_EQ(CDAO3Numesarj::PeekValue(4), documentStored ? list + 1 : list);
            EXPECT_EQ(PhaseRows(200, list), documentStored ? 1 : 0);
            EXPECT_EQ(StoredRows(list), documentStored ? 1 : 0);
            EXPECT_EQ(HeaderStored(list), documentStored);
        }

        PressF9(*window);
        const int32_t stored = window->LastSavedList;
        if (!c.storedBefore) {
            EXPECT_EQ(stored, list);
        }
        // Whether the number was given back and taken again or kept all along, the completed order
        // ends up with the one peeked at the start.
        EXPECT_EQ(window->Order->Laskunumero, invoice);
        EXPECT_EQ(CDAO3Numesarj::PeekValue(2), invoice + 1);
        EXPECT_EQ(CDAO3Numesarj::PeekValue(4), c.storedBefore ? list : list + 1);
        EXPECT_EQ(PhaseRows(200, stored), 1);
        // For an order saved first into phase 10, this shows it was moved and not copied.
        EXPECT_EQ(PhaseRows(10, stored), 0);
        EXPECT_TRUE(HeaderStored(stored));
        EXPECT_EQ(StoredRows(stored), 1);
        // Each case adds one order's sum, so the balance should grow by 124 a round: 124, 248,
        // 372. A retry that booked the balance twice would break the series.
        expected += window->Order->PhaseRecord.Laskusumma;
        EXPECT_NEAR(Balance(1001), expected, 0.005);
    }
}

// Switches on one check at a time, so the last message can be put down to that check alone. The
// order has to stay in the editor and its list number untaken.
TEST_F(OrderSave, ChecksBeforeTheSaveStopItWithoutWriting) {
    struct Case {
        const char* name;
        bool* setting;
        const char* message;
    } cases[] = {
        {"seller", &MandatorySalesSeller, "Myyjä puuttuu"},
        {"order mark", &MandatorySalesOrderMark, "Tilausmerkki puuttuu"},
        {"delivery method", &MandatorySalesDeliveryMethod, "Toimitustapa puuttuu"},
        {"delivery term", &MandatorySalesDeliveryTerms, "Toimitusehto puuttuu"},
        {"delivery costs", &MandatorySalesDeliveryCosts, "Toimituskulut puuttuuvat"},
        {"credit limit refused", &CheckCustomerBalance,
         "Asiakkaan saldo ylittää luottorajan\nHyväksytäänkö tilaus ?"},
    };
    // The order comes to 124, above this limit of 100. The limit matters only in the last case,
    // since the balance check is off in the others.
    company_.Exec("UPDATE SIDOSDET SET LUOTTORAJA = 100 WHERE SIDOSID = 1001");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = NewOrder(1001);
        const int32_t list = CDAO3Numesarj::PeekValue(4);
        company_.Messages().Reset();
        *c.setting = true;
        // Answers are used in the order they are queued: Yes to saving, then No to exceeding the
        // limit. The key is pressed directly here because PressF9 would queue a Yes of its own.
        if (c.setting == &CheckCustomerBalance) {
            company_.Messages().Answer(ui::Button::Yes);
            company_.Messages().Answer(ui::Button::No);
        }
        QTest::keyClick(window.get(), Qt::Key_F9);
        OrderSaveEvents();
        *c.setting = false;
        EXPECT_EQ(company_.MessageTexts().back(), c.message);
        EXPECT_EQ(CDAO3Numesarj::PeekValue(4), list);
        EXPECT_FALSE(HeaderStored(list));
        EXPECT_EQ(PhaseRows(10, list), 0);
        EXPECT_EQ(window->Order->Row(0)->Tuotenumero, "P1");
    }

    // Without a credit limit the balance is not asked about.
    company_.Exec("UPDATE SIDOSDET SET LUOTTORAJA = 0 WHERE SIDOSID = 1001");
    CheckCustomerBalance = true;
    auto window = NewOrder(1001);
    company_.Messages().Reset();
    PressF9(*window);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Taltioidaan myyntitilaus ?"});
    EXPECT_EQ(PhaseRows(10, window->LastSavedList), 1);
}

}  // namespace

namespace {

// After F9 the editor starts a new order: it shows, field for field and pixel
// for pixel, what an editor opened afresh shows.
TEST_F(OrderSave, AfterF9TheEditorShowsWhatAFreshEditorShows) {
    // The order mark is typed in so that text left behind by the save would show up in the
    // comparison.
    auto saved = NewOrder(1001);
    testsupport::Type(saved->EditTilausmerkki, "Matti");
    PressF9(*saved);
    ASSERT_EQ(company_.MessageTexts(), std::vector<std::string>{"Taltioidaan myyntitilaus ?"});
    auto fresh = std::make_unique<TEPxMyyntilaLS>(nullptr, "Uusi tilaus", 0);
    fresh->move(saved->pos());
    fresh->show();
    OrderSaveEvents();
    // Collects each entry field's text together with its cursor position, so a field that is empty
    // but differs in its cursor is caught too. Both windows are of the same class, so their fields
    // come in the same order and the lists can be compared directly.
    auto texts = [](TEPxMyyntilaLS& window) {
        std::vector<std::string> shown;
        for (QWidget* page : {window.TabSivu1, window.TabSivu2})
            for (ui::TEntryField* field : page->findChildren<ui::TEntryField*>())
                shown.push_back(field->AsString() + "|" + std::to_string(field->cursorPosition()));
        return shown;
    };
    EXPECT_EQ(texts(*saved), texts(*fresh));
    EXPECT_EQ(saved->PageControl->ActivePage(), saved->TabSivu1);
    // The caret blinks: the pictures are taken without it.
    for (TEPxMyyntilaLS* window : {saved.get(), fresh.get()}) window->EditKasittelija->clearFocus();
    OrderSaveEvents();
    EXPECT_TRUE(saved->TabSivu1->grab().toImage() == fresh->TabSivu1->grab().toImage());
}

// One Yes covers everything: the close question takes the place of the save question, and the list
// of messages proves that no second one followed.
TEST_F(OrderSave, TheCloseQuestionSavesAModifiedOrderAndCloses) {
    auto window = NewOrder(1001);
    testsupport::Type(window->EditTilausmerkki, "Matti");
    ASSERT_TRUE(window->EditTilausmerkki->Modified());
    const int32_t list = CDAO3Numesarj::PeekValue(4);
    company_.Messages().Reset();
    company_.Messages().Answer(ui::Button::Yes);
    window->Close();
    OrderSaveEvents();
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Muutokset taltioimatta, taltioidaanko ?"});
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(PhaseRows(10, list), 1);
    // The header is loaded from the table to show that the text typed just before closing was
    // stored, not merely that some order was.
    COB1Myyntila header;
    ASSERT_EQ(CDAO1Myyntila::LoadHeader(list, &header), 0);
    EXPECT_EQ(header.Tilausmerkki, "Matti");
}

// Opening starts from a phase row, so the test first fetches a real one and later alters its list
// number to point at nothing.
TEST_F(OrderSave, AStoredOrderOpensFromItsPhaseRowAndAMissingOneLeavesTheEditorReset) {
    int32_t list = 0;
    {
        auto window = NewOrder(1001);
        PressF9(*window);
        list = window->LastSavedList;
    }
    MyynkeytRec phaseRow{};
    {
        auto frame = CDAO1Myyntila::OpenPhaseTable(10);
        // The break leaves phaseRow holding the match. If none is found it holds the last row
        // read, which the check on Lista below catches.
        for (frame->KVLTable->First(); !frame->KVLTable->Eof(); frame->KVLTable->Next())
            if (CDAO1Myyntila::ReadPhaseRow(frame->KVLTable, &phaseRow) == 0 && phaseRow.Lista == list) break;
    }
    // The unary plus passes the value as a temporary, so the assertion does not bind a reference
    // to the record's field.
    ASSERT_EQ(+phaseRow.Lista, list);

    company_.Messages().Reset();
    TEPxMyyntilaLA editor(nullptr, "", 10);
    EXPECT_EQ(editor.OpenOrder(phaseRow), 0);
    EXPECT_EQ(editor.Caption(), "Muutetaan myyntitilausta : " + std::to_string(list));
    EXPECT_EQ(editor.ContentPresent, 1);
    EXPECT_EQ(editor.Order->Laskuasnum, 1001);
    ASSERT_EQ(editor.RowCount(), 1);
    EXPECT_DOUBLE_EQ(editor.Order->Row(0)->Maara, 2);
    EXPECT_EQ(editor.EditToimasno->text().toStdString(), "1001");
    EXPECT_TRUE(company_.MessageTexts().empty());

    // A phase row whose order is gone: the loader's message, the editor empty again.
    MyynkeytRec missing = phaseRow;
    // Only one order has been saved in this company, so a number 1000 higher belongs to none.
    missing.Lista = list + 1000;
    EXPECT_NE(editor.OpenOrder(missing), 0);
    EXPECT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_EQ(editor.ContentPresent, 0);
    // The same editor showed a full order a moment ago; one empty row and customer 0 show that the
    // failed opening cleared it instead of leaving the old content.
    EXPECT_EQ(editor.RowCount(), 1);
    EXPECT_EQ(editor.Order->Laskuasnum, 0);
}

}  // namespace
