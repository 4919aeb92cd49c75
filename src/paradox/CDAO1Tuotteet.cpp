/*
 * The stock operations share one pattern: place the frame's cursor with FindKey, take the row with
 * Edit, change its fields, Post, and on an exception cancel the edit and answer 1. ChangeStock
 * hands a product whose recipe field is nonzero to ChangeRecipe, which splits the quantity between
 * the product's own row on the main cursor and its component products on the second cursor from
 * Components. Both sides are committed in one LegacyTransaction. ChangeComponents gathers the ids
 * it leaves out in skipped_, and ReportSkipped shows them after the commit. StockQty,
 * ReadQuantities and similar readers do no lookup and depend on the row the cursor already stands
 * on.
 */
#include "paradox/CDAO1Tuotteet.h"

#include <cmath>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "paradox/Ckvl1calc.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TDB1AReseptit.h"
#include "paradox/TKVL1Database.h"
#include "platform/vcl/TField.h"

namespace {

// Positions of the stock fields in TUOTTEET.
constexpr int kViivakoodi = 5;
constexpr int kVarastossa = 26;
constexpr int kVarattu = 27;
constexpr int kHalytysraja = 28;
constexpr int kKeskihinta = 29;
constexpr int kOstohinta = 30;
constexpr int kVarastoarvo = 31;
constexpr int kTilattuna = 32;
constexpr int kTilausera = 33;
constexpr int kToimitusaikapv = 34;
constexpr int kResepti = 47;
constexpr int kLisakentta = 53;

// ChangeStock, ChangeRecipe and ChangeComponents share these two modes, and outside callers pass
// the same numbers to RecipeStockChange and ExplodeToComponents, so the values must not change.
constexpr int kReserve = 0;
constexpr int kTake = 1;
constexpr int kLockForEdit = 8;
constexpr int kReportMissing = 7;

// Fields are reached by position, so the constants above must follow the column order of the
// table; a column inserted before one of them shifts every later index.
vcl::TField* F(legacydb::TTable* table, int index) {
    return table->Fields()[index];
}

// Drops a pending change and its lock; nothing to report when it cannot.
// A small negative rounding remainder stays; a real negative becomes 0.
double ZeroIfNegative(double value) {
    // A sum of -2 becomes 0, while -0.00005 lies inside the tolerance and is returned unchanged.
    return value < -0.0001 ? 0 : value;
}

// The cost a sale books: the average price, or the purchase price when there is none.
double UnitCost(double keskihinta, double ostohinta) {
    // The test is made at two decimals, so an average price of 0.001 counts as none and the
    // purchase price is booked.
    return IsZeroAtDecimals(keskihinta, 2) ? ostohinta : keskihinta;
}

// The row must already be in edit state. Both prices are read from the row itself, so quantity and
// value are posted together and stay in step: stock 4 at an average price of 12.50 stores the
// value 50.
void WriteStock(legacydb::TTable* table, double stock) {
    F(table, kVarastossa)->SetAsFloat(stock);
    F(table, kVarastoarvo)
        ->SetAsFloat(CDAO1Tuotteet::CalcStockValue(F(table, kOstohinta)->AsFloat(),
                                                   F(table, kKeskihinta)->AsFloat(), stock));
}

}  // namespace

CDAO1Tuotteet::CDAO1Tuotteet() = default;

CDAO1Tuotteet::CDAO1Tuotteet(TDB1ATuotteet* frame) : CKVL1Dao(frame) {}

// CreateOn calls the virtual CreateTableFrame. That works from this constructor's body because the
// object is already a CDAO1Tuotteet; the base constructor could not reach this override.
CDAO1Tuotteet::CDAO1Tuotteet(TKVL1Database* module) {
    CreateOn(module);
}

// Defined here rather than in the header because the unique_ptr members need the complete frame
// types to delete them, and the header only forward-declares TDB1AResetuot.
CDAO1Tuotteet::~CDAO1Tuotteet() = default;

TKVL1AFRTable* CDAO1Tuotteet::CreateTableFrame(TKVL1Database* module) {
    return new TDB1ATuotteet(module, true);
}

