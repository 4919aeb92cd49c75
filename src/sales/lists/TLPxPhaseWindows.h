// The phase windows of the order flow, one class per phase table: the
// working phases on the moving list (to be delivered, invoicing permission,
// back orders, samples), the looking phases on the split list (processed,
// paid), and the interest rows of one invoice. The invoicing window is
// TLPxLaskutus, the periodic ones TLPxKausrivi and TLPxKauslask.
// GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "forms/TKVLPXGrid.h"
#include "sales/lists/TLPxMyynkeytE.h"

class TLPxLahelupa : public TLPxMyynkeytE {
  public:
    static constexpr int32_t kWindowId = 10;
    TLPxLahelupa(ui::TForm* owner, TKVL1Database* module);
    void SearchByNumber() override;
    void SearchByText() override { SearchByDeliveryName(); }
};

class TLPxLasklupa : public TLPxMyynkeytE {
  public:
    static constexpr int32_t kWindowId = 11;
    TLPxLasklupa(ui::TForm* owner, TKVL1Database* module);
    ui::TMenuItem* MenuPLuelaskaineisto;
    void SearchByNumber() override;
    void SearchByText() override { SearchByDeliveryName(); }
};

class TLPxJalktoim : public TLPxMyynkeytE {
  public:
    static constexpr int32_t kWindowId = 12;
    TLPxJalktoim(ui::TForm* owner, TKVL1Database* module);
    ui::TMenuItem* MenuTPoisrivi;
    // Closes the orders without rows into processed.
    void MenuTPoisriviClick(QObject* sender);
    void SearchByNumber() override { SearchByList(); }
    void SearchByText() override { SearchByDeliveryName(); }
};

class TLPxNaytteet : public TLPxMyynkeytE {
  public:
    static constexpr int32_t kWindowId = 16;
    TLPxNaytteet(ui::TForm* owner, TKVL1Database* module);
    void SearchByNumber() override { SearchByDeliveryNote(); }
    void SearchByText() override { SearchByDeliveryName(); }
};

class TLPxKastelty : public TLPxMyynkeytS {
  public:
    static constexpr int32_t kWindowId = 18;
    TLPxKastelty(ui::TForm* owner, TKVL1Database* module);
    void SearchByNumber() override { SearchByList(); }
    void SearchByText() override { SearchByDeliveryName(); }
};

class TLPxMaksetut : public TLPxMyynkeytS {
  public:
    static constexpr int32_t kWindowId = 22;
    TLPxMaksetut(ui::TForm* owner, TKVL1Database* module);
    ui::TMenuItem *MenuPiilossa, *MenuPMyynlaji, *MenuPLaskeuud, *MenuPSiirsaat;
    // Moves the current row back into receivables after the question.
    void MenuPSiirsaatClick(QObject* sender);
    bool HiddenCommandKey(int key, Qt::KeyboardModifiers shift) override;
    void SearchByNumber() override { SearchByInvoice(); }
    void SearchByText() override { SearchByDeliveryName(); }
};

// The interest rows of one invoice (KORKSAAT), shown by the interest window.
class TLPxKorksaat : public TKVLPXGridval {
  public:
    static constexpr int32_t kWindowId = 221;
    TLPxKorksaat(ui::TForm* owner, TKVL1Database* module);
    // Rows whose first key field is the value.
    void SetRange(int32_t value);
    // The last day of interest "Paivaan" and the rate "Pros" beside the stored fields.
    void PrepareTable(const std::string& databaseName) override;
};
