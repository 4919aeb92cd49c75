/*
 * Keeps one customer's agreed prices in the price table and exchanges them with a workbook in the
 * work folder. SavePrice and DeletePrice write a single row under the key of customer and product,
 * then let SwitchOption bring the customer's option into line. Export fills a grid from Prices and
 * the product table and replaces the file by a rename. Import turns the sheet into a complete list
 * in memory before ReplacePrices deletes and rewrites the customer's rows.
 */
#include "sales/prices/AgreedPriceStore.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1AFRQuery.h"
#include "platform/sheet/Sheet.h"
#include "products/TKVL3ExcelFrame.h"

namespace agreed_price_store {

// Sheet column positions counted from 0; kHeaders and kLetters are indexed by them, so a new
// column changes the enum, both arrays and kColumns. Import reads by position and ignores kName,
// kGroup, kNumber and kProductName.
enum Column {
    kId,
    kName,
    kProduct,
    kGroup,
    kNumber,
    kProductName,
    kPrice,
    kDiscount,
    kVat,
    kRate,
    kCurrency
};
constexpr int kColumns = 11;
const char* const kHeaders[kColumns] = {"AsiakasID",   "Asiakas",        "TuoteID",      "Ryhma",
                                        "Tuotenumero", "Tuotenimi",      "Hinta",        "Alennus",
                                        "Alvkoodi",    "Valuuttakurssi", "Valuuttakoodi"};
const char* const kLetters[kColumns] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"};

// Strips spaces and control bytes at both ends. Without the cast, bytes above 127, such as parts
// of UTF-8 letters, would compare as negative where char is signed and be stripped too.
std::string Trim(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
    return text.substr(first, last - first);
}

// A cell as a number: a workbook number as it is; a text trimmed, its blanks removed,
// read with a decimal comma or point; an empty cell is 0. Nothing when it is no number.
std::optional<double> CellNumber(const sheet::SheetGrid& grid, int column, int row) {
    const sheet::Cell& cell = grid.Data().At(column, row);
    if (cell.Number) return *cell.Number;
    std::string text;
    // ParseDecimalComma gets the comma form: "1 234.50" becomes "1234,50".
    for (const char c : Trim(cell.Text))
        if (c != ' ') text.push_back(c == '.' ? ',' : c);
    if (text.empty()) return 0.0;
    return sheet::ParseDecimalComma(text);
}

// 12.0 gives 12, while 12.5 and NaN fail the comparison with their truncated value. The range is
// tested before the cast because converting a double that does not fit is undefined. An empty cell
// passes as 0, so the caller decides whether 0 is allowed.
std::optional<int32_t> CellInteger(const sheet::SheetGrid& grid, int column, int row) {
    const std::optional<double> value = CellNumber(grid, column, row);
    if (!value || *value != std::trunc(*value) || std::fabs(*value) > 2147483647.0) return std::nullopt;
    return static_cast<int32_t>(*value);
}

std::string IntegerText(int64_t value) {
    return std::to_string(value);
}

}  // namespace agreed_price_store

std::string AgreedPriceBadCellText(int row, const std::string& column, const std::string& text) {
    return "Sopimushintojen rivin " + std::to_string(row) + " sarakkeen " + column + " arvo \"" + text +
           "\" ei ole luku. Sopimushintoja ei muutettu.";
}

AgreedPriceStore::AgreedPriceStore(const DO3Asiakas& customer) {
    customer_.Assign(&customer);
}

std::string AgreedPriceStore::CustomerName() const {
    const std::string first = agreed_price_store::Trim(customer_.NIMI);
    const std::string second = agreed_price_store::Trim(customer_.NIMI2);
    return second.empty() ? first : first + " " + second;
}

// The copy changes only after the database write has returned 0, so the next comparison is made
// against the stored state.
void AgreedPriceStore::SwitchOption(bool on) {
    if (customer_.Asiakashinnat == on) return;
    if (CDAO3Asiakas::SetCustomerPriceFlag(customer_.RecordId, on) == 0) customer_.Asiakashinnat = on;
}

AgreedPriceList AgreedPriceStore::Prices() const {
    AgreedPriceList prices;
    TDB1AAsiahint table(nullptr, true);
    table.FilterEquals("AsiakasID", customer_.RecordId);
    for (table.KVLTable->First(); !table.KVLTable->Eof(); table.KVLTable->Next()) {
        auto price = std::make_unique<COB1Asiahint>();
        if (table.ReadCurrent(price.get()) != 0) break;
        prices.push_back(std::move(price));
    }
    return prices;
}

