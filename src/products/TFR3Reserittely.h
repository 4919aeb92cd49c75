// The recipe breakdown "Reseptierittely.csv" in the work directory: a header line and
// one line per component of every recipe, in recipe order and the components' key
// order: the recipe product's group and number, the component product's group and
// number, and the quantity in the shortest form with a decimal comma. A recipe whose
// product is missing, and a component whose product is missing, are left out. Each
// run replaces the file. Errors of the write reach the caller (sheet::ESheetError).
// GUI thread only.
#pragma once

#include <string>

#include "products/TKVL3ExcelFrame.h"

class TKVL1Database;

class TFR3Reserittely : public TKVL3ExcelFrame {
  public:
    // module: where the tables are read (the session's report module when null).
    explicit TFR3Reserittely(ui::TForm* owner, TKVL1Database* module = nullptr);

    void Export();
    std::string FileName() const;

  private:
    void WriteHeader();
    void WriteRow(int32_t row, const std::string& recipeGroup, const std::string& recipeNumber,
                  const std::string& partGroup, const std::string& partNumber, double quantity);
    TKVL1Database* module_;
};
