// "Pakolliset kentät": which fields the sales order, product, customer and
// seller forms must not leave empty. One check box per switch of the
// mandatory fields group, on four pages; saving writes that group.
#pragma once

#include <string>
#include <vector>

#include "forms/TKVL4Editconf.h"

struct MandatoryField;

class TUIA4Pakkentat : public TKVL4Editconf {
  public:
    explicit TUIA4Pakkentat(ui::TForm* owner);

    // The check box of a switch by its control name (CBMyyntiMyyja ...); null when unknown.
    ui::TCheckBox* CheckBox(const std::string& control) const;
    // The help topic of the page shown.
    int HelpTopic() const;

  protected:
    void SettingsToControls() override;
    void ControlsToSettings() override;
    bool IsChanged() override;
    int IsValid() override { return 1; }
    int StoreSettings() override;
    void FocusFirstField() override;

  private:
    struct Box {
        const MandatoryField* Field;
        ui::TCheckBox* Control;
    };
    std::vector<Box> boxes_;
};
