// The counting list "Inventointilista" of one stock group: the products with their shelf
// and stock when the list was made, and a line for the counted quantity. Built, printed
// or exported and freed by the inventory selection window; never shown. Its rows live
// in the in-memory report table "RAP224" of this process, sorted by product number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVL3Tablelist.h"
#include "reportframework/TDR3Raportti.h"

class TKVL3Grid;

class TDV3InventTo : public TDR3Raportti {
  public:
    explicit TDV3InventTo(vcl::TComponent* owner) : TDR3Raportti(owner) {}
};

// Widths of the product-number and name columns for the product-number length setting.
void InventoryNameColumnWidths(int numberLength, int& numberWidth, int& nameWidth);

class TUIL3InventTo : public TKVL3Tablelist {
  public:
    static constexpr int32_t kWindowId = 224;

    explicit TUIL3InventTo(ui::TForm* owner);
    ~TUIL3InventTo() override;

    TKVL3Grid* GridForm;
    std::unique_ptr<TDV3InventTo> Rows;

    void InitWindowState() override;
    void SearchByNumber() override {}
    void SearchByText() override {}
    int StoreEditForm() override { return 0; }
    std::unique_ptr<CKVL3Business> CreateBusiness() override;
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t) override { return nullptr; }
    void DefineGridColumns() override;
};