// Made on first use and then kept, so a DAO that never touches a recipe opens no second cursor.
// The session, database and table names are copied from the main frame before Open, so both
// cursors work on the same table.
TDB1ATuotteet& CDAO1Tuotteet::Components() {
    if (!components_) {
        legacydb::TTable* own = Frame()->KVLTable;
        components_ = std::make_unique<TDB1ATuotteet>(Frame()->Module(), false);
        components_->KVLTable->SetSessionName(own->SessionName());
        components_->KVLTable->SetDatabaseName(own->DatabaseName());
        components_->KVLTable->SetTableName(own->TableName());
        components_->KVLTable->Open();
    }
    return *components_;
}

TDB1AResetuot& CDAO1Tuotteet::RecipeRows() {
    if (!recipeRows_) recipeRows_ = std::make_unique<TDB1AResetuot>(Frame()->Module(), true);
    return *recipeRows_;
}

// The unit price is the average price, or the purchase price when the average is zero at
// PurchasePriceDecimals. A negative stock is worth 0, not a negative sum: -3 pieces at 10 give 0.
double CDAO1Tuotteet::CalcStockValue(double ostohinta, double keskihinta, double quantity) {
    const double unit = IsZeroAtDecimals(keskihinta, PurchasePriceDecimals) ? ostohinta : keskihinta;
    double value = unit * quantity;
    if (value < 0) value = 0;
    return RoundTo(value, PurchasePriceDecimals);
}

int CDAO1Tuotteet::AddReserved(int productId, double* cost, double quantity) {
    return ChangeStock(productId, cost, quantity, kReserve);
}

int CDAO1Tuotteet::TakeFromStock(int productId, double* cost, double quantity) {
    return ChangeStock(productId, cost, quantity, kTake);
}

int CDAO1Tuotteet::ChangeStock(int productId, double* cost, double quantity, int mode) {
    // A quantity that is zero at two decimals counts as done without a lookup, and *cost then
    // keeps whatever the caller had in it.
    if (IsZeroAtDecimals(quantity, 2)) return 0;
    TDB1ATuotteet* frame = Frame();
    legacydb::TTable* table = frame->KVLTable;
    if (!frame->FindKey(productId)) return 1;
    try {
        const double keskihinta = F(table, kKeskihinta)->AsFloat();
        const double ostohinta = F(table, kOstohinta)->AsFloat();
        // Set before the recipe branch, so a recipe product also reports the cost from its own
        // row, not one summed from its components.
        if (cost != nullptr) *cost = UnitCost(keskihinta, ostohinta);
        if (F(table, kResepti)->AsInteger() != 0) return ChangeRecipe(productId, mode, quantity);
        // Edit takes the lock and reads the row again: the quantity changed is the current one.
        table->Edit();
        if (mode == kReserve) {
            double reserved = F(table, kVarattu)->AsFloat() + quantity;
            if (reserved < 0) reserved = 0;
            F(table, kVarattu)->SetAsFloat(reserved);
        } else {
            const double stock = F(table, kVarastossa)->AsFloat() - quantity;
            F(table, kVarastossa)->SetAsFloat(stock);
            F(table, kVarastoarvo)->SetAsFloat(CalcStockValue(ostohinta, keskihinta, stock));
        }
        table->Post();
        return 0;
    } catch (...) {
        CancelPendingEdit(table);
        return 1;
    }
}

// The way into ChangeRecipe for callers that need no cost. It does not look at the recipe field,
// so the caller decides that the product is a recipe.
int CDAO1Tuotteet::RecipeStockChange(int productId, int mode, double quantity) {
    if (!Frame()->FindKey(productId)) return 1;
    try {
        return ChangeRecipe(productId, mode, quantity);
    } catch (...) {
        return 1;
    }
}

