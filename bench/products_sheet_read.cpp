// A 10,000-row price list (the import's fourteen columns A to N) read through the sheet
// frame, against the same cells read straight from the workbook with minizip and
// libxml2 (the sheet part and its shared strings, no limits, no checks). Prints the
// ratio; the target is 1.5.
#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>
#include <unzip.h>
#include <xlsxwriter.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "BenchTempDirectory.h"
#include "products/TKVL3ExcelFrame.h"

namespace {

constexpr int kRows = 10000;
// Goes only into the counter at the end. WritePriceList spells out its columns as literals 0 to
// 13, so a change here has to be made there too.
constexpr int kColumns = 14;
// main sets this before either reader runs; ReadThroughFrame and ReadStraight both open the
// workbook from it.
std::string g_path;
size_t g_cells = 0;

// Row 0 is already data, with no heading row, so a full read finds kRows rows. Columns 0, 1 and 10
// are text and the rest numbers. The three texts differ in each row ("TN-100005", "Tuote numero 5"
// and "6401000005" for row 5), which gives the shared strings 30,000 entries.
void WritePriceList(const std::string& path) {
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Hinnasto");
    for (int row = 0; row < kRows; ++row) {
        const std::string number = "TN-" + std::to_string(100000 + row);
        worksheet_write_string(sheet, row, 0, number.c_str(), nullptr);
        worksheet_write_string(sheet, row, 1, ("Tuote numero " + std::to_string(row)).c_str(), nullptr);
        for (int column = 2; column < 10; ++column)
            worksheet_write_number(sheet, row, column, row * 0.01 + column, nullptr);
        worksheet_write_string(sheet, row, 10, ("640" + std::to_string(1000000 + row)).c_str(), nullptr);
        worksheet_write_number(sheet, row, 11, 0.25, nullptr);
        worksheet_write_number(sheet, row, 12, 1.5, nullptr);
        worksheet_write_number(sheet, row, 13, row % 3, nullptr);
    }
    // workbook_close is what writes the file and frees the workbook, so a path that can't be
    // written shows up here and not in the calls above.
    if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("workbook not written");
}

size_t ReadThroughFrame() {
    TKVL3ExcelFrame frame(nullptr);
    frame.ExcelGrid.LoadFromXLSSheet(g_path, "Hinnasto");
    size_t cells = 0;
    for (int row = 0; row < frame.ExcelGrid.RowCount(); ++row) {
        // Cells takes the column first, then the row. Only the first column is counted, so a
        // complete read returns kRows.
        cells += frame.ExcelGrid.Cells(0, row).empty() ? 0 : 1;
        // Column 2 holds a number, and ReadStraight converts the same column with stod, so both
        // sides pay for fetching one numeric cell per row.
        benchmark::DoNotOptimize(frame.CellText(2, row));
    }
    return cells;
}

// Unpacks one part of the zip into memory. A part that is not found or can't be opened gives an
// empty string.
std::string ReadPart(unzFile zip, const char* name) {
    std::string out;
    if (unzLocateFile(zip, name, 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) return out;
    char buffer[65536];
    int n;
    // unzReadCurrentFile returns the byte count, 0 at the end and a negative code on error. The
    // loop stops on both, so the cast to size_t only sees positive counts.
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    unzCloseCurrentFile(zip);
    return out;
}

// Compares the name without its namespace prefix, so "x:row" matches "row" as well.
bool LocalNameIs(xmlTextReaderPtr reader, const char* name) {
    return std::strcmp(reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader)), name) == 0;
}

