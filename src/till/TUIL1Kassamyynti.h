// "Kassamyynnin kuitit" (window 79): the stored cash receipts, found by number
// and printed again with a customer the operator may add for the copy only.
// The list never changes a receipt: a stored receipt is an accounting record
// (its rows, VAT rows and card payment belong to it), so the list offers no
// delete. A reprint prints whether receipts are on or off.
//
// Construction and OpenView raise vcl::Exception with an empty text when the
// view cannot be made or opened. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVL1Tablelist.h"

class TDV1AKassmyyn;
class TKVL1Database;
class TKVL2FRGrid;

inline constexpr int32_t kKassakuititWindow = 79;

class TUIL1Kassamyynti : public TKVL1Tablelist {
  public:
    TUIL1Kassamyynti(ui::TForm* owner, TKVL1Database* module);
    ~TUIL1Kassamyynti() override;

    void OpenView();
    // Moves to the receipt of that number; false (the cursor stays) when there is none.
    bool LocateReceipt(int32_t number);
    void SearchReceipt();
    // The current receipt, printed again.
    void MenuTTulostaClick(QObject* sender) override;
    int32_t CurrentReceipt();

    void InitWindowState() override;
    void SearchByNumber() override { SearchReceipt(); }
    void SearchByText() override { SearchReceipt(); }
    void DeleteText(std::string& text) override { text.clear(); }
    int DeleteRecord() override { return 1; }
    void MenuMPoistaClick(QObject*) override {}
    void UpdateMenus(bool empty) override;
    void SetErrorShown(uint8_t flag) override { errorShown_ = flag; }
    uint8_t ErrorShown() override { return errorShown_; }
    int StoreEditForm() override { return 1; }
    int LoadEditForm() override { return 1; }
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t) override { return nullptr; }
    void AddOrModify(uint8_t) override {}
    void DefineGridColumns() override;

    TKVL2FRGrid* GridForm;

  private:
    std::unique_ptr<TDV1AKassmyyn> view_;
    uint8_t errorShown_ = 0;
};
