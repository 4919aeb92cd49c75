// The stock value list "Varastoarvo": for every stock group (labour price lists left
// out) the value of the goods in stock now beside the value stored when the list was
// last accepted, with the totals below the grid. Closing asks whether to store the new
// values as the reference (VARAARVO of the stock directory).
//
// The list is a work table of this window alone: its name is unique to the process and
// the window, so two workstations on one work directory never touch each other's list,
// and it is deleted with the window. Compute empties it first, so computing again never
// counts a group twice. Storing keeps one reference row per group also when another
// workstation stores at the same time. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "forms/TKVLPXGrid.h"
#include "platform/ui/EntryFields.h"

class COB1Tuotteet;
class TKVL1Database;
class TKVL3Slider;

class TLPxVaraarvo : public TKVLPXGrid {
  public:
    static constexpr int32_t kWindowId = 31;

    TLPxVaraarvo(ui::TForm* owner, TKVL1Database* module);
    ~TLPxVaraarvo() override;

    ui::TPanel* PanelTotal;
    ui::TEntryField* ViewUusisumma;
    ui::TEntryField* ViewVanhasumma;
    ui::TEntryField* ViewErotus;
    ui::TMenuItem* MenuTSahkoinen;

    // Fills the list from empty; true when the user cancelled.
    bool Compute();
    // The list's new values become the reference.
    void StoreValues();

    double TotalNew() const { return totalNew_; }
    double TotalOld() const { return totalOld_; }
    const std::string& ListTableName() const { return listName_; }

    void SearchByNumber() override { SearchGroup(); }
    void SearchByText() override { SearchGroup(); }
    void SearchGroup();
    void PrepareTable(const std::string& databaseName) override;
    int LoadEditForm() override { return 0; }
    int StoreEditForm() override { return 0; }
    bool IsAdding() override { return false; }
    bool IsEditFormOpen() override { return false; }
    void PrepareNextNew() override {}
    void AfterSave() override {}

    void MenuTTulostaClick(QObject* sender) override;
    void MenuTSahkoinenClick(QObject* sender);

    // Called after each product with the progress window (tests press its cancel here).
    std::function<void(TKVL3Slider&)> AfterProduct;

  private:
    void FormCloseQuery(bool& canClose);
    void ShowTotals();
    void DropListTable() noexcept;

    std::string listName_;
    double totalNew_ = 0;
    double totalOld_ = 0;
};

// A product's stock value by the stock value rule, to two decimals; never below 0.
double StockValueOfProduct(const COB1Tuotteet& product, int purchaseDecimals);
