// The label sheet: every line of every label where the sheet settings and the
// line layout put it (read back from the PDF), labels per page, the separate
// postal address printed, the print and preview through the label window, and
// the sheets refused before anything is printed.
#include <QApplication>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "CustomerWindowSupport.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Sidostarra.h"
#include "data/DO3Postlista.h"
#include "data/TDV3Sidostarra.h"
#include "dbengine/components/TQDBTable.h"
#include "parties/CBUS3Sidostarra.h"
#include "parties/TUIL3Sidostarra.h"
#include "parties/TUIP3SidostarraJarj.h"
#include "parties/TUIQ3Sidostarra.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "support/TempDir.h"

namespace labelsheettest {
namespace {

using customerwindows::ProcessEvents;

// One more than the 21 labels a 3 by 7 sheet holds, so exactly one label runs over to a second
// page.
constexpr int kLabelSheetParties = 22;
constexpr int32_t kLabelSheetList = 601;

// Pads to two digits so that text order equals number order: unpadded, K10 would sort before K2
// and the positions worked out from the party number would be wrong.
std::string LabelSheetNumber(int i) {
    return (i < 10 ? "0" : "") + std::to_string(i);
}

// Puts 22 customers on one mailing list and opens the sorted view that the sheet prints from.
// Party i has key, name and department numbered alike and postcode 10000 + i, so a printed word
// tells which label it came from.
class LabelSheet : public customerwindows::CustomerWindowTest {
  protected:
    void SetUp() override {
        CustomerWindowTest::SetUp();
        company_.Exec(
            "INSERT INTO POSTLISTA (POSTLISTAID, POSTLISTANIMI, TAPAHTUMA) VALUES (601, 'ARKKI', 1)");
        for (int i = 1; i <= kLabelSheetParties; ++i) {
            const std::string n = LabelSheetNumber(i);
            // CustomerRow holds bare char pointers, so these strings need names that live until
            // AddCustomer has returned.
            const std::string key = "K" + n, name = "Nimi" + n, department = "Osasto" + n;
            customerwindows::AddCustomer(company_, {i, key.c_str(), 100 + i, name.c_str(), department.c_str(),
                                                    10000 + i, "KAUPUNKI", "", ""});
            // There is no column list here, so the values must stay in the table's own column
            // order.
            company_.Exec("INSERT INTO SIDOSTARRA VALUES (" + std::to_string(700 + i) + ", 601, " +
                          std::to_string(i) + ", 0, '" + key + "', " + std::to_string(10000 + i) + ", 1, 1)");
        }
        // Party 3 has a postal address of its own.
        company_.Exec(
            "INSERT INTO SIDOSOSOITE (SIDOSOSOITEID, LAHIOSOITE, POSTIOSOITE, MAA, VERSIO, TAPAHTUMA) VALUES "
            "(9001, 'Postilokero', '99999 LOKEROLA', 'Suomi', 0, 1)");
        // Party 3 should now print Postilokero and 99999 LOKEROLA in place of Katu 3 and 10003
        // KAUPUNKI.
        company_.Exec("UPDATE SIDOSDET SET POSTISIDOSOSOITEID = 9001 WHERE SIDOSID = 3");
        // Six items, the postal address and the country sharing line 5.
        layout_.SetLine(DT3SidostarraJarj::Titteli, 0);
        layout_.SetLine(DT3SidostarraJarj::Henknimi, 1);
        layout_.SetLine(DT3SidostarraJarj::Nimi, 2);
        layout_.SetLine(DT3SidostarraJarj::Nimi2, 3);
        layout_.SetLine(DT3SidostarraJarj::Nimi3, 0);
        layout_.SetLine(DT3SidostarraJarj::Lahiosoite, 4);
        layout_.SetLine(DT3SidostarraJarj::Postiosoite, 5);
        layout_.SetLine(DT3SidostarraJarj::Maa, 5);
        // The opposite margins differ, 8 against 12, so taking one for the other would shift the
        // labels beyond the tolerances checked below.
        sheet_.Across = 3;
        sheet_.Down = 7;
        sheet_.LeftMargin = 8;
        sheet_.RightMargin = 12;
        sheet_.TopMargin = 8;
        sheet_.BottomMargin = 12;
        sheet_.TopEdge = 4;
        sheet_.LeftEdge = 4;
        view_ = std::make_unique<TDV3Sidostarra>(SessionDatabase(), 1);
        // Filter and sort together fix the label order: only list 601, by key, which puts party i
        // at place i - 1.
        view_->SetFilter(CDAO3Sidostarra::PostlistaFilterText(kLabelSheetList));
        view_->SortByAakkosid();
        view_->OpenIfClosed();
    }

