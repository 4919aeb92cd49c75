// One customer's agreed prices (window id 204), opened from the customer
// register for its current customer and following it.
//
//   TAsiahintView  the list: one customer's prices with the product's group,
//                  number and name, in product-number order; search, print,
//                  the electronic print, the copy to another customer and the
//                  sheet exchange "Sopimushinnat.xlsx"
//   TAsiahintBase  the window that opens: adding, changing and deleting prices
//   TAsiahintEdit  the modal editor of one price
//
// Writes go through AgreedPriceStore, so the customer's agreed-price option
// follows the first and the last price and a sheet import replaces everything
// or nothing. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DO3Asiakas.h"
#include "forms/Ckvl3formfactory.h"
#include "forms/CustomerFollower.h"
#include "forms/TKVL1Tablelist.h"
#include "forms/TKVL2Editdb.h"
#include "paradox/TDB1AAsiahint.h"

class CUIP2Tuotehaku;
class TDB1ATuotteet;
class TKVL1Database;
class TKVL2FRGrid;

inline constexpr int32_t kAsiahintWindowId = 204;
inline constexpr const char* kAsiahintCaption = "Asiakkaan sopimushinnat";

// The widths of the product-number and product-name columns for a product-number length.
void AsiahintColumnWidths(int numberLength, int& numberWidth, int& nameWidth);

class TAsiahintView : public TKVL1Tablelist, public CustomerFollower {
  public:
    TAsiahintView(ui::TForm* owner, TKVL1Database* module);
    ~TAsiahintView() override;

    // Copies the customer and lists its prices.
    void SetCustomer(const DO3Asiakas& customer);
    void FollowCustomer(const DO3Asiakas& customer) override { SetCustomer(customer); }
    std::string CustomerName() const;

    void SearchByNumber() override;
    void SearchByText() override { SearchByNumber(); }
    void PrintTitle(std::string& text) override;
    void MenuTSahkoinenClick();
    void MenuKopioClick();
    void MenuTExcelVieClick();
    void MenuTExcelTuoClick();

    void DeleteText(std::string& text) override { text = "Asiakashinta"; }
    int DeleteRecord() override;
    void SetErrorShown(uint8_t flag) override;
    uint8_t ErrorShown() override;
    void InitWindowState() override;
    void DefineGridColumns() override {}
    void UpdateMenus(bool empty) override;
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t) override { return nullptr; }
    int StoreEditForm() override { return 0; }
    int LoadEditForm() override { return 0; }

    std::unique_ptr<TDV1AAsiahint> Data;
    TKVL1Database* DatabaseModule;
    DO3Asiakas Customer;
    TKVL2FRGrid* GridForm;
    ui::TEntryField* ViewAsiakas;
    ui::TMenuItem *MenuKopio, *MenuTExcelVie, *MenuTExcelTuo, *MenuTSahkoinen;

  protected:
    // Lists the customer's prices again and goes to the product number.
    void Relist(const std::string& productNumber = "");
};

class TAsiahintEdit;

class TAsiahintBase : public TAsiahintView {
  public:
    TAsiahintBase(ui::TForm* owner, TKVL1Database* module);
    ~TAsiahintBase() override;

    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    int LoadEditForm() override;
    int StoreEditForm() override;
    // 0 saved.
    int SavePrice();

    COB1Asiahint Work;

  private:
    TAsiahintEdit* Editor() const;
};

class TAsiahintEdit : public TKVL2Editdb {
  public:
    TAsiahintEdit(ui::TForm* owner, uint8_t addFlag);
    ~TAsiahintEdit() override;

    ui::TEntryField *EditRyhma, *EditTuotenumero, *EditTuotenimi, *NumHinta, *NumAlennus, *NumAlvkoodi,
        *ViewAlvpros, *EditValuutta, *NumValkurssi;
    ui::TButton* SBTuote;
    std::unique_ptr<TDB1ATuotteet> ProductTable;
    std::unique_ptr<CUIP2Tuotehaku> ProductLookup;
    // The product last taken through the lookup.
    int32_t ProductId = 0;

    void ShowPrice(const COB1Asiahint& price);
    void StorePrice(COB1Asiahint& price);
    void NumAlvkoodiExit();
    // Opens the picker of the focused field (adding only).
    void MenuF5Click();
    void TakeVatCode(int16_t code);
    void TakeCurrency(const std::string& code, double rate);

    void ClearIf(uint8_t flag) override;
    bool IsModified() override;
    int IsValid() override;
    void ClearModified() override;
    void FocusFirstField() override;
    void UpdateCaption() override;
    void ObjectToControls() override {}
    void ControlsToObject() override {}
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    LookupChild vatList_, currencyList_;
    // A code or currency taken from its list counts as a change.
    bool picked_ = false;
};
