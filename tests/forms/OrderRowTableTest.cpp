// The order editors' row table: its line column as wide as the widest line it
// holds, measured in the table's font, however often the lines are drawn again.
#include <gtest/gtest.h>

#include <QFont>
#include <QTableWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "forms/OrderRowTable.h"
#include "platform/ui/CellWidth.h"
#include "platform/ui/TestApplication.h"

namespace {

// Items already in the column are kept and only get a new text, as when an editor redraws its
// lines. The table owns the items, and lowering the row count deletes those in the removed rows.
void PutLines(QTableWidget& table, const std::vector<QString>& lines) {
    table.setRowCount(int(lines.size()));
    for (int r = 0; r < int(lines.size()); ++r) {
        if (!table.item(r, 1)) table.setItem(r, 1, new QTableWidgetItem());
        table.item(r, 1)->setText(lines[size_t(r)]);
    }
}

// The width measured afresh: the designed width, or the widest line's.
int Measured(const QTableWidget& table, int designed) {
    // The designed width is the lower limit, so a table with no rows or only short lines measures
    // exactly that.
    int width = designed;
    for (int r = 0; r < table.rowCount(); ++r)
        if (const QTableWidgetItem* item = table.item(r, 1))
            width = std::max(width, ui::CellWidth(table, item->text()));
    return width;
}

TEST(OrderRowTable, TheLineColumnFitsTheWidestLineAsMeasuredAfreshAfterEveryChange) {
    // Qt needs an application object before any widget is made.
    ui_test::EnsureApplication();
    std::unique_ptr<QTableWidget> table(CreateOrderRowTable(nullptr));
    // Read before the first fit, since FitOrderRowLines changes this very width.
    const int designed = table->columnWidth(1);
    const QString longLine = QString(" A1   ") + QString(120, 'W') + " 10,00";
    struct Step {
        const char* what;
        std::vector<QString> lines;
        const char* font;
    };
    // The steps run in order on one table, so each starts from the width and font the one before
    // left. A width that only grew would fail at "the long line gone", and one remembered from an
    // earlier font would fail at the font steps.
    const std::vector<Step> steps{
        {"short lines", {"", " heading", " A1   P1  Tuote"}, nullptr},
        {"the same lines again", {"", " heading", " A1   P1  Tuote"}, nullptr},
        {"a long line added", {"", " heading", " A1   P1  Tuote", longLine}, nullptr},
        {"the long line drawn again", {"", " heading", longLine, " A1   P1  Tuote"}, nullptr},
        {"the long line gone", {"", " heading"}, nullptr},
        {"the long line back in a larger font", {"", " heading", longLine}, "Monospace,14"},
        {"back in the small font", {"", " heading", longLine}, "Monospace,8"},
        {"no lines", {}, nullptr},
    };
    for (const Step& step : steps) {
        // Without a font the table keeps the last one set, so "no lines" still runs in Monospace
        // 8.
        if (step.font) {
            QFont font;
            font.fromString(step.font);
            table->setFont(font);
        }
        PutLines(*table, step.lines);
        FitOrderRowLines(*table);
        EXPECT_EQ(table->columnWidth(1), Measured(*table, designed)) << step.what;
    }
}

}  // namespace
