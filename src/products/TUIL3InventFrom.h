// The count list "Inventaariolista" of one stock group: the products whose count
// a counting list started, with their stock at that time, the count's unit price,
// the counted quantity typed in (TUIE3InventFrom) and, once put into stock, the
// shrinkage in quantity and value and the stock value. Its rows live in the
// in-memory report table "RAP225" of this process, in product-number order.
//
// "Päivitä varastosaldot" writes each counted quantity over the product's stock,
// into INVENTAR and into the row. Products whose stock changed since the counting
// list (a sale in between) are listed first and the user may stop. A row that
// cannot be written stops the update with its product named; the rows before it
// stay done, and a repeated update writes nothing twice. Counts typed but not put
// into stock keep printing and export away (error 45). GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/TKVL3Tablelist.h"
#include "reportframework/TDR3Raportti.h"

class COB1Tuoteryhma;
class TKVL3Grid;

class TDV3InventFrom : public TDR3Raportti {
  public:
    explicit TDV3InventFrom(vcl::TComponent* owner) : TDR3Raportti(owner) {}
};

// "Inventaariolista_" + the safe form of the group line's first four characters
// + ".xls" in the work directory.
std::string CountResultFileName(const std::string& groupLine);

class TUIL3InventFrom : public TKVL3Tablelist {
  public:
    static constexpr int32_t kWindowId = 225;

    explicit TUIL3InventFrom(ui::TForm* owner);
    ~TUIL3InventFrom() override;

    TKVL3Grid* GridForm;
    ui::TLabel* LblRyhma;
    ui::TEntryField* ViewRyhma;
    ui::TMenuItem* MenuTPaivsald;
    ui::TMenuItem* MenuTSahkoinen;
    std::unique_ptr<TDV3InventFrom> Rows;
    std::string GroupLine;
    // Counts typed since the last complete stock update make this false.
    bool StockUpdated = true;

    void InitWindowState() override;
    void SearchByNumber() override { SearchProduct(""); }
    void SearchByText() override { SearchProduct(""); }
    // The first row whose product number starts with text, ignoring case.
    bool LocateProduct(const std::string& text);
    void SearchProduct(const std::string& typed);
    int StoreEditForm() override;
    int LoadEditForm() override;
    std::unique_ptr<CKVL3Business> CreateBusiness() override;
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    void DefineGridColumns() override;
    void MenuMPoistaClick(QObject*) override {}
    void MenuTTulostaClick(QObject* sender) override;
    void MenuTSahkoinenClick();

    // The group's products that have an INVENTAR row; a product another workstation
    // holds is left out. Throws vcl::Exception with an empty text when a row cannot
    // be stored.
    void LoadGroup(const COB1Tuoteryhma& group);
    // The counted quantity of the current row.
    int SetCount(double counted);
    // True when every row was put into stock.
    bool UpdateStock();
    void ResultColumns();
    // The products whose stock is no longer the stock of their list, as "number name" lines.
    std::vector<std::string> ChangedSinceList();

  private:
    void EntryColumns();
    void ShowTwoDecimals();
    // The row the edit window shows; report rows have no data access object of their own.
    DO3Raportti editRow_;
    int numberWidth_ = 0, nameWidth_ = 0;
    bool resultShown_ = false;
};
