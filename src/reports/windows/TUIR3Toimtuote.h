// "Toimittajan tuotteet": the products bought from one supplier on purchase
// invoices in an optional period, per purchase row or per product, optionally
// of one product group, with the purchase total in the footer. Opened from the
// main menu into its slot 102. TUIP3ToimtuoteLaj chooses the product rows and
// the sort order.
//
// SupplierReportCriterion is the supplier choice the three supplier reports
// share: the label, the picker button, the name and the chosen supplier; the
// supplier enters a filter only as its integer id. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVL3OK.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EntryFields.h"
#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class COB1Tuoteryhma;
class DO3Toimitta;
class ListWindowBase;
class QBoxLayout;
class TDR3Toimtuote;

struct SupplierReportCriterion {
    SupplierReportCriterion();
    ~SupplierReportCriterion();

    ui::TLabel* LblToimittaja = nullptr;
    ui::TToolButton* SBToimittaja = nullptr;
    ui::TEntryField* ViewNimi = nullptr;
    std::unique_ptr<DO3Toimitta> Supplier;
    ListWindowBase* Lookup = nullptr;

    // The controls at the front of the panel's row.
    void Create(ui::TPanel* panel, QBoxLayout* row);
    // The supplier list in lookup mode on the chosen supplier's key; one at a time.
    void OpenLookup(ui::TForm& owner);
    // The lookup's current supplier becomes the chosen one; false when it has none.
    bool TakeFromLookup();
    int32_t SupplierId() const;
    // NIMI, a blank and NIMI2.
    std::string FullName() const;
    void Show();
};

// "(ToimitusID = id)" and the period of the invoice date, when one is set.
std::string SupplierInvoiceFilter(int32_t supplierId, double start, double end);

class TUIP3ToimtuoteLaj : public TKVL3OK {
  public:
    explicit TUIP3ToimtuoteLaj(ui::TForm* owner);

    ui::TRadioGroup* RGTuote;
    ui::TRadioGroup* RGLajittelu;
};

class TUIR3Toimtuote : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 102;
    static constexpr int kHelpContext = 5570;

    explicit TUIR3Toimtuote(ui::TForm* owner);
    ~TUIR3Toimtuote() override;

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    void MenuVToimittaClick();
    void MenuVRyhmaClick();
    void SBTuoteryhmaPoisClick();
    void MenuVAikavaliClick();
    void MenuLajitteluClick();
    void MenuTSahkoinenClick(QObject* sender);

    // 110 by product number, 112 by product name, -1 otherwise.
    int32_t SortCode() const;
    // "" without a group, else "Tuoteryhmä : " code, blank, name, blank.
    std::string GroupCaption() const;

    TDR3Toimtuote* Module;
    SupplierReportCriterion Criterion;
    ReportPeriodPanel Period;
    ui::TLabel* LblRyhma;
    ui::TToolButton* SBRyhma;
    ui::TToolButton* SBTuoteryhmaPois;
    ui::TEntryField* ViewRyhma;
    ui::TMenuItem* MenuVToimitta;
    ui::TMenuItem* MenuVRyhma;
    ui::TMenuItem* MenuVN1;
    ui::TMenuItem* MenuVAikavali;
    ui::TMenuItem* MenuLajittelu;

    std::unique_ptr<COB1Tuoteryhma> Group;
    ListWindowBase* GroupLookup = nullptr;
    int32_t ProductRowChoice = 0;
    int32_t SortChoice = 0;

  protected:
    void OnChildClosed(ui::TMessage& message) override;
    void OnLookupAccepted(ui::TMessage& message) override;
};
