// "Myyntituotteiden luku": fills the rows of the sales order open in the sales order
// editor (its owner) from the sheet "Ennakkotilauslomake" of a pre-order workbook.
// After two heading rows each row with a positive quantity (column F) becomes one order
// row: the product is found by its stock group (A) and number (B) in upper case, the
// editor fills the row as for a product picked by hand, and the sheet's unit price (E)
// and quantity replace the row's. Both numbers are rounded to the sales-price decimals.
// A product that is not found is reported (one message per such row) and skipped.
//
// The sheet is read and converted whole before the first row is added, so a sheet that
// cannot be read adds nothing. OK runs the import and closes the dialog. GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/TKVL3OK.h"

class TEPxMyyntilaLS;
class TKVL3ExcelFrame;

inline constexpr const char* kPreOrderSheetName = "Ennakkotilauslomake";

// One converted row of a pre-order sheet.
struct PreOrderRow {
    int32_t SheetRow = 0;  // from 0
    std::string Group, Number;
    double Price = 0, Quantity = 0;
};

// The rows of a loaded pre-order sheet after its two heading rows, rows with a
// quantity of 0 or less left out.
std::vector<PreOrderRow> ReadPreOrder(const TKVL3ExcelFrame& sheet);
std::string PreOrderProductMissingText(const std::string& group, const std::string& number);

class TUIP3ImportMyyntuote : public TKVL3OK {
  public:
    explicit TUIP3ImportMyyntuote(TEPxMyyntilaLS* editor);

    ui::TEntryField* ImportFile;
    ui::TButton* SBImportFile;

    void ButtonOkClick();
    void SBImportFileClick();
    // Rows added by the last import.
    int RowsAdded = 0;

  private:
    TEPxMyyntilaLS* editor_;
};
