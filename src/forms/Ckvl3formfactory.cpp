#include "forms/Ckvl3formfactory.h"

void LookupChild::Hold(ui::TForm* list, int32_t lookupId) {
    Free();
    list_ = list;
    lookupId_ = lookupId;
}

ui::TForm* LookupChild::Accepted(const ui::TMessage& message) const {
    if (message.Msg != ui::kMsgLookupAccepted || list_.isNull() || message.WParam != lookupId_)
        return nullptr;
    return list_.data();
}

bool LookupChild::Closed(const ui::TMessage& message) {
    if (message.Msg != ui::kMsgChildClosed || list_.isNull() || message.WParam != lookupId_) return false;
    Free();
    return true;
}

void LookupChild::Free() {
    if (list_.isNull()) return;
    ui::TForm* list = list_.data();
    list_.clear();
    // The list may be in the middle of its own handler (closing itself); its
    // deletion waits until that has finished.
    list->hide();
    list->Release();
}
