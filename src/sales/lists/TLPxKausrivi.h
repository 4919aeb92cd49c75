// The periodic invoicing window "Kausilaskutus": one KAUSRIVI row per billing
// customer with orders waiting in KAUSLASK (count and sum), rebuilt by
// "&Päivitä"; customers chosen by hand, by invoicing cycle or by customer
// group; "&Tulosta laskut" makes one combined invoice per chosen customer,
// closes its orders and removes its row. A customer whose closing stopped
// part way keeps its row; the next run closes the rest without a second
// invoice. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVLPXGrid.h"

class TLPxKauslask;

class TLPxKausrivi : public TKVLPXGridval {
  public:
    static constexpr int32_t kWindowId = 14;
    TLPxKausrivi(ui::TForm* owner, TKVL1Database* module);
    ~TLPxKausrivi() override;

    ui::TMenuItem *MenuTPaivita, *MenuTLaskut, *MenuVAsrek, *MenuVAsryhma, *MenuNayta, *MenuNTilaus,
        *MenuHAsno, *MenuHAsnimi, *MenuHSeur;
    std::unique_ptr<TLPxKauslask> Orders;
    int NameSearch = 0;
    std::string SearchText;

    void PrepareTable(const std::string& databaseName) override;
    void MenuTPaivitaClick(QObject* sender);
    void MenuTLaskutClick(QObject* sender);
    // Toggles the rows of the customers of the cycle (1 or 2).
    void SelectByCycle(int cycle);
    // Toggles the rows of the customers whose group code is in the range (0: no bound).
    void SelectByGroup(int from, int to);
    void MenuVAsrekClick(QObject* sender);
    void MenuVAsryhmaClick(QObject* sender);
    void MenuNTilausClick(QObject* sender);
    void SearchByNumber() override;
    void SearchByText() override;
    void MenuHSeurClick(QObject* sender);
    void OnChildClosed(ui::TMessage& message) override;
    int RowCount();

  private:
    // Runs the callback on every row, the current one kept selected or not.
    template <class Visit>
    void ForEachRow(Visit visit);
    void FollowCurrentCustomer();
};