// A price without a customer gets this one's id, in the caller's object too, before the key is
// built. The result starts at 1, so a change whose row is not found reports failure without
// writing.
int AgreedPriceStore::SavePrice(COB1Asiahint& price, bool isNew) {
    if (price.AsiakasID == 0) price.AsiakasID = customer_.RecordId;
    TDB1AAsiahint table(nullptr, true);
    int result = 1;
    if (isNew) {
        result = table.AppendFromObject(&price);
    } else {
        const vcl::Variant key[] = {vcl::Variant(price.AsiakasID), vcl::Variant(price.TuoteID)};
        if (table.LocateKey(key, 2)) result = table.UpdateFromObject(&price, true);
    }
    if (result == 0) SwitchOption(true);
    return result;
}

int AgreedPriceStore::DeletePrice(int32_t productId) {
    int result = 1;
    {
        TDB1AAsiahint table(nullptr, true);
        const vcl::Variant key[] = {vcl::Variant(customer_.RecordId), vcl::Variant(productId)};
        if (table.LocateKey(key, 2)) result = table.DeleteCurrent();
    }
    // A failed delete leaves the option alone; after a successful one the remaining rows are read
    // again to see whether that was the last.
    if (result == 0 && Prices().empty()) SwitchOption(false);
    return result;
}

std::string AgreedPriceStore::SheetPath() const {
    if (agreed_price_store::Trim(WorkDir).empty()) {
        ShowError(0, kAgreedPriceNoWorkDirText);
        return {};
    }
    return (std::filesystem::path(WorkDir) / kAgreedPriceFileName).string();
}

// The sheet is built in memory before the folder is touched, so a cancel between rows leaves
// nothing to clean up.
int AgreedPriceStore::ExportSheet(const std::function<bool(int)>& progress) {
    using namespace agreed_price_store;
    const std::string path = SheetPath();
    if (path.empty()) return 1;
    const AgreedPriceList prices = Prices();
    TKVL3ExcelFrame frame(nullptr);
    sheet::SheetGrid& grid = frame.ExcelGrid;
    grid.FloatDecimals = 6;
    grid.SetColCount(kColumns);
    // A heading, one row for each price and one spare: 4 prices give 6 rows.
    grid.SetRowCount(int32_t(prices.size()) + 2);
    for (int c = 0; c < kColumns; ++c) grid.SetCells(c, 0, kHeaders[c]);
    TDB1ATuotteet products(nullptr, true);
    const std::string name = CustomerName();
    int32_t row = 1;
    for (const auto& held : prices) {
        const COB1Asiahint& price = *held;
        COB1Tuotteet product;
        // Locate places the table on the row that ReadCurrent then reads. A product that is not
        // found leaves its text cells blank, but its price is still exported, and import needs
        // just the id.
        const bool found = products.Locate("TuoteID", price.TuoteID) && products.ReadCurrent(&product) == 0;
        grid.SetCells(kId, row, IntegerText(price.AsiakasID));
        grid.SetCells(kName, row, name);
        grid.SetCells(kProduct, row, IntegerText(price.TuoteID));
        grid.SetCells(kGroup, row, found ? product.Ryhmaindex : "");
        grid.SetCells(kNumber, row, found ? product.Tuotenumero : "");
        grid.SetCells(kProductName, row, found ? product.Tuotenimi : "");
        grid.SetFloats(kPrice, row, price.Hinta);
        grid.SetFloats(kDiscount, row, price.Alennus);
        grid.SetCells(kVat, row, IntegerText(price.Alvkoodi));
        grid.SetFloats(kRate, row, price.Valkurssi);
        grid.SetCells(kCurrency, row, price.Valkoodi);
        ++row;
        // row has already moved on and counts the heading: with 4 prices the first report is 2 *
        // 100 / 5 = 40 and the last 5 * 100 / 5 = 100.
        if (progress && !progress(int(row * 100 / (prices.size() + 1)))) return 1;
    }
    // Written beside the old file and renamed over it, so that a failure keeps the old one.
    const std::string partial = (std::filesystem::path(WorkDir) / "~Sopimushinnat.xlsx").string();
    try {
        grid.SaveToXLSSheet(partial, kAgreedPriceSheetName);
        std::filesystem::rename(partial, path);
    } catch (const std::exception& error) {
        std::error_code ignored;
        // The error_code form does not throw, so a failed clean-up cannot replace the error shown
        // below.
        std::filesystem::remove(partial, ignored);
        ShowError(0, error.what());
        return 1;
    }
    ShowInfo(0, kAgreedPriceExportedText);
    return 0;
}

