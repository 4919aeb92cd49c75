// The page control on the screen: after a page change, a caption or font that
// moves the tabs, or a page that needs more room, the pages stand below the tabs
// and the window's picture is the one a full repaint gives.
#include <gtest/gtest.h>

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>
#include <string>

#include "WindowDriver.h"
#include "platform/ui/Controls.h"
#include "support/WindowDriving.h"

namespace pagecontroltest {

// A window of two pages: fields on the first, a table below fields on the second.
class PagesWindow : public QWidget {
  public:
    PagesWindow() : pages(new ui::TPageControl(this)) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(pages);
        first = pages->AddPage("&Ensimmäinen");
        auto* fields = new QGridLayout(first);
        for (int row = 0; row < 6; ++row) {
            fields->addWidget(new QLabel("Kenttä " + QString::number(row), first), row, 0);
            fields->addWidget(new QLineEdit("Arvo " + QString::number(row), first), row, 1);
        }
        second = pages->AddPage("&Toinen");
        auto* rows = new QVBoxLayout(second);
        rows->addWidget(new QLineEdit("Rivi", second));
        auto* table = new QTableWidget(4, 2, second);
        table->setItem(0, 0, new QTableWidgetItem("Solu"));
        rows->addWidget(table);
        // The height matters later: 360 is below the 420 that the tall widget demands, so that
        // step can only pass if the window grows.
        resize(480, 360);
    }
    ui::TPageControl* pages;
    QWidget* first;
    QWidget* second;
};

// One change to the window. The steps run in order on the same window, so each starts from the
// state the previous one left, and moving one changes what the later ones test.
struct Step {
    const char* name;
    std::function<void(PagesWindow&)> run;
};

TEST(PageControl, PagesStandBelowTheTabsAndTheScreenIsRepaintedAfterEachChange) {
    ui_test::EnsureApplication();
    // The pages hold line edits; a blinking text cursor would make the picture depend on the
    // moment it is taken.
    QApplication::setCursorFlashTime(0);
    PagesWindow window;
    ui_test::ShowActive(window);
    const Step steps[] = {
        {"to the second page", [](PagesWindow& w) { w.pages->SetActivePage(w.second); }},
        {"back to the first page", [](PagesWindow& w) { w.pages->SetActivePage(w.first); }},
        {"a longer caption", [](PagesWindow& w) { w.pages->setTabText(0, "&Ensimmäinen sivu, pitkä"); }},
        {"a larger tab font",
         [](PagesWindow& w) {
             QFont font = w.pages->tabBar()->font();
             font.setPointSize(font.pointSize() * 2);
             w.pages->tabBar()->setFont(font);
         }},
        {"the second page again", [](PagesWindow& w) { w.pages->SetActivePage(w.second); }},
        {"a taller page than the window",
         [](PagesWindow& w) {
             // The step before made the second page current, so the new minimum height acts on the
             // page being shown.
             auto* tall = new QWidget(w.second);
             tall->setMinimumHeight(420);
             w.second->layout()->addWidget(tall);
         }},
        {"the first page again", [](PagesWindow& w) { w.pages->SetActivePage(w.first); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run(window);
        // Qt posts layout and paint requests as events, so the geometry read below is settled only
        // after they have run.
        ui_test::ProcessEvents();
        QWidget* page = window.pages->currentWidget();
        const QRect tabs = window.pages->tabBar()->geometry();
        // Mapped into the page control, so that the page and the tab bar are compared in the same
        // coordinates.
        const QRect shown(page->mapTo(window.pages, QPoint(0, 0)), page->size());
        EXPECT_EQ(tabs.height(), window.pages->tabBar()->sizeHint().height()) << "the tabs are cut";
        // QRect::bottom() is top + height - 1: with tabs at 0 and 30 high, a page starting at 29
        // passes and one at 28 fails.
        EXPECT_GE(shown.top(), tabs.bottom()) << "the page lies under the tabs";
        EXPECT_GE(page->height(), page->minimumHeight());
        EXPECT_TRUE(window.pages->rect().contains(shown)) << "the page reaches past the control";
        std::string where;
        EXPECT_TRUE(testsupport::ScreenIsRepainted(window, where)) << where;
    }
    // Read after the first page is shown again, so the height gained for the second page must also
    // be kept.
    EXPECT_GE(window.height(), 420) << "the window grew for the taller page";
}

}  // namespace pagecontroltest
