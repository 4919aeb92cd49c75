// The purchase invoices to pay, "Ostolaskun suoritus" (window 86): the rows of the
// purchase-payment view with the paying account's name and the total paid of the
// rows shown. The list only shows the invoices; the main menu opens it on the
// payment-date index and refreshes it after every show. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "data/CKVL3Business.h"
#include "forms/TKVL3Tablelist.h"

class TDV3Ostolama;
class TKVL3Grid;

class CBUS3Ostolama : public CKVL3Business {
  public:
    std::unique_ptr<CKVL3Dao> CreateDao(TKVL3Table* table) override;
    void AssignNewIds() override {}
};

class TUIL3Ostolama : public TKVL3Tablelist {
  public:
    static constexpr int32_t kWindowId = 86;

    explicit TUIL3Ostolama(ui::TForm* owner);
    ~TUIL3Ostolama() override;

    TKVL3Grid* GridForm;
    ui::TLabel* LblYhteensa;
    ui::TEntryField* ViewYhteensa;
    // The view behind the list; its business object's DAO owns it.
    TDV3Ostolama* TableForm = nullptr;

    // Reads the view again and shows its total; repaint 1 also widens or narrows one
    // column by a pixel, in turn, so that the grid is drawn anew.
    void Reopen(uint8_t repaint);

    void InitWindowState() override;
    void OpenList() override;
    void SearchByNumber() override {}
    void SearchByText() override {}
    void Delete() override {}
    std::unique_ptr<CKVL3Business> CreateBusiness() override;
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t) override { return nullptr; }
    void AddOrModify(uint8_t) override {}
    void DefineGridColumns() override;
    // The editing commands stay off whatever the list holds.
    void UpdateMenus(bool empty) override;

  private:
    void ShowTotal();
    void TurnEditingOff();
    bool widened_ = false;
};
