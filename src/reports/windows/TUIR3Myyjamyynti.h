// "Myyjän myynti 12 kk alv 0%": one salesperson's invoiced sales and margin in
// the twelve months from a start month beside the twelve before. The
// salesperson comes from the staff list (lookup 41). Opened from the main menu
// into its slot 69. GUI thread only.
#pragma once

#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "reports/windows/TUIR3Myynvuosi.h"

class DO3Henkkunta;

class TUIR3Myyjamyynti : public TUIR3Myynvuosi {
  public:
    static constexpr int32_t kWindowId = 69;
    static constexpr int kHelpContext = 4500;

    explicit TUIR3Myyjamyynti(ui::TForm* owner);
    ~TUIR3Myyjamyynti() override;

    void MenuVMyyjaClick();
    ui::TForm* StaffLookup() const { return staffLookup_.List(); }

    std::unique_ptr<DO3Henkkunta> Salesperson;
    ui::TLabel* LblMyyja;
    ui::TToolButton* SBMyyja;
    ui::TEntryField* ViewNimi;
    ui::TMenuItem* MenuVMyyja;
    ui::TMenuItem* MenuVN1;

  protected:
    std::string PartyClause() const override;
    bool HasParty() const override;
    std::string Subtitle() const override;
    std::string WorkbookName() const override { return "Myyjän_vuosimyynti"; }
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    LookupChild staffLookup_;
};
