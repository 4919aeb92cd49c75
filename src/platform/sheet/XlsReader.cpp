// BIFF8 workbooks (".xls") through freexl, which unpacks the whole compound file at
// open: the file's size is held against the byte budget before it is opened, and the
// sheet's dimensions against the row and column limits before any cell is read.
//
// freexl (1.0.6) reads past its own buffers on some damaged files, so it runs in a
// child process of its own that hands back the cells through a pipe: a file that
// makes it fail, crash or hang is only a damaged file, and whatever it overwrites
// is the child's.
#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

#include "platform/sheet/SheetReaders.h"

namespace sheet::detail {

namespace {

// Owns one open freexl handle, which the calls below borrow through Get(). Copying is deleted
// because two owners would close the same handle twice.
class XlsHandle {
  public:
    explicit XlsHandle(const std::string& path) {
        if (freexl_open(path.c_str(), &handle_) != FREEXL_OK) {
            // An object whose constructor throws never has its destructor run, so a handle that
            // freexl set before failing is closed here.
            if (handle_ != nullptr) freexl_close(handle_);
            handle_ = nullptr;
            ThrowDamaged(path);
        }
    }
    ~XlsHandle() {
        if (handle_ != nullptr) freexl_close(handle_);
    }
    XlsHandle(const XlsHandle&) = delete;
    XlsHandle& operator=(const XlsHandle&) = delete;
    const void* Get() const { return handle_; }

  private:
    const void* handle_ = nullptr;
};

// Puts one freexl value into the sheet, with the budget check ahead of the store. Numbers carry
// the text GeneralNumberText gives them; null or empty text and other cell types leave the sheet
// as it was.
void StoreValue(Sheet& sheet, const FreeXL_CellValue& value, int32_t column, int32_t row, ReadBudget& budget,
                const std::string& path) {
    switch (value.type) {
        case FREEXL_CELL_INT:
            budget.CheckCell(sheet, column, row, 0);
            sheet.SetNumber(column, row, value.value.int_value, GeneralNumberText(value.value.int_value));
            break;
        case FREEXL_CELL_DOUBLE:
            CheckNumber(value.value.double_value, GeneralNumberText(value.value.double_value), path, column,
                        row);
            budget.CheckCell(sheet, column, row, 0);
            sheet.SetNumber(column, row, value.value.double_value,
                            GeneralNumberText(value.value.double_value));
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        // freexl hands dates and times over as formatted text in text_value, so they take the same
        // path as strings.
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: {
            if (value.value.text_value == nullptr) break;
            std::string text(value.value.text_value);
            if (text.empty()) break;
            budget.CheckCell(sheet, column, row, text.size());
            sheet.SetText(column, row, std::move(text));
            break;
        }
        default:
            break;
    }
}

// Runs in the child only. freexl answers for dimensions and cell values from the active worksheet,
// so the sheet is found by name and selected before either is asked for.
Sheet ReadInProcess(const std::string& path, const std::string& sheetName, ReadBudget& budget) {
    XlsHandle xls(path);
    unsigned int count = 0;
    if (freexl_get_info(xls.Get(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) ThrowDamaged(path);
    int index = -1;
    // freexl takes the index as an unsigned short: without the second bound, 65536 would wrap to 0
    // and look at the first sheet again. A sheet whose name cannot be read is passed over.
    for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(xls.Get(), static_cast<unsigned short>(i), &name) != FREEXL_OK)
            continue;
        if (name != nullptr && SameSheetName(name, sheetName)) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) throw ESheetError("Työkirjassa " + path + " ei ole taulukkoa " + sheetName);
    if (freexl_select_active_worksheet(xls.Get(), static_cast<unsigned short>(index)) != FREEXL_OK)
        ThrowDamaged(path);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(xls.Get(), &rows, &columns) != FREEXL_OK) ThrowDamaged(path);
    // Both limits come ahead of the loops, which visit every cell of the reported rectangle, empty
    // ones included.
    if (rows > static_cast<unsigned int>(budget.Limits().MaxRows)) ThrowTooLarge("rivejä");
    if (columns > budget.Limits().MaxColumns) ThrowTooLarge("sarakkeita");
    Sheet sheet;
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value{};
            if (freexl_get_cell_value(xls.Get(), row, column, &value) != FREEXL_OK) ThrowDamaged(path);
            StoreValue(sheet, value, column, static_cast<int32_t>(row), budget, path);
        }
    }
    // Blank rows at the end store nothing, so the sheet can be shorter than freexl's count. With
    // 10 rows reported and RowCount() at 7, the size is raised to 10.
    if (rows > 0 && static_cast<int32_t>(rows) > sheet.RowCount()) {
        budget.CheckCell(sheet, 0, static_cast<int32_t>(rows) - 1, 0);
        sheet.SetSize(sheet.ColCount(), static_cast<int32_t>(rows));
    }
    return sheet;
}

