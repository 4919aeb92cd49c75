// The interest receivables window "Korkosaatavat" (window 19): one KORKRIVI
// row per billing customer with late-payment interest waiting in KORKSAAT
// (sum and count), rebuilt by "&Päivitä". "&Muodosta korkolasku" opens an
// order editor for the current customer with one VAT-0 row per receivable;
// only after that invoice was saved are that customer's receivables deleted,
// whichever row the grid shows by then. "&Korkorivit" shows the receivables
// of the current customer and follows the grid. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVLPXGrid.h"

class TEPxMyyntilaLA;
class TLPxKorksaat;

class TLPxKorkrivi : public TKVLPXGridval {
  public:
    static constexpr int32_t kWindowId = 19;
    // Sub-codes of the window's recalculate message.
    static constexpr intptr_t kRebuild = 0;
    static constexpr intptr_t kInvoiceSaved = 1;

    TLPxKorkrivi(ui::TForm* owner, TKVL1Database* module);
    ~TLPxKorkrivi() override;

    ui::TMenuItem *MenuTLaskut, *MenuTPaivita, *MenuHAsno, *MenuHNimi, *MenuHSeur, *MenuNayta, *MenuNKorksaat;
    std::unique_ptr<TEPxMyyntilaLA> Editor;
    std::unique_ptr<TLPxKorksaat> Receivables;
    // The customer of the open interest invoice.
    int32_t InvoiceCustomer = 0;
    int NameSearch = 0;
    std::string SearchText;

    void PrepareTable(const std::string& databaseName) override;
    // Rebuilds KORKRIVI from KORKSAAT.
    void MenuTPaivitaClick(QObject* sender);
    void MenuTLaskutClick(QObject* sender);
    void MenuNKorksaatClick(QObject* sender);
    void SearchByNumber() override;
    void SearchByText() override;
    void MenuHNimiClick(QObject*) { SearchByText(); }
    void MenuHSeurClick(QObject* sender);
    void OnChildClosed(ui::TMessage& message) override;
    // Deletes every KORKSAAT row of the customer: 0, or 1 when one stayed.
    static int DeleteCustomerReceivables(int32_t customerId);
    int RowCount();

  private:
    void FollowCurrentCustomer();
};