// Expects the cursor on the recipe product and takes the lock itself, once the transaction has
// begun. s and r are working copies of the in-stock and reserved quantities; they reach the row
// only after the component changes have succeeded.
int CDAO1Tuotteet::ChangeRecipe(int productId, int mode, double q) {
    legacydb::TTable* table = Frame()->KVLTable;
    skipped_.clear();
    try {
        LegacyTransaction transaction({table});
        // The recipe row stays locked from this read to its write, so a change
        // made meanwhile by another workstation cannot be lost.
        table->Edit();
        double s = F(table, kVarastossa)->AsFloat();
        double r = F(table, kVarattu)->AsFloat();
        // Capping r at s keeps the free stock s - r from going below zero, so the part passed to
        // the components can never exceed q.
        if (r > s) r = s;
        double components = 0;
        if (q > 0) {
            // With s 10, r 7 and q 5 the free stock is 3 and the shortage -2. The row itself
            // covers 3 (r becomes 10 when reserving, s becomes 7 when taking) and the components
            // get the remaining 2.
            const double shortage = RoundTo(s - r - q, 2);
            if (shortage < 0) {
                components = -shortage;
                (mode == kReserve ? r : s) += (mode == kReserve ? 1 : -1) * (q - components);
            } else {
                (mode == kReserve ? r : s) += (mode == kReserve ? 1 : -1) * q;
            }
        } else {
            if (r < 0) r = 0;
            // A negative q gives back. With r 3 and q -5, back is -2: the row's own part is 3 (r
            // falls to 0 when reserving, s rises by 3 when taking), and the components change by
            // -2.
            const double back = RoundTo(r + q, 2);
            if (back < 0) {
                components = back;
                (mode == kReserve ? r : s) += (mode == kReserve ? 1 : -1) * (q - back);
            } else {
                (mode == kReserve ? r : s) += (mode == kReserve ? 1 : -1) * q;
            }
        }
        if (components != 0) ChangeComponents(productId, mode, components);
        // The cap above copies a negative stock into r, so r can still be below zero here.
        if (r < 0) r = 0;
        F(table, kVarattu)->SetAsFloat(r);
        // Also runs when only reserving, which brings the stock value up to date with the row's
        // present prices.
        WriteStock(table, s);
        table->Post();
        transaction.Commit();
    } catch (...) {
        // The transaction object has already been destroyed, without a Commit, when this handler
        // starts. What remains is to end the edits on both cursors; the second one exists only if
        // the components were reached.
        CancelPendingEdit(table);
        if (components_) CancelPendingEdit(components_->KVLTable);
        skipped_.clear();
        return 1;
    }
    // Shown after the commit, so no transaction stays open while the user reads the message.
    ReportSkipped();
    return 0;
}

// Leaves the recipe product's own row alone, so the whole quantity goes to the components and the
// transaction covers only the component cursor's table.
int CDAO1Tuotteet::ExplodeToComponents(int recipeId, int mode, double quantity) {
    skipped_.clear();
    try {
        LegacyTransaction transaction({Components().KVLTable});
        ChangeComponents(recipeId, mode, quantity);
        transaction.Commit();
    } catch (...) {
        if (components_) CancelPendingEdit(components_->KVLTable);
        skipped_.clear();
        return 1;
    }
    ReportSkipped();
    return 0;
}

// Raises when a component row cannot be locked or written; the caller's
// transaction then undoes the components already written.
void CDAO1Tuotteet::ChangeComponents(int recipeId, int mode, double quantity) {
    // The recipe rows and the component products are separate frames, so looking up and editing a
    // product does not disturb the walk through the recipe.
    TDB1AResetuot& rows = RecipeRows();
    TDB1ATuotteet& products = Components();
    legacydb::TTable* table = products.KVLTable;
    COB1Resetuot row;
    rows.SetRangeInt(recipeId);
    try {
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            row.Clear();
            if (rows.ReadCurrent(&row) != 0) continue;
            if (!products.FindKey(row.TuoteID)) {
                skipped_.push_back(row.TuoteID);
                continue;
            }
            table->Edit();
            // Two recipes with 3 of a component in each change that component by 6; a negative
            // quantity reverses the change through the same code.
            const double change = quantity * row.Maara;
            if (mode == kReserve) {
                double reserved = F(table, kVarattu)->AsFloat() + change;
                if (reserved < 0) reserved = 0;
                F(table, kVarattu)->SetAsFloat(reserved);
                WriteStock(table, F(table, kVarastossa)->AsFloat());
            } else {
                WriteStock(table, F(table, kVarastossa)->AsFloat() - change);
            }
            table->Post();
        }
    } catch (...) {
        CancelPendingEdit(table);
        // The rows frame is kept for the next call, so the range is lifted on both ways out. The
        // exception then goes on, so the caller never reaches its Commit.
        rows.KVLTable->CancelRange();
        throw;
    }
    rows.KVLTable->CancelRange();
}