// --- The child's answer ------------------------------------------------------------------
// A status byte: 0 and the sheet (rows, columns, then each cell as column, row,
// number flag, number, text length and text; a column of -1 ends them), or 1 and
// the message of the ESheetError the read gave.

constexpr auto kChildDeadline = std::chrono::seconds(120);

// Raw bytes in host order are enough: the reader is the process this one was forked from, with the
// same type sizes.
void PutBytes(std::string& out, const void* bytes, size_t size) {
    out.append(static_cast<const char*>(bytes), size);
}

// A cell takes 21 bytes (4 + 4 + 1 + 8 + 4) plus its text, and a sheet without cells 13: status,
// two sizes and the end mark. SheetOfAnswer must take the fields in this same order.
std::string SheetAnswer(const Sheet& sheet) {
    std::string out(1, '\0');
    const int32_t size[2] = {sheet.RowCount(), sheet.ColCount()};
    PutBytes(out, size, sizeof size);
    for (int32_t row = 0; row < sheet.RowCount(); ++row) {
        for (int32_t column = 0; column < sheet.RowWidth(row); ++column) {
            const Cell& cell = sheet.At(column, row);
            if (cell.Text.empty() && !cell.Number) continue;
            const int32_t place[2] = {column, row};
            // The flag tells a stored number 0 from no number at all, for which 0 is written too.
            const uint8_t isNumber = cell.Number ? 1 : 0;
            const double number = cell.Number.value_or(0);
            const uint32_t length = static_cast<uint32_t>(cell.Text.size());
            PutBytes(out, place, sizeof place);
            PutBytes(out, &isNumber, 1);
            PutBytes(out, &number, sizeof number);
            PutBytes(out, &length, sizeof length);
            out += cell.Text;
        }
    }
    const int32_t end = -1;
    PutBytes(out, &end, sizeof end);
    return out;
}

// A pipe may accept only part of the bytes, so each write goes on from where the last one stopped.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The child's whole work after the fork. An ESheetError is a valid answer, sent with exit code 0,
// since the parent discards the answer of a child that exits with anything else. _exit skips the
// exit handlers and stdio buffers copied from the parent, which must not run or be flushed twice.
[[noreturn]] void AnswerAndExit(int fd, const std::string& path, const std::string& sheetName,
                                const ReadLimits& limits) {
    std::string answer;
    try {
        // A fresh budget that dies with the child; the caller's own is charged by the parent in
        // SheetOfAnswer.
        ReadBudget budget(limits);
        answer = SheetAnswer(ReadInProcess(path, sheetName, budget));
    } catch (const ESheetError& error) {
        answer = std::string(1, '\1') + error.what();
    } catch (...) {
        _exit(2);
    }
    _exit(WriteAll(fd, answer) ? 0 : 2);
}

// Everything the child wrote until it closed the pipe; false past the deadline or
// beyond the most a sheet within the limits can take.
bool ReadAnswer(int fd, pid_t child, const ReadLimits& limits, std::string& answer) {
    // The 21 fixed bytes of a cell fit in 32 and the 13 of framing in 64. Limits of 1,000 cells
    // and 1,000,000 bytes give 2,032,064.
    const int64_t most = 2 * limits.MaxUnpackedBytes + 32 * limits.MaxCells + 64;
    const auto deadline = std::chrono::steady_clock::now() + kChildDeadline;
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Each break from this loop leads to the SIGKILL below, so the waitpid in ReadXls does not
        // wait for a child that hangs.
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        // Waits a second at most, which also keeps the value within an int. The time left is
        // worked out anew each round, so interrupted calls do not extend the deadline.
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (ready == 0) continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        if (n == 0) return true;
        answer.append(buffer, static_cast<size_t>(n));
        if (static_cast<int64_t>(answer.size()) > most) break;
    }
    ::kill(child, SIGKILL);
    return false;
}

