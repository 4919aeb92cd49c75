// The three stock windows of purchasing: the stock groups to choose for the
// order list, the goods-arrival list and the arrivals still without a price.
// Each lists its own older-generation table and reports its window id to its
// owner when it closes. Only the arrival list acts: it receives its rows. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/TKVL1Tablelist.h"

class TKVL1AFRTable;
class TKVL1Database;
class TKVL2FRGrid;

class PurchaseStockList : public TKVL1Tablelist {
  public:
    ~PurchaseStockList() override;

    TKVL2FRGrid* GridForm;

    int RowCount();
    TKVL1AFRTable& Table() { return *table_; }

    void InitWindowState() override;
    void DeleteText(std::string& text) override { text.clear(); }
    int DeleteRecord() override { return 1; }
    void SetErrorShown(uint8_t flag) override { errorShown_ = flag; }
    uint8_t ErrorShown() override { return errorShown_; }
    int StoreEditForm() override { return 1; }
    int LoadEditForm() override { return 1; }
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t) override { return nullptr; }
    void AddOrModify(uint8_t) override {}
    void DefineGridColumns() override;

  protected:
    struct Column {
        const char* field;
        int alignment;
        int width;
        const char* title;
    };
    PurchaseStockList(ui::TForm* owner, std::unique_ptr<TKVL1AFRTable> table, int32_t windowId,
                      const std::string& caption, std::vector<Column> columns);

  private:
    std::unique_ptr<TKVL1AFRTable> table_;
    std::vector<Column> columns_;
    int32_t windowId_;
    uint8_t errorShown_ = 0;
};

// "Valitse varastoryhmät tilauslistalle": the stock groups.
class TLPxTilalistVal : public PurchaseStockList {
  public:
    static constexpr int32_t kWindowId = 32;
    TLPxTilalistVal(ui::TForm* owner, TKVL1Database* module);
};

// "Saapumislista": the rows of the goods-arrival list. Its receipt takes the current
// row into stock, lowering the quantity on order, and off the list.
class TLPxSaaplist : public PurchaseStockList {
  public:
    static constexpr int32_t kWindowId = 33;
    TLPxSaaplist(ui::TForm* owner, TKVL1Database* module);
    // "&Vastaanota varastoon" (F2): asks, then receives the current row.
    void MenuVVarastoonClick(QObject* sender);
    void UpdateMenus(bool empty) override;

    ui::TMenuItem* MenuVastaanotto;
    ui::TMenuItem* MenuVVarastoon;
};

// "Saapumiset ilman hintaa": arrivals still without a price.
class TLPxSapeihin : public PurchaseStockList {
  public:
    static constexpr int32_t kWindowId = 34;
    TLPxSapeihin(ui::TForm* owner, TKVL1Database* module);
};
