// The purchase orders by state: each list shows one purchase phase table with
// the order's header columns looked up, and reports its window id to its
// owner when it closes. The payables list also shows the open total; the two
// supplier lists show one supplier's rows, chosen by its party id.
//
// The lists offer no editing. The awaiting-delivery and back-order lists receive
// the current order (whole, or the quantities that came), and the list of orders
// awaiting their invoice enters the supplier's invoice. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVL1Tablelist.h"
#include "platform/ui/Controls.h"

class COB1Ostokeyt;
class DO3Toimitta;
class TDV1AOstokeyt;
class TKVL1Database;
class TKVL2FRGrid;

class TOstokeytView : public TKVL1Tablelist {
  public:
    ~TOstokeytView() override;

    TKVL2FRGrid* GridForm;

    // Opens the phase table again and shows it from its first row.
    void Reopen();
    int RowCount();
    TDV1AOstokeyt& View() { return *view_; }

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
    TOstokeytView(ui::TForm* owner, TKVL1Database* module, int32_t windowId, const std::string& caption,
                  int state, bool invoiceColumns);
    // The phase row of the current order; false (shown) when the list is empty.
    bool CurrentPhaseRow(COB1Ostokeyt& row);
    // Shows the table again on the order of the list number, or the first one when it left.
    void ReopenAt(int32_t list);

    std::unique_ptr<TDV1AOstokeyt> view_;
    std::string baseCaption_;

  private:
    int32_t windowId_;
    bool invoiceColumns_;
    uint8_t errorShown_ = 0;
};

// The lists of orders whose goods are still to come, with the receipt commands.
class TOstoSaapuvat : public TOstokeytView {
  public:
    // "Vastaanota &koko tilaus" (F2): asks, then takes the whole current order into stock.
    void MenuVKokoClick(QObject* sender);
    // "Vastaanota &saapuneet määrät..." (F3): the quantities that came, in TUIP3Vastaanotto.
    void MenuVOsittainClick(QObject* sender);

    void UpdateMenus(bool empty) override;

    ui::TMenuItem* MenuVastaanotto;
    ui::TMenuItem* MenuVKoko;
    ui::TMenuItem* MenuVOsittain;

  protected:
    TOstoSaapuvat(ui::TForm* owner, TKVL1Database* module, int32_t windowId, const std::string& caption,
                  int state);
};

class TOstoOdotatoi : public TOstoSaapuvat {
  public:
    static constexpr int32_t kWindowId = 81;
    TOstoOdotatoi(ui::TForm* owner, TKVL1Database* module);
};

class TOstoOsjalkto : public TOstoSaapuvat {
  public:
    static constexpr int32_t kWindowId = 82;
    TOstoOsjalkto(ui::TForm* owner, TKVL1Database* module);
};

class TOstoOstolask : public TOstokeytView {
  public:
    static constexpr int32_t kWindowId = 83;
    TOstoOstolask(ui::TForm* owner, TKVL1Database* module);
    // "&Kirjaa ostolasku..." (F2): the supplier's invoice of the current order, in TUIP3Ostolasku.
    void MenuOKirjaaClick(QObject* sender);

    void UpdateMenus(bool empty) override;

    ui::TMenuItem* MenuOstolasku;
    ui::TMenuItem* MenuOKirjaa;
};

class TOstoOstokast : public TOstokeytView {
  public:
    static constexpr int32_t kWindowId = 84;
    TOstoOstokast(ui::TForm* owner, TKVL1Database* module);
};

class TOstoOstovelk : public TOstokeytView {
  public:
    static constexpr int32_t kWindowId = 85;
    TOstoOstovelk(ui::TForm* owner, TKVL1Database* module);
    // Sums the invoice amounts of the rows shown into LblYhteensa.
    void ShowTotals();
    double OpenTotal() const { return total_; }
    ui::TLabel* LblYhteensa;

  private:
    double total_ = 0;
};

class TOstoOstomaks : public TOstokeytView {
  public:
    static constexpr int32_t kWindowId = 87;
    TOstoOstomaks(ui::TForm* owner, TKVL1Database* module);
};

// The lists of one supplier, opened from the supplier list.
class TOstoToimittajanView : public TOstokeytView {
  public:
    // Caption and rows of the supplier (its party id), from the first row.
    void SetSupplier(const DO3Toimitta& supplier);

  protected:
    using TOstokeytView::TOstokeytView;
};

class TOstoToimvelk : public TOstoToimittajanView {
  public:
    static constexpr int32_t kWindowId = 232;
    TOstoToimvelk(ui::TForm* owner, TKVL1Database* module);
};

class TOstoToimmaks : public TOstoToimittajanView {
  public:
    static constexpr int32_t kWindowId = 233;
    TOstoToimmaks(ui::TForm* owner, TKVL1Database* module);
};
