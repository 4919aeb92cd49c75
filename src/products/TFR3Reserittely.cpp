/*
 * Walks the recipe table and, inside it, the components keyed to each recipe, filling the
 * inherited grid row by row. Recipes and components carry only product ids, so a third table turns
 * both into the group and number that are written. The grid is saved once, after the walk, so an
 * exception while reading leaves an earlier file as it was.
 */
#include "products/TFR3Reserittely.h"

#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "paradox/TDB1AReseptit.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Istunto.h"

namespace tfr3reserittely {

// The order matches the columns 0 to 4 that WriteRow fills, and the count matches the loop in
// WriteHeader; change all three together.
constexpr const char* kHeaders[] = {"Reseptin ryhmä", "Resepti", "Reseptin tuoteosan ryhmä",
                                    "Reseptin tuoteosa", "Kpl-määrä"};

// The product of the id into the record; false when it is missing or unreadable.
bool ReadProduct(TDB1ATuotteet& products, int32_t id, COB1Tuotteet& product) {
    return products.FindKey(id) && products.ReadCurrent(&product) == 0;
}

}  // namespace tfr3reserittely

TFR3Reserittely::TFR3Reserittely(ui::TForm* owner, TKVL1Database* module)
    : TKVL3ExcelFrame(owner), module_(module) {}

std::string TFR3Reserittely::FileName() const {
    return WorkDir + "/Reseptierittely.csv";
}

void TFR3Reserittely::WriteHeader() {
    // Cutting the grid to one row drops the lines of an earlier Export, which could otherwise
    // trail after a shorter new result.
    ExcelGrid.SetRowCount(1);
    for (int column = 0; column < 5; ++column)
        ExcelGrid.SetCells(column, 0, tfr3reserittely::kHeaders[column]);
}

void TFR3Reserittely::WriteRow(int32_t row, const std::string& recipeGroup, const std::string& recipeNumber,
                               const std::string& partGroup, const std::string& partNumber, double quantity) {
    while (row >= ExcelGrid.RowCount()) ExcelGrid.AddRow();
    ExcelGrid.SetCells(0, row, recipeGroup);
    ExcelGrid.SetCells(1, row, recipeNumber);
    ExcelGrid.SetCells(2, row, partGroup);
    ExcelGrid.SetCells(3, row, partNumber);
    ExcelGrid.SetCells(4, row, sheet::GeneralNumberText(quantity));
}

void TFR3Reserittely::Export() {
    WriteHeader();
    TKVL1Database* module = module_ != nullptr ? module_ : TKVL1Istunto::ReportDatabase();
    TDB1AReseptit recipes(module, true);
    TDB1AResetuot components(module, true);
    TDB1ATuotteet products(module, true);
    COB1Reseptit recipe;
    COB1Resetuot component;
    COB1Tuotteet recipeProduct, partProduct;
    // Row 0 is the header. The number advances only when a line is written, so skipped components
    // leave no empty rows.
    int32_t row = 1;
    for (recipes.KVLTable->First(); !recipes.KVLTable->Eof(); recipes.KVLTable->Next()) {
        if (recipes.ReadCurrent(&recipe) != 0) continue;
        if (!tfr3reserittely::ReadProduct(products, recipe.TuoteID, recipeProduct)) continue;
        // Narrows the components to this recipe's product id. The range is lifted on both ways out
        // of the inner loop, normal and by exception.
        components.SetRangeInt(recipe.TuoteID);
        try {
            for (components.KVLTable->First(); !components.KVLTable->Eof(); components.KVLTable->Next()) {
                if (components.ReadCurrent(&component) != 0) continue;
                if (!tfr3reserittely::ReadProduct(products, component.TuoteID, partProduct)) continue;
                WriteRow(row++, recipeProduct.Ryhmaindex, recipeProduct.Tuotenumero, partProduct.Ryhmaindex,
                         partProduct.Tuotenumero, component.Maara);
            }
        } catch (...) {
            components.KVLTable->CancelRange();
            throw;
        }
        components.KVLTable->CancelRange();
    }
    // Must be set before the save: a quantity such as 1,5 holds a comma, so a comma delimiter
    // would clash with it.
    ExcelGrid.Delimiter = ';';
    ExcelGrid.SaveToCSV(FileName());
}
