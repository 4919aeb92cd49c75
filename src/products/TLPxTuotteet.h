// The product list "Varastoryhmät"/"Tuotteet": the stock groups on the left and the
// products of the current group on the right (a detail of the groups over index
// idxRyhma), with the free quantity and the price shown in the caller's currency.
//
// Opened from the menu (window id 27) or as a pick list (SetPickMode). In pick mode with
// multi-pick, "+" and "Poimi" on an unmarked product post kMsgPickRow with the lookup id
// to the owner, which takes the row with TakeSelected(true) (the row turns green) and
// may later undo it (kMsgRecalculate with kUndoPick unmarks the current row); Space and
// "H&yväksy" post the lookup-accepted message. A pick list closes itself when it loses
// the activation, but never for its own dialogs: while one runs, the list is held and a
// release of it waits (ui::TForm::HeldByModal).
//
// Searches: type-to-search and "&Ryhmä" on the groups, number and name within the group,
// number, name and barcode over all products (through the information dialog), and the
// search window; none says "not found", a miss moves nothing. PositionOn moves both grids
// to a group and a product. GUI thread only.
#pragma once

#include <QColor>
#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVLPXGrid.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/TDataSource.h"

class COB1Tuotteet;
class TDB1ATuotteet;
class TUIH3Tuotehaku;

class TLPxTuotteet : public TKVLPXSplit {
  public:
    static constexpr int32_t kWindowId = 27;

    TLPxTuotteet(ui::TForm* owner, TKVL1Database* module);
    ~TLPxTuotteet() override;

    std::unique_ptr<TDB1ATuotteet> ProductsFrame;
    legacydb::TTable* TableTuotteet;
    vcl::TDataSource DtsrcTuotteet;
    ui::TDBGrid* GridTuotteet;

    ui::TMenuItem* MenuHHaetuote;
    ui::TMenuItem* MenuHTuoteno;
    ui::TMenuItem* MenuHTuoteni;
    ui::TMenuItem* MenuHTuotenoK;
    ui::TMenuItem* MenuHTuoteniK;
    ui::TMenuItem* MenuHViivakoodi;
    ui::TMenuItem* MenuN;
    ui::TMenuItem* MenuNHintaikk;
    QAction* SeparatorPoimi;

    // Set when the products table reported an engine error; cleared by a refresh.
    bool ProductError() const;
    int32_t ProductGridWidth = 0;
    std::string PriceCurrency = "EUR";
    double PriceRate = 1.0;
    TUIH3Tuotehaku* SearchWindow = nullptr;
    bool MultiPick = false;
    // Rows the products table has computed (read into its buffers) since opening.
    int64_t RowsComputed = 0;

    void SetPickMode(bool on, int32_t lookupId, bool multi);
    std::unique_ptr<COB1Tuotteet> GetSelectedProduct();
    std::unique_ptr<COB1Tuotteet> TakeSelected(bool toggle);
    void PositionOn(const std::string& groupText, const std::string& productText);
    void SetCurrency(const std::string& code, double rate);
    bool LocateProduct(const std::string& field, const std::string& text, int mode);
    void UnmarkCurrent();
    bool ProductsGridActive() const { return productsActive_; }
    bool IsMarked();

    // Handlers.
    void GridFormEnter();
    void GridTuotteetEnter();
    void UpdateProductMenus();
    void RefreshTables();
    void TBCustom1Click();
    void MenuHHaeRyhmaClick();
    void MenuHHaetuoteClick();
    void MenuHTuotenoClick();
    void MenuHTuoteniClick();
    void MenuHTuotenoKClick();
    void MenuHTuoteniKClick();
    void MenuHViivakoodiClick();
    void MenuNHintaikkClick();
    void SearchResultChosen();
    void MenuTTulostaClick(QObject* sender) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormCreate() override;
    void FormResize() override;
    void SearchByNumber() override;
    void SearchByText() override;
    void PrepareTable(const std::string& databaseName) override;
    int LoadEditForm() override { return 1; }
    int StoreEditForm() override { return 1; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void TableTuotteetCalcFields(vcl::TDataSet* dataSet);
    // The splitter's position, kept in the window's section of the window-state file.
    void RestoreSplitPosition();
    void SaveSplitPosition();
    void GroupSearch();
    void ProductSearchInGroup(const std::string& field, const std::string& label, const std::string& caption,
                              int maxLength);
    void SearchAll(int searchMode, const std::string& label, const std::string& caption, int maxLength);
    bool AskText(std::string& text, int maxLength, const std::string& label, const std::string& caption);
    void PostPick();
    bool productsActive_ = false;
};
