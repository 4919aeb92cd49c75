// A 500-row invoice of a saved order written to PDF through the sales-document
// form (two builds, the preparation pass and the export), against drawing the
// same texts straight into QPdfWriter with QPainter, page by page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "BenchRatio.h"
#include "common/Ckvl4struc.h"
#include "printing/TUIQ3Myyntulo.h"
#include "sales/BC1Myyntila.h"
#include "support/NewCompany.h"

namespace {

// Builds one order in memory, saves it once, then has each iteration print it through the form and
// draw it directly, with bench::RatioTimer given the two as a pair. Both sides read the same order
// object, so it must be filled, totalled and saved before the loop starts. The two PDFs go to
// separate paths in the temporary directory and are removed after the last iteration.
constexpr int kInvoiceBenchRows = 500;
constexpr double kInvoiceBenchTarget = 3.0;
constexpr int kInvoiceBenchRowsPerPage = 40;

void InvoiceBenchApplication() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "printing_invoice_pdf";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

std::string InvoiceBenchPath(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

// Fills the order with rows whose prices run from 10 to 509 and whose quantities cycle through 1
// to 7; row 8, for instance, has price 18 and quantity 2. Row totals are worked out before a row
// is added, and the order's totals after all rows are in.
void FillInvoiceBenchOrder(BC1Myyntila& order) {
    order.PhaseRecord.Lista = order.Myyntilista = 7100;
    order.Laskunimi = "Asiakas Oy";
    order.Valuutta = "EUR";
    order.Laskunumero = 4711;
    for (int i = 0; i < kInvoiceBenchRows; ++i) {
        auto* row = new BC1Myynrivi(true);
        row->Ryhma = "A1";
        row->Tuotenumero = "P" + std::to_string(i);
        row->Tuotenimi = "Tuote " + std::to_string(i);
        row->Yksikko = "kpl";
        row->Hinta = 10 + i;
        row->Maara = 1 + i % 7;
        row->Alvkoodi = 1;
        row->Maksalvpros = 240;
        row->CalcRowTotals();
        order.Rows.Add(row);
    }
    order.CalcTotals(10);
    order.BillingCustomer = std::make_unique<DO3Asiakas>();
    order.DeliveryCustomer = std::make_unique<DO3Asiakas>();
}

// The first build is there for Prepare to count the pages. The count is stored in PageCount before
// the second build, which is the one exported, so these calls can't be reordered. A new form on
// each call means no count is carried over from the run before.
void InvoiceThroughForm(BC1Myyntila& order, const std::string& path) {
    TUIQ3Myyntulo form;
    form.OpenRows(&order);
    form.PrintInvoice();
    form.PageCount = form.Tuloste.Prepare();
    form.PrintInvoice();
    form.Tuloste.ExportToPdf(path);
}

// The row texts at their columns, 40 rows a page, with a header and the totals.
void InvoiceDirect(const BC1Myyntila& order, const std::string& path) {
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(254);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.setFont(QFont("Arial", 8));
    const double mm = 10.0;  // 254 dpi: ten dots a millimetre
    const double columns[] = {0, 13, 48, 78, 92, 102, 122, 148, 165, 180};
    char text[64];
    // 500 rows at 40 a page make 13 pages, the last with 20 rows.
    for (int i = 0; i < order.Rows.Count(); ++i) {
        if (i % kInvoiceBenchRowsPerPage == 0) {
            // The writer starts out with its first page open, so row 0 must not ask for another.
            if (i > 0) writer.newPage();
            painter.drawText(QPointF(95 * mm, 10 * mm), "LASKU");
            painter.drawText(QPointF(0, 20 * mm), QString::fromStdString(order.Laskunimi));
        }
        const BC1Myynrivi& row = *order.Row(i);
        // Baselines start at 60 mm and step by a sixth of an inch; the 40th row lands at 60 + 39 *
        // 4.233 = 225.1 mm, above the total at 250 mm.
        const double y = (60 + (i % kInvoiceBenchRowsPerPage) * 25.4 / 6) * mm;
        std::snprintf(text, sizeof text, "%.2f", row.Maara);
        // The quantity is copied out of text into a string here, so the loop below may reuse the
        // buffer.
        const std::string cells[] = {row.Ryhma, row.Tuotenumero, row.Tuotenimi, text, row.Yksikko};
        for (int c = 0; c < 5; ++c)
            painter.drawText(QPointF(columns[c] * mm, y), QString::fromStdString(cells[c]));
        // Five numeric columns made from the price times the column index: a price of 10 prints
        // 50.00 up to 90.00.
        for (int c = 5; c < 10; ++c) {
            std::snprintf(text, sizeof text, "%.2f", row.Hinta * c);
            painter.drawText(QPointF(columns[c] * mm, y), text);
        }
    }
    std::snprintf(text, sizeof text, "%11.2f", order.Tilausyht);
    painter.drawText(QPointF(150 * mm, 250 * mm), text);
}

void BM_InvoiceToPdf(benchmark::State& state) {
    InvoiceBenchApplication();
    testsupport::NewCompany company;
    BC1Myyntila order;
    FillInvoiceBenchOrder(order);
    // A failed save throws before any timing starts, so no figures come from an unsaved order.
    if (order.SaveRows(10, 10, &company.LegacyModule()) != 0) throw std::runtime_error("not saved");
    InvoiceBaseForm = 0;
    const std::string formPath = InvoiceBenchPath("quorv-bench-lasku.pdf");
    const std::string directPath = InvoiceBenchPath("quorv-bench-suora.pdf");
    bench::RatioTimer timer(state, kInvoiceBenchTarget);
    for (auto _ : state)
        timer.Run([&] { InvoiceThroughForm(order, formPath); }, [&] { InvoiceDirect(order, directPath); });
    std::filesystem::remove(formPath);
    std::filesystem::remove(directPath);
    state.SetItemsProcessed(state.iterations() * kInvoiceBenchRows);
}
// With manual time the reported figure is the one handed to the state, not the loop's own clock.
// The count is fixed at five iterations.
BENCHMARK(BM_InvoiceToPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
