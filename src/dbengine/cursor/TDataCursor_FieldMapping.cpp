// The cursor's record buffers after a structure change, and the engine error
// that names a field or index of the table.
#include <algorithm>
#include <cstring>
#include <memory>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TFilterBitmaps.h"

namespace qdb {

void TDataCursor::RaiseStructureError(uint16_t code, std::string_view field, std::string_view index) {
    Engine().RaiseError(code, {}, {}, GetProperDataDirectoryName(), GetProperTableName(), field, index);
}

void TDataCursor::ResizeRecordBuffers() {
    for (std::unique_ptr<TRecord>* record : {&currentRecord_, &oldRecord_, &workRecord_, &compareRecord_}) {
        if (!*record) continue;
        std::unique_ptr<TRecord> resized = CreateRecord();
        std::memcpy(resized->Data(), (*record)->Data(), size_t(std::min((*record)->Size(), resized->Size())));
        *record = std::move(resized);
    }
    bitmaps_->ForgetWalkRecord();
}

}  // namespace qdb