    DT3SidostarraJarj layout_;
    SidostarraSheet sheet_;
    // Being a member of the derived fixture, the view is destroyed before the base class's
    // company_, whose data it reads.
    std::unique_ptr<TDV3Sidostarra> view_;
};

TEST_F(LabelSheet, EveryLineLiesWhereTheSheetPutsItAndThe22ndLabelStartsPage2) {
    REQUIRE_TOOL("pdftotext");
    TUIQ3Sidostarra form(nullptr, layout_, view_->KVLTable.get(), sheet_);
    // Margins and 0.1 for each of the seven rows come off the A4 height: 276.3 / 7 is about
    // 39.471. Less the 4 mm edge at top and bottom, a sixth of the rest is a line of about 5.245.
    const double labelHeight = (297.0 - 8 - 12 - 7 * 0.1) / 7;
    const double lineHeight = (labelHeight - 2 * 4.0) / 6;
    EXPECT_NEAR(form.LabelHeight, labelHeight, 1e-9);
    EXPECT_NEAR(form.LineHeight, lineHeight, 1e-9);
    const double columnWidth = (210.0 - 8 - 12) / 3;

    testsupport::TempDir dir{"quorv-labels"};
    const std::string pdf = dir.Path() + "/tarrat.pdf";
    form.Raportti.ExportToPdf(pdf);
    EXPECT_EQ(report_test::PdfInfoField(pdf, "Pages"), "2");
    const std::vector<std::string> pages = report_test::PdfPages(pdf);
    ASSERT_EQ(pages.size(), 2u);
    // The department text is Osasto, so Nimi occurs once per label and its count is the number of
    // labels.
    EXPECT_EQ(report_test::Count(pages[0], "Nimi"), 21u);
    EXPECT_EQ(report_test::Count(pages[1], "Nimi"), 1u);
    EXPECT_NE(pages[1].find("Nimi22"), std::string::npos);

    // The words of each page by their text.
    const std::string bbox = report_test::Run("pdftotext -bbox " + report_test::Quote(pdf) + " -");
    const std::regex wordPattern(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    // A word that repeats on a page keeps only its last place, so the position checks look up
    // words that are unique there, such as Nimi05 or 10005.
    std::vector<std::map<std::string, report_test::Word>> byPage;
    for (size_t at = bbox.find("<page"); at != std::string::npos;) {
        // Searching from past the current tag finds the next page; after the last one the result
        // is npos, which also ends the loop.
        const size_t next = bbox.find("<page", at + 5);
        const std::string page = bbox.substr(at, next == std::string::npos ? std::string::npos : next - at);
        auto& words = byPage.emplace_back();
        for (auto it = std::sregex_iterator(page.begin(), page.end(), wordPattern);
             it != std::sregex_iterator(); ++it)
            words[(*it)[5]] = {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                               std::stod((*it)[4]), (*it)[5]};
        at = next;
    }
    ASSERT_EQ(byPage.size(), 2u);
    auto check = [&](int page, int position, const std::string& text, int line) {
        SCOPED_TRACE(text);
        const auto found = byPage.at(page).find(text);
        ASSERT_NE(found, byPage.at(page).end());
        const double x = 8 + (position % 3) * columnWidth + 4;
        const double y = 8 + (position / 3) * labelHeight + (line - 1) * lineHeight + 4;
        EXPECT_NEAR(found->second.xMin * report_test::kPointToMm, x, 0.5);
        // The glyph box starts a little below the top of the text line.
        EXPECT_NEAR(found->second.yMin * report_test::kPointToMm, y, 1.0);
        EXPECT_LT(found->second.yMin * report_test::kPointToMm, y + lineHeight);
    };
    for (int i = 1; i <= kLabelSheetParties; ++i) {
        const std::string n = LabelSheetNumber(i);
        const int page = i > 21 ? 1 : 0;
        // Starts again at 0 on the second page: party 22 gives 21 % 21 = 0, the top left label.
        const int position = (i - 1) % 21;
        check(page, position, "Nimi" + n, 2);
        check(page, position, "Osasto" + n, 3);
        if (i == 3) {
            check(page, position, "Postilokero", 4);
            check(page, position, "99999", 5);
        } else {
            check(page, position, std::to_string(10000 + i), 5);
        }
    }
    // The map holds a word once at most, so this shows that the word is present, not how often it
    // was printed.
    EXPECT_EQ(byPage[0].count("LOKEROLA"), 1u);
}

TEST_F(LabelSheet, ThePrintGoesToThePrinterWith21LabelsAPage) {
    report_test::RecorderFixture printer;
    TUIQ3Sidostarra form(nullptr, layout_, view_->KVLTable.get(), sheet_);
    form.Raportti.SetPrinterIndex(printer.index);
    form.Raportti.Print();
    ASSERT_EQ(printer.recorder->Jobs().size(), 1u);
    const auto& job = printer.recorder->Jobs()[0];
    // Stops the test on a wrong page count, before the first page's texts are indexed.
    ASSERT_EQ(job.Pages, 2);
    int names = 0;
    for (const std::string& text : job.PageTexts[0])
        if (text.rfind("Nimi", 0) == 0) ++names;
    EXPECT_EQ(names, 21);
}

// Four rounds through the layout dialog on one window. An accepted layout carries over to the next
// round, so their order matters.
TEST_F(LabelSheet, TheLabelWindowPreviewsAfterTheLayoutDialogAndRefusesSheetsItCannotLayOut) {
    std::unique_ptr<TUIL3Sidostarra> labels(ui::CreateForm<TUIL3Sidostarra>(nullptr));
    DO3Postlista list;
    list.Init();
    list.Clear();
    list.RecordId = kLabelSheetList;
    list.POSTLISTANIMI = "ARKKI";
    labels->SetList(list);
    customerwindows::Activate(*labels);

    int previews = 0;
    QTimer closer;
    closer.setInterval(10);
    // Timeouts arrive only while an event loop runs, so this can close a preview while the menu
    // click is still waiting on it. The visibility test keeps a closed preview that still exists
    // from being counted again.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = dynamic_cast<report::ReportPreview*>(w); p && p->isVisible()) {
                ++previews;
                p->reject();
            }
    });
    closer.start();

