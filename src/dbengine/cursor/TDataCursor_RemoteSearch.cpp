// Find, locate, ranges and the choice, creation and removal of indexes on a
// cursor of a remote session. The server cursor does the search; the client
// builds the keys from its copy of the table's definitions (the server takes
// keys in index form) and follows the cursor information of the reply.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TRemoteCursorRequests.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/RemoteRequestCodes.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/LittleEndian.h"

namespace qdb {

namespace {

// The field numbers of a locate always travel as 128 slots.
constexpr uint16_t kLocateFieldSlots = 128;
// Servers from 4.25 take the data-lost flag of an index build.
constexpr int64_t kVersionIndexDataLost = 42500;

// While a remote index build asks its data-lost questions: the cursor's own
// callback, and whether an answer stopped the build (the server then keeps
// its old indexes and raises nothing).
struct TBuildAnswers {
    TCursorCallback<TDataLostCallback> Forward;
    bool Declined = false;
};
thread_local TBuildAnswers* buildAnswers = nullptr;

bool WatchDataLost(uint32_t, uint8_t cause, std::string_view context, bool& continueOperation,
                   bool& stopAsking) {
    TBuildAnswers& answers = *buildAnswers;
    bool result = true;
    if (answers.Forward.Callback != nullptr)
        result =
            answers.Forward.Callback(answers.Forward.UserData, cause, context, continueOperation, stopAsking);
    if (!continueOperation) answers.Declined = true;
    return result;
}

std::string TrimmedIndexName(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

// The key of the active index from a ready key or from a record; zeros when none.
std::vector<uint8_t> TDataCursor::RemoteSearchKey(bool isKey, const uint8_t* data) {
    std::vector<uint8_t> key(std::max<size_t>(kMaxKeySize, keySize_), 0);
    if (data == nullptr) return key;
    if (isKey)
        std::memcpy(key.data(), data, keySize_);
    else
        GetKeyValues(data, key.data());
    return key;
}

bool TDataCursor::RemoteFind(bool isKey, const uint8_t* data, int32_t fieldCount, bool nearest,
                             uint16_t partialLength, uint8_t* result) {
    if (data == nullptr || !IndexOrder()) return false;
    const std::vector<uint8_t> key = RemoteSearchKey(isKey, data);
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    TRemoteRequest scope(s);
    r.Begin(REQUEST_FIND);
    r.PackPosition();
    s.Pack(key.data(), keySize_);
    s.PackI32(fieldCount);
    s.PackBool(nearest);
    s.PackU16(partialLength);
    s.PackBool(result != nullptr);
    r.Exchange();
    const bool found = s.UnpackBool();
    r.UnpackCursorInfo();
    if (result != nullptr) r.UnpackRecord(result, recordSize_);
    return found;
}

bool TDataCursor::RemoteLocate(uint16_t fieldCount, const uint16_t* fieldNumbers, const uint8_t* searchRecord,
                               bool caseInsensitive, uint16_t partialLength, uint8_t* result) {
    if (searchRecord == nullptr || fieldCount == 0) return false;
    fieldCount = std::min(fieldCount, kLocateFieldSlots);
    uint8_t numbers[kLocateFieldSlots * 2] = {};
    for (uint16_t i = 0; i < fieldCount; ++i) WriteUInt16LE(numbers + 2 * i, fieldNumbers[i]);
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    TRemoteRequest scope(s);
    r.Begin(REQUEST_LOCATE);
    r.PackPosition();
    s.PackU16(fieldCount);
    s.Pack(numbers, sizeof numbers);
    s.Pack(searchRecord, recordSize_);
    s.PackBool(caseInsensitive);
    s.PackU16(partialLength);
    s.PackBool(result != nullptr);
    r.Exchange();
    const bool found = s.UnpackBool();
    r.UnpackCursorInfo();
    if (result != nullptr) r.UnpackRecord(result, recordSize_);
    return found;
}

void TDataCursor::RemoteSetRange(bool isKey, const uint8_t* begin, int32_t beginFieldCount,
                                 const uint8_t* end, int32_t endFieldCount) {
    if (!IndexOrder()) return;
    // The server fills the partial ends with the lowest and highest bytes itself.
    const std::vector<uint8_t> beginKey = RemoteSearchKey(isKey, begin);
    const std::vector<uint8_t> endKey = RemoteSearchKey(isKey, end);
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    TRemoteRequest scope(s);
    r.Begin(REQUEST_SETRANGE);
    r.PackPosition();
    s.Pack(beginKey.data(), keySize_);
    s.PackI32(beginFieldCount);
    s.Pack(endKey.data(), keySize_);
    s.PackI32(endFieldCount);
    r.Exchange();
    r.UnpackCursorInfo();
    rangeActive_ = true;
}

void TDataCursor::RemoteResetRange() {
    TRemoteCursorRequests& r = RemoteRequests();
    TRemoteRequest scope(r.Session());
    r.Begin(REQUEST_RESETRANGE);
    r.PackPosition();
    r.Exchange();
    CancelRange();
    r.UnpackCursorInfo();
}

// --- Choosing an index ---------------------------------------------------------------------------

// The active index changes before the cursor information is read: its
// bookmark is one of the new index.
void TDataCursor::RemoteSetIndex(uint8_t index, std::string_view name) {
    TRemoteCursorRequests& r = RemoteRequests();
    TRemoteRequest scope(r.Session());
    r.Begin(REQUEST_SETINDEXNAME);
    r.PackPosition();
    r.Session().PackString(name);
    r.Exchange();
    CancelRange();
    InternalSetIndexPos(index);
    CheckForActiveFilters();
    r.UnpackCursorInfo();
}

void TDataCursor::RemoteSetIndexPos(uint8_t index) {
    if (index == indexPos_) return;
    // The server chooses indexes by name only: physical order and the word
    // index have no remote form.
    if (index > GetIndexCount()) Raise(QDB_OUTOFRANGE);
    RemoteSetIndex(index, IndexFile().GetIndexDefinition(index).Name);
}

// --- Adding and removing indexes -------------------------------------------------------------------

void TDataCursor::RemoteAddIndex(TIndexDefinition definition, bool primary, bool progressWanted,
                                 bool dataLostWanted) {
    CheckTransaction();
    CheckExclusive();
    CheckNotReadOnly();
    if (!isOpen_) Raise(QDB_OSENOENT);
    definition.Name = TrimmedIndexName(definition.Name).substr(0, TIndexDefinition::NameLength);
    SizeNewIndex(definition, primary, primary ? "Primary" : definition.Name);
    // The callbacks the cursor has are the ones the server is to call back.
    progressWanted = progressWanted || progress_.Callback != nullptr;
    dataLostWanted = dataLostWanted || HasDataLostCallback();
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    TRemoteRequest scope(s);
    r.Begin(primary ? REQUEST_ADDPRIMARYINDEX : REQUEST_ADDSECONDARYINDEX);
    r.PackPosition();
    uint8_t image[TIndexDefinition::ImageSize];
    definition.WriteTo(image);
    s.Pack(image, sizeof image);
    s.PackBool(progressWanted);
    if (s.RemoteEngineVersion >= kVersionIndexDataLost) s.PackBool(dataLostWanted);
    TBuildAnswers answers{dataLost_, false};
    TBuildAnswers* const outer = buildAnswers;
    buildAnswers = &answers;
    dataLost_ = {answers.Forward.UserData, &WatchDataLost};
    try {
        r.Exchange();
    } catch (...) {
        dataLost_ = answers.Forward;
        buildAnswers = outer;
        throw;
    }
    dataLost_ = answers.Forward;
    buildAnswers = outer;
    // A declined build leaves the server's definitions as they were.
    if (!answers.Declined) {
        if (primary)
            IndexFile().AddPrimaryIndex(definition);
        else
            IndexFile().AddSecondaryIndex(definition);
    }
    // The server went back to its index and to the beginning.
    ClearKeyInformation();
    CancelRange();
    const uint8_t previous = indexPos_;
    indexPos_ = kNoIndexPos;
    InternalSetIndexPos(previous);
    r.UnpackCursorInfo();
}

void TDataCursor::RemoteDeleteIndex(std::string_view name) {
    CheckExclusive();
    CheckNotReadOnly();
    if (!isOpen_) Raise(QDB_OSENOENT);
    const std::string wanted = TrimmedIndexName(name);
    uint8_t index = 0;
    for (; index <= GetIndexCount(); ++index)
        if (AnsiSameText(TrimmedIndexName(IndexFile().GetIndexDefinition(index).Name), wanted)) break;
    if (index > GetIndexCount()) RaiseStructureError(QDB_INVALIDINDEXNAME, {}, name);
    TRemoteCursorRequests& r = RemoteRequests();
    TRemoteRequest scope(r.Session());
    r.Begin(REQUEST_DELETEINDEX);
    r.PackPosition();
    r.Session().PackString(name);
    r.Exchange();
    CancelRange();
    DeleteIndexByPos(index, true, true);
    indexPos_ = kNoIndexPos;
    InternalSetIndexPos(0);
    r.UnpackCursorInfo();
}

void TDataCursor::RemoteDeleteAllIndexes() {
    CheckExclusive();
    CheckNotReadOnly();
    if (!isOpen_) Raise(QDB_OSENOENT);
    TRemoteCursorRequests& r = RemoteRequests();
    TRemoteRequest scope(r.Session());
    r.Begin(REQUEST_DELETEALLINDEXES);
    r.PackPosition();
    r.Exchange();
    CancelRange();
    for (int32_t n = GetIndexCount(); n >= 0; --n) DeleteIndexByPos(uint8_t(n), true, true);
    indexPos_ = kNoIndexPos;
    InternalSetIndexPos(0);
    r.UnpackCursorInfo();
}

// The definitions of the client's copy only: the server freed the pages.
void TDataCursor::RemoteDeleteIndexDefinition(uint8_t index, bool remove) {
    IndexFile().DeleteIndex(index, remove);
    ClearKeyInformation();
}

}  // namespace qdb
