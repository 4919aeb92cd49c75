// What the order editor shows after F9 stored a new order: the window of a new
// order, whichever page the order was saved from; its picture on the screen is
// the one a full repaint gives, and the fields keep no trace of the saved order.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "OrderEditorFixture.h"

namespace editoraftersave {

std::string Flags(const QWidget& w, const QWidget& window) {
    return std::string(w.isVisibleTo(&window) ? "shown" : "hidden") + (w.isEnabled() ? "" : " disabled");
}

// Every control of the window as the user meets it: where it is, whether it is
// shown and enabled, its text, the state of the caret and undo, the rows table's
// cells and current cell, every command's caption and state and the page.
std::vector<std::string> Shown(QWidget& window) {
    std::vector<std::string> lines{"caption " + window.windowTitle().toStdString()};
    const QList<QWidget*> widgets = window.findChildren<QWidget*>();
    for (int i = 0; i < widgets.size(); ++i) {
        const QWidget& w = *widgets[i];
        std::string line = std::to_string(i) + " " + w.metaObject()->className() + " " + Flags(w, window);
        if (w.isVisibleTo(&window)) {
            const QRect at(w.mapTo(&window, QPoint(0, 0)), w.size());
            line += " at " + std::to_string(at.x()) + "," + std::to_string(at.y()) + " " +
                    std::to_string(at.width()) + "x" + std::to_string(at.height());
        }
        if (const auto* edit = qobject_cast<const QLineEdit*>(&w))
            line += " [" + edit->text().toStdString() + "] caret " + std::to_string(edit->cursorPosition()) +
                    (edit->hasSelectedText() ? " selected" : "") + (edit->isUndoAvailable() ? " undo" : "") +
                    (edit->isRedoAvailable() ? " redo" : "");
        else if (const auto* label = qobject_cast<const QLabel*>(&w))
            line += " [" + label->text().toStdString() + "]";
        else if (const auto* button = qobject_cast<const QAbstractButton*>(&w))
            line += " [" + button->text().toStdString() + "]" + (button->isChecked() ? " checked" : "");
        else if (const auto* pages = qobject_cast<const QTabWidget*>(&w))
            line += " page " + std::to_string(pages->currentIndex());
        if (const auto* table = qobject_cast<const QTableWidget*>(&w)) {
            line += " rows " + std::to_string(table->rowCount()) + " current " +
                    std::to_string(table->currentRow()) + "," + std::to_string(table->currentColumn()) +
                    " widths " + std::to_string(table->columnWidth(0)) + "," +
                    std::to_string(table->columnWidth(1));
            // A hidden table is laid out when it is shown again.
            if (table->isVisibleTo(&window))
                line += " scrolled to " + std::to_string(table->verticalScrollBar()->value());
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const QTableWidgetItem* item = table->item(r, c))
                        lines.push_back("  cell " + std::to_string(r) + "," + std::to_string(c) + " [" +
                                        item->text().toStdString() + "]");
        }
        lines.push_back(line);
    }
    for (const QAction* action : window.findChildren<QAction*>())
        lines.push_back("command [" + action->text().toStdString() + "] " +
                        (action->isVisible() ? "shown" : "hidden") +
                        (action->isEnabled() ? "" : " disabled"));
    return lines;
}

// The lines that differ, each with what was shown and what was expected.
std::string Differences(const std::vector<std::string>& shown, const std::vector<std::string>& expected) {
    std::string text;
    for (size_t i = 0; i < std::max(shown.size(), expected.size()); ++i) {
        const std::string got = i < shown.size() ? shown[i] : "(none)";
        const std::string want = i < expected.size() ? expected[i] : "(none)";
        if (got != want) text += "\n  shown    " + got + "\n  expected " + want;
    }
    return text;
}

class OrderEditorAfterSave : public ordertest::OrderEditorCase {
  protected:
    void SetUp() override {
        ordertest::OrderEditorCase::SetUp();
        // A blinking caret would be caught on or off by chance.
        QApplication::setCursorFlashTime(0);
    }

    // A new editor in front, as the user opens one: its header page, then its rows page.
    std::array<std::vector<std::string>, 2> NewEditorShows() {
        TEPxMyyntilaLA window(nullptr, "Uusi tilaus", 0);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ordertest::Events();
        std::vector<std::string> header = Shown(window);
        testsupport::Press(window, Qt::Key_F2);
        ordertest::Events();
        return {header, Shown(window)};
    }

    static constexpr int kRows = 24;

