// The offer output's destinations: copies on the offer printer with the copy
// mark, the preview driven offscreen, the electronic printer, file names made
// of the offer number, and failures that leave nothing written, say so in
// Finnish and let go of the offer for the other workstations. Also the print
// choice dialog.
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>
#include <cstdlib>

#include "OfferPrintTestSupport.h"
#include "data/TKVL3Database.h"
#include "offers/TUIP3TulvalTarjous.h"
#include "platform/report/ReportTypes.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/RecordingPrompter.h"
#include "support/WindowDriving.h"

namespace offerprint {
namespace {

// Only a text item that is exactly the mark counts; the word inside a longer text does not.
bool HasCopyMark(const report::RecordingPrinter::Job& job) {
    for (const auto& page : job.PageTexts)
        for (const std::string& text : page)
            if (text == "KOPIO") return true;
    return false;
}

// A printer that refuses every job.
class RefusingPrinter : public report::ReportPrinter {
  public:
    std::string Name() const override { return "Rikkinäinen tulostin"; }
    // Throws before anything is recorded, and the text is what the user should see unchanged as
    // the message.
    void PrintJob(const report::PreparedDocument&, int) override {
        throw report::EReportError("Tulostin Rikkinäinen tulostin ei vastaa");
    }
};

// Another workstation loads the offer for editing: its exit status is 0 when it could.
int OtherWorkstationLoads(const std::string& directory, int32_t id) {
    // Empties the buffers before the fork, so what this process has printed so far comes ahead of
    // the child's output.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Set in the child alone. The parent's environment stays as it was, and there the second
        // workstation test skips itself.
        setenv("QUORV_OFFER_PRINT_DIR", directory.c_str(), 1);
        setenv("QUORV_OFFER_PRINT_ID", std::to_string(id).c_str(), 1);
        // Starts this same test program again with just one test. A new process has its own
        // globals and its own database connection, which a second object in this process would not
        // have.
        execl("/proc/self/exe", "offers_tests", "--gtest_filter=OfferPrintSecondWorkstation.Run", nullptr);
        // Reached only when execl fails. _exit leaves without running the exit handlers and
        // destructors copied from the parent.
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child killed by a signal must not look like a success: signal 11 comes back as 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Adds a recording printer to the common offer fixture. Tests that name Testitulostin as the
// printer read their jobs back from the recorder, where they pile up through the whole test.
class OfferPrint : public OfferPrintTest {
  protected:
    report_test::RecorderFixture printer_;
};

TEST_F(OfferPrint, CopiesAfterTheFirstCarryTheCopyMark) {
    OfferPrinter = "Testitulostin";
    PrintLayouts[plOffer].Copies = 3;
    StoreOffer(TwoRateRows());
    ASSERT_EQ(Output(kTarjousToPrinter), "");
    const auto& jobs = printer_.recorder->Jobs();
    ASSERT_EQ(jobs.size(), 3u);
    // One job per copy, and only the first one, index 0, goes without the mark.
    for (size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(HasCopyMark(jobs[i]), i > 0) << i;
        EXPECT_EQ(jobs[i].Title, "Quorv tarjous");
        EXPECT_EQ(jobs[i].Pages, 1);
    }
    // Copies 0: nothing printed.
    PrintLayouts[plOffer].Copies = 0;
    ASSERT_EQ(Output(kTarjousToPrinter), "");
    // Still the three jobs from the first output, since the recorder is not emptied in between.
    EXPECT_EQ(printer_.recorder->Jobs().size(), 3u);
}

TEST_F(OfferPrint, PrintingFromThePreviewGivesTheRemainingCopiesAndClosingItNone) {
    OfferPrinter = "Testitulostin";
    PrintLayouts[plOffer].Copies = 2;
    StoreOffer(TwoRateRows());
    int shown = 0, pages = 0;
    {
        // The driver has to exist before Output is called, because its timer acts on the window
        // while Output is still showing it. The block ends the driver, so the next one does not
        // meet the old action.
        PreviewDriver driver([&](report::ReportPreview& preview) {
            ++shown;
            pages = preview.PageCount();
            testsupport::SaveScreenshot(preview, "TarjousEsikatselu.png");
            preview.PrintButton()->click();
        });
        ASSERT_EQ(Output(kTarjousToPreview), "");
    }
    // The action runs again at each tick while a preview is visible, so a count of 1 also shows
    // that printing closed the window.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(pages, 1);
    const auto& jobs = printer_.recorder->Jobs();
    ASSERT_EQ(jobs.size(), 2u);
    // The preview itself is not counted as a copy: both copies come from the button, and the first
    // is unmarked.
    EXPECT_FALSE(HasCopyMark(jobs[0]));
    EXPECT_TRUE(HasCopyMark(jobs[1]));

    {
        PreviewDriver driver([&](report::ReportPreview& preview) {
            ++shown;
            preview.reject();
        });
        ASSERT_EQ(Output(kTarjousToPreview), "");
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(printer_.recorder->Jobs().size(), 2u);
}

TEST_F(OfferPrint, AnElectronicPrinterGetsOneJobNamedByTheOffer) {
    // Another name than the recorder's, so a recorded job can only have come through
    // ElectronicPrinter.
    OfferPrinter = "Tulostin jota ei ole";
    ElectronicPrinter = "Testitulostin";
    // Copies are for paper. The electronic printer still gets a single job without the copy mark.
    PrintLayouts[plOffer].Copies = 3;
    DO3Tarjous& offer = StoreOffer(TwoRateRows());
    ASSERT_EQ(Output(kTarjousToFile), "");
    ASSERT_EQ(printer_.recorder->Jobs().size(), 1u);
    EXPECT_EQ(printer_.recorder->Jobs()[0].Title, "Tarjous_" + offer.TARJOUSNO);
    EXPECT_FALSE(HasCopyMark(printer_.recorder->Jobs()[0]));
    EXPECT_TRUE(DocumentFiles().empty()) << "the electronic printer takes the place of the file";
}

TEST_F(OfferPrint, OfferNumbersMakeSafeFileNamesOrAreRefused) {
    REQUIRE_TOOL("pdfinfo");
    StoreOffer(TwoRateRows());
    struct Case {
        std::string number, file, title;
    };
    // The file name drops the spaces, slashes and dots, while the title only loses the spaces
    // round the number: " 12/../3 " gives Tarjous_123.pdf but the title Tarjous 12/../3. A number
    // such as "../.." has nothing left for a file name and is refused.
    const Case cases[] = {{" 12/../3 ", "Tarjous_123.pdf", "Tarjous 12/../3"},
                          {"77 88", "Tarjous_7788.pdf", "Tarjous 77 88"},
                          {"../..", "", ""},
                          {"", "", ""},
                          {"   ", "", ""}};
    std::vector<std::string> written;
    for (const Case& c : cases) {
        // Changed on the loaded offer only, not saved, so one stored offer serves all the cases.
        business_->Offer()->TARJOUSNO = c.number;
        const std::string error = Output(kTarjousToFile);
        if (c.file.empty()) {
            EXPECT_EQ(error, kTarjousFileNumberMissingText) << c.number;
            continue;
        }
        EXPECT_EQ(error, "") << c.number;
        written.push_back(c.file);
        EXPECT_EQ(report_test::PdfInfoField(documents_.File(c.file), "Title"), c.title);
    }
    std::sort(written.begin(), written.end());
    // Comparing the whole directory also proves that the refused numbers left no file behind.
    EXPECT_EQ(DocumentFiles(), written);
}

TEST_F(OfferPrint, AMissingDocumentDirectoryIsNamedNothingIsWrittenAndTheOfferIsLetGo) {
    const int32_t id = StoreOffer(TwoRateRows()).RecordId;
    // While the offer is held here, no other workstation can take it for editing.
    EXPECT_NE(OtherWorkstationLoads(company_.Directory(), id), 0);
    // A path inside the test's own directory that nobody has created. The output must report it,
    // not make it.
    DocumentDir = documents_.File("puuttuu");
    const std::string error = Output(kTarjousToFile);
    EXPECT_TRUE(Contains(error, "Asiakirjahakemistoa " + DocumentDir + " ei ole")) << error;
    EXPECT_FALSE(std::filesystem::exists(DocumentDir));
    EXPECT_TRUE(DocumentFiles().empty());
    // The same call failed before the output. Success now shows that the failed output gave up its
    // hold on the offer.
    EXPECT_EQ(OtherWorkstationLoads(company_.Directory(), id), 0);
}

TEST_F(OfferPrint, APrinterFailureIsShownAndTheOfferIsLetGo) {
    auto refusing = std::make_unique<RefusingPrinter>();
    // The printer list takes over the object, but the object does not move, so this reference
    // stays good until Remove.
    const RefusingPrinter& printer = *refusing;
    report::Printers::Instance().Add(std::move(refusing));
    OfferPrinter = printer.Name();
    PrintLayouts[plOffer].Copies = 2;
    const int32_t id = StoreOffer(TwoRateRows()).RecordId;
    const std::string error = Output(kTarjousToPrinter);
    // Removed before the checks, so a failing check cannot leave the refusing printer in the
    // shared list for later tests.
    report::Printers::Instance().Remove(printer);
    EXPECT_EQ(error, "Tulostin Rikkinäinen tulostin ei vastaa");
    EXPECT_EQ(OtherWorkstationLoads(company_.Directory(), id), 0);
}

TEST_F(OfferPrint, RowsThatDoNotMatchTheStoredOnesStopBeforeAnyOutput) {
    OfferPrinter = "Testitulostin";
    DO3Tarjous& offer = StoreOffer(TwoRateRows());
    // A row added but not saved.
    offer.Rows.push_back(offer.CreateRow());
    EXPECT_EQ(Output(kTarjousToPrinter), kTilaustuloRowsMismatchText);
    EXPECT_EQ(Output(kTarjousToFile), kTilaustuloRowsMismatchText);
    // Rows moved round.
    Reload(offer.RecordId);
    // Swaps the two product rows round the comment row. The number of rows is still right, so this
    // is caught only by comparing them in order.
    std::swap(business_->Offer()->Rows[0], business_->Offer()->Rows[2]);
    EXPECT_EQ(Output(kTarjousToFile), kTilaustuloRowsMismatchText);
    EXPECT_TRUE(printer_.recorder->Jobs().empty());
    EXPECT_TRUE(DocumentFiles().empty());
}

// Exits 0 when the offer could be taken for editing, 3 when it could not:
// a refusal is the answer the parent may expect, not a failure of this run.
TEST(OfferPrintSecondWorkstation, Run) {
    const char* directory = std::getenv("QUORV_OFFER_PRINT_DIR");
    if (!directory) GTEST_SKIP() << "run by the offer print tests";
    const int32_t id = std::atoi(std::getenv("QUORV_OFFER_PRINT_ID"));
    // Starts as a failure, and only a Load that returns 0 changes that.
    int loaded = 1;
    {
        testsupport::TempDir work("quorv-offer-print-work");
        // The parent's company directory, so both processes compete for the same stored offer. The
        // work directory is this process's own.
        SalesDataDir = directory;
        WorkDir = work.Path();
        // Messages are recorded, not shown, so no dialog can leave the parent waiting.
        ui::RecordingPrompter messages;
        ui::ScopedPrompter prompter(messages);
        TKVL3Database database;
        database.Connect();
        SetSessionDatabase(&database);
        {
            TDB3Tarjous table(&database, 1);
            CBUS3Tarjous business(&table);
            ASSERT_TRUE(table.FindById(id));
            loaded = business.Load();
            // Lets go of the offer again, otherwise this check would itself leave it held.
            if (loaded == 0) business.CancelEdit();
        }
        // Cleared before the block ends, because the database object is destroyed there.
        SetSessionDatabase(nullptr);
    }
    std::fflush(nullptr);
    // The inner block has already closed the database and removed the work directory; std::exit
    // would not destroy locals still in scope. Status 3 keeps a refusal apart from an ordinary
    // test failure.
    if (loaded != 0) std::exit(3);
}

TEST(OfferPrintChoice, TheOfferButtonChoosesAndTheOkButtonFlipsTheDestination) {
    ui_test::EnsureApplication();
    ui::ScriptedDialogRunner runner;
    TUIP3TulvalTarjous dialog(nullptr, true);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Valitse tulostus");
    EXPECT_EQ(dialog.BtnTarjous->Caption(), "   &1 - Tarjous         ");
    EXPECT_EQ(dialog.ButtonPer->Caption(), "Peruuta");
    // The script is queued first, since ShowModal does not return until the dialog is closed.
    runner.Then([](ui::TForm& f) {
        auto& d = static_cast<TUIP3TulvalTarjous&>(f);
        // The caption names the destination the next click will choose, not the present one. After
        // the click the destination is the preview and the button offers the printer.
        EXPECT_EQ(d.ButtonOk->Caption(), "Esikatselu");
        d.ButtonOk->click();
        EXPECT_EQ(d.ButtonOk->Caption(), "Tulostimelle");
        EXPECT_EQ(d.Destination, kTarjousToPreview);
        EXPECT_TRUE(d.isVisible()) << "the destination button does not close";
        testsupport::SaveScreenshot(d, "TUIP3TulvalTarjous.png");
        d.BtnTarjous->click();
    });
    EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
    EXPECT_EQ(dialog.Choice, 1);
    EXPECT_EQ(dialog.Destination, kTarjousToPreview);

    // The digit presses the offer button; for electronic output the destination cannot change.
    int32_t choice = -1, destination = -1;
    runner.Then([](ui::TForm& f) {
        auto& d = static_cast<TUIP3TulvalTarjous&>(f);
        EXPECT_FALSE(d.ButtonOk->isEnabled());
        // The key goes to the focused widget, and focus needs an active window. When nothing has
        // focus the dialog itself gets the key.
        QApplication::setActiveWindow(&d);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, Qt::Key_1);
    });
    EXPECT_TRUE(TUIP3TulvalTarjous::Ask(nullptr, true, choice, destination));
    EXPECT_EQ(choice, 1);
    EXPECT_EQ(destination, kTarjousToFile);

    // Peruuta chooses nothing.
    runner.Then([](ui::TForm& f) { static_cast<TUIP3TulvalTarjous&>(f).ButtonPer->click(); });
    EXPECT_FALSE(TUIP3TulvalTarjous::Ask(nullptr, false, choice, destination));
    // Cancelling overwrites the 1 left by the earlier call, so an old choice cannot be taken for a
    // new one.
    EXPECT_EQ(choice, 0);
    // Every queued script was used, so each expected dialog really opened.
    EXPECT_EQ(runner.PendingScripts(), 0u);
}

}  // namespace
}  // namespace offerprint
