// A cursor's records to and from delimited text files: one record per line,
// the values in the given fields' order, dates, times and numbers in the
// given formats. The cursor gives the view and the callbacks; this holds
// nothing of its own.
//
// Errors: engine errors (EQDBEngineError) naming the file or the table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qdb {

class TDataCursor;
struct TFieldDefinition;

class TDelimitedTextTransfer {
  public:
    explicit TDelimitedTextTransfer(TDataCursor& cursor) : cursor_(cursor) {}
    TDelimitedTextTransfer(const TDelimitedTextTransfer&) = delete;
    TDelimitedTextTransfer& operator=(const TDelimitedTextTransfer&) = delete;

    // --- Delimited text ----------------------------------------------------------------
    // Appends one record per line of the file; a null column entry skips that
    // value. With headers the first line names the columns. Returns the count.
    int32_t ImportTable(std::string_view fileName, char delimiter,
                        std::span<const TFieldDefinition* const> fields, const std::string& dateFormat,
                        const std::string& timeFormat, char decimalSeparator, bool withHeaders);
    // Writes the view's records, one line each; an existing file is replaced only
    // with replaceExisting, and only after the whole text was written.
    int32_t ExportTable(std::string_view fileName, char delimiter,
                        std::span<const TFieldDefinition* const> fields, const std::string& dateFormat,
                        const std::string& timeFormat, char decimalSeparator, bool withHeaders,
                        bool replaceExisting = false);

  private:
    TDataCursor& cursor_;
};

}  // namespace qdb
