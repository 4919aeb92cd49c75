// The filter dialog of the supplier list ("Toimittajavalinta"): a range of
// supplier groups, typed or picked into the field that has the focus. The
// caller reads both codes after OK. Shown modally by its caller.
#pragma once

#include <cstdint>

#include "forms/TKVL3OK.h"
#include "parties/PartyGroupRange.h"

class TUIP3Toimitsuod : public TKVL3OK {
  public:
    explicit TUIP3Toimitsuod(ui::TForm* owner);

    ui::TEntryField* NumRyhmasta;
    ui::TButton* SBRyhmasta;
    ui::TEntryField* NumRyhmaan;
    ui::TButton* SBRyhmaan;

    int16_t GroupFrom() const { return groups_.From(); }
    int16_t GroupTo() const { return groups_.To(); }
    ui::TForm* GroupPicker() const { return groups_.Picker(); }
    // The group picker for the field (NumRyhmasta or NumRyhmaan), which takes the focus.
    void OpenGroupPicker(ui::TEntryField* field) { groups_.Open(field); }

  protected:
    void OnLookupAccepted(ui::TMessage& message) override { groups_.Accepted(message); }
    void OnChildClosed(ui::TMessage& message) override { groups_.Closed(message); }

  private:
    PartyGroupRange groups_;
};