    // An order of kRows rows typed in, left on the page it is saved from. On the
    // header page the user typed a work number and erased it, and put the caret at
    // the start of the delivery costs: the same texts the new order shows, with an
    // undo and a caret of their own.
    std::unique_ptr<TEPxMyyntilaLA> TypedOrder(bool onRows) {
        auto window = NewOrder(1001, 2);
        // More rows than the table shows at once: the saved order leaves it scrolled.
        for (int row = 1; row < kRows; ++row) {
            testsupport::Press(*window, Qt::Key_F3);
            AddRow(*window, 1.5 * row);
        }
        testsupport::Press(*window, Qt::Key_F2);
        testsupport::Type(window->EditTilausmerkki, "Työ 5");
        window->EditTilausmerkki->selectAll();
        QTest::keyClick(window->EditTilausmerkki, Qt::Key_Delete);
        window->NumToimkulu->setFocus();
        QTest::keyClick(window->NumToimkulu, Qt::Key_Home);
        window->EditToimehto->setFocus();
        if (onRows) testsupport::Press(*window, Qt::Key_F2);
        ordertest::Events();
        return window;
    }
};

// Saved from either page, the editor shows a new order as a new editor does, and
// its screen holds the new order's picture, not bits of the saved one.
TEST_F(OrderEditorAfterSave, ShowsANewOrderWhicheverPageItWasSavedFrom) {
    const auto [expected, expectedRows] = NewEditorShows();
    for (const bool fromRows : {true, false}) {
        SCOPED_TRACE(fromRows ? "saved from the rows page" : "saved from the header page");
        auto window = TypedOrder(fromRows);
        ASSERT_EQ(window->RowsPageShowing(), fromRows);
        ASSERT_TRUE(window->EditTilausmerkki->isUndoAvailable());
        ASSERT_EQ(window->NumToimkulu->cursorPosition(), 0);
        ASSERT_GT(window->TableRivit->verticalScrollBar()->value(), 0);
        company_.Messages().Reset();
        PressF9(*window);
        ASSERT_NE(window->LastSavedList, 0);
        EXPECT_EQ(company_.Messages().PendingAnswers(), 0);
        EXPECT_EQ(Differences(Shown(*window), expected), "");
        // The new order starts from its handler, in the window in front.
        EXPECT_EQ(QApplication::focusWidget(), window->EditKasittelija);
        std::string where;
        EXPECT_TRUE(testsupport::ScreenIsRepainted(*window, where)) << where;
        // The rows page shows the new order's one row at the top of the table.
        testsupport::Press(*window, Qt::Key_F2);
        ordertest::Events();
        EXPECT_EQ(Differences(Shown(*window), expectedRows), "");
        EXPECT_TRUE(testsupport::ScreenIsRepainted(*window, where)) << where;
    }
}

}  // namespace editoraftersave

namespace editorpagebuttons {

class OrderEditorPageButtons : public ordertest::OrderEditorCase {};

std::string Place(const QWidget& button) {
    if (!button.isVisibleTo(button.window())) return "hidden";
    const QPoint at = button.mapTo(button.window(), QPoint(0, 0));
    return std::to_string(at.x()) + "," + std::to_string(at.y());
}

// The page buttons take turns in one place and the buttons after them stay where
// they are; the focus on the button clicked moves on as it always has.
TEST_F(OrderEditorPageButtons, TakeTurnsInOnePlaceAndTheFocusMovesOnFromTheOneClicked) {
    TEPxMyyntilaLA window(nullptr, "Uusi tilaus", 0);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ordertest::Events();
    const std::string place = Place(*window.BtnF2M);
    const std::string ok = Place(*window.BtnOK), close = Place(*window.BtnSulje),
                      help = Place(*window.BtnApua);
    struct Case {
        const char* name;
        bool click;  // else F2 in the focused field
        bool toRows;
        QWidget* focus;
    };
    const Case cases[] = {
        {"F2 to the rows page", false, true, window.EditRyhma},
        {"F2 to the header page", false, false, window.EditKasittelija},
        {"the rows page button", true, true, window.EditRyhma},
        // Hidden under the focus, the button hands it on to the next control after it.
        {"the header page button", true, false, window.SBKasittelija},
    };
    window.EditKasittelija->setFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.click)
            testsupport::Click(c.toRows ? window.BtnF2M : window.BtnF2T);
        else
            testsupport::Press(window, Qt::Key_F2);
        ordertest::Events();
        ASSERT_EQ(window.RowsPageShowing(), c.toRows);
        EXPECT_EQ(Place(*window.BtnF2M), c.toRows ? "hidden" : place);
        EXPECT_EQ(Place(*window.BtnF2T), c.toRows ? place : "hidden");
        EXPECT_EQ(Place(*window.BtnOK), ok);
        EXPECT_EQ(Place(*window.BtnSulje), close);
        EXPECT_EQ(Place(*window.BtnApua), help);
        EXPECT_EQ(QApplication::focusWidget(), c.focus);
        if (!c.toRows) window.EditKasittelija->setFocus();
    }
}

}  // namespace editorpagebuttons
