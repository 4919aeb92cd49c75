// BIFF8 workbooks (".xls") through freexl, which unpacks the whole compound file at
// open: the file's size is held against the byte budget before it is opened, and the
// sheet's dimensions against the row and column limits before any cell is read.
#include <freexl.h>
#include <sys/stat.h>

#include <memory>

#include "platform/sheet/SheetReaders.h"

namespace sheet::detail {

namespace {

class XlsHandle {
  public:
    explicit XlsHandle(const std::string& path) {
        if (freexl_open(path.c_str(), &handle_) != FREEXL_OK) {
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

}  // namespace

Sheet ReadXls(const std::string& path, const std::string& sheetName, ReadBudget& budget) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) ThrowDamaged(path);
    budget.TakeBytes(static_cast<int64_t>(info.st_size));
    XlsHandle xls(path);
    unsigned int count = 0;
    if (freexl_get_info(xls.Get(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) ThrowDamaged(path);
    int index = -1;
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
    if (rows > 0 && static_cast<int32_t>(rows) > sheet.RowCount()) {
        budget.CheckCell(sheet, 0, static_cast<int32_t>(rows) - 1, 0);
        sheet.SetSize(sheet.ColCount(), static_cast<int32_t>(rows));
    }
    return sheet;
}

}  // namespace sheet::detail
