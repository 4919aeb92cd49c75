// The index file's page pointers against the pages the file holds: the
// free-chain head and every index's root and first data page.
#include <string>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TableFileHeaders.h"

namespace qdb {

namespace {

constexpr uint8_t kFullTextSlot = 31;

// The secondary indexes in use, then the full-text slot.
std::vector<uint8_t> SlotsInUse(uint8_t count) {
    std::vector<uint8_t> slots;
    for (uint8_t i = 0; i <= count && i < kFullTextSlot; ++i) slots.push_back(i);
    slots.push_back(kFullTextSlot);
    return slots;
}

}  // namespace

bool TIndexFile::CheckPageNumber(int32_t number) const {
    return number >= 0 && int64_t(number) <= int64_t(header_.NextIOBlock()) - 1;
}

void TIndexFile::CheckHeader() {
    TAuxiliaryTableFile::CheckHeader();
    if (!CheckPageNumber(int32_t(header_.NextFree()))) Raise(QDB_HEADERCORRUPT);
    for (uint8_t slot : SlotsInUse(GetIndexCount()))
        if (!CheckPageNumber(GetRootPageNumber(slot)) || !CheckPageNumber(GetDataRootPageNumber(slot)))
            Raise(QDB_HEADERCORRUPT);
}

bool TIndexFile::RepairHeader(TCursorFileServices* cursor, bool verifyOnly) {
    auto* logger = dynamic_cast<TDataCursor*>(cursor);
    const auto log = [&](const std::string& fault) {
        if (logger != nullptr) logger->DoLog(verifyOnly ? fault : fault + ", error fixed");
    };
    bool valid = true;
    // Nothing is changed here: the table's repair empties and rebuilds the
    // index file when its header was not valid.
    if (!CheckPageNumber(int32_t(header_.NextFree()))) {
        valid = false;
        log("Invalid free index page pointer");
    }
    for (uint8_t slot : SlotsInUse(GetIndexCount())) {
        const std::string& name = GetIndexDefinition(slot).Name;
        if (!CheckPageNumber(GetRootPageNumber(slot))) {
            valid = false;
            log("Invalid root page pointer for index " + name);
        }
        if (!CheckPageNumber(GetDataRootPageNumber(slot))) {
            valid = false;
            log("Invalid data root page pointer for index " + name);
        }
    }
    if (!verifyOnly) {
        header_.SetVersionNum(kTableFormatVersion);
        MarkChanged();
    }
    return valid;
}

}  // namespace qdb
