#include "forms/TKVLEditdb.h"

TKVLEditdb::TKVLEditdb(ui::TForm* owner, uint8_t enterAsTab, uint8_t addFlag)
    : TKVL3Editdb(owner, nullptr, addFlag), SBPopup(BtnPopup) {
    EnterAsTabFlag = enterAsTab;
    EnterAsTab = enterAsTab == 1;
    // Taltioi stays the default button: with Enter as Tab it takes Enter in the last field.
    BtnTalt->SetDefault(true);
}
