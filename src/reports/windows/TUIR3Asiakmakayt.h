// "Asiakkaan maksukäyttäytyminen": how many days before or after the net due
// date a customer paid each invoice in a payment-date period, and the average
// of those days in the footer. Opened from the main menu into its slot 67, and
// for one customer by the order editor and the customer list, which keep it in
// a PaymentBehaviourChild (without the build item and the criteria menu).
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class DO3Asiakas;
class TDR3Asiakmakayt;

class TUIR3Asiakmakayt : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 67;
    static constexpr int kHelpContext = 4910;
    static constexpr const char* kAverageLabel = "Keskimäärin +/- pv.";

    // full false: for one customer, without the build item, the criteria menu
    // and the customer button.
    explicit TUIR3Asiakmakayt(ui::TForm* owner, bool full = true);
    ~TUIR3Asiakmakayt() override;

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    // No precondition: without a customer the report comes out empty.
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    // Takes a copy of the customer, shows its name and builds at once.
    void RunForCustomer(const DO3Asiakas& customer);
    // The payment-table filter of the customer and the period.
    std::string PaymentFilter() const;
    // The footer cell of a column as the grid draws it.
    std::string FooterCell(const std::string& fieldName) const;
    void MenuVAsiakasClick();
    void MenuVAikavaliClick();
    ui::TForm* CustomerLookup() const { return customerLookup_.List(); }

    TDR3Asiakmakayt* Module;
    std::unique_ptr<DO3Asiakas> Customer;
    ui::TLabel* LblAsiakas;
    ui::TToolButton* SBAsiakas;
    ui::TEntryField* ViewNimi;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVAsiakas;
    ui::TMenuItem* MenuVAikavali;

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    std::string CustomerName() const;

    LookupChild customerLookup_;
};

// The payment behaviour window another window opens for one customer: made on
// first use with that window as owner, built for the customer given each time
// and shown; freed when it posts its closing (32868 with its id) to the owner.
class PaymentBehaviourChild : public QObject {
  public:
    explicit PaymentBehaviourChild(ui::TForm* owner);
    ~PaymentBehaviourChild() override;

    TUIR3Asiakmakayt* Show(const DO3Asiakas& customer);
    TUIR3Asiakmakayt* Window() const { return window_.data(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Free();

    ui::TForm* owner_;
    QPointer<TUIR3Asiakmakayt> window_;
};