void CDAO1Tuotteet::ReportSkipped() {
    if (skipped_.empty()) return;
    std::string ids;
    // Ids 12 and 15 give the text "TuoteID 12, 15".
    for (int32_t id : skipped_) ids += (ids.empty() ? "TuoteID " : ", ") + std::to_string(id);
    ShowError(19, ids);
}

// Raises the stock and, when the row has a price and AveragePriceOnArrival is on, blends that
// price into the average. The purchase price is only read here, never changed.
int CDAO1Tuotteet::ReceiveGoods(const COB1Ostorivi* row, char mode, double rate) {
    TDB1ATuotteet* frame = Frame();
    legacydb::TTable* table = frame->KVLTable;
    if (row == nullptr || !frame->FindKey(row->TuoteID)) return 1;
    try {
        table->Edit();
        const double oldStock = F(table, kVarastossa)->AsFloat();
        const double newStock = oldStock + row->Maara;
        F(table, kVarastossa)->SetAsFloat(newStock);
        if (mode == 0) {
            double onOrder = F(table, kTilattuna)->AsFloat() - row->Maara;
            if (onOrder < 0) onOrder = 0;
            F(table, kTilattuna)->SetAsFloat(onOrder);
        }
        double k = F(table, kKeskihinta)->AsFloat();
        const double o = F(table, kOstohinta)->AsFloat();
        // The old stock is valued at its average price, or at the purchase price when there is
        // none. A negative stock counts as worth 0, so it cannot pull the new average down.
        double oldValue = (IsZeroAtDecimals(k, 2) ? o : k) * oldStock;
        if (oldValue < 0) oldValue = 0;
        if (!IsZeroAtDecimals(row->Hinta, PurchasePriceDecimals) && AveragePriceOnArrival) {
            // The unit price is net of discount and of the included tax percentage: 124 with no
            // discount and 24 percent gives 124 / 1.24 = 100.
            const double unit =
                (row->Hinta - DiscountAmount(row->Hinta, row->Alennus)) / (0.01 * row->Sisalvpros + 1);
            double amount = row->Maara * unit;
            // The rate is compared at five decimals, and exactly 1 means no conversion. Otherwise
            // the amount is scaled by rate / MarkkaFactor, so a rate equal to MarkkaFactor leaves
            // it as it is.
            if (mode == 1 && int64_t(std::trunc(rate * 100000)) != 100000)
                amount = rate / MarkkaFactor * amount;
            double average = k;
            // Ten pieces at 100 arriving on ten pieces at 80 give (1000 + 800) / 20 = 90. An old
            // stock worth nothing takes the arrival's unit price, and a new stock of zero keeps
            // the old average, which also avoids dividing by zero.
            if (!IsZeroAtDecimals(newStock, 2))
                average =
                    IsZeroAtDecimals(oldValue, 2) ? amount / row->Maara : (amount + oldValue) / newStock;
            k = RoundTo(average, PurchasePriceDecimals);
            F(table, kKeskihinta)->SetAsFloat(k);
        }
        // Done after the average is settled, so the stored value uses the new price.
        F(table, kVarastoarvo)->SetAsFloat(CalcStockValue(o, k, newStock));
        table->Post();
        return 0;
    } catch (...) {
        CancelPendingEdit(table);
        return 1;
    }
}

int CDAO1Tuotteet::AddOnOrder(int productId, double quantity) {
    TDB1ATuotteet* frame = Frame();
    legacydb::TTable* table = frame->KVLTable;
    if (!frame->FindKey(productId)) return 1;
    try {
        table->Edit();
        // Lowering 3 on order by 5 stores 0, not -2.
        F(table, kTilattuna)->SetAsFloat(ZeroIfNegative(F(table, kTilattuna)->AsFloat() + quantity));
        table->Post();
        return 0;
    } catch (...) {
        CancelPendingEdit(table);
        return 1;
    }
}

int CDAO1Tuotteet::AddToStock(int productId, double quantity) {
    TDB1ATuotteet* frame = Frame();
    legacydb::TTable* table = frame->KVLTable;
    if (!frame->FindKey(productId)) return 1;
    try {
        table->Edit();
        WriteStock(table, F(table, kVarastossa)->AsFloat() + quantity);
        table->Post();
        return 0;
    } catch (...) {
        CancelPendingEdit(table);
        return 1;
    }
}

