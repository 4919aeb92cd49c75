#include "forms/OrderRowTable.h"

#include <QFont>
#include <QHeaderView>
#include <QTableWidget>

QTableWidget* CreateOrderRowTable(QWidget* parent) {
    auto* table = new QTableWidget(parent);
    table->setColumnCount(2);
    table->setColumnWidth(0, 20);
    table->setColumnWidth(1, 645);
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
