// "Valitse myyjä kuitille": the salesperson of the receipt, typed as a code or
// chosen from the staff lookup (F5). A code that matches no active staff
// member brings back the salesperson held before.
#pragma once

#include <memory>
#include <string>

#include "data/DO3Henkkunta.h"
#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3OK.h"

class TUIP3Kassmyynhenk : public TKVL3OK {
  public:
    explicit TUIP3Kassmyynhenk(ui::TForm* owner);
    ~TUIP3Kassmyynhenk() override;

    void EditTunnusEnter();
    void EditTunnusExit();
    void SBMyynhenkClick();
    // Shows the held staff member's code and full name.
    void RefreshDisplay();

    DO3Henkkunta& Staff() { return *staff_; }

    ui::TEntryField* EditTunnus;
    ui::TEntryField* ViewMyyja;
    ui::TButton* SBMyynhenk;

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    std::unique_ptr<DO3Henkkunta> staff_;
    std::string codeAtEntry_;
    LookupChild lookup_;
};
