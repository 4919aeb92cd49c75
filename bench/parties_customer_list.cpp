// Opening the customer register over 100 000 customers and paging it with the
// Page Down key, against a plain QTableView over an in-memory model holding the
// same five columns. The list reads ASIAKAS through the grid's dataset model and
// looks each shown row's names and phones up in SIDOSDET; the plain view has
// every row at hand. Each iteration opens the window, shows it, pages down
// (repainting each page) and closes it. "ratio" is list time over plain time
// (target 3). "rows_read_open" and "rows_read_per_page" count the customer rows
// the list fetched (each fetch computes the row's looked-up fields): about a
// screen of rows, never the table.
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
#include "data/PartyTestSupport.h"
#include "data/TDV3Asiakas.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "parties/TUIL3Asiakas.h"
#include "platform/vcl/TField.h"

namespace {

constexpr int kCustomers = 100000;

using benchsales::CustomerDepartment;
using benchsales::CustomerFax;
using benchsales::CustomerName;
using benchsales::CustomerPhone;

class CustomersModel : public QAbstractTableModel {
  public:
    CustomersModel() {
        rows_.reserve(kCustomers);
        for (int i = 0; i < kCustomers; ++i)
            rows_.push_back({QString::number(i + 1), QString::fromStdString(CustomerName(i)),
                             QString::fromStdString(CustomerDepartment(i)),
                             QString::fromStdString(CustomerPhone(i)),
                             QString::fromStdString(CustomerFax(i))});
    }
    int rowCount(const QModelIndex&) const override { return kCustomers; }
    int columnCount(const QModelIndex&) const override { return 5; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return rows_[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())];
    }

  private:
    std::vector<std::vector<QString>> rows_;
};

struct Company {
    Company() {
        if (!datatest::CreatePartyCompany(database)) {
            std::fprintf(stderr, "the company database could not be made\n");
            std::abort();
        }
        benchsales::AppendCustomers(database.Open(), kCustomers);
    }
    datatest::TestCompanyDatabase database;
};

CustomersModel* g_model = nullptr;
// The list grid's size, which the plain view takes so that both show as many rows.
QSize g_gridSize(760, 420);

// Pages the view down with the Page Down key, repainting every page, until
// reached(); the pages it took.
template <typename Reached>
int PageDown(QAbstractItemView& view, Reached reached) {
    int pages = 0;
    while (!reached()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(&view, &press);
        view.viewport()->repaint();
        if (++pages > kCustomers) std::abort();
    }
    return pages;
}

struct ListRun {
    int64_t readAtOpen = 0;
    int64_t readPaging = 0;
    int pages = 0;
};

// Opens the list and pages until the customer of number rows (the rows-th row) is current.
ListRun OpenAndPageList(int rows) {
    ListRun run;
    int64_t reads = 0;
    std::unique_ptr<TUIL3AsiakasA> list(ui::CreateForm<TUIL3AsiakasA>(nullptr));
    list->TableForm->KVLTable->OnCalcFields = [&reads](vcl::TDataSet*) { ++reads; };
    list->resize(1000, 460);
    list->SetIndex("UNQ_ASIAKAS_NIMI");
    list->show();
    QApplication::processEvents();
    run.readAtOpen = reads;
    ui::TDBGrid& grid = *list->GridForm->DBGrid;
    g_gridSize = grid.size();
    reads = 0;
    vcl::TDataSet& data = *list->TableForm->KVLTable;
    run.pages =
        PageDown(grid, [&] { return data.Eof() || data.FieldByName("ASIAKASNO")->AsInteger() >= rows; });
    run.readPaging = reads;
    list->TableForm->KVLTable->OnCalcFields = nullptr;
    return run;
}

int OpenAndPagePlain(int rows) {
    QTableView view;
    view.setModel(g_model);
    view.resize(g_gridSize);
    // The list grid's row height, so that both page by the same number of rows.
    view.verticalHeader()->setMinimumSectionSize(17);
    view.verticalHeader()->setDefaultSectionSize(17);
    view.show();
    view.setCurrentIndex(g_model->index(0, 0));
    QApplication::processEvents();
    return PageDown(view, [&] { return view.currentIndex().row() + 1 >= rows; });
}

// Argument: the row paged down to after opening (the last one: the whole register).
void BM_CustomerListOverPlainView(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    bench::RatioTimer timer(state, 3.0);
    ListRun list;
    int plainPages = 0;
    for (auto _ : state)
        timer.Run([&] { list = OpenAndPageList(rows); }, [&] { plainPages = OpenAndPagePlain(rows); });
    state.counters["rows_read_open"] = static_cast<double>(list.readAtOpen);
    state.counters["rows_read_per_page"] =
        list.pages > 0 ? static_cast<double>(list.readPaging) / list.pages : 0;
    state.counters["pages"] = list.pages;
    state.counters["plain_pages"] = plainPages;
}
BENCHMARK(BM_CustomerListOverPlainView)
    ->Arg(5000)
    ->Arg(kCustomers)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int appArgc = 1;
    char name[] = "parties_customer_list";
    char* appArgv[] = {name, nullptr};
    QApplication app(appArgc, appArgv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    auto company = std::make_unique<Company>();
    auto model = std::make_unique<CustomersModel>();
    g_model = model.get();
    OpenAndPageList(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_model = nullptr;
    return 0;
}
