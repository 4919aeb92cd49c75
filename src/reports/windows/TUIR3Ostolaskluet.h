// "Ostolaskuluettelo ": the purchase invoices of an invoice-date period, one
// line per invoice with its total, kind and area, VAT and the purchases with
// and without VAT, viewed all together or by kind and area with the total of
// the rows shown. Its "&Kirjanpito" menu gives the postings of the current
// invoice (a child list that follows the current row), the journal, the
// general ledger and the summary voucher over the rows shown. An invoice whose
// postings do not balance stops the last three with "Tiliöinti ei täsmää" and
// opens the postings on that invoice. Opened from the main menu into slot 88.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class CKVL3Oblist;
class TDR3Ostolaskluet;
class TUIL1Oslatili;
class TUIR3Kptosite;
class TUIR3Paakirja;
class TUIR3Paivakirja;

class TUIR3Ostolaskluet : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 88;

    explicit TUIR3Ostolaskluet(ui::TForm* owner);
    ~TUIR3Ostolaskluet() override;

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    void MenuVAikavaliClick();
    void ShowAll();
    // One of the views: caption suffix and the module's filter.
    void ChooseView(ui::TMenuItem* item, const std::string& suffix, void (TDR3Ostolaskluet::*filter)());

    void ShowPostings();
    // The views over the rows shown; null when an invoice's postings do not
    // balance (the error shown and the postings opened) or nothing is built.
    std::unique_ptr<TUIR3Paivakirja> MakeJournal();
    std::unique_ptr<TUIR3Paakirja> MakeLedger();
    std::unique_ptr<TUIR3Kptosite> MakeSummaryVoucher();

    TDR3Ostolaskluet* Module;
    ReportPeriodPanel Period;
    TUIL1Oslatili* PostingsWindow = nullptr;

    ui::TMenuItem* MenuVAikavali;
    ui::TMenuItem* MenuNayta;
    ui::TMenuItem* MenuNKaikki;
    ui::TMenuItem* MenuNKotvel;
    ui::TMenuItem* MenuNKotkat;
    ui::TMenuItem* MenuNEUYht;
    ui::TMenuItem* MenuUlkomaa;
    ui::TMenuItem* MenuLajittelu;
    ui::TMenuItem* MenuLLaskupaiva;
    ui::TMenuItem* MenuLLaskuno;
    ui::TMenuItem* MenuK;
    ui::TMenuItem* MenuKTiliointi;
    ui::TMenuItem* MenuKPaivakirja;
    ui::TMenuItem* MenuKPaakirja;
    ui::TMenuItem* MenuKTosite;

  protected:
    void OnChildClosed(ui::TMessage& message) override;
    void OnDataChanged(ui::TMessage& message) override;

  private:
    // Walks the rows shown and hands each invoice's posting rows to take; the
    // list number of the first invoice that does not balance, else 0.
    int32_t CollectPostings(const std::function<void(std::unique_ptr<CKVL3Oblist>)>& take);
    void PostingsFailed(int32_t lista);
    // The invoice and the reason of the last walk that stopped, for its message.
    std::string PostingFailure;
};
