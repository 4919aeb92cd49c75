/*
 * Writes the header, detail and summary rows of a prepared document, in that order, to a single
 * sheet, and turns any failure reported by the library into an EReportError.
 */
#include "platform/report/XlsxExport.h"

#include <xlsxwriter.h>

#include <memory>
#include <vector>

namespace report {

namespace {

// A sheet holds at most this many rows and columns.
constexpr size_t kMaxRows = 1048576;
constexpr size_t kMaxColumns = 16384;

[[noreturn]] void Fail(const std::string& path) {
    throw EReportError("Taulukkotiedostoa " + path + " ei voi kirjoittaa");
}

}  // namespace

void WriteXlsx(const PreparedDocument& document, const std::string& path) {
    // Pointers into the document avoid copying the cells; they stay valid because the document is
    // not changed here. Too many rows are refused before the file is begun.
    std::vector<const std::vector<SheetCell>*> rows;
    for (const auto* part : {&document.HeadRows, &document.DetailRows, &document.TailRows})
        for (const auto& row : *part) rows.push_back(&row);
    if (rows.size() > kMaxRows) throw EReportError("Raportissa on liikaa rivejä taulukkoon");
    lxw_workbook* workbook = workbook_new(path.c_str());
    if (!workbook) Fail(path);
    // Closing frees the workbook; a failed write must still free it.
    struct Closer {
        lxw_workbook* w;
        bool closed = false;
        ~Closer() {
            // Reached when an exception leaves the function before the regular close; the result
            // is ignored, as an error is already on its way.
            if (!closed) workbook_close(w);
        }
    } closer{workbook};
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    if (!sheet) Fail(path);
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto& row = *rows[r];
        // Cells past the column limit are left out without an error, whereas too many rows raise
        // one.
        for (size_t c = 0; c < row.size() && c < kMaxColumns; ++c) {
            const SheetCell& cell = row[c];
            const auto rr = static_cast<lxw_row_t>(r);
            const auto cc = static_cast<lxw_col_t>(c);
            const lxw_error e = cell.IsNumber
                                    ? worksheet_write_number(sheet, rr, cc, cell.Number, nullptr)
                                    : worksheet_write_string(sheet, rr, cc, cell.Text.c_str(), nullptr);
            if (e != LXW_NO_ERROR) Fail(path);
        }
    }
    // Set before the call because workbook_close frees the workbook even when it fails; otherwise
    // Fail would make the guard close it a second time.
    closer.closed = true;
    if (workbook_close(workbook) != LXW_NO_ERROR) Fail(path);
}

}  // namespace report
