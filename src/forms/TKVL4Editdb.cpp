#include "forms/TKVL4Editdb.h"

#include "data/DA3QuorvObj.h"

TKVL4Editdb::TKVL4Editdb(ui::TForm* owner, uint8_t addFlag) : TKVL3Editdb(owner, nullptr, addFlag) {
    MenuPopupN3 = PopupForm.AddSeparator();
    MenuF5 = PopupForm.Add("&Valitse", QKeySequence(Qt::Key_F5));
    MenuPopupN3->SetVisible(false);
    MenuF5->SetVisible(false);
    OnCreate = [this](ui::TForm*) {
        if (AddFlag == 1) SetRecordObject(CreateObject());
        RightsLevel = 9;
    };
}

TKVL4Editdb::~TKVL4Editdb() = default;

void TKVL4Editdb::SetRecordObject(std::unique_ptr<DA3QuorvObj> object) {
    owned_ = std::move(object);
    RecordObject = owned_.get();
}

void TKVL4Editdb::ClearIf(uint8_t flag) {
    if (flag != 1) return;
    if (RecordObject != nullptr) RecordObject->Clear();
    BeforeObjectToControls();
    ObjectToControls();
}