// Works on the row the cursor stands on. With lock true the row stays in edit state after a
// successful read, ready for WriteQuantities to post.
int CDAO1Tuotteet::ReadQuantities(COB1Tuotteet* product, bool lock) {
    legacydb::TTable* table = Frame()->KVLTable;
    try {
        if (lock) table->Edit();
        product->Varastossa = F(table, kVarastossa)->AsFloat();
        product->Varattu = F(table, kVarattu)->AsFloat();
        product->Halytysraja = F(table, kHalytysraja)->AsFloat();
        product->Tilattuna = F(table, kTilattuna)->AsFloat();
        product->Tilausera = F(table, kTilausera)->AsFloat();
        return 0;
    } catch (...) {
        return 1;
    }
}

int CDAO1Tuotteet::WriteQuantities(COB1Tuotteet* product, bool lock) {
    legacydb::TTable* table = Frame()->KVLTable;
    try {
        // A row that ReadQuantities has locked is already in edit state and is not edited again.
        // With lock false the caller must have put it in edit state.
        if (lock && table->State() != vcl::dsEdit) table->Edit();
        // The prices are taken fresh from the row because StockValue below is computed from the
        // object, whose prices may be older.
        product->Keskihinta = F(table, kKeskihinta)->AsFloat();
        product->Ostohinta = F(table, kOstohinta)->AsFloat();
        if (product->Varattu < 0) product->Varattu = 0;
        F(table, kVarastossa)->SetAsFloat(product->Varastossa);
        F(table, kVarattu)->SetAsFloat(product->Varattu);
        F(table, kHalytysraja)->SetAsFloat(product->Halytysraja);
        F(table, kTilattuna)->SetAsFloat(product->Tilattuna);
        F(table, kTilausera)->SetAsFloat(product->Tilausera);
        F(table, kVarastoarvo)->SetAsFloat(product->StockValue());
        table->Post();
        return 0;
    } catch (...) {
        CancelPendingEdit(table);
        return 1;
    }
}

int CDAO1Tuotteet::SetCostPrices(int productId, int which, double price) {
    TDB1ATuotteet* frame = Frame();
    legacydb::TTable* table = frame->KVLTable;
    // A missing product is passed over as done, so a caller copying prices in a loop goes on to
    // the next one.
    if (!frame->FindKey(productId)) return 0;
    try {
        table->Edit();
        if (which == 0 || which == 1) F(table, kKeskihinta)->SetAsFloat(price);
        if (which == 0 || which == 2) F(table, kOstohinta)->SetAsFloat(price);
        table->Post();
    } catch (...) {
        CancelPendingEdit(table);
        throw;
    }
    return 0;
}

// The reverse preference of UnitCost: here the purchase price comes first and the average price is
// the fallback.
double CDAO1Tuotteet::PurchasePrice(int productId) {
    TDB1ATuotteet* frame = Frame();
    if (!frame->FindKey(productId)) return 0;
    const double ostohinta = F(frame->KVLTable, kOstohinta)->AsFloat();
    return IsZeroAtDecimals(ostohinta, 2) ? F(frame->KVLTable, kKeskihinta)->AsFloat() : ostohinta;
}

COB1Tuotteet* CDAO1Tuotteet::ReadNew() {
    return static_cast<COB1Tuotteet*>(Frame()->ReadToObject());
}

double CDAO1Tuotteet::StockQty() {
    return F(Frame()->KVLTable, kVarastossa)->AsFloat();
}

int CDAO1Tuotteet::DeliveryDays() {
    return F(Frame()->KVLTable, kToimitusaikapv)->AsInteger();
}

std::string CDAO1Tuotteet::Barcode() {
    return F(Frame()->KVLTable, kViivakoodi)->AsString();
}

