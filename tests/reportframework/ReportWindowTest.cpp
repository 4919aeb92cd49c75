// The report window base over a small report of its own, offscreen: building with F2,
// the period question, sort and filter items, the footer totals, the outputs, the
// private messages and the scratch table dropped with the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl4struc.h"
#include "data/TestCompanyDatabase.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/FormWindowState.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL3Listform.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/TDR3Raportti.h"
#include "reportframework/TKVL3Rapoform.h"
#include "reportframework/TUIP3Aikavali.h"
#include "support/ShownGrid.h"
#include "support/TempDir.h"
#include "support/WorkbookCells.h"

namespace report_window_test {

// Drives a small concrete report window through menu clicks, keys, scripted dialogs and posted
// messages, and reads the results from the painted grid, the caption and the exported file. A
// build runs from Build through RunBuild into Fill, which inserts the sales of the period and sums
// two columns; sorting, filtering, the footer and the outputs then work on that table. A period
// must be set before Build, which otherwise returns at once. Fills counts the builds, so a test
// can tell a rebuild from a mere change of caption.
constexpr int32_t kWindowId = 901;

struct Sale {
    const char* name;
    int y, m, d;
    double amount;
    double vat;
    int32_t number;
};

// March gives 120.50 - 20.00 + 300.00 = 400.50 and VAT 15.75, while Fazer falls in April. Number
// 100 lies exactly on the lower bound of the 100 - 200 filter, and Valio's 250 lies outside it.
const std::vector<Sale> kSales = {
    {"Nokia Oyj", 2024, 3, 5, 120.50, 10.25, 100},
    {"Abloy", 2024, 3, 12, -20.00, 5.50, 150},
    {"Valio", 2024, 3, 28, 300.00, 0, 250},
    {"Fazer", 2024, 4, 2, 50.00, 1.00, 300},
};

// The report's data module: the sales of the period, one row each.
class TDR3Testimyynti : public TDR3Raportti {
  public:
    TDR3Testimyynti() : TDR3Raportti(nullptr) {}

    // A bound of 0 is open, and both bounds include their own day. With start 0 and end 31.3.2024
    // the three March sales are kept. Rows are numbered after the date test, so skipped sales
    // leave no gaps.
    void Fill(double start, double end) {
        BuildScope scope(*this);
        int32_t row = 0;
        for (const Sale& sale : kSales) {
            const double day = vcl::EncodeDate(sale.y, sale.m, sale.d);
            if ((start != 0 && day < start) || (end != 0 && day > end)) continue;
            DO3Raportti r(1);
            r.RIVI = ++row;
            r.NIMI = sale.name;
            r.LASKUPAIVA = day;
            r.LASKUSUMMA = sale.amount;
            r.SUMMA1 = sale.vat;
            r.LUKU1 = sale.number;
            Insert(&r);
        }
        // Fills Total1 and Total2, the values under LASKUSUMMA and SUMMA1. The filter items repeat
        // the call with the same mask, because the totals must follow the visible rows.
        SumColumns(1 | 4);
        ++Fills;
        Built = 1;
    }
    int Fills = 0;
};

// Supplies what the base leaves to a report: menus, columns, caption, the build itself and the
// answers to lookup messages. Module points to the data module that is handed over in the
// constructor.
class TUIR3Testimyynti : public TKVL3Rapoform {
  public:
    explicit TUIR3Testimyynti(ui::TForm* owner) : TKVL3Rapoform(owner) {
        auto module = std::make_unique<TDR3Testimyynti>();
        // The plain pointer is taken before the move below gives the module away; the menu
        // handlers, Build and the footer use it afterwards.
        Module = module.get();
        InitReport(kWindowId, "Testimyynti :", std::move(module));
        MenuVAikavali = MenuValitse->Add("&Aikavälillä", QKeySequence(Qt::SHIFT | Qt::Key_F5));
        // A cancelled question stops here. An accepted period rebuilds a report already on screen;
        // before the first build it changes just the dates and the caption.
        MenuVAikavali->OnClick = [this](QObject*) {
            if (AskDateRange() && GridVisible()) Build();
        };
        MenuLajittelu = MenuForm.Add("&Lajittelu");
        MenuLNimi = MenuLajittelu->Add("&Nimen mukaan");
        MenuLSumma = MenuLajittelu->Add("&Summan mukaan");
        // ChooseSort gets the parent menu along with the item, so that the tick can move between
        // siblings. In the sort test this item gives names in ascending order and the next one
        // gives sums in descending order.
        MenuLNimi->OnClick = [this](QObject*) { ChooseSort(MenuLajittelu, MenuLNimi, 110); };
        MenuLSumma->OnClick = [this](QObject*) { ChooseSort(MenuLajittelu, MenuLSumma, 191); };
        MenuNayta = MenuForm.Add("&Näytä");
        MenuNKaikki = MenuNayta->Add("&Kaikki");
        MenuNVali = MenuNayta->Add("&Numerot 100 - 200");
        MenuNKaikki->OnClick = [this](QObject*) {
            // The filter work is handed over as a callback, so ChooseFilter can leave it out when
            // nothing has been built yet.
            ChooseFilter(MenuNayta, MenuNKaikki, [this] {
                Module->ClearFilter();
                Module->SumColumns(1 | 4);
            });
        };
        MenuNVali->OnClick = [this](QObject*) {
            ChooseFilter(MenuNayta, MenuNVali, [this] {
                // The filter is set before the sums are taken; the other way round the footer
                // would keep the totals of the earlier rows.
                Module->SetFilter(NumberRangeFilter(100, 200));
                Module->SumColumns(1 | 4);
            });
        };
        MenuTSahkoinen->OnClick = [this](QObject* sender) {
            // 3 and 4 are the places of Summa and Alv in SetupColumns, counted from 1, and must
            // follow any change in the column order. Zeros fill the unused places.
            ExportReport(sender, {3, 4, 0, 0, 0, 0}, PeriodCaption(1), ExportFileName("Testimyynti"));
        };
        // The footer gets the addresses of the totals, not their values, so the module has to stay
        // alive as long as the footer reads them.
        SetFooter("NIMI", {{"LASKUSUMMA", &Module->Total1}, {"SUMMA1", &Module->Total2}});
    }