// Every <t> of the shared strings, and every cell's value text by its position in the row.
size_t ReadStraight() {
    unzFile zip = unzOpen64(g_path.c_str());
    const std::string strings = ReadPart(zip, "xl/sharedStrings.xml");
    const std::string sheet = ReadPart(zip, "xl/worksheets/sheet1.xml");
    unzClose(zip);
    // The strings are parsed before the sheet because a shared cell holds only an index into this
    // list.
    std::vector<std::string> shared;
    xmlTextReaderPtr reader =
        xmlReaderForMemory(strings.data(), static_cast<int>(strings.size()), nullptr, nullptr, 0);
    bool inText = false;
    while (xmlTextReaderRead(reader) == 1) {
        const int type = xmlTextReaderNodeType(reader);
        // One entry per <si>, filled by the text nodes that follow. Appending joins the pieces
        // when an entry is split over several <t> runs.
        if (type == XML_READER_TYPE_ELEMENT && LocalNameIs(reader, "si")) shared.emplace_back();
        if (type == XML_READER_TYPE_ELEMENT && LocalNameIs(reader, "t")) inText = true;
        if (type == XML_READER_TYPE_END_ELEMENT && LocalNameIs(reader, "t")) inText = false;
        if (type == XML_READER_TYPE_TEXT && inText)
            shared.back() += reinterpret_cast<const char*>(xmlTextReaderConstValue(reader));
    }
    xmlFreeTextReader(reader);
    std::vector<std::vector<std::string>> rows;
    reader = xmlReaderForMemory(sheet.data(), static_cast<int>(sheet.size()), nullptr, nullptr, 0);
    bool inValue = false, isShared = false;
    while (xmlTextReaderRead(reader) == 1) {
        const int type = xmlTextReaderNodeType(reader);
        if (type == XML_READER_TYPE_ELEMENT && LocalNameIs(reader, "row")) rows.emplace_back();
        if (type == XML_READER_TYPE_ELEMENT && LocalNameIs(reader, "c")) {
            // The attribute comes back as a copy that the caller must release with xmlFree, or
            // null when the cell has no type, as for plain numbers.
            xmlChar* t = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>("t"));
            isShared = t != nullptr && std::strcmp(reinterpret_cast<const char*>(t), "s") == 0;
            xmlFree(t);
            // Cells are placed by order of appearance, not by their reference. This equals the
            // column only because WritePriceList leaves no gaps in a row.
            rows.back().emplace_back();
        }
        if (type == XML_READER_TYPE_ELEMENT && LocalNameIs(reader, "v")) inValue = true;
        if (type == XML_READER_TYPE_END_ELEMENT && LocalNameIs(reader, "v")) inValue = false;
        if (type == XML_READER_TYPE_TEXT && inValue) {
            const char* value = reinterpret_cast<const char*>(xmlTextReaderConstValue(reader));
            // With three strings a row, the first cell of row 1 holds "3", which looks up
            // "TN-100001". An index past the list throws from at().
            rows.back().back() = isShared ? shared.at(std::stoul(value)) : value;
        }
    }
    xmlFreeTextReader(reader);
    size_t cells = 0;
    for (const auto& row : rows) {
        cells += !row.empty() && !row[0].empty() ? 1 : 0;
        if (row.size() > 2) benchmark::DoNotOptimize(std::stod(row[2]));
    }
    return cells;
}

void BM_PriceListThroughFrame(benchmark::State& state) {
    bench::RatioTimer timer(state, 1.5);
    // The frame's read overwrites g_cells and the plain read adds its own count to it.
    for (auto _ : state) timer.Run([] { g_cells = ReadThroughFrame(); }, [] { g_cells += ReadStraight(); });
    state.counters["rows"] = kRows;
    state.counters["columns"] = kColumns;
}
BENCHMARK(BM_PriceListThroughFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TempDirectory directory("products-sheet-bench");
    // The directory object lives until main returns, so the workbook is there for the whole run.
    g_path = directory.Path() + "/hinnasto.xlsx";
    WritePriceList(g_path);
    // Both readers must find the full 10,000 rows before anything is timed; otherwise the ratio
    // would compare unequal work, and the program ends with code 2.
    if (ReadThroughFrame() != kRows || ReadStraight() != kRows) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
