// The edit window of one mailing list: its name. GUI thread only.
#pragma once

#include "forms/TKVL3Editdb.h"

class TUIE3Postlista : public TKVL3Editdb {
  public:
    TUIE3Postlista(ui::TForm* owner, DA3QuorvObj* object, uint8_t addFlag);
    ~TUIE3Postlista() override;

    ui::TEntryField* EditNimi;

    bool IsModified() override;
    int IsValid() override;
    void ClearModified() override;
    void FocusFirstField() override;
    void UpdateCaption() override;
    void ObjectToControls() override;
    void ControlsToObject() override;
};
