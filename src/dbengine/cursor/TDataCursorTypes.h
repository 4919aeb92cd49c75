// What the cursor's users name without the cursor itself: its index and
// structure limits, the callbacks of long operations and the classes a cursor
// works with.
#pragma once

#include <cstdint>
#include <string_view>

namespace qdb {

class TDataCursor;
class TDataEngine;
class TDataFile;
class TDataTable;
class TBuffer;
class TIndexFile;
class TBlobFile;
class TTableFiles;
class TBlock;
class TPage;
class TExpressionParser;
class TExpressionVerifier;
class TWriteJournal;
class TTypedFilter;

// Index numbers: physical (record-number) order, and none chosen yet.
constexpr uint8_t kPhysicalIndexPos = 255;
constexpr uint8_t kNoIndexPos = 128;
constexpr uint8_t kMaxIndexLevels = 64;
constexpr uint16_t kPhysicalBookmarkSize = 4;
constexpr uint8_t kIndexDefinitionCount = 32;
// Longest key of any index.
constexpr uint16_t kMaxKeySize = 4106;

// Limits of a table's structure.
constexpr int32_t kMinIndexPageSize = 1024;
constexpr int32_t kMaxIndexPageSize = 16384;
constexpr int32_t kMinBlobBlockSize = 64;
constexpr int32_t kMaxBlobBlockSize = 65536;

// Kinds of the expression texts of a field definition.
constexpr uint8_t feDefault = 0;
constexpr uint8_t feMinimum = 1;
constexpr uint8_t feMaximum = 2;

// Callbacks of long operations; the user value comes back first, the result
// is not looked at.
// (TSteppedProgressCallback and TLogCallback are the directory's.)
using TCursorProgressCallback = bool(uint32_t userData, uint16_t percentDone);
using TDataLostCallback = bool(uint32_t userData, uint8_t cause, std::string_view context,
                               bool& continueOperation, bool& stopAsking);

template <typename Function>
struct TCursorCallback {
    uint32_t UserData = 0;
    Function* Callback = nullptr;
};

}  // namespace qdb