int AgreedPriceStore::ImportSheet(const std::function<bool(int)>& progress) {
    using namespace agreed_price_store;
    const std::string path = SheetPath();
    if (path.empty()) return 1;
    std::error_code missing;
    // A check that itself fails counts as no file instead of throwing.
    if (!std::filesystem::exists(path, missing)) {
        ShowInfo(0, kAgreedPriceNoFileText);
        return 1;
    }
    TKVL3ExcelFrame frame(nullptr);
    sheet::SheetGrid& grid = frame.ExcelGrid;
    try {
        grid.LoadFromXLSSheet(path, kAgreedPriceSheetName);
    } catch (const std::exception& error) {
        ShowError(0, error.what());
        return 1;
    }
    // Every row is checked and converted before anything is written.
    AgreedPriceList prices;
    std::set<int32_t> products;
    const int32_t rows = grid.RowCount();
    for (int32_t row = 0; row < rows; ++row) {
        const std::string id = Trim(grid.ColCount() > 0 ? grid.Cells(kId, row) : std::string());
        // The heading is recognised by its text. The first blank id ends the list, so rows below a
        // gap are not read.
        if (id == "AsiakasID") continue;
        if (id.empty()) break;
        auto bad = [&](int column) {
            ShowError(0, AgreedPriceBadCellText(row + 1, kLetters[column], grid.Cells(column, row)));
            return 1;
        };
        if (grid.ColCount() < kColumns) return bad(grid.ColCount());
        const std::optional<int32_t> customer = CellInteger(grid, kId, row);
        if (!customer) return bad(kId);
        if (*customer != customer_.RecordId) {
            ShowError(0, kAgreedPriceWrongCustomerText);
            return 1;
        }
        auto held = std::make_unique<COB1Asiahint>();
        COB1Asiahint& price = *held;
        price.AsiakasID = *customer;
        const std::optional<int32_t> product = CellInteger(grid, kProduct, row);
        // A blank cell converts to 0, which is no product id, hence the second test.
        if (!product || *product == 0) return bad(kProduct);
        price.TuoteID = *product;
        const std::optional<double> amount = CellNumber(grid, kPrice, row);
        if (!amount) return bad(kPrice);
        price.Hinta = *amount;
        const std::optional<double> discount = CellNumber(grid, kDiscount, row);
        if (!discount) return bad(kDiscount);
        price.Alennus = *discount;
        const std::optional<int32_t> vat = CellInteger(grid, kVat, row);
        if (!vat || *vat < 0 || *vat > 9) return bad(kVat);
        price.Alvkoodi = int16_t(*vat);
        const std::optional<double> rate = CellNumber(grid, kRate, row);
        if (!rate) return bad(kRate);
        price.Valkurssi = *rate;
        price.Valkoodi = Trim(grid.Cells(kCurrency, row));
        // insert returns false in second for an id already in the set. The table key allows one
        // price for a customer and product.
        if (!products.insert(price.TuoteID).second) {
            ShowError(0, "Tuote " + IntegerText(price.TuoteID) +
                             " on sopimushinnoissa kahdesti. Sopimushintoja ei muutettu.");
            return 1;
        }
        prices.push_back(std::move(held));
        if (progress && !progress(int((row + 1) * 100 / rows))) return 1;
    }
    // Nothing has been written up to here, so the returns above leave the prices as they were.
    if (!ReplacePrices(prices)) return 1;
    if (progress) progress(100);
    ShowInfo(0, kAgreedPriceImportedText);
    return 0;
}

// The old rows must be read before writeAll deletes them. writeAll removes the customer's rows,
// appends the given list and stops at the first failure.
bool AgreedPriceStore::ReplacePrices(const AgreedPriceList& prices) {
    const AgreedPriceList old = Prices();
    auto writeAll = [this](const AgreedPriceList& rows) {
        TDQ1Quorvutil util;
        util.DeleteAsiahint(customer_.RecordId);
        if (util.Exec() != 0) return false;
        TDB1AAsiahint table(nullptr, true);
        for (const auto& row : rows) {
            // The append works on a copy, so the list's row keeps its values whatever is written
            // into the object.
            COB1Asiahint copy(row.get());
            if (table.AppendFromObject(&copy) != 0) return false;
        }
        return true;
    };
    // If this fails halfway, the second run begins with the same delete, which also clears new
    // rows already appended.
    if (writeAll(prices)) return true;
    // The old prices go back so that a failed import leaves them whole.
    writeAll(old);
    return false;
}
