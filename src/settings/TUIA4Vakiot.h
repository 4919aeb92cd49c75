// "Vakiotekijät": the company's constants, four percentages, three amounts and
// four numbers of days. The amounts are kept in markka and shown and entered in
// euros. Users of level 2 and 3 see every field disabled.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/TKVL4Editconf.h"

class TUIA4Vakiot : public TKVL4Editconf {
  public:
    // userLevel: the signed-in user's level (0 has every right).
    explicit TUIA4Vakiot(ui::TForm* owner, int16_t userLevel = 0);

    ui::TEntryField* NumAlvpros;
    ui::TEntryField* NumViivkorko;
    ui::TEntryField* NumKuljvak;
    ui::TEntryField* NumKateraja;
    ui::TEntryField* NumPienlaskuraja;
    ui::TEntryField* NumPienlaskulisa;
    ui::TEntryField* NumHuomlisa;
    ui::TEntryField* NumHuomaika;
    ui::TEntryField* NumEnnakkopv;
    ui::TEntryField* NumSallviive;
    ui::TEntryField* NumVarauspv;

    int HelpTopic() const { return 1030; }

  protected:
    void SettingsToControls() override;
    void ControlsToSettings() override;
    bool IsChanged() override;
    // A value its key cannot hold is refused with a message.
    int IsValid() override;
    int StoreSettings() override;
    void FocusFirstField() override;

  private:
    enum class Kind { Percent, Amount, Days };
    struct Entry {
        ui::TEntryField* Control;
        const char* Caption;
        Kind Type;
    };
    ui::TEntryField* AddField(const char* caption, Kind type);

    std::vector<Entry> entries_;
    int16_t userLevel_;
};