int CDAO1Tuotteet::FindByIndex(const std::string& index, int lockMode, int messageMode) {
    // The object already holds this product, so the table is not touched and the cursor may stand
    // on another row. A caller asking for the lock always goes on to the table.
    if (index == Product()->Tuoteindex && lockMode != kLockForEdit) return 0;
    TDB1ATuotteet* frame = Frame();
    legacydb::TTable* table = frame->KVLTable;
    const std::string saved = table->IndexName();
    int result = 0;
    // An empty index skips the search, and the row the cursor stands on is read instead.
    if (!index.empty()) {
        result = 1;
        table->SetIndexName("Tuoteindex");
        table->First();
        table->SetKey();
        table->FieldByName("Tuoteindex")->SetAsString(index);
        if (table->GotoKey()) result = 0;
    }
    // The index goes back before the read: changing it would end the edit a lock mode 8 starts.
    table->SetIndexName(saved);
    if (result == 1 && messageMode == kReportMissing) ShowError(49, "Tuotetta " + index);
    if (result == 0)
        result = lockMode == kLockForEdit ? frame->EditAndRead(Product()) : frame->ReadCurrent(Product());
    return result;
}

int CDAO1Tuotteet::FindByBarcode(const std::string& barcode, int messageMode) {
    if (barcode == Product()->Viivakoodi) return 0;
    TDB1ATuotteet* frame = Frame();
    legacydb::TTable* table = frame->KVLTable;
    const std::string saved = table->IndexName();
    int result = 0;
    if (!barcode.empty()) {
        result = 1;
        table->SetIndexName("Viivakoodi");
        table->First();
        table->SetKey();
        table->FieldByName("Viivakoodi")->SetAsString(barcode);
        if (table->GotoKey()) result = 0;
    }
    // The caller's index is put back whether or not the barcode was found, and before the row is
    // read into the object.
    table->SetIndexName(saved);
    if (result == 1 && messageMode == kReportMissing) ShowError(49, "Viivakoodia " + barcode);
    if (result == 0) result = frame->ReadCurrent(Product());
    return result;
}

COB1Tuotteet* CDAO1Tuotteet::ReadFromTable(legacydb::TTable* table) {
    TDB1ATuotteet frame(table);
    return static_cast<COB1Tuotteet*>(frame.ReadToObject());
}

// Uses a frame of its own, so no caller's cursor moves. The value written is the field ChangeStock
// tests: nonzero sends later stock changes through the recipe.
int CDAO1Tuotteet::SetRecipeFlag(int productId, int16_t value) {
    TDB1ATuotteet frame(nullptr, true);
    legacydb::TTable* table = frame.KVLTable;
    try {
        if (!frame.FindKey(productId)) return 1;
        table->Edit();
        F(table, kResepti)->SetAsInteger(value);
        table->Post();
        return 0;
    } catch (...) {
        CancelPendingEdit(table);
        return 1;
    }
}

int CDAO1Tuotteet::SetExtraFlag(int productId, uint16_t mask, bool set) {
    TDB1ATuotteet frame(nullptr, true);
    legacydb::TTable* table = frame.KVLTable;
    try {
        if (!frame.FindKey(productId)) return 1;
        table->Edit();
        // Read after Edit, so bits another workstation has just set are kept. From 5, setting mask
        // 2 gives 7 and clearing mask 4 gives 1.
        const uint16_t old = uint16_t(F(table, kLisakentta)->AsInteger());
        const uint16_t now = set ? uint16_t(old | mask) : uint16_t(old & ~mask);
        // The field is written as a signed 16-bit number: with the top bit set it is stored
        // negative, and the uint16_t cast above restores the same bits on reading.
        F(table, kLisakentta)->SetAsInteger(int16_t(now));
        table->Post();
        return 0;
    } catch (...) {
        CancelPendingEdit(table);
        return 1;
    }
}

COB1Tuotteet* CDAO1Tuotteet::FindInGroup(const std::string& group, const std::string& index,
                                         TDB1ATuotteet* frame) {
    frame->SetIndexName("idxRyhma");
    frame->SetRangeText(group.c_str());
    COB1Tuotteet* found = nullptr;
    // The object is filled while the range still holds; changing the index or lifting the range
    // could move the cursor. No match in the group gives nullptr.
    if (frame->LocateText("TUOTEINDEX", index)) found = static_cast<COB1Tuotteet*>(frame->ReadToObject());
    frame->SetIndexName("");
    frame->KVLTable->CancelRange();
    return found;
}

// Takes the id of the last row in the order the frame opens with, on a private frame, so no other
// cursor moves.
int CDAO1Tuotteet::LastProductId() {
    TDB1ATuotteet frame(nullptr, false);
    frame.Open();
    frame.KVLTable->Last();
    return frame.GetInt("TUOTEID");
}