    void InitWindowState() override {
        // Set before the base method runs, so that it already works with this window's id.
        WindowId = kWindowId;
        TKVL3Rapoform::InitWindowState();
    }
    // Title ends with its own colon, so the period needs just a space before it, as in
    // "Testimyynti : 1.3.2024 - 31.3.2024".
    void UpdateTitle() override { SetCaption(Title + " " + PeriodCaption(0)); }
    // The columns are defined inside the callback given to SetupGrid. A second build must still
    // leave five of them, which the F2 test checks.
    void SetupColumns() override {
        SetupGrid([this] {
            AddGridColumn("NIMI", 1, "Asiakas", 167);
            AddGridColumn("LASKUPAIVA", 0, "Päivä", 80);
            AddGridColumn("LASKUSUMMA", 0, "Summa", 90);
            AddGridColumn("SUMMA1", 0, "Alv", 80);
            AddGridColumn("LUKU1", 0, "Numero", 60);
        });
    }
    // One date is enough for HasPeriod. Without any, F2 and the tool button leave the module and
    // the grid untouched.
    void Build() override {
        if (!HasPeriod()) return;
        RunBuild([this] { Module->Fill(StartDate, EndDate); });
    }
    void MenuTTulostaClick(QObject* sender) override {
        busyWhilePrinting = false;
        PrintReport(sender, {3, 4, 0, 0, 0, 0}, PeriodCaption(1));
    }

    TDR3Testimyynti* Module;
    ui::TMenuItem* MenuVAikavali;
    ui::TMenuItem* MenuLajittelu;
    ui::TMenuItem* MenuLNimi;
    ui::TMenuItem* MenuLSumma;
    ui::TMenuItem* MenuNayta;
    ui::TMenuItem* MenuNKaikki;
    ui::TMenuItem* MenuNVali;
    bool busyWhilePrinting = false;
    // A criterion chosen in a lookup list, and the list while it is open.
    ListWindowBase* Lookup = nullptr;
    std::string ChosenCustomer;
    // Message number and WParam in order of arrival, written by the three handlers below.
    std::vector<std::pair<unsigned, intptr_t>> heard;

