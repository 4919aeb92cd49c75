// The customer-group range dialog "Valitse asiakasryhmät": two group codes
// (from, to), each with its picker button; F5 in a field does what its
// button does. A group accepted in the picker fills the field that has the
// focus. Shown modally; its callers read the two fields after OK.
// GUI thread only.
#pragma once

#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3OK.h"

class TUIP3Asiaryhm : public TKVL3OK {
  public:
    explicit TUIP3Asiaryhm(ui::TForm* owner);
    ~TUIP3Asiaryhm() override;

    ui::TEntryField* NumRyhmasta;
    ui::TEntryField* NumRyhmaan;
    ui::TButton* SBRyhmasta;
    ui::TButton* SBRyhmaan;

    // Tag 1: the first field, tag 2: the second.
    void SBRyhmaClick(int tag);
    void MenuF5Click();
    ui::TForm* Picker() const { return picker_.List(); }

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    LookupChild picker_;
};
