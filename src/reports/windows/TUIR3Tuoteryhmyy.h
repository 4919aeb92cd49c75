// "Tuoteryhmän vuosimyynti alv 0 % ": one product group's net sales and margin
// by month in the twelve months from a start month beside the twelve calendar
// months before, invoiced rows and the till's sales together. Sales rows carry
// either the group's index or its code; both count. Prints the chosen group,
// or every group one after the other. Opened from the main menu into its
// slot 57. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "reportframework/TKVL3Rapoform.h"

class COB1Tuoteryhma;
class TDR3Tuoteryhmyy;

class TUIR3Tuoteryhmyy : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 57;
    static constexpr int kHelpContext = 4370;

    explicit TUIR3Tuoteryhmyy(ui::TForm* owner);
    ~TUIR3Tuoteryhmyy() override;

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    // Nothing without a start date and a group with an index.
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;
    void MenuTSahkoinenClick(QObject* sender);
    // Builds and prints each stored group in turn in the order of the group
    // index; a group it cannot read or build ends the run with a message naming
    // it, after the groups already printed.
    void MenuTTulKaikClick(QObject* sender);
    void MenuVVarryhmaClick();
    void MenuVAlkupaivaClick();
    // The group of the report; a shown report is built again.
    void ChooseGroup(const COB1Tuoteryhma& group);

    // The sales-row condition: the group's index or its code, both quoted.
    std::string GroupFilter() const;
    std::string Subtitle() const;
    ui::TForm* GroupLookup() const { return groupLookup_.List(); }

    TDR3Tuoteryhmyy* Module;
    std::unique_ptr<COB1Tuoteryhma> Group;
    ui::TLabel* LblRyhma;
    ui::TToolButton* SBRyhma;
    ui::TEntryField* ViewRyhma;
    ui::TLabel* LblAlku;
    ui::TToolButton* SBAlku;
    ui::TEntryField* DateAlku;
    ui::TMenuItem* MenuTTulKaik;
    ui::TMenuItem* MenuVVarryhma;
    ui::TMenuItem* MenuVN1;
    ui::TMenuItem* MenuVAlkupaiva;

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    // One year's invoiced rows and till sales: flag 0 this year, 1 the year before.
    void FillYear(double start, double end, int16_t previousYear);
    LookupChild groupLookup_;
};
