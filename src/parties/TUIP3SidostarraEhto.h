// "Tarrojen valintaehdot": which customers a mailing list is filled from
// (seller picked from the persons list, customer group range, postal-code
// range) and whether contacts get labels of their own. Postal codes that are
// not whole numbers are refused before the dialog closes. Shown modally.
#pragma once

#include <cstdint>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3OK.h"
#include "parties/CBUS3Sidostarra.h"
#include "parties/PartyGroupRange.h"

inline constexpr const char* kSidostarraPostinoText = "Postinumeron on oltava kokonaisluku";

class TUIP3SidostarraEhto : public TKVL3OK {
  public:
    explicit TUIP3SidostarraEhto(ui::TForm* owner);

    ui::TEntryField* EditMyyja;
    ui::TButton* SBMyyja;
    ui::TEntryField* NumAsryhma1;
    ui::TButton* SBAsiaryhm1;
    ui::TEntryField* NumAsryhma2;
    ui::TButton* SBAsiaryhm2;
    ui::TEntryField* EditPostino1;
    ui::TEntryField* EditPostino2;
    ui::TCheckBox* CBHenkryhm;
    ui::TCheckBox* CBAinaTarra;
    ui::TCheckBox* CBVainAktiiviset;

    int32_t SellerId() const { return sellerId_; }
    int32_t PostinoFrom() const;
    int32_t PostinoTo() const;
    // Everything the fill needs, after OK.
    SidostarraEhdot Ehdot() const;

    void SBMyyjaClick();
    void CBHenkryhmClick();
    void ButtonOkClick();

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    int32_t sellerId_ = 0;
    LookupChild sellerPicker_;
    PartyGroupRange groups_;
};
