// The filter dialog of the customer list ("Asiakasvalinta"): a seller and a
// range of customer groups. The seller is typed by code (an unknown code opens
// the seller picker) or picked; the group codes are typed or picked into the
// field that has the focus. The caller reads the three results after OK.
// Shown modally by its caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DO3Henkkunta.h"
#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3OK.h"
#include "parties/PartyGroupRange.h"

class TUIP3Asiaksuod : public TKVL3OK {
  public:
    explicit TUIP3Asiaksuod(ui::TForm* owner);

    ui::TEntryField* EditMyyja;
    ui::TButton* SBMyyja;
    ui::TEntryField* NumRyhmasta;
    ui::TButton* SBRyhmasta;
    ui::TEntryField* NumRyhmaan;
    ui::TButton* SBRyhmaan;

    // 0 when no seller was chosen.
    int32_t SellerId() const;
    int16_t GroupFrom() const;
    int16_t GroupTo() const;
    const DO3Henkkunta* Seller() const { return seller_.get(); }
    ui::TForm* SellerPicker() const { return sellerPicker_.List(); }
    ui::TForm* GroupPicker() const { return groups_.Picker(); }

    void EditMyyjaEnter();
    void EditMyyjaExit();
    void SBMyyjaClick();
    // The group picker for the field (NumRyhmasta or NumRyhmaan), which takes the focus.
    void OpenGroupPicker(ui::TEntryField* field) { groups_.Open(field); }
    void MenuF5Click();

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    std::unique_ptr<DO3Henkkunta> seller_;
    std::string enteredText_;
    LookupChild sellerPicker_;
    PartyGroupRange groups_;
};
