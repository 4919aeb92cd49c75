#include "forms/OrderRowTable.h"

#include <QFont>
#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>

#include "platform/ui/CellWidth.h"

namespace {
constexpr int kLineWidth = 645;
}

QTableWidget* CreateOrderRowTable(QWidget* parent) {
    auto* table = new QTableWidget(parent);
    table->setColumnCount(2);
    table->setColumnWidth(0, 20);
    table->setColumnWidth(1, kLineWidth);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(17);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // The rows are moved through with the arrow keys; Tab goes on to the next control.
    table->setTabKeyNavigation(false);
    table->setFont(QFont("Monospace", 8));
    return table;
}

void FitOrderRowLines(QTableWidget& table) {
    int width = kLineWidth;
    for (int r = 0; r < table.rowCount(); ++r)
        if (const QTableWidgetItem* item = table.item(r, 1))
            width = std::max(width, ui::CellWidth(table, item->text()));
    table.setColumnWidth(1, width);
}
