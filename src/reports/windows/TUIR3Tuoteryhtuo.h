// "Tuoteryhmän myynti tuotteittain": one product group's sales in a period per
// product, invoiced rows and the till's sales together, the factory price on
// request. Prints the chosen group, or every group one after the other.
// Opened from the main menu into its slot 58. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class COB1Tuoteryhma;
class TDR3Tuoteryhtuo;

class TUIR3Tuoteryhtuo : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 58;
    static constexpr int kHelpContext = 4380;

    explicit TUIR3Tuoteryhtuo(ui::TForm* owner);
    ~TUIR3Tuoteryhtuo() override;

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    // Nothing without a start date and a group.
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;
    void MenuTSahkoinenClick(QObject* sender);
    // Builds and prints each stored group in turn with the sender of the item;
    // stops at the first group it cannot read or build.
    void MenuTTulostaKaikistaClick(QObject* sender);
    void MenuVVarryhmaClick();
    void MenuVAikavaliClick();
    // The group of the report; a shown report is built again.
    void ChooseGroup(const COB1Tuoteryhma& group);

    // The sales-row filter: the period on Paiva and the group, quoted.
    std::string RowFilter() const;
    std::string Subtitle() const;
    ui::TForm* GroupLookup() const { return groupLookup_.List(); }

    TDR3Tuoteryhtuo* Module;
    std::unique_ptr<COB1Tuoteryhma> Group;
    ui::TLabel* LblRyhma;
    ui::TToolButton* SBRyhma;
    ui::TEntryField* ViewRyhma;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuTTulostaKaikista;
    ui::TMenuItem* MenuVVarryhma;
    ui::TMenuItem* MenuVN1;
    ui::TMenuItem* MenuVAikavali;
    ui::TMenuItem* MenuVN2;
    ui::TMenuItem* MenuVTehdashinta;

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    LookupChild groupLookup_;
};
