// "Myyjän tilauskanta": one salesperson's order stock by product over a period
// of phase dates, the salesperson chosen from the staff list (lookup 41).
// Opened from the main menu into its slot 72.
#pragma once

#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "reports/windows/TUIR3Myyntlktuote.h"

class DO3Henkkunta;

class TUIR3Myyjatilkan : public TUIR3Myyntlktuote {
  public:
    static constexpr int32_t kWindowId = 72;
    static constexpr int kHelpContext = 4530;

    explicit TUIR3Myyjatilkan(ui::TForm* owner);
    ~TUIR3Myyjatilkan() override;

    std::string OrderFilter() const override;
    // Also a chosen salesperson: without one there is nothing to report.
    bool CanBuild() const override;
    void MenuVMyyjaClick();
    ui::TForm* StaffLookup() const { return staffLookup_.List(); }

    std::unique_ptr<DO3Henkkunta> Salesperson;
    ui::TLabel* LblMyyja;
    ui::TToolButton* SBMyyja;
    ui::TEntryField* ViewNimi;
    ui::TMenuItem* MenuVMyyja;
    ui::TMenuItem* MenuVN1;

  protected:
    std::string Subtitle() const override;
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    LookupChild staffLookup_;
};
