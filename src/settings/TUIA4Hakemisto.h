// "Hakemistot": the workstation's directories and the alias names of the older
// tables, kept in the settings file. Saving creates missing directories, writes
// the settings file and then moves the aliases to the new names and
// directories; when any step fails the old set-up stays as it was.
#pragma once

#include <cstdint>
#include <string>

#include "forms/TKVL4Editconf.h"

class TUIA4Hakemisto : public TKVL4Editconf {
  public:
    // startUp is 1 when start-up could not load the company settings; it
    // changes nothing in the dialog.
    TUIA4Hakemisto(ui::TForm* owner, int startUp);

    ui::TEntryField* EditMyyntihak;
    ui::TEntryField* EditVarastohak;
    ui::TEntryField* EditAsiakashak;
    ui::TEntryField* EditTyohak;
    ui::TEntryField* EditVerkkohak;
    ui::TEntryField* EditDochak;
    ui::TEntryField* EditFinv;
    ui::TEntryField* EditAliasMyy;
    ui::TEntryField* EditAliasVar;
    ui::TEntryField* EditAliasAs;
    ui::TEntryField* EditAliasTyo;

  protected:
    void SettingsToControls() override;
    void ControlsToSettings() override;
    bool IsChanged() override;
    int IsValid() override;
    int StoreSettings() override;
    void FocusFirstField() override;

  private:
    void SwapAliases();

    // The settings as the fields were filled from them: the set-up in force.
    std::string filled_[11];
};
