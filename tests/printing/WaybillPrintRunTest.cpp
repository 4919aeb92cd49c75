// The waybill's number and print runs: a sales list numbered once from series
// 15 and kept in MYYNRAHTI, blank waybills numbered each time, nothing taken
// for a cancelled dialog, no copies or a held series, and the number as text
// and as a Code 39 barcode.
#include <QApplication>
#include <fstream>

#include "WaybillTestSupport.h"
#include "app/MenuWindows.h"
#include "data/DO3Asiakas.h"
#include "data/TKVL3Database.h"
#include "parties/TUIL3Asiakas.h"
#include "platform/barcode/BarcodeSymbol.h"
#include "printing/TUIP3Rahtikirja.h"
#include "printing/TUIQ3Rahtikirja.h"

namespace waybilltest {
namespace {

// The dialog as a user who accepts it (after the optional fill).
void AcceptWaybill(ui::ScriptedDialogRunner& runner, std::function<void(TUIP3Rahtikirja&)> fill = nullptr) {
    // The script runs later, when the dialog opens and this function has returned, so the fill is
    // captured by copy. A reference to the parameter would be dead by then.
    runner.Then([fill](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Rahtikirja&>(form);
        if (fill) fill(dialog);
        dialog.ButtonOk->click();
    });
}

TEST(WaybillNumber, TheTextIsThePlainNumberOrSystemNumberEightDigitsAndCheckDigit) {
    // The text is the system number, the number padded to at least eight digits, and a check digit
    // that lifts the weighted sum to the next ten: 59 gives 1, 50 gives 0. The weights run on from
    // the number into the system number. A system number of 0 means the plain number without check
    // digit, and the number 0 gives no text at all.
    struct Case {
        int32_t number, system;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, ""},
        {0, 12, ""},
        {5001, 0, "5001"},
        // 1,2 | 0 0 0 0 0 3 4 5: weights 7 3 1 from the right give 59, check 1.
        {345, 12, "12000003451"},
        // A ninth digit widens the field: sum 50, check 0.
        {100000000, 7, "71000000000"},
        // 3 | 00000042: 2x7 + 4x3 + 3x1 = 29, check 1.
        {42, 3, "3000000421"},
        // 999 | 00000001: 1x7 + 9x3 + 9x1 + 9x7 = 106, check 4.
        {1, 999, "999000000014"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WaybillNumberText(c.number, c.system), c.text) << c.number << " / " << c.system;
}

class WaybillPrintRun : public WaybillCompany {};

TEST_F(WaybillPrintRun, TheFirstWaybillOfAListIsNumberedAndAReprintKeepsTheNumber) {
    // The series holds the next number to give: the first waybill takes 5001 and leaves 5002.
    SetSeries(5001);
    PrintLayouts[plWaybill].Copies = 2;
    auto order = Order(1234);
    {
        ui::ScriptedDialogRunner runner;
        AcceptWaybill(runner, [](TUIP3Rahtikirja& d) {
            // These checks run while the dialog is open and before OK, so they see what
            // PrintForOrder itself filled in from the order.
            EXPECT_EQ(d.NumMyynlista->AsInteger(), 1234);
            EXPECT_EQ(d.EditVastotnimi->AsString(), "Varasto Ab");
            d.EditLahettajaviite->SetAsString("Viite 1");
        });
        EXPECT_TRUE(TUIQ3Rahtikirja::PrintForOrder(nullptr, *order));
    }
    // The two copies come as two jobs of one copy each, not as one job with Copies 2.
    ASSERT_EQ(Printed().Jobs().size(), 2u) << "one job per copy";
    for (const auto& job : Printed().Jobs()) {
        EXPECT_EQ(job.Copies, 1);
        EXPECT_EQ(job.Title, kWaybillTitle);
        EXPECT_TRUE(JobShows(job, "5001"));
        EXPECT_TRUE(JobShows(job, "Viite 1"));
    }
    // Both copies share one number, so the series moves by one only.
    EXPECT_EQ(Series(), 5002);
    EXPECT_EQ(StoredWaybill(1234), 5001);

    // The reprint: other dialog data, the same number, the series untouched.
    {
        ui::ScriptedDialogRunner runner;
        AcceptWaybill(runner, [](TUIP3Rahtikirja& d) { d.EditLahettajaviite->SetAsString("Viite 2"); });
        EXPECT_TRUE(TUIQ3Rahtikirja::PrintForOrder(nullptr, *order));
    }
    // The job list keeps growing over the test: two jobs from the first print and two from the
    // reprint, the last at index 3.
    ASSERT_EQ(Printed().Jobs().size(), 4u);
    EXPECT_TRUE(JobShows(Printed().Jobs()[3], "5001"));
    EXPECT_TRUE(JobShows(Printed().Jobs()[3], "Viite 2"));
    EXPECT_EQ(Series(), 5002);
    // The reprint found the row of the first print and added none of its own.
    EXPECT_EQ(WaybillRows(), 1);
    EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());

