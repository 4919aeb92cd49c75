// The record editor of the layer-4 code-table lists: the layer-3 editor's protocol
// (save, next, previous, close question) on a record object of its own, made by
// CreateObject in add mode and handed over by the list in modify mode. The rights level
// given by the list limits a user whose level lies above it to looking (ApplyRights of
// the concrete editor). F5 chooses a value into a field where a concrete editor offers
// it. Made with ui::CreateForm so that the creation step can reach CreateObject.
#pragma once

#include <memory>

#include "forms/TKVL3Editdb.h"

class TKVL4Editdb : public TKVL3Editdb {
  public:
    TKVL4Editdb(ui::TForm* owner, uint8_t addFlag);
    ~TKVL4Editdb() override;

    ui::TMenuItem* MenuPopupN3;
    ui::TMenuItem* MenuF5;
    int32_t RightsLevel = 9;

    // Clear, BeforeObjectToControls and ObjectToControls when the flag is 1.
    void ClearIf(uint8_t flag) override;
    virtual void BeforeObjectToControls() {}
    virtual void ApplyRights() = 0;
    virtual std::unique_ptr<DA3QuorvObj> CreateObject() = 0;

    // Takes the record object the list read for it.
    void SetRecordObject(std::unique_ptr<DA3QuorvObj> object);
    DA3QuorvObj* Object() const { return owned_.get(); }

  private:
    std::unique_ptr<DA3QuorvObj> owned_;
};
