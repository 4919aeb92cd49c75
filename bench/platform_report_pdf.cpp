// A 500-row document to PDF through the report layer, against drawing the same
// texts at the same places straight into QPdfWriter with QPainter (the floor).
// BM_ReportOverFloor prints the ratio of the two.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/report/ReportFonts.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/TableRowSource.h"

using namespace report;

namespace {

// Times two ways of producing one PDF. A Document holds a row source and a report wired to it, and
// is built once per benchmark outside the timed loop, so the timings leave its setup out; the
// direct path makes its texts from the row number as it draws. kRows and RowName feed both sides,
// while the layout numbers in DirectToPdf repeat by hand the band sizes set in Document, so a
// change to one has to be carried to the other. EnsureApplication comes before either path.
constexpr int kRows = 500;

// Returns at once when an application exists, since Qt allows one per process. Each benchmark can
// therefore call it and still run alone or in any order.
void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    // Qt picks its platform plugin while QApplication is constructed, so the variable must be set
    // before that. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so both are static and outlive this call.
    static int argc = 1;
    static char name[] = "platform_report_pdf";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

std::string OutputPath(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

std::string RowName(int i) {
    return "Tuote " + std::to_string(i) + " Liberation";
}
// Text form of the amount that Document stores as i + 0.5: row 7 gives "7,50".
std::string RowAmount(int i) {
    return std::to_string(i) + ",50";
}

// Header, one line a row with a name and a right-aligned amount, footer.
struct Document {
    TQuickRep report;
    TableRowSource rows;
    Document() {
        rows.AddColumn("NIMI");
        rows.AddColumn("SUMMA", "0.00");
        for (int i = 1; i <= kRows; ++i) rows.AddRow({RowName(i), i + 0.5});
        report.SetTitle("Benchmark");
        // The report is given the address of a sibling member, so a Document has to stay where it
        // was built.
        report.SetDataSet(&rows);
        TQRBand& header = report.AddBand(TQRBandType::rbPageHeader, "H");
        header.SetHeight(15);
        header.Add<TQRLabel>("Title").SetCaption("Myyntiraportti");
        TQRBand& detail = report.AddBand(TQRBandType::rbDetail, "D");
        detail.SetHeight(25.4 / 6);
        detail.Add<TQRDBText>("Name").SetDataField("NIMI");
        TQRDBText& amount = detail.Add<TQRDBText>("Amount");
        amount.SetDataField("SUMMA");
        amount.SetAutoSize(false);
        amount.SetAlignment(TAlignment::taRightJustify);
        amount.SetBounds(150, 0, 40, 25.4 / 6);
        report.AddBand(TQRBandType::rbPageFooter, "F").SetHeight(10);
    }
};

void ReportToPdf(Document& d, const std::string& path) {
    d.report.ExportToPdf(path);
}

// The same texts at the same places, straight through QPainter.
void DirectToPdf(const std::string& path) {
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(kLayoutDpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Declared after the writer so that it is destroyed first: the painting ends while its device
    // still exists, and finishing the PDF falls inside the measured call.
    QPainter painter(&writer);
    const QFont font = ToQFont(TFont{});
    const double px = kLayoutDpi / 25.4;
    const double line = 25.4 / 6;
    // Page height less two 10 mm margins, the 15 mm header and the 10 mm footer: 252 / 4.233 =
    // 59.5, cut to 59 rows. 500 rows then take nine pages, the last with 28.
    const int perPage = static_cast<int>((297 - 20 - 15 - 10) / line);
    double y = 0;
    for (int i = 1; i <= kRows; ++i) {
        const int onPage = (i - 1) % perPage;
        if (onPage == 0) {
            if (i > 1) writer.newPage();
            painter.setFont(font);
            painter.drawText(QRectF(10 * px, 10 * px, 100 * px, 6 * px), Qt::AlignLeft | Qt::AlignTop,
                             QStringLiteral("Myyntiraportti"));
            // Rows start below the 10 mm margin and the 15 mm header.
            y = 25;
        }
        painter.drawText(QRectF(10 * px, y * px, 130 * px, line * px), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromStdString(RowName(i)));
        // 160 is the 10 mm margin plus the 150 mm at which Document places the amount.
        painter.drawText(QRectF(160 * px, y * px, 40 * px, line * px), Qt::AlignRight | Qt::AlignTop,
                         QString::fromStdString(RowAmount(i)));
        y += line;
    }
}

void BM_ReportToPdf(benchmark::State& state) {
    EnsureApplication();
    Document d;
    const std::string path = OutputPath("quorv_bench_report.pdf");
    for (auto _ : state) ReportToPdf(d, path);
    state.SetItemsProcessed(state.iterations() * kRows);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReportToPdf)->Unit(benchmark::kMillisecond);

void BM_QPainterFloor(benchmark::State& state) {
    EnsureApplication();
    const std::string path = OutputPath("quorv_bench_floor.pdf");
    for (auto _ : state) DirectToPdf(path);
    state.SetItemsProcessed(state.iterations() * kRows);
    std::filesystem::remove(path);
}
BENCHMARK(BM_QPainterFloor)->Unit(benchmark::kMillisecond);

// Both in turn each iteration; "ratio" is report time over floor time.
void BM_ReportOverFloor(benchmark::State& state) {
    EnsureApplication();
    Document d;
    const std::string report = OutputPath("quorv_bench_ratio_report.pdf");
    const std::string floor = OutputPath("quorv_bench_ratio_floor.pdf");
    using Clock = std::chrono::steady_clock;
    Clock::duration reportTime{}, floorTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ReportToPdf(d, report);
        const auto t1 = Clock::now();
        DirectToPdf(floor);
        // t1 closes the report's span and opens the floor's, so no time is lost between them.
        floorTime += Clock::now() - t1;
        reportTime += t1 - t0;
    }
    // A ratio of summed times, not a mean of per-iteration ratios: 90 ms over 60 ms in total gives
    // 1.5.
    state.counters["ratio"] =
        std::chrono::duration<double>(reportTime).count() / std::chrono::duration<double>(floorTime).count();
    std::filesystem::remove(report);
    std::filesystem::remove(floor);
}
BENCHMARK(BM_ReportOverFloor)->Unit(benchmark::kMillisecond);

}  // namespace