    // A second order takes its own number.
    auto other = Order(1235);
    ui::ScriptedDialogRunner runner;
    AcceptWaybill(runner);
    EXPECT_TRUE(TUIQ3Rahtikirja::PrintForOrder(nullptr, *other));
    // The number the series was left at, not 5003: the reprint in between used none.
    EXPECT_EQ(StoredWaybill(1235), 5002);
    EXPECT_TRUE(JobShows(Printed().Jobs().back(), "5002"));
}

TEST_F(WaybillPrintRun, BlankWaybillsTakeANewNumberEachTimeAndStoreNone) {
    SetSeries(10);
    for (int expected : {10, 11}) {
        ui::ScriptedDialogRunner runner;
        // F8 prints as OK does.
        runner.Then([](ui::TForm& form) { dynamic_cast<TUIP3Rahtikirja&>(form).MenuF8->Click(); });
        EXPECT_TRUE(TUIQ3Rahtikirja::PrintBlank(nullptr));
        ASSERT_FALSE(Printed().Jobs().empty());
        // The number is looked for in the latest job, as the list still holds the job of the round
        // before.
        EXPECT_TRUE(JobShows(Printed().Jobs().back(), std::to_string(expected)));
    }
    EXPECT_EQ(Printed().Jobs().size(), 2u);
    // 10 and 11 were used, so 12 is next. With no sales list to tie a number to, no MYYNRAHTI row
    // is written.
    EXPECT_EQ(Series(), 12);
    EXPECT_EQ(WaybillRows(), 0);
}

TEST_F(WaybillPrintRun, ACancelledDialogOrNoCopiesTakesNoNumberAndPrintsNothing) {
    SetSeries(700);
    auto order = Order(1234);
    {
        ui::ScriptedDialogRunner runner;
        // Each cancelling script is queued right before the call that opens its dialog.
        runner.Then([](ui::TForm& form) { dynamic_cast<TUIP3Rahtikirja&>(form).ButtonPer->click(); });
        EXPECT_FALSE(TUIQ3Rahtikirja::PrintForOrder(nullptr, *order));
        runner.Then([](ui::TForm& form) { dynamic_cast<TUIP3Rahtikirja&>(form).ButtonPer->click(); });
        EXPECT_FALSE(TUIQ3Rahtikirja::PrintBlank(nullptr));
    }
    // Cancelling is the user's own choice, so it gives no message, unlike the runs without copies
    // below.
    EXPECT_TRUE(Messages().empty());

    PrintLayouts[plWaybill].Copies = 0;
    // No script is queued: the copies have to be checked before any dialog opens, and Shown would
    // list one that did.
    ui::ScriptedDialogRunner runner;
    EXPECT_FALSE(TUIQ3Rahtikirja::PrintForOrder(nullptr, *order));
    EXPECT_FALSE(TUIQ3Rahtikirja::PrintBlank(nullptr));
    EXPECT_TRUE(runner.Shown().empty()) << "nothing is asked when nothing could print";
    // One message for each of the two calls. The exact list also shows that nothing else was said.
    EXPECT_EQ(Messages(), (std::vector<std::string>{kWaybillNoCopiesText, kWaybillNoCopiesText}));

    EXPECT_TRUE(Printed().Jobs().empty());
    // Checked once at the end for all four calls: neither a cancelled dialog nor a lack of copies
    // may use up a number.
    EXPECT_EQ(Series(), 700);
    EXPECT_EQ(WaybillRows(), 0);
}

TEST_F(WaybillPrintRun, ASeriesHeldByAnotherWorkstationSaysSoAndPrintsNothing) {
    SetSeries(300);
    RowHolder holder("series", kWaybillSeries, company_.Directory());
    // The other process must have the series row before the print starts, or the order would get
    // its number and print.
    ASSERT_TRUE(holder.Holding());
    qdb::TQDBSession& session = *company_.Database().KVLSession;
    const uint8_t retries = session.LockRetryCount();
    // One retry keeps the wait for the held row short; the session's own count is put back after
    // the print.
    session.SetLockRetryCount(1);
    auto order = Order(1234);
    {
        ui::ScriptedDialogRunner runner;
        AcceptWaybill(runner);
        // The dialog is accepted, so the refusal comes from the number and not from the user.
        // Without a number there must be neither a job nor a stored row.
        EXPECT_FALSE(TUIQ3Rahtikirja::PrintForOrder(nullptr, *order));
    }
    session.SetLockRetryCount(retries);
    EXPECT_TRUE(Printed().Jobs().empty());
    EXPECT_EQ(WaybillRows(), 0);
    ASSERT_FALSE(Messages().empty());
    // Only the last message is compared, since a message about the held row may come before it.
    EXPECT_EQ(Messages().back(), kWaybillNoNumberText);
    EXPECT_EQ(holder.Release(), 0);

    // Once the row is free the same order prints with the series' number.
    ui::ScriptedDialogRunner runner;
    AcceptWaybill(runner);
    EXPECT_TRUE(TUIQ3Rahtikirja::PrintForOrder(nullptr, *order));
    // Still 300: the failed attempt took nothing from the series.
    EXPECT_EQ(StoredWaybill(1234), 300);
}

TEST_F(WaybillPrintRun, TheNumberWithASystemNumberPrintsAsTextAndAsCode39) {
    REQUIRE_TOOL("zbarimg");
    WaybillSystemNumber = 12;
    SetSeries(345);
    auto order = Order(1234);
    TUIQ3Rahtikirja waybill;
    // The waybill is filled step by step here, without a dialog being run or a job being sent, so
    // the label, the rows and the page image can be looked at one by one.
    waybill.FillCashOnDelivery(*order);
    waybill.FillParties(*order->DeliveryCustomer);
    waybill.FillCountry(order->PhaseRecord, 0);
    {
        // The dialog lives only for this block. The rows have to keep their texts when it is gone,
        // as the page is built later.
        TUIP3Rahtikirja dialog(nullptr);
        dialog.SetDeliveryNote(*order);
        waybill.FillRows(dialog);
    }
    // 0 means that the number was taken and stored. It comes before BuildPage, since the barcode
    // is drawn from the number.
    ASSERT_EQ(waybill.NumberWaybill(1234), 0);
    EXPECT_EQ(waybill.Label("HTKeRahtikirno").Caption(), "12000003451");
    // The row keeps the plain 345. The system number and the check digit belong to the printed
    // text only.
    EXPECT_EQ(StoredWaybill(1234), 345);
    waybill.BuildPage();
    const report::PreparedDocument document = waybill.Rahtikirja.RunPass(true);
    ASSERT_EQ(document.Pages.size(), 1u);
    // Three parcel rows, also when every line of the dialog is empty.
    ASSERT_EQ(document.DetailRows.size(), 3u);
    for (const auto& row : document.DetailRows)
        for (const report::SheetCell& cell : row) EXPECT_EQ(cell.Text, "");
    testsupport::TempDir dir("quorv-waybill-code");
    const std::string code = "12000003451";
    // The code is read back from the page image. After the digits comes Code 39's own check
    // character, which is apart from the check digit in the number: by the modulo 43 rule the
    // digits add up to 16, which is G.
    EXPECT_EQ(testsupport::DecodeBarcodes(PageImage(document, 0), dir),
              "CODE-39:" + code + std::string(1, barcode::Code39CheckChar(code)));

    // An empty number leaves the image off.
    TUIQ3Rahtikirja unnumbered;
    // The page is built without NumberWaybill. It must still build, with the barcode image
    // switched off and not drawn from an empty text.
    unnumbered.BuildPage();
    EXPECT_FALSE(unnumbered.Image("ImageViivakoodi").Enabled());
}

TEST_F(WaybillPrintRun, TheReceiverOfABlankWaybillIsPickedWithF5) {
    RegisterMenuWindows();
    // The customer needs two rows tied by SIDOSID 400: this one with the search name KOIVU and the
    // one in SIDOSDET with the names, address and phone that reach the waybill.
    company_.Exec(
        "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, POSTINO, POSTITOIMI, HENKKUNTAID, "
        "SIDOSLAJITUNNUS, "
        "VALINNAT, AKTIIVI, TILA, TAPAHTUMA) VALUES (400, 'KOIVU', 400, 33100, 'TAMPERE', 0, 0, 0, 0, 0, 1)");
    company_.Exec(
        "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, PUHELIN, "
        "FAKSI, "
        "EMAIL, VERSIO, TAPAHTUMA) VALUES (400, 1, 'Koivu Ky', 'Varasto', 'Koivutie 3', '33100 TAMPERE', "
        "'Suomi', '03 111 222', '', '', 0, 1)");
    SetSeries(20);
    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Rahtikirja&>(form);
        // The opposite of a dialog filled from an order, where the lookup is off.
        EXPECT_TRUE(dialog.LookupEnabled());
        // Anywhere but the receiver's name lines F5 does nothing.
        dialog.EditRahkulj1->setFocus();
        // The first F5 is pressed in a carrier field, to show that it is the active control that
        // decides whether the list opens.
        dialog.SetActiveControl(dialog.EditRahkulj1);
        dialog.MenuF5->Click();
        EXPECT_EQ(dialog.CustomerLookup(), nullptr);
        dialog.SetActiveControl(dialog.EditVastotnimi);
        dialog.MenuF5->Click();
        auto* list = dynamic_cast<TUIL3Asiakas*>(dialog.CustomerLookup());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->LookupId, 37);
        // KOIVU is the AAKKOSID of the row added above. Events are run after the search and again
        // after the choice, so that each step has taken effect before the next.
        list->SelectFound("KOIVU");
        QApplication::processEvents();
        list->MenuHyvaksy->Click();
        QApplication::processEvents();
        // Qt does not delete an object marked for later deletion in a plain processEvents at this
        // level, so those events are sent by hand. Only then is the list gone and CustomerLookup
        // null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_EQ(dialog.CustomerLookup(), nullptr);
        // NIMI goes to the receiver's name, NIMI2 to the line below it, and the phone comes along.
        EXPECT_EQ(dialog.EditVastotnimi->AsString(), "Koivu Ky");
        EXPECT_EQ(dialog.EditVastotos->AsString(), "Varasto");
        EXPECT_EQ(dialog.EditVastotpuh->AsString(), "03 111 222");
        testsupport::SaveScreenshot(dialog, "TUIP3Rahtikirja.png");
        dialog.ButtonOk->click();
    });
    EXPECT_TRUE(TUIQ3Rahtikirja::PrintBlank(nullptr));
    ASSERT_EQ(Printed().Jobs().size(), 1u);
    // The address lines and the phone are looked for in the job itself, so they must have passed
    // from the picked customer through the dialog to the paper. 20 is the number from the series.
    const auto& job = Printed().Jobs()[0];
    // The customer's delivery address is empty: the postal address is the receiver's.
    for (const char* text : {"Koivu Ky", "Varasto", "Koivutie 3", "33100 TAMPERE", "03 111 222", "20"})
        EXPECT_TRUE(JobShows(job, text)) << text;
}

}  // namespace

