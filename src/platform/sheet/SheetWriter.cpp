/*
 * Turns a Sheet into a CSV or workbook file by way of a temporary file that takes the target's
 * name at the end. For CSV, CsvBytes builds and encodes the whole content in memory before
 * SiblingTempFile is made. For a workbook, libxlsxwriter writes to the temporary path itself, so
 * the handle is closed first. In both cases Commit does the rename, and an exception before it
 * makes the destructor remove the temporary file.
 */
#include "platform/sheet/SheetWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

namespace sheet {

namespace {

// "out/a.csv" gives "out", "a.csv" gives ".", and "/a.csv" keeps the slash and gives "/". Staying
// in the target's directory keeps the rename within one file system.
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// A new file beside the target, made with O_EXCL (mkstemp), removed unless committed.
class SiblingTempFile {
  public:
    explicit SiblingTempFile(const std::string& target) : target_(target) {
        std::string pattern = DirectoryOf(target) + "/.sheet-XXXXXX";
        // mkstemp replaces the X characters in place, so it needs a writable buffer ending in a
        // null.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        fd_ = ::mkstemp(name.data());
        if (fd_ < 0) throw ESheetError("Tiedostoa " + target + " ei voi kirjoittaa");
        path_ = name.data();
    }
    ~SiblingTempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_) ::unlink(path_.c_str());
    }
    SiblingTempFile(const SiblingTempFile&) = delete;
    SiblingTempFile& operator=(const SiblingTempFile&) = delete;
    const std::string& Path() const { return path_; }
    // Setting fd_ to -1 keeps the destructor and Commit from closing the same number twice.
    void CloseHandle() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    void Write(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            // write may take fewer bytes than asked; done carries the position into the next
            // round.
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw ESheetError("Tiedostoa " + target_ + " ei voi kirjoittaa");
            done += static_cast<size_t>(n);
        }
    }
    // While the handle is open, the data is synced before the rename, so the new name does not
    // appear ahead of its content. mkstemp creates the file readable by its owner alone, which is
    // why the mode is widened before the rename.
    void Commit() {
        if (fd_ >= 0 && ::fsync(fd_) != 0) throw ESheetError("Tiedostoa " + target_ + " ei voi kirjoittaa");
        CloseHandle();
        ::chmod(path_.c_str(), 0644);
        if (::rename(path_.c_str(), target_.c_str()) != 0)
            throw ESheetError("Tiedostoa " + target_ + " ei voi kirjoittaa");
        // Set after the rename has succeeded; until then the destructor unlinks the temporary
        // file.
        committed_ = true;
    }

  private:
    std::string target_, path_;
    int fd_ = -1;
    bool committed_ = false;
};

// Owns one ICU converter, reused for the rows of a file. The stop callback replaces ICU's default
// of putting in a substitute character, so an unmappable character becomes an error.
class Win1252Encoder {
  public:
    Win1252Encoder() {
        UErrorCode error = U_ZERO_ERROR;
        converter_ = ucnv_open("windows-1252", &error);
        if (U_SUCCESS(error))
            ucnv_setFromUCallBack(converter_, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
        if (U_FAILURE(error)) throw ESheetError("Merkistömuunnos windows-1252 puuttuu");
    }
    ~Win1252Encoder() { ucnv_close(converter_); }
    Win1252Encoder(const Win1252Encoder&) = delete;
    Win1252Encoder& operator=(const Win1252Encoder&) = delete;

    // False when the text is no valid UTF-8 or has a character outside Windows-1252.
    bool Append(const std::string& utf8, std::string& out) {
        if (utf8.empty()) return true;
        UErrorCode error = U_ZERO_ERROR;
        int32_t units = 0;
        // Called with no buffer to learn the length in UTF-16 units; the overflow error is the
        // expected result here, and other failures mean the text is not valid UTF-8.
        u_strFromUTF8(nullptr, 0, &units, utf8.data(), static_cast<int32_t>(utf8.size()), &error);
        if (error != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(error)) return false;
        std::vector<UChar> wide(static_cast<size_t>(units) + 1);
        error = U_ZERO_ERROR;
        u_strFromUTF8(wide.data(), units + 1, &units, utf8.data(), static_cast<int32_t>(utf8.size()), &error);
        if (U_FAILURE(error)) return false;
        // Windows-1252 needs at most one byte per UTF-16 unit, so units plus a terminator is
        // enough.
        std::vector<char> bytes(static_cast<size_t>(units) + 1);
        ucnv_resetFromUnicode(converter_);
        const int32_t length =
            ucnv_fromUChars(converter_, bytes.data(), units + 1, wide.data(), units, &error);
        if (U_FAILURE(error)) return false;
        // Reached after both conversions succeed, so a refused text adds nothing to out.
        out.append(bytes.data(), static_cast<size_t>(length));
        return true;
    }

  private:
    UConverter* converter_ = nullptr;
};

}  // namespace

