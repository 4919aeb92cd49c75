// The counted quantity of one product of the count list: the product number and
// name shown, the count typed. A save goes on to the next product at once.
#pragma once

#include <cstdint>

#include "forms/TKVL3Editdb.h"

class TUIE3InventFrom : public TKVL3Editdb {
  public:
    TUIE3InventFrom(ui::TForm* owner, uint8_t addFlag, DA3QuorvObj* record);

    ui::TEntryField* EditTuotenumero;
    ui::TEntryField* EditTuotenimi;
    ui::TEntryField* NumInventoitu;

    bool IsModified() override;
    int IsValid() override { return 1; }
    void ClearModified() override;
    void FocusFirstField() override;
    void UpdateCaption() override;
    void ObjectToControls() override;
    void ControlsToObject() override;
    // Saves, then shows the next product.
    void SaveAndNext();
};
