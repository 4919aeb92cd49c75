// Opening a code-table list window over 100 000 rows and paging it to its end with the
// Page Down key, against a plain QTableView over an in-memory model holding the same
// rows. The list reads its table through the grid's dataset model (a screen of rows at
// a time); the plain view has every row at hand. Each iteration opens the window, shows
// it, pages down to the last row repainting each page, and closes it. "ratio" is list
// time over plain time (target 2); the list runs over every row and over the active
// rows through the views' filter.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QTableView>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "data/CodeTableTestSupport.h"
#include "data/FO4Facade.h"
#include "data/TDB3Myynpiiri.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL4Grid.h"
#include "forms/TKVL4Tableform.h"
#include "platform/vcl/TField.h"

namespace {

constexpr int kRows = 100000;

std::string CodeOf(int i) {
    return "P" + std::to_string(100000 + i);
}
std::string NameOf(int i) {
    static const char* const parts[] = {"Pohjoinen", "Etelä", "Itä", "Länsi", "Keski", "Ranta"};
    return std::string(parts[i % 6]) + " " + std::to_string(i % 977);
}

// The sales-district list as the settings' code lists are built.
class PiiriList : public TKVL4Tableform {
  public:
    explicit PiiriList(ui::TForm* owner) : TKVL4Tableform(owner, 0) {
        WindowId = 0;
        CaptionText = "Myyntipiirit";
        Frame = new TKVL4Grid(ClientArea());
        ClientArea()->layout()->addWidget(Frame);
        table_ = std::make_unique<TDB3Myynpiiri>(SessionDatabase(), 0);
        SetNavigatorSource(Frame);
        BindTable(table_.get());
        PlaceToolButtons();
        DefineGridColumns();
    }
    ~PiiriList() override {
        Frame->DBSource.SetDataSet(nullptr);
        DBNavigator->SetDataSource(nullptr);
    }
    // filtered: only the active rows, as the views of the code tables show them.
    void ApplySortOrder(bool filtered) {
        if (filtered) table_->SetFilter("(TILA = 0)");
        SetSortIndex("UNQ_MYYNPIIRI");
    }
    std::unique_ptr<FO4Facade> CreateFacade(TKVL3Table* table) override {
        return std::make_unique<FO4Facade>(0, table, nullptr);
    }
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t) override { return nullptr; }
    void EntityName(std::string& text) override { text = "Myyntipiiri"; }
    void DefineGridColumns() override {
        Frame->AddColumn("MYYNPIIRITUNNUS", 1, 90, "Tunnus");
        Frame->AddColumn("MYYNPIIRINIMI", 1, 220, "Nimi");
    }
    TKVL4Grid* Frame;

  private:
    std::unique_ptr<TDB3Myynpiiri> table_;
};

class RowsModel : public QAbstractTableModel {
  public:
    RowsModel() {
        rows_.reserve(kRows);
        for (int i = 0; i < kRows; ++i)
            rows_.push_back({QString::fromStdString(CodeOf(i)), QString::fromStdString(NameOf(i))});
    }
    int rowCount(const QModelIndex&) const override { return kRows; }
    int columnCount(const QModelIndex&) const override { return 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        const Row& r = rows_[static_cast<size_t>(index.row())];
        return index.column() == 0 ? r.code : r.name;
    }

  private:
    struct Row {
        QString code, name;
    };
    std::vector<Row> rows_;
};

// Pages the view down with the Page Down key until atEnd, repainting every page.
template <typename AtEnd>
int PageToEnd(QAbstractItemView& view, AtEnd atEnd) {
    int pages = 0;
    while (!atEnd()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(&view, &press);
        view.viewport()->repaint();
        if (++pages > kRows) std::abort();
    }
    return pages;
}

struct Company {
    Company() {
        if (!datatest::CreateFromDefinitions(database, {&TDB3Myynpiiri::Definition()},
                                             datatest::SetupseqTable(kRows + 100, 1))) {
            std::fprintf(stderr, "the company database could not be made\n");
            std::abort();
        }
        TKVL3Database& db = database.Open();
        qdb::TQDBTable table;
        table.SetSessionName(db.KVLDB->SessionName());
        table.SetDatabaseName(db.KVLDB->DatabaseName());
        table.SetTableName("MYYNPIIRI");
        table.Open();
        for (int i = 0; i < kRows; ++i) {
            table.Append();
            table.FieldByName("MYYNPIIRIID")->SetAsInteger(i + 1);
            table.FieldByName("MYYNPIIRITUNNUS")->SetAsString(CodeOf(i));
            table.FieldByName("MYYNPIIRINIMI")->SetAsString(NameOf(i));
            table.FieldByName("TILA")->SetAsInteger(0);
            table.FieldByName("TAPAHTUMA")->SetAsInteger(0);
            table.Post();
        }
        table.FlushBuffers();
        table.Close();
    }
    datatest::TestCompanyDatabase database;
};

Company* g_company = nullptr;
RowsModel* g_model = nullptr;
// The size of the list's grid, which the plain view takes so that both show as many rows.
QSize g_gridSize(640, 420);

void OpenAndPageList(bool filtered, int& pages) {
    std::unique_ptr<PiiriList> list(ui::CreateForm<PiiriList>(nullptr));
    list->resize(640, 420);
    list->ApplySortOrder(filtered);
    list->show();
    QApplication::processEvents();
    ui::TDBGrid& grid = *list->Frame->DBGrid;
    vcl::TDataSet& data = *grid.DataSet();
    g_gridSize = grid.size();
    pages =
        PageToEnd(grid, [&] { return data.Eof() || data.FieldByName("MYYNPIIRIID")->AsInteger() == kRows; });
    if (data.FieldByName("MYYNPIIRITUNNUS")->AsString() != CodeOf(kRows - 1)) {
        std::fprintf(stderr, "the list ended on \"%s\"\n",
                     data.FieldByName("MYYNPIIRITUNNUS")->AsString().c_str());
        std::abort();
    }
}

void OpenAndPagePlain(int& pages) {
    QTableView view;
    view.setModel(g_model);
    view.resize(g_gridSize);
    // The list grid's row height, so that both page by the same number of rows.
    view.verticalHeader()->setMinimumSectionSize(17);
    view.verticalHeader()->setDefaultSectionSize(17);
    view.show();
    view.setCurrentIndex(g_model->index(0, 0));
    QApplication::processEvents();
    pages = PageToEnd(view, [&] { return view.currentIndex().row() == kRows - 1; });
}

// Argument 0: every row; 1: the active rows through the filter "(TILA = 0)".
void BM_ListOverPlainView(benchmark::State& state) {
    const bool filtered = state.range(0) == 1;
    bench::RatioTimer timer(state, 2.0);
    int listPages = 0, plainPages = 0;
    for (auto _ : state)
        timer.Run([&] { OpenAndPageList(filtered, listPages); }, [&] { OpenAndPagePlain(plainPages); });
    state.counters["pages"] = listPages;
    state.counters["plain_pages"] = plainPages;
}
BENCHMARK(BM_ListOverPlainView)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int appArgc = 1;
    char name[] = "forms_list";
    char* appArgv[] = {name, nullptr};
    QApplication app(appArgc, appArgv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    auto company = std::make_unique<Company>();
    auto model = std::make_unique<RowsModel>();
    g_company = company.get();
    g_model = model.get();
    int pages = 0;
    OpenAndPageList(false, pages);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_model = nullptr;
    g_company = nullptr;
    return 0;
}
