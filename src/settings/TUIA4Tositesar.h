// "Tositesarjat": the five voucher series of the bookkeeping, two digits each.
#pragma once

#include "forms/TKVL4Editconf.h"

class TUIA4Tositesar : public TKVL4Editconf {
  public:
    explicit TUIA4Tositesar(ui::TForm* owner);

    ui::TEntryField* NumMyyntilasku;
    ui::TEntryField* NumMyyntiresko;
    ui::TEntryField* NumOstolasku;
    ui::TEntryField* NumOstoresko;
    ui::TEntryField* NumKassakirja;

    int HelpTopic() const { return 4950; }

  protected:
    void SettingsToControls() override;
    void ControlsToSettings() override;
    bool IsChanged() override;
    // A series outside 0..99 (a typed sign) is refused with a message.
    int IsValid() override;
    int StoreSettings() override;
    void FocusFirstField() override;
};