  protected:
    // The message is noted before the base handles it. For the id of the open list the base
    // destroys the list and sets Lookup to null; another id leaves it open.
    void OnChildClosed(ui::TMessage& m) override {
        heard.emplace_back(m.Msg, m.WParam);
        LookupChildClosed(m, Lookup);
    }
    void OnLookupAccepted(ui::TMessage& m) override {
        heard.emplace_back(m.Msg, m.WParam);
        // The callback returns false when no customer was chosen. Otherwise it changes Title first
        // and returns true, so the caption and the rebuild that follow already use the new
        // criterion.
        LookupChildAccepted(m, Lookup, [this] {
            if (ChosenCustomer.empty()) return false;
            Title = "Testimyynti " + ChosenCustomer + " :";
            return true;
        });
    }
    void OnDataChanged(ui::TMessage& m) override { heard.emplace_back(m.Msg, m.WParam); }
};

// A lookup list as the report's criteria lists are: it has a window id and a lookup id.
class LookupList : public TKVL3Listform {
  public:
    explicit LookupList(ui::TForm* owner) : TKVL3Listform(owner) {
        // The two ids serve different messages: a closed list is recognised by window id 330, an
        // accepted row by lookup id 77.
        WindowId = 330;
        LookupId = 77;
    }
    // Counts destroyed lists, so a test can see that the window really deleted the list and didn't
    // merely clear its pointer. Being static, the count carries over between tests until it is
    // reset.
    ~LookupList() override { ++destroyed; }
    int RefreshOnActivate() override { return 1; }
    void NextRecord() override {}
    void PriorRecord() override {}
    static inline int destroyed = 0;
};

// processEvents leaves deferred deletions waiting when called outside an event loop, so they are
// sent explicitly. The second pass handles events that the deletions caused.
void ProcessEvents() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Showing a window does not by itself make it active in an offscreen run. It is set active here
// because focusWidget, and with it Key, depends on the active window.
void Activate(QWidget& window) {
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ProcessEvents();
}

// Sends the key to the focused widget, as real typing would. When the focus is nowhere or in
// another window, the key goes to the given window itself.
void Key(QWidget& window, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr || target->window() != window.window()) target = &window;
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
}

void SaveScreenshotOf(QWidget& window) {
    std::filesystem::create_directories(QUORV_SCREENSHOT_DIR);
    window.grab().save(QUORV_SCREENSHOT_DIR "/report-window.png", "PNG");
}

// The period dialog answered with typed dates, or with "Peruuta".
void AnswerPeriod(ui::ScriptedDialogRunner& runner, const std::string& start, const std::string& end,
                  bool ok = true) {
    // The script runs later, when the dialog opens, so the texts are captured by value; references
    // to the arguments could be gone by then.
    runner.Then([=](ui::TForm& form) {
        auto& d = dynamic_cast<TUIP3Aikavali&>(form);
        EXPECT_EQ(d.Caption(), "Anna aikaväli");
        d.EditAlku->setText(QString::fromStdString(start));
        d.EditLoppu->setText(QString::fromStdString(end));
        (ok ? d.ButtonOk : d.ButtonPer)->Click();
    });
}

class ReportWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(company_.Create({}));
        company_.Open();
        // The window state file and the work folder both point into the temporary folder, so saved
        // window positions and exported files stay within the test.
        SetWindowStatePath(state_.Path() + "/QrvIkkuna");
        savedWorkDir_ = WorkDir;
        WorkDir = state_.Path();
        window_.reset(ui::CreateForm<TUIR3Testimyynti>(&owner_));
    }
    // The window goes first, while the database is still open and WorkDir still points to the
    // temporary folder.
    void TearDown() override {
        window_.reset();
        WorkDir = savedWorkDir_;
    }

    // The three menu items and the tool button must be switched together. A mixed state fails the
    // test here, and the function then returns false.
    bool OutputsEnabled() const {
        auto& w = *window_;
        const bool all = w.MenuTTulosta->Enabled() && w.MenuTEsikat->Enabled() &&
                         w.MenuTSahkoinen->Enabled() && w.TBTulosta->isEnabled();
        const bool none = !w.MenuTTulosta->Enabled() && !w.MenuTEsikat->Enabled() &&
                          !w.MenuTSahkoinen->Enabled() && !w.TBTulosta->isEnabled();
        EXPECT_TRUE(all || none) << "outputs enabled apart";
        return all;
    }
    // The customers' names in the grid's "Asiakas" column, as the grid shows them.
    std::vector<std::string> Names() const {
        return testsupport::ReadShownGrid(*window_->GridForm->DBGrid).Cells("Asiakas");
    }
    // The footer under the column of the field, as the grid paints it.
    std::string Footer(const std::string& field) const {
        // The painted grid is searched by column title, so the field is translated first. A field
        // missing from this map makes at() throw.
        static const std::map<std::string, std::string> titles{
            {"NIMI", "Asiakas"}, {"LASKUSUMMA", "Summa"}, {"SUMMA1", "Alv"}, {"LUKU1", "Numero"}};
        const std::string shown =
            testsupport::ReadShownGrid(*window_->GridForm->DBGrid).FooterOf(titles.at(field));
        // Compares what is painted with what the window holds, which finds a footer that was
        // calculated but not repainted.
        EXPECT_EQ(shown, window_->FooterText(field)) << "the painted footer and the window's own";
        return shown;
    }

    datatest::TestCompanyDatabase company_;
    testsupport::TempDir state_{"report-window"};
    // owner_ is declared before window_ and so destroyed after it; the window goes through its own
    // pointer before its parent does.
    ui::TForm owner_;
    std::unique_ptr<TUIR3Testimyynti> window_;
    std::string savedWorkDir_;
};

