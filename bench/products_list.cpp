// Opening the product list on one stock group of 100 000 products and paging its
// products grid down twenty pages with the Page Down key, against a plain QTableView
// over an in-memory model of the same rows and columns paged the same way. The list
// reads its products through the grid's dataset model (a screen of rows at a time);
// the plain view has every row at hand. "ratio" is list time over plain time (target 3);
// "rows_at_open" and "rows_per_page" count the product rows the list computed (read into
// its buffers) while opening and per page.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "BenchSalesCompany.h"
#include "BenchTempDirectory.h"
#include "common/Ckvl4struc.h"
#include "forms/FormWindowState.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/vcl/TField.h"
#include "products/TLPxTuotteet.h"

namespace {

// Each iteration opens a new product list on the Paradox stock, pages it, and does the same with a
// new QTableView over ProductsModel. The stock and the model are made once in main and shared
// through globals. The list run also leaves its grid size and row counts in globals: the plain
// view takes the size, so both paint the same area, and the benchmark reports the counts. A list
// run must therefore come before the first plain one.
constexpr int kRows = 100000;
constexpr int kPages = 20;
constexpr double kTarget = 3.0;

using benchsales::ProductName;
using benchsales::ProductNumber;
using benchsales::ProductPrice;
using benchsales::ProductStock;

// The stock tables on an alias of their own: one group, kRows products.
struct Stock {
    // The alias and the data module are process-wide and have to be in place before the table
    // objects are made. The single group is stored before its products, and a failure there ends
    // the program.
    explicit Stock(const std::string& path) {
        legacydb::TLegacyConfig::Instance().SetFileName(path + "/legacydb.cfg");
        legacydb::TLegacyConfig::Instance().AddStandardAlias("BenchProducts", path + "/data", "PARADOX");
        StockAlias = "BenchProducts";
        SetWindowStatePath(path + "/QrvIkkuna");
        module = std::make_unique<TKVL1Database>();
        SetDataModule(module.get());
        TDB1ATuoteryhma groups(nullptr, false);
        groups.CreateTable();
        groups.Open();
        COB1Tuoteryhma group;
        group.Ryhmaindex = group.Ryhma = "A1";
        group.Ryhmanimi = "Kiinnikkeet";
        group.Alvkoodi = 1;
        if (groups.AppendFromObject(&group) != 0) std::abort();
        TDB1ATuotteet products(nullptr, false);
        products.CreateTable();
        products.Open();
        benchsales::AppendProducts(*products.KVLTable, kRows, "A1");
    }
    ~Stock() {
        // Unregistered first, so that the shared pointer never refers to a destroyed module.
        SetDataModule(nullptr);
        module.reset();
        SetWindowStatePath("");
    }
    std::unique_ptr<TKVL1Database> module;
};

// The list's products columns, held in memory.
class ProductsModel : public QAbstractTableModel {
  public:
    // Builds the texts up front and keeps the numbers as doubles, which data() formats on each
    // request. The free quantity is one less than the stock: a stock of 5 shows as 4.00 free and
    // 5.00 in stock.
    ProductsModel() {
        rows_.reserve(kRows);
        for (int i = 0; i < kRows; ++i)
            rows_.push_back({QString::fromStdString(ProductNumber(i)), QString::fromStdString(ProductName(i)),
                             ProductStock(i) - 1, ProductPrice(i), ProductStock(i)});
    }
    int rowCount(const QModelIndex&) const override { return kRows; }
    int columnCount(const QModelIndex&) const override { return 8; }
    QVariant data(const QModelIndex& index, int role) const override {
        // Other roles, such as font or colour, get an invalid QVariant, which leaves the view with
        // its defaults.
        if (role != Qt::DisplayRole) return {};
        const Row& r = rows_[static_cast<size_t>(index.row())];
        switch (index.column()) {
            case 0:
                return r.number;
            case 1:
                return r.name;
            case 2:
                return QString::number(r.free, 'f', 2);
            case 3:
                return QString::number(r.price, 'f', 2);
            case 4:
                return QStringLiteral("EUR");
            case 5:
                return QString::number(r.stock, 'f', 2);
            case 6:
                return QStringLiteral("1.00");
            // Reached by column 7 alone, as columnCount is 8 and the cases cover 0 to 6.
            default:
                return QStringLiteral("0.00");
        }
    }

