// "Myyntilaskuluettelo : ": the sales invoices of an invoice-date period, one
// line per invoice with its total, kind, VAT and VAT-liable and VAT-free
// sales, narrowed by a customer-group range and by kind (domestic debit,
// domestic cash, EU community, outside the EU), with the total of the rows
// shown. Its "&Kirjanpito" menu gives the accounting outputs over the rows
// shown: the list with its VAT breakdown, the postings of the current invoice
// (a child list that follows the current row), the journal, the general ledger
// and the summary voucher. An invoice whose postings do not balance stops the
// last three with "Tiliöinti ei täsmää" and opens the postings on that invoice.
// Opened from the main menu into its slot 24.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"
#include "reports/windows/TUIR3Myynmyynti.h"

class CKVL3Oblist;
class TDR3Myynlaskluet;
class TUIL1Mylatili;
class TUIR3Kptosite;
class TUIR3Paakirja;
class TUIR3Paivakirja;

class TUIR3Myynlaskluet : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 24;
    static constexpr int kHelpContext = 3210;

    explicit TUIR3Myynlaskluet(ui::TForm* owner);
    ~TUIR3Myynlaskluet() override;

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    void ShowAll();
    void ApplyGroupFilter();
    void MenuVAikavaliClick();
    void MenuVAsiaryhmClick();
    void MenuNKaikkiClick();
    // One of the four kind filters after the group range.
    void ChooseKind(ui::TMenuItem* item, const std::string& suffix, const std::string& condition,
                    int vatLabel);

    void ShowVatList();
    void ShowPostings();
    // The views over the rows shown; null when an invoice's postings do not
    // balance (the error shown and the postings opened) or the report is not built.
    std::unique_ptr<TUIR3Paivakirja> MakeJournal();
    std::unique_ptr<TUIR3Paakirja> MakeLedger();
    std::unique_ptr<TUIR3Kptosite> MakeSummaryVoucher();
    void ShowJournal();
    void ShowLedger();
    void ShowSummaryVoucher();

    TDR3Myynlaskluet* Module;
    ReportPeriodPanel Period;
    CustomerGroupRange Groups;
    std::string GroupFilter;
    TUIL1Mylatili* PostingsWindow = nullptr;
    // 1: the print and export carry the company's VAT number.
    uint8_t VatLabelFlag = 0;

    ui::TMenuItem* MenuVAsiaryhm;
    ui::TMenuItem* MenuVAikavali;
    ui::TMenuItem* MenuNayta;
    ui::TMenuItem* MenuNKaikki;
    ui::TMenuItem* MenuNVelkot;
    ui::TMenuItem* MenuNKateis;
    ui::TMenuItem* MenuNEU;
    ui::TMenuItem* MenuNUlko;
    ui::TMenuItem* MenuK;
    ui::TMenuItem* MenuKAlv;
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