TEST_F(ReportWindowTest, FramesTheReportWithTheSharedMenusAndToolButtons) {
    auto& w = *window_;
    EXPECT_EQ(w.Caption(), "Testimyynti :");
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP901");
    EXPECT_EQ(w.Module->KVLTable->DatabaseName(), "Memory");
    EXPECT_FALSE(w.GridVisible());
    EXPECT_FALSE(OutputsEnabled());
    EXPECT_EQ(w.ColumnsDefined, 0);
    EXPECT_EQ(w.NudgeStep, 1);

    std::vector<std::string> file;
    // Separators are written as "-", so one comparison checks the items, their order and their
    // grouping.
    for (QAction* a : w.MenuTiedosto->Menu()->actions())
        file.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    EXPECT_EQ(file, (std::vector<std::string>{"&Muodosta", "-", "&Esikatselu", "&Tulosta",
                                              "Tulosta sä&hköinen", "-", "&Sulje ikkuna"}));
    EXPECT_EQ(w.MenuTMuodosta->ShortCut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(w.MenuTTulosta->ShortCut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(w.MenuTSulje->ShortCut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
    EXPECT_EQ(w.MenuTEsikat->Tag, 2);
    EXPECT_EQ(w.MenuTTulosta->Tag, 1);
    EXPECT_EQ(w.TBTulosta->Tag, 0);
    EXPECT_TRUE(w.MenuTSahkoinen->Visible());
    EXPECT_FALSE(w.MenuHae->Visible());
    EXPECT_FALSE(w.MenuHae->Enabled());
    EXPECT_EQ(w.MenuValitse->Caption(), "&Valitse");
    EXPECT_FALSE(w.ToolBarB1->ButtonVisible(w.TBHae));
    EXPECT_TRUE(w.ToolBarB3->ButtonVisible(w.TBCustom1));
    EXPECT_FALSE(w.ToolBarB3->ButtonVisible(w.TBCustom2));
    EXPECT_FALSE(w.ToolBarB3->ButtonVisible(w.TBHyvaksy));
    EXPECT_EQ(w.PanelRapo->height(), 30);
    EXPECT_EQ(w.GridForm->DBGrid->FooterHeight(), 22);
    EXPECT_TRUE(w.GridForm->DBGrid->ShowFooter());
}

TEST_F(ReportWindowTest, F2BuildsOnlyWithAPeriodAndTheSecondBuildShowsTheRowsOnce) {
    auto& w = *window_;
    Activate(w);
    // No period has been set, so the key reaches the window but nothing may be built.
    Key(w, Qt::Key_F2);
    EXPECT_EQ(w.Module->Fills, 0);
    EXPECT_FALSE(w.GridVisible());
    EXPECT_FALSE(OutputsEnabled());

    ui::ScriptedDialogRunner runner;
    // Dates typed without separators are read as day, month and two-digit year: "010324" is
    // 1.3.2024.
    AnswerPeriod(runner, "010324", "310324");
    w.MenuVAikavali->Click();
    EXPECT_EQ(w.StartDate, vcl::EncodeDate(2024, 3, 1));
    EXPECT_EQ(w.EndDate, vcl::EncodeDate(2024, 3, 31));
    EXPECT_EQ(w.Caption(), "Testimyynti : 1.3.2024 - 31.3.2024");
    EXPECT_EQ(w.Module->Fills, 0) << "a new period before the first build only changes the caption";

    // The dialog has been open in between, so the window is activated again before the key is
    // sent.
    Activate(w);
    Key(w, Qt::Key_F2);
    EXPECT_EQ(w.Module->Fills, 1);
    EXPECT_TRUE(w.GridVisible());
    EXPECT_TRUE(OutputsEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w.GridForm->DBGrid);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Nokia Oyj", "Abloy", "Valio"}));
    EXPECT_EQ(Footer("NIMI"), "Yhteensä");
    EXPECT_EQ(Footer("LASKUSUMMA"), "400,50");
    EXPECT_EQ(Footer("SUMMA1"), "15,75");
    // LUKU1 was not given to SetFooter, so its footer stays empty even though the column is
    // numeric.
    EXPECT_EQ(Footer("LUKU1"), "");
    EXPECT_EQ(w.GridForm->DBGrid->ColumnCount(), 5);
    // The table's controls and the cursor must be back to normal after a build; left disabled, the
    // grid would not follow the table.
    EXPECT_FALSE(w.Module->KVLTable->ControlsDisabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The tool button takes the same path as F2. Three names and five columns after the second
    // build show that neither rows nor columns pile up.
    w.TBCustom1->click();
    EXPECT_EQ(w.Module->Fills, 2);
    EXPECT_EQ(Names().size(), 3u);
    EXPECT_EQ(w.GridForm->DBGrid->ColumnCount(), 5);

    SaveScreenshotOf(w);
}

TEST_F(ReportWindowTest, PeruutaLeavesTheDatesAndTheCaptionAndANewPeriodRebuildsAShownReport) {
    auto& w = *window_;
    ui::ScriptedDialogRunner runner;
    AnswerPeriod(runner, "1.3.2024", "31.3.2024");
    w.MenuVAikavali->Click();
    w.Build();
    ASSERT_EQ(w.Module->Fills, 1);

    // The dates are typed into the dialog before "Peruuta", so this also proves that typed text
    // does not reach the window.
    AnswerPeriod(runner, "1.1.2020", "2.1.2020", false);
    w.MenuVAikavali->Click();
    EXPECT_EQ(w.StartDate, vcl::EncodeDate(2024, 3, 1));
    EXPECT_EQ(w.EndDate, vcl::EncodeDate(2024, 3, 31));
    EXPECT_EQ(w.Caption(), "Testimyynti : 1.3.2024 - 31.3.2024");
    EXPECT_EQ(w.Module->Fills, 1);

    // A period without sales: the grid stays with only its footer, the outputs go off.
    AnswerPeriod(runner, "1.1.2020", "2.1.2020");
    w.MenuVAikavali->Click();
    EXPECT_EQ(w.Module->Fills, 2);
    EXPECT_TRUE(w.GridVisible());
    EXPECT_FALSE(OutputsEnabled());
    EXPECT_EQ(Footer("LASKUSUMMA"), "0,00");

    // An empty start leaves the lower bound open. The three March sales come back, and with them
    // the outputs.
    AnswerPeriod(runner, "", "310324");
    w.MenuVAikavali->Click();
    EXPECT_EQ(w.Caption(), "Testimyynti :  - 31.3.2024");
    EXPECT_EQ(Names().size(), 3u);
    EXPECT_TRUE(OutputsEnabled());
    // No script left over means that each expected dialog really opened.
    EXPECT_EQ(runner.PendingScripts(), 0u);
}

TEST_F(ReportWindowTest, SortAndFilterItemsTickThemselvesAndTheFooterFollowsTheFilter) {
    auto& w = *window_;
    // A filter before the first build does nothing.
    w.MenuNVali->Click();
    EXPECT_FALSE(w.MenuNVali->Checked());

    w.StartDate = vcl::EncodeDate(2024, 3, 1);
    w.EndDate = vcl::EncodeDate(2024, 3, 31);
    w.Build();
    // Taken after the build, as the reference for the one-pixel changes checked below.
    const int width = w.GridForm->width();

    w.MenuLNimi->Click();
    EXPECT_TRUE(w.MenuLNimi->Checked());
    EXPECT_FALSE(w.MenuLSumma->Checked());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Abloy", "Nokia Oyj", "Valio"}));
    w.MenuLSumma->Click();
    EXPECT_FALSE(w.MenuLNimi->Checked());
    EXPECT_TRUE(w.MenuLSumma->Checked());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Valio", "Nokia Oyj", "Abloy"}));

    w.MenuNVali->Click();
    EXPECT_TRUE(w.MenuNVali->Checked());
    EXPECT_FALSE(w.MenuNKaikki->Checked());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Nokia Oyj", "Abloy"}));
    // 120.50 - 20.00 = 100.50. The VAT stays at 15.75 because the filtered-out Valio has none, so
    // the sum column is the one that shows the change.
    EXPECT_EQ(Footer("LASKUSUMMA"), "100,50");
    EXPECT_EQ(Footer("SUMMA1"), "15,75");
    // After this filter the grid is one pixel narrower and the step is negative. The next choice
    // restores both, so repeated filtering doesn't let the width drift.
    EXPECT_EQ(w.NudgeStep, -1);
    EXPECT_EQ(w.GridForm->width(), width - 1);

    w.MenuNKaikki->Click();
    EXPECT_TRUE(w.MenuNKaikki->Checked());
    EXPECT_EQ(Names().size(), 3u);
    EXPECT_EQ(Footer("LASKUSUMMA"), "400,50");
    EXPECT_EQ(w.NudgeStep, 1);
    EXPECT_EQ(w.GridForm->width(), width);
}

TEST_F(ReportWindowTest, OutputsRunOnlyWithRowsAndKeepTheWindowOpenMeanwhile) {
    auto& w = *window_;
    // Makes the window close when it loses the activation, unless it is busy. Both halves of that
    // rule are checked below.
    w.CloseWhenDeactivated = true;
    w.StartDate = vcl::EncodeDate(2024, 3, 1);
    w.EndDate = vcl::EncodeDate(2024, 3, 31);
    w.Build();
    ASSERT_TRUE(OutputsEnabled());
    Activate(w);

    // The preview takes the focus: the window stays while the busy flag is set.
    int previewPages = 0;
    bool stayed = false;
    // The preview holds up the menu click until it is closed, so a timer running in its event loop
    // has to inspect and dismiss it.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = dynamic_cast<report::ReportPreview*>(top); p && p->isVisible()) {
                previewPages = p->PageCount();
                EXPECT_TRUE(w.Busy);
                // Plays the loss of activation by hand while the preview is open. The result is
                // stored before reject ends the preview and lets the click return.
                w.FormDeactivate();
                stayed = w.isVisible();
                p->reject();
            }
    });
    closer.start();
    w.MenuTEsikat->Click();
    closer.stop();
    // The count starts at 0, so 1 also proves that the timer found the preview.
    EXPECT_EQ(previewPages, 1);
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(w.Busy);

    const std::string file = state_.File("Testimyynti.xlsx");
    w.MenuTSahkoinen->Click();
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::map<std::string, std::string> cells = testsupport::ReadXlsxCells(file);
    EXPECT_EQ(cells.count("A1") ? cells.at("A1") : "", w.Caption()) << "the title on the first row";
    std::vector<std::string> texts;
    for (const auto& [cell, text] : cells) texts.push_back(text);
    for (const char* shown : {"Asiakas", "Nokia Oyj", "Abloy", "Valio"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
    // The first export is cut to zero bytes, so any size above zero afterwards must come from the
    // second one.
    std::filesystem::resize_file(file, 0);
    w.MenuTSahkoinen->Click();
    EXPECT_GT(std::filesystem::file_size(file), 0u) << "a second export overwrites without asking";

    // Not busy, the window closes when it loses the activation.
    w.FormDeactivate();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ReportWindowTest, PrivateMessagesArriveQueuedAtTheirHandlers) {
    auto& w = *window_;
    ui::PostMessage(&w, ui::kMsgLookupAccepted, 7, 0);
    ui::PostMessage(&w, ui::kMsgChildClosed, 8, 0);
    ui::PostMessage(&w, ui::kMsgRecordChanged, 9, 0);
    // Nothing may be heard before events are processed; a direct call to the handlers would fail
    // here.
    EXPECT_TRUE(w.heard.empty());
    ProcessEvents();
    EXPECT_EQ(w.heard,
              (std::vector<std::pair<unsigned, intptr_t>>{
                  {ui::kMsgLookupAccepted, 7}, {ui::kMsgChildClosed, 8}, {ui::kMsgRecordChanged, 9}}));
}

TEST_F(ReportWindowTest, ALookupChoiceRebuildsAShownReportAndAClosedLookupChangesNothing) {
    auto& w = *window_;
    w.StartDate = vcl::EncodeDate(2024, 3, 1);
    w.EndDate = vcl::EncodeDate(2024, 3, 31);
    w.Build();
    Activate(w);
    // The counter is static, so it is reset to make the counts of 1 and 2 below independent of
    // other tests.
    LookupList::destroyed = 0;

    // Closed without a choice: the criterion stays, the grid gets the focus back.
    w.Lookup = new LookupList(&w);
    // 999 belongs to no open list and must be ignored; 330, posted next, is the list's own window
    // id.
    ui::PostMessage(&w, ui::kMsgChildClosed, 999, 0);
    ProcessEvents();
    EXPECT_NE(w.Lookup, nullptr) << "another window's id is not the lookup's";
    ui::PostMessage(&w, ui::kMsgChildClosed, 330, 0);
    ProcessEvents();
    EXPECT_EQ(w.Lookup, nullptr);
    EXPECT_EQ(LookupList::destroyed, 1);
    // Closing without a choice must not build again, so the count still stands at the first build.
    EXPECT_EQ(w.Module->Fills, 1);
    EXPECT_EQ(QApplication::focusWidget(), w.GridForm->DBGrid);

    // A row accepted: the criterion and the caption change and the report is built again.
    w.Lookup = new LookupList(&w);
    // Set before the message is handled, because the callback refuses an empty customer.
    w.ChosenCustomer = "Valio";
    ui::PostMessage(&w, ui::kMsgLookupAccepted, 77, 0);
    ProcessEvents();
    EXPECT_EQ(w.Lookup, nullptr);
    EXPECT_EQ(LookupList::destroyed, 2);
    EXPECT_EQ(w.Caption(), "Testimyynti Valio : 1.3.2024 - 31.3.2024");
    EXPECT_EQ(w.Module->Fills, 2);
}

TEST_F(ReportWindowTest, TheOneDateQuestionSetsOnlyTheStartDate) {
    auto& w = *window_;
    // Set in advance, so that a question which also wrote the end date would be noticed.
    w.EndDate = vcl::EncodeDate(2024, 12, 31);
    ui::ScriptedDialogRunner runner;
    // The two scripts answer the two AskDate calls in order: the first accepts 15.6.2024, the
    // second types another date and cancels.
    runner.Then([](ui::TForm& form) {
        auto& d = dynamic_cast<TUIP3Aikapaiva&>(form);
        EXPECT_EQ(d.Caption(), "Anna päivä");
        EXPECT_TRUE(d.EditPaiva->text().isEmpty());
        d.EditPaiva->setText("150624");
        d.ButtonOk->Click();
    });
    runner.Then([](ui::TForm& form) {
        auto& d = dynamic_cast<TUIP3Aikapaiva&>(form);
        EXPECT_EQ(d.GetDate(), vcl::EncodeDate(2024, 6, 15)) << "preset with the start date";
        d.EditPaiva->setText("1.1.2025");
        d.ButtonPer->Click();
    });
    EXPECT_TRUE(w.AskDate());
    EXPECT_EQ(w.StartDate, vcl::EncodeDate(2024, 6, 15));
    EXPECT_EQ(w.EndDate, vcl::EncodeDate(2024, 12, 31));
    EXPECT_EQ(w.Caption(), "Testimyynti : 15.6.2024 - 31.12.2024");
    // A cancelled question returns false, and the start date keeps the earlier answer.
    EXPECT_FALSE(w.AskDate());
    EXPECT_EQ(w.StartDate, vcl::EncodeDate(2024, 6, 15));
}

TEST_F(ReportWindowTest, ClosingPostsTheWindowIdAndTheScratchTableGoesWithTheWindow) {
    std::vector<intptr_t> closed;
    // The closing window tells its owner through a message whose WParam is the window id, so the
    // owner listens before the close.
    owner_.HandleMessage(ui::kMsgChildClosed, [&](ui::TMessage& m) { closed.push_back(m.WParam); });
    window_->StartDate = vcl::EncodeDate(2024, 3, 1);
    window_->Build();
    Activate(*window_);
    window_->MenuTSulje->Click();
    ProcessEvents();
    EXPECT_EQ(closed, std::vector<intptr_t>{kWindowId});
    // Closing alone leaves the object alive. Destroying it is what must drop the scratch table.
    window_.reset();

    // A separate module given the same table name looks for the table, since the window's own
    // module is gone by now.
    TDR3Raportti probe(nullptr);
    probe.SetTableName("RAP901");
    EXPECT_FALSE(probe.TableExists());
    // Opening again starts from an empty table.
    window_.reset(ui::CreateForm<TUIR3Testimyynti>(&owner_));
    EXPECT_TRUE(window_->Module->TableExists());
    // The table must be open before its records can be counted.
    window_->Module->OpenIfClosed();
    EXPECT_EQ(window_->Module->KVLTable->RecordCount(), 0);
}

TEST(ReportWindowTexts, PeriodCaptionsRangeFiltersAndProductColumnWidths) {
    struct Period {
        double start, end;
        uint8_t prefix;
        const char* caption;
    };
    const double d1 = vcl::EncodeDate(2024, 3, 1), d2 = vcl::EncodeDate(2024, 3, 31);
    // The dash stays when one end is missing, which shows which side is open. The prefix appears
    // only if at least one date is set.
    const Period periods[] = {
        {0, 0, 0, ""},
        {0, 0, 1, ""},
        {d1, d2, 0, "1.3.2024 - 31.3.2024"},
        {d1, d2, 1, "Aikavälillä : 1.3.2024 - 31.3.2024"},
        {0, d2, 0, " - 31.3.2024"},
        {0, d2, 1, "Aikavälillä :  - 31.3.2024"},
        {d1, 0, 0, "1.3.2024 - "},
    };
    ui::TForm owner;
    // Declared outside the block but reset inside it, so the window is gone before the database
    // closes.
    std::unique_ptr<TUIR3Testimyynti> window;
    {
        datatest::TestCompanyDatabase company;
        ASSERT_TRUE(company.Create({}));
        company.Open();
        window.reset(new TUIR3Testimyynti(&owner));
        for (const Period& p : periods) {
            window->StartDate = p.start;
            window->EndDate = p.end;
            EXPECT_EQ(window->PeriodCaption(p.prefix), p.caption);
            EXPECT_EQ(window->HasPeriod(), p.start != 0 || p.end != 0);
        }
        window.reset();
    }

    EXPECT_EQ(TKVL3Rapoform::NumberRangeFilter(100, 0), "(LUKU1 >= 100)");
    EXPECT_EQ(TKVL3Rapoform::NumberRangeFilter(0, 200), "(LUKU1 <= 200)");
    EXPECT_EQ(TKVL3Rapoform::NumberRangeFilter(100, 200), "(LUKU1 >= 100) AND (LUKU1 <= 200)");
    // Zero means no bound, so two zeros give an empty filter. Negative numbers are real bounds, as
    // the next line shows.
    EXPECT_EQ(TKVL3Rapoform::NumberRangeFilter(0, 0), "");
    EXPECT_EQ(TKVL3Rapoform::NumberRangeFilter(-5, -1), "(LUKU1 >= -5) AND (LUKU1 <= -1)");

    // The two widths add up to 334 in each case, for example 208 + 126 for length 30. Lengths 1
    // and 12 both give 88, the lower limit of the number column.
    const struct {
        int length, number, name;
    } widths[] = {{24, 167, 167}, {30, 208, 126}, {12, 88, 246}, {13, 90, 244}, {1, 88, 246}};
    for (const auto& c : widths) {
        EXPECT_EQ(TKVL3Rapoform::ProductNumberColumnWidth(c.length), c.number) << c.length;
        EXPECT_EQ(TKVL3Rapoform::ProductNameColumnWidth(c.length), c.name) << c.length;
    }
}

}  // namespace report_window_test