  private:
    struct Row {
        QString number, name;
        double free, price, stock;
    };
    std::vector<Row> rows_;
};

Stock* g_stock = nullptr;
ProductsModel* g_model = nullptr;
// Starting value until the first list run replaces it with the real grid's size.
QSize g_gridSize(560, 380);
int64_t g_rowsAtOpen = 0;
int64_t g_rowsPaging = 0;

// Shared by both sides, so they get identical input. sendEvent delivers the key before it returns,
// and repaint draws at once; with update() Qt could merge several pages into one paint.
void PageDown(QAbstractItemView& view, int pages) {
    for (int i = 0; i < pages; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(&view, &press);
        view.viewport()->repaint();
    }
}

void OpenAndPageList() {
    std::unique_ptr<TLPxTuotteet> list(ui::CreateForm<TLPxTuotteet>(nullptr, g_stock->module.get()));
    list->show();
    // Lets the events posted by show() run, so layout is done before the grid is painted and
    // measured.
    QApplication::processEvents();
    ui::TDBGrid& grid = *list->GridTuotteet;
    grid.setFocus();
    grid.viewport()->repaint();
    // Read after the first paint and before the first key, which separates the rows needed to open
    // from those needed to page.
    g_rowsAtOpen = list->RowsComputed;
    g_gridSize = grid.size();
    PageDown(grid, kPages);
    g_rowsPaging = list->RowsComputed - g_rowsAtOpen;
    // If the current product is still the first one after twenty Page Downs, the keys had no
    // effect and the time would mean nothing, so the program stops.
    if (list->TableTuotteet->FieldByName("Tuotenumero")->AsString() == ProductNumber(0)) {
        std::fprintf(stderr, "the products grid did not page\n");
        std::abort();
    }
}

void OpenAndPagePlain() {
    QTableView view;
    view.setModel(g_model);
    view.resize(g_gridSize);
    // Row height decides how many rows a page step covers and a repaint draws: at 17 pixels, a
    // viewport 340 pixels high shows 20 rows.
    view.verticalHeader()->setMinimumSectionSize(17);
    view.verticalHeader()->setDefaultSectionSize(17);
    view.show();
    // Gives Page Down a row to start from. With no current index the first key press would just
    // select a row, and the view would move one page less.
    view.setCurrentIndex(g_model->index(0, 0));
    QApplication::processEvents();
    view.viewport()->repaint();
    PageDown(view, kPages);
}

void BM_ProductListOverPlainView(benchmark::State& state) {
    bench::RatioTimer timer(state, kTarget);
    for (auto _ : state) timer.Run([] { OpenAndPageList(); }, [] { OpenAndPagePlain(); });
    state.counters["rows_at_open"] = static_cast<double>(g_rowsAtOpen);
    // Both counts come from the latest list run, since each run overwrites them; 400 rows over the
    // 20 pages would give 20 a page.
    state.counters["rows_per_page"] = static_cast<double>(g_rowsPaging) / kPages;
    state.counters["pages"] = kPages;
}
BENCHMARK(BM_ProductListOverPlainView)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int appArgc = 1;
    char name[] = "products_list";
    char* appArgv[] = {name, nullptr};
    QApplication app(appArgc, appArgv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Created after the argument check, so a mistyped option ends the program before 100 000
    // products are written. It is also declared before the stock, and so outlives it.
    TempDirectory directory("products-list-bench");
    auto stock = std::make_unique<Stock>(directory.Path());
    auto model = std::make_unique<ProductsModel>();
    g_stock = stock.get();
    g_model = model.get();
    // An untimed run first: it sets g_gridSize whichever side the timer starts with, and stops
    // early if the grid does not page.
    OpenAndPageList();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The globals are cleared while the objects still exist; the locals are then destroyed in
    // reverse order, with the application last among the Qt objects.
    g_model = nullptr;
    g_stock = nullptr;
    return 0;
}