// With a comma as separator, a"b becomes "a""b" and a,b becomes "a,b", while a;b stays bare.
std::string CsvField(const std::string& text, char separator) {
    if (text.empty()) return "\"\"";
    std::string doubled;
    bool quote = false;
    for (const char c : text) {
        if (c == '"') {
            doubled += "\"\"";
            quote = true;
            continue;
        }
        if (c == separator || c == '\r' || c == '\n') quote = true;
        doubled += c;
    }
    return quote ? "\"" + doubled + "\"" : doubled;
}

std::string CsvBytes(const Sheet& sheet, char separator) {
    Win1252Encoder encoder;
    std::string out;
    for (int32_t row = 0; row < sheet.RowCount(); ++row) {
        std::string line;
        for (int32_t column = 0; column < sheet.ColCount(); ++column) {
            if (column > 0) line += separator;
            // Text gives an empty string past a short row's end, so rows come out equally wide: a
            // lone x in three columns is written as x,"","".
            line += CsvField(sheet.Text(column, row), separator);
        }
        // Encoding row by row lets the error name the row, counted from 1. The separator is
        // encoded with the line, so it has to be an ASCII character.
        if (!encoder.Append(line, out))
            throw ESheetError("Rivin " + std::to_string(row + 1) + " tekstiä ei voi kirjoittaa tiedostoon: " +
                              "siinä on merkki, jota Windows-1252-merkistössä ei ole\n" + line);
        out += "\r\n";
    }
    return out;
}

void WriteCsv(const Sheet& sheet, const std::string& path, char separator) {
    // Built before the temporary file exists, so a text that cannot be encoded leaves the disk
    // untouched.
    const std::string bytes = CsvBytes(sheet, separator);
    SiblingTempFile file(path);
    file.Write(bytes);
    file.Commit();
}

std::string XlsxFileName(const std::string& path) {
    const std::string old = ".xls";
    if (path.size() >= old.size()) {
        // Compares the last four characters without regard to ASCII case: "Lista.XLS" becomes
        // "Lista.xlsx", while "lista.xlsx" ends in "xlsx" and stays.
        std::string tail = path.substr(path.size() - old.size());
        for (char& c : tail)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (tail == old) return path.substr(0, path.size() - old.size()) + ".xlsx";
    }
    return path;
}

void WriteXlsx(const Sheet& sheet, const std::string& path, const std::string& sheetName) {
    SiblingTempFile file(path);
    file.CloseHandle();
    lxw_workbook* book = workbook_new(file.Path().c_str());
    if (book == nullptr) throw ESheetError("Tiedostoa " + path + " ei voi kirjoittaa");
    // A null name lets the library choose its default. A null page means the sheet could not be
    // added, for example because the name is not allowed.
    lxw_worksheet* page = workbook_add_worksheet(book, sheetName.empty() ? nullptr : sheetName.c_str());
    bool written = page != nullptr;
    for (int32_t row = 0; written && row < sheet.RowCount(); ++row) {
        // Goes to the row's own width, and blank cells are skipped, so gaps take no space in the
        // workbook. A cell with a number is written from Number, and its text is not used.
        for (int32_t column = 0; column < sheet.RowWidth(row); ++column) {
            const Cell& cell = sheet.At(column, row);
            lxw_error error = LXW_NO_ERROR;
            if (cell.Number)
                error = worksheet_write_number(page, static_cast<lxw_row_t>(row),
                                               static_cast<lxw_col_t>(column), *cell.Number, nullptr);
            else if (!cell.Text.empty())
                error = worksheet_write_string(page, static_cast<lxw_row_t>(row),
                                               static_cast<lxw_col_t>(column), cell.Text.c_str(), nullptr);
            if (error != LXW_NO_ERROR) {
                written = false;
                break;
            }
        }
    }
    // Closing is what writes the file and frees book, so it runs after a failed cell too, before
    // the error is raised.
    const lxw_error closed = workbook_close(book);
    if (!written || closed != LXW_NO_ERROR) throw ESheetError("Tiedostoa " + path + " ei voi kirjoittaa");
    // The library has finished with the temporary path by now, so the file is complete when it is
    // renamed.
    file.Commit();
}

}  // namespace sheet
