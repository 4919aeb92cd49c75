// "Asiakkaan vuosimyynti" under the customer list: the list's current
// customer's invoiced sales without VAT by month, the thirteen months up to
// this month. It has no criteria and no build of its own; the list fills it
// as one of its followers (RunForCustomer) whenever its current customer
// changes, and closes it when it empties. One billed
// through another party is reported by its deliveries. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "forms/CustomerFollower.h"
#include "reportframework/TKVL3Rapoform.h"

class DO3Asiakas;
class TDR3Asiakmyyn12;

class TUIR3Asiakmyyn12 : public TKVL3Rapoform, public CustomerFollower {
  public:
    static constexpr int32_t kWindowId = 201;

    explicit TUIR3Asiakmyyn12(ui::TForm* owner);

    void InitWindowState() override;
    void UpdateTitle() override {}
    void SetupColumns() override;
    void MenuTTulostaClick(QObject* sender) override;
    void MenuTSahkoinenClick(QObject* sender);
    // Fills the window for the customer, the months ending with today's.
    void RunForCustomer(const DO3Asiakas& customer);
    void FollowCustomer(const DO3Asiakas& customer) override { RunForCustomer(customer); }

    // The phase-table condition that picks the customer's invoices.
    static std::string CustomerFilter(const DO3Asiakas& customer);

    TDR3Asiakmyyn12* Module;
    ui::TLabel* LblAsiakas;
    ui::TEntryField* ViewNimi;

  private:
    std::string Subtitle() const;
};
