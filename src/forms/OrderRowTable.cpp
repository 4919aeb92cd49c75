#include "forms/OrderRowTable.h"

#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QObject>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>

#include "platform/ui/CellWidth.h"

namespace {
constexpr int kLineWidth = 645;
// More lines than an editor's orders hold at once: past it the widths are measured anew.
constexpr int kKeptWidths = 2000;

// The widths of the lines a table has shown, in the font and style they were
// measured in: an editor draws its rows again at each change, most of them unchanged.
class LineWidths : public QObject {
  public:
    static constexpr const char* kName = "OrderRowLineWidths";
    explicit LineWidths(QTableWidget& table) : QObject(&table), table_(table) { setObjectName(kName); }

    // Forgets the widths when the table's font or style changed since they were measured.
    void Check() {
        if (table_.font() == font_ && table_.style() == style_ && widths_.size() < kKeptWidths) return;
        widths_.clear();
        font_ = table_.font();
        style_ = table_.style();
    }

    int Of(const QString& line) {
        if (const auto found = widths_.constFind(line); found != widths_.constEnd()) return *found;
        const int width = ui::CellWidth(table_, line);
        widths_.insert(line, width);
        return width;
    }

  private:
    QTableWidget& table_;
    QFont font_;
    const QStyle* style_ = nullptr;
    QHash<QString, int> widths_;
};

LineWidths& LineWidthsOf(QTableWidget& table) {
    // Found by its name: the class has no meta object of its own to be told apart by.
    if (auto* widths = table.findChild<QObject*>(LineWidths::kName, Qt::FindDirectChildrenOnly))
        return *static_cast<LineWidths*>(widths);
    return *new LineWidths(table);
}
}  // namespace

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
    LineWidths& widths = LineWidthsOf(table);
    widths.Check();
    int width = kLineWidth;
    for (int r = 0; r < table.rowCount(); ++r)
        if (const QTableWidgetItem* item = table.item(r, 1)) width = std::max(width, widths.Of(item->text()));
    table.setColumnWidth(1, width);
}