// A cursor over the answer. at_ never passes the size, so the subtractions below cannot wrap. Only
// a reference is held: the string must outlive the reader.
class AnswerReader {
  public:
    explicit AnswerReader(const std::string& bytes) : bytes_(bytes) {}
    template <typename T>
    bool Take(T& value) {
        if (bytes_.size() - at_ < sizeof value) return false;
        // Copied rather than cast, as the fields are not aligned: the row count starts at byte 1.
        std::memcpy(&value, bytes_.data() + at_, sizeof value);
        at_ += sizeof value;
        return true;
    }
    bool TakeText(uint32_t length, std::string& text) {
        if (bytes_.size() - at_ < length) return false;
        text.assign(bytes_, at_, length);
        at_ += length;
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

  private:
    const std::string& bytes_;
    size_t at_ = 0;
};

// The sheet again from the child's answer, every cell held against the budget.
Sheet SheetOfAnswer(const std::string& path, const std::string& answer, ReadBudget& budget) {
    if (answer.empty()) ThrowDamaged(path);
    // Thrown again as the type the child caught, so the caller sees the error as if the read had
    // run here.
    if (answer[0] == '\1') throw ESheetError(answer.substr(1));
    if (answer[0] != '\0') ThrowDamaged(path);
    AnswerReader in(answer);
    uint8_t status = 0;
    int32_t rows = 0, columns = 0;
    if (!in.Take(status) || !in.Take(rows) || !in.Take(columns) || rows < 0 || columns < 0 ||
        rows > budget.Limits().MaxRows || columns > budget.Limits().MaxColumns)
        ThrowDamaged(path);
    Sheet sheet;
    for (;;) {
        int32_t column = 0, row = 0;
        if (!in.Take(column)) ThrowDamaged(path);
        // Only -1 ends the cells; other negative columns fail the range check below.
        if (column == -1) break;
        uint8_t isNumber = 0;
        double number = 0;
        uint32_t length = 0;
        std::string text;
        if (!in.Take(row) || !in.Take(isNumber) || !in.Take(number) || !in.Take(length) ||
            !in.TakeText(length, text) || column < 0 || column >= columns || row < 0 || row >= rows)
            ThrowDamaged(path);
        budget.CheckCell(sheet, column, row, text.size());
        if (isNumber != 0)
            sheet.SetNumber(column, row, number, std::move(text));
        else
            sheet.SetText(column, row, std::move(text));
    }
    if (!in.AtEnd()) ThrowDamaged(path);
    // The row count in the header brings back trailing blank rows, for which no cell was sent.
    if (rows > sheet.RowCount()) {
        budget.CheckCell(sheet, 0, rows - 1, 0);
        sheet.SetSize(sheet.ColCount(), rows);
    }
    return sheet;
}

}  // namespace

// The parent's side: charge the file's size, fork, collect the answer, reap the child, then
// rebuild the sheet.
Sheet ReadXls(const std::string& path, const std::string& sheetName, ReadBudget& budget) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) ThrowDamaged(path);
    budget.TakeBytes(static_cast<int64_t>(info.st_size));
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) ThrowDamaged(path);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ThrowDamaged(path);
    }
    // AnswerAndExit does not return, so the child never reaches the parent's code below.
    if (child == 0) {
        ::close(pipeFds[0]);
        AnswerAndExit(pipeFds[1], path, sheetName, budget.Limits());
    }
    ::close(pipeFds[1]);
    std::string answer;
    // The parent's copy of the write end has to be closed by now: while it is open, read never
    // reports the end and the deadline would run out.
    const bool whole = ReadAnswer(pipeFds[0], child, budget.Limits(), answer);
    ::close(pipeFds[0]);
    int status = 0;
    // Reaps the child on failure too, before anything is thrown, so no zombie is left.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A crash ends the child by a signal and fails WIFEXITED, even if its answer looked whole.
    if (!whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ThrowDamaged(path);
    return SheetOfAnswer(path, answer, budget);
}

}  // namespace sheet::detail