// The second workstation of RowHolder.
TEST(WaybillSecondWorkstation, Run) {
    // This test is the body of a child process. In an ordinary run the variable is not set and the
    // test is skipped.
    const char* mode = std::getenv("QUORV_WAYBILL_MODE");
    if (!mode) GTEST_SKIP() << "run by the two-workstation tests";
    // Once the mode is set, the starter must also give the directory, the key, the descriptor and
    // the output file, as they are read without a check.
    const std::string directory = std::getenv("QUORV_WAYBILL_DIR");
    const int32_t key = std::atoi(std::getenv("QUORV_WAYBILL_KEY"));
    const int fd = std::atoi(std::getenv("QUORV_WAYBILL_FD"));
    // Stays 40 when the row is not found, so the exit status tells that apart from a row held and
    // let go, which is 0.
    int status = 40;
    {
        // The block closes the tables and the database before _exit, which runs no destructors.
        testsupport::TempDir work("quorv-waybill-other");
        // All data directories and aliases lead to the starter's directory, so both processes meet
        // on the same files. The work directory and the configuration file are this process's own.
        SalesDataDir = StockDataDir = CustomerDataDir = directory;
        WorkDir = work.Path();
        legacydb::TLegacyConfig::Instance().SetFileName(work.File("legacydb.cfg"));
        legacydb::TLegacyConfig::Instance().AddStandardAlias("WaybillOther", directory, "PARADOX");
        SalesAlias = StockAlias = CustomerAlias = "WaybillOther";
        TKVL1Database module;
        SetDataModule(&module);
        TKVL3Database database;
        database.Connect();
        SetSessionDatabase(&database);
        // Declared after the database, so it is destroyed first, while the database it uses still
        // exists.
        std::unique_ptr<TKVL3Table> held;
        if (std::string(mode) == "series")
            held = std::make_unique<TDB3Numesarj>(&database, 1);
        else
            held = std::make_unique<TDB3Setupasc>(&database, 1);
        if (held->FindById(key)) {
            // Edit takes the lock on the row and keeps it until Cancel; nothing in the row is
            // changed.
            held->KVLTable->Edit();
            // Written only when the row is in edit, so whoever waits for HELD does not go on too
            // early. The temporary stream closes at the end of the statement, which puts the text
            // in the file at once.
            std::ofstream(std::getenv("QUORV_WAYBILL_OUT")) << "HELD\n";
            char c = 0;
            // Waits here with the row held until a byte comes or the other end is closed. Either
            // one ends the hold, so the result does not matter.
            [[maybe_unused]] const ssize_t got = read(fd, &c, 1);
            held->KVLTable->Cancel();
            status = 0;
        }
        // The shared pointers are cleared while the objects still exist, so nothing reaches a
        // database or module that is gone.
        SetSessionDatabase(nullptr);
        SetDataModule(nullptr);
    }
    // _exit does not write out buffered output, so that is done first. Leaving this way also skips
    // the test framework's own ending and gives the starter the plain status.
    std::fflush(nullptr);
    _exit(status);
}

}  // namespace waybilltest
