// The record editor of the older generation's lists: the QDB generation's editor
// (save, next, previous, the close question) with no record object of the list's; each
// concrete editor works on its own objects in ClearIf and PrepareNew. GUI thread only.
#pragma once

#include "forms/TKVL3Editdb.h"

class TKVL2Editdb : public TKVL3Editdb {
  public:
    TKVL2Editdb(ui::TForm* owner, uint8_t addFlag) : TKVL3Editdb(owner, nullptr, addFlag) {}
};
