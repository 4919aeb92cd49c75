// Scrolling a data grid over a million rows page by page, against a plain QTableView
// over an in-memory model of the same rows. The grid reads each page through the
// dataset's buffer ring; the plain view has every row at hand. Each page is a page
// step of the scroll bar and a repaint of the rows. BM_GridOverPlainView prints the
// ratio of the two times per page.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QScrollBar>
#include <QTableView>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/ui/RowsDataSet.h"  // the tests' generated dataset
#include "platform/ui/TDBGrid.h"

namespace {

constexpr int kRows = 1000000;

// The application lives in main, and the fixtures' widgets go before it does:
// widgets left to static destruction would outlive Qt's shutdown.
QApplication* g_app = nullptr;

QApplication& App() {
    return *g_app;
}

// The same rows as the dataset's, held in memory.
class RowsModel : public QAbstractTableModel {
  public:
    RowsModel() {
        rows_.reserve(kRows);
        for (int i = 0; i < kRows; ++i)
            rows_.push_back({i + 1, QString::fromStdString(ui_test::RowsDataSet::NameOf(i)),
                             (i % 1000) * 1.25, QDate(2023, 3, 15).addDays(i % 3650), i % 4 + 1});
    }
    int rowCount(const QModelIndex&) const override { return kRows; }
    int columnCount(const QModelIndex&) const override { return 5; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        const Row& r = rows_[static_cast<size_t>(index.row())];
        switch (index.column()) {
            case 0:
                return QString::number(r.numero);
            case 1:
                return r.nimi;
            case 2:
                return QString::number(r.summa, 'f', 2);
            case 3:
                return r.pvm.toString("d.M.yyyy");
            default:
                return QString::number(r.ryhma);
        }
    }

  private:
    struct Row {
        int numero;
        QString nimi;
        double summa;
        QDate pvm;
        int ryhma;
    };
    std::vector<Row> rows_;
};

struct GridFixture {
    GridFixture() {
        App();
        source.SetDataSet(&data);
        data.Open();
        grid = std::make_unique<ui::TDBGrid>(nullptr);
        grid->resize(640, 420);
        grid->SetDataSource(&source);
        grid->show();
        QApplication::processEvents();
    }
    // One page down (back to the top at the end) and the rows painted.
    void Page() {
        QScrollBar* bar = grid->verticalScrollBar();
        if (bar->value() >= bar->maximum())
            bar->triggerAction(QAbstractSlider::SliderToMinimum);
        else
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        grid->viewport()->repaint();
    }
    ui_test::RowsDataSet data{kRows};
    vcl::TDataSource source;
    std::unique_ptr<ui::TDBGrid> grid;
};

struct PlainFixture {
    PlainFixture() {
        App();
        view.setModel(&model);
        view.resize(640, 420);
        view.show();
        QApplication::processEvents();
    }
    void Page() {
        QScrollBar* bar = view.verticalScrollBar();
        if (bar->value() >= bar->maximum())
            bar->triggerAction(QAbstractSlider::SliderToMinimum);
        else
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        view.viewport()->repaint();
    }
    RowsModel model;
    QTableView view;
};

std::unique_ptr<GridFixture> g_grid;
std::unique_ptr<PlainFixture> g_plain;

GridFixture& Grid() {
    if (!g_grid) g_grid = std::make_unique<GridFixture>();
    return *g_grid;
}

PlainFixture& Plain() {
    if (!g_plain) g_plain = std::make_unique<PlainFixture>();
    return *g_plain;
}

void BM_GridPage(benchmark::State& state) {
    GridFixture& f = Grid();
    f.data.Reads = 0;
    for (auto _ : state) f.Page();
    state.counters["rows_read_per_page"] =
        benchmark::Counter(static_cast<double>(f.data.Reads), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GridPage)->Unit(benchmark::kMicrosecond);

void BM_PlainTableViewPage(benchmark::State& state) {
    PlainFixture& f = Plain();
    for (auto _ : state) f.Page();
}
BENCHMARK(BM_PlainTableViewPage)->Unit(benchmark::kMicrosecond);

// Both in turn each iteration; "ratio" is grid time per page over plain view time.
void BM_GridOverPlainView(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    GridFixture& g = Grid();
    PlainFixture& p = Plain();
    Clock::duration gridTime{}, plainTime{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        g.Page();
        auto t1 = Clock::now();
        p.Page();
        auto t2 = Clock::now();
        gridTime += t1 - t0;
        plainTime += t2 - t1;
    }
    state.counters["ratio"] =
        std::chrono::duration<double>(gridTime).count() / std::chrono::duration<double>(plainTime).count();
}
BENCHMARK(BM_GridOverPlainView)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    int appArgc = 1;
    char name[] = "platform_ui_grid";
    char* appArgv[] = {name, nullptr};
    QApplication app(appArgc, appArgv);
    g_app = &app;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_grid.reset();
    g_plain.reset();
    g_app = nullptr;
    return 0;
}
