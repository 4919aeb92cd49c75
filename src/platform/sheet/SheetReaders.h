// The two format readers behind ReadSheet, and the budget they share. Internal to
// this layer.
#pragma once

#include <string>

#include "platform/sheet/SheetReader.h"

namespace sheet::detail {

// Counts what one read has taken against its limits; throws ESheetError when one is passed.
class ReadBudget {
  public:
    explicit ReadBudget(const ReadLimits& limits) : limits_(limits) {}
    const ReadLimits& Limits() const { return limits_; }
    void TakeBytes(int64_t bytes);
    int64_t BytesLeft() const { return limits_.MaxUnpackedBytes - bytesTaken_; }
    // Checks a cell's place and text against the limits before the sheet grows.
    void CheckCell(const Sheet& sheet, int32_t column, int32_t row, size_t textLength);

  private:
    const ReadLimits& limits_;
    int64_t bytesTaken_ = 0;
    int64_t cellSlots_ = 0;
};

// Sheet names compare as Excel compares them: ASCII letters in either case.
bool SameSheetName(const std::string& a, const std::string& b);

[[noreturn]] void ThrowDamaged(const std::string& path);
// A number of a cell must be finite and below kMaxCellNumber in size; else the
// error names the file and the cell (text: the number as the file wrote it).
void CheckNumber(double value, const std::string& text, const std::string& path, int32_t column, int32_t row);
[[noreturn]] void ThrowTooLarge(const std::string& what);

Sheet ReadXlsx(const std::string& path, const std::string& sheetName, ReadBudget& budget);
Sheet ReadXls(const std::string& path, const std::string& sheetName, ReadBudget& budget);

}  // namespace sheet::detail
