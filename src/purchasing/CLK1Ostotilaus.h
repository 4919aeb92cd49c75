// One purchase order while it is edited, and the only code that stores one:
// the header with its parties, the product rows and comment rows in one list,
// the row pricing from the product, the totals, and the save into OSTOTILA,
// OSTORIVI, OSKORIVI and the phase table of the order's new state.
//
// Storing. A new order takes its list number from number series 5. The older
// tables have no transactions of their own here, so a save that fails part way
// removes what it wrote for the list and puts back what the order had stored
// before, and says why; no half-stored order is left. Unless Unattended is
// set, a stored order is then offered for printing and the editor is closed.
//
// Results: 0 done, non-zero not done (the reason has been shown). GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "paradox/COV1Ostotila.h"
#include "paradox/TDB1AOstokeyt.h"
#include "paradox/TDB1AOstorivi.h"

class COB1Tuotteet;
class TDB1ATuotteet;
namespace ui {
class TForm;
}

// The number series of purchase order list numbers.
inline constexpr int32_t kPurchaseListSeries = 5;
// Set in the header's Riveja and the phase row's Toiminta by every save.
inline constexpr int16_t kPurchaseSavedFlag = 0x200;
inline constexpr int16_t kPurchaseEuroFlag = 0x100;

class CLK1Ostotilaus {
  public:
    explicit CLK1Ostotilaus(ui::TForm* owner);
    ~CLK1Ostotilaus();
    CLK1Ostotilaus(const CLK1Ostotilaus&) = delete;
    CLK1Ostotilaus& operator=(const CLK1Ostotilaus&) = delete;

    // A new order: empty header and parties, one empty product row.
    void Clear();
    // Loads the order of the phase row with its parties, rows and comments. 0, or 1 (shown).
    int LoadOrder(const COB1Ostokeyt& phaseRow);
    // 0 when the supplier was read into the header.
    int SetSupplier(int32_t sidosId);
    // The product on the current row: group, accounts, purchase price, VAT percent.
    void PutProductOnRow(COB1Tuotteet& product);
    // Stores the order in the target state; phase is the state it was loaded from (0 new).
    int Save(int phase, int target);

    void CalcTotals();
    void RecalcCurrentRow();
    void NextRow();
    void PrevRow();
    void LastRow();
    // n counted from 0; rows are added up to it.
    void GotoRow(int n);
    // Removes the current row; a deleted last row is followed by an empty one.
    void DeleteCurrentRow();
    // Inserts a comment row before the current row and makes it current.
    void InsertCommentRow(const std::string& text);

    COB1Ostorivi* CurrentRow() { return rows_[size_t(rowIndex_)].get(); }
    int RowIndex() const { return rowIndex_; }
    int RowCount() const { return int(rows_.size()); }
    COB1Ostorivi* Row(int index) { return rows_[size_t(index)].get(); }
    COV1Ostotila& Header() { return *header_; }
    const COB1Ostokeyt& PhaseRow() const { return phase_; }
    // The state the order was loaded from; 0 for a new order.
    int LoadedPhase() const { return loadedPhase_; }

    // Set by the order terminal: the save neither prints nor closes, and asks nothing.
    uint8_t Unattended = 0;
    // The printed document goes to the electronic output (a file in the document directory).
    bool ElectronicOutput = false;
    // The editor's refreshes: the current row's fields, the totals, and its close after a save.
    std::function<void()> OnRowChanged;
    std::function<void()> OnTotalsChanged;
    std::function<void()> OnSavedClose;
    // Called before a save so the editor puts its fields into the current row.
    std::function<void()> OnStoreRow;

    // Test hook: the nth row write (product and comment rows counted from 1) of the next save fails.
    static void FailRowWriteForTest(int n);
    // Test hook: the next change of a product's ordered quantity fails.
    static void FailOnOrderForTest();

  private:
    struct Stored;
    // The rows a save writes: product rows with a product or number, non-empty comments.
    std::vector<COB1Ostorivi*> RowsToStore() const;
    void MakePhaseRow(int target, COB1Ostokeyt& row) const;
    int WriteOrder(int phase, int target, Stored& written, Stored& previous);
    void TakePrevious(int phase, Stored& previous);
    // Moves the products' ordered quantities by what the order holds on order in the
    // target state less what its stored form held; raises when a product cannot be changed.
    void MoveOnOrder(const Stored& previous, int target, TDB1ATuotteet& products);
    void RemoveWritten(Stored& written);
    void PutBack(Stored& previous);
    void PrintSaved();
    void RowChanged();

    ui::TForm* owner_;
    int rowIndex_ = 0;
    int loadedPhase_ = 0;
    std::vector<std::unique_ptr<COB1Ostorivi>> rows_;
    std::unique_ptr<COV1Ostotila> header_;
    COB1Ostokeyt phase_;
};