    ui::ScriptedDialogRunner runner;
    // Cancelled: nothing shown, the layout kept.
    runner.Then([](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3SidostarraJarj&>(form);
        EXPECT_EQ(dialog.Caption(), "Valitse kentät");
        EXPECT_EQ(dialog.CBoxNimi->currentText().toStdString(), "Tarran riville 2");
        EXPECT_EQ(dialog.CBoxTitteli->currentText().toStdString(), "Ei tulosteta");
        // Changes a choice before cancelling, so the check after the click can tell a discarded
        // layout from an untouched one.
        dialog.CBoxMaa->setCurrentIndex(6);
        dialog.ButtonPer->click();
    });
    labels->MenuTEsikat->Click();
    EXPECT_EQ(labels->Layout().Line(DT3SidostarraJarj::Maa), 0);

    runner.Then([](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3SidostarraJarj&>(form);
        // Index 0 is the choice not to print the item; the default five items become four.
        dialog.CBoxHenknimi->setCurrentIndex(0);
        dialog.ButtonOk->click();
    });
    labels->MenuTEsikat->Click();
    ProcessEvents();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(labels->Layout().Line(DT3SidostarraJarj::Henknimi), 0);
    EXPECT_EQ(labels->Layout().KeyCount(), 4);

    // Nothing to print, or no labels across: refused, nothing shown.
    runner.Then([](ui::TForm& form) {
        // These are the four items left by the round before, so clearing them leaves nothing to
        // print.
        auto& dialog = dynamic_cast<TUIP3SidostarraJarj&>(form);
        for (QComboBox* box :
             {dialog.CBoxNimi, dialog.CBoxNimi2, dialog.CBoxLahiosoite, dialog.CBoxPostiosoite})
            box->setCurrentIndex(0);
        dialog.ButtonOk->click();
    });
    labels->MenuTEsikat->Click();
    ProcessEvents();
    EXPECT_EQ(Texts().back(), kSidostarraNothingToPrintText);

    const int16_t across = LabelsAcross;
    LabelsAcross = 0;
    runner.Then([](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3SidostarraJarj&>(form);
        // Gives the layout an item again, so that the refusal comes from the zero labels across
        // and not from an empty layout.
        dialog.CBoxNimi->setCurrentIndex(1);
        dialog.ButtonOk->click();
    });
    labels->MenuTEsikat->Click();
    ProcessEvents();
    // The setting is a global that outlives this test, so it is put back before the results are
    // checked.
    LabelsAcross = across;
    EXPECT_EQ(Texts().back(), kSidostarraNoSheetText);
    EXPECT_EQ(previews, 1);
    // Each script was used, so the dialog opened in the refused rounds too and the refusal came
    // after it.
    EXPECT_EQ(runner.PendingScripts(), 0u);
    closer.stop();
}

TEST_F(LabelSheet, TheDefaultSheetPutsFiveLinesWhereExpected) {
    DT3SidostarraJarj defaults;
    EXPECT_EQ(defaults.KeyCount(), 5);
    TUIQ3Sidostarra form(nullptr, defaults, view_->KVLTable.get(), SidostarraSheet{});
    EXPECT_NEAR(form.LabelHeight, 34.525, 1e-9);
    EXPECT_NEAR(form.LineHeight, 4.905, 1e-9);
    // The tops start at 5 and grow by the line height, which is (34.525 - 2 * 5) / 5 = 4.905 for
    // five items.
    const double tops[] = {5.0, 9.905, 14.81, 19.715, 24.62};
    const int items[] = {DT3SidostarraJarj::Henknimi, DT3SidostarraJarj::Nimi, DT3SidostarraJarj::Nimi2,
                         DT3SidostarraJarj::Lahiosoite, DT3SidostarraJarj::Postiosoite};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(form.Items[items[i]]->Top(), tops[i], 1e-9);
    // Items without a line in the layout stay on the form but are disabled.
    EXPECT_FALSE(form.Items[DT3SidostarraJarj::Titteli]->Enabled());
    EXPECT_FALSE(form.Items[DT3SidostarraJarj::Maa]->Enabled());
}

}  // namespace
}  // namespace labelsheettest
