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
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TIndexMaintenance.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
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
std::vector<uint8_t> TRemoteCursorForwarder::RemoteSearchKey(bool isKey, const uint8_t* data) {
    std::vector<uint8_t> key(std::max<size_t>(kMaxKeySize, cursor_.keySize_), 0);
    if (data == nullptr) return key;
    if (isKey)
        std::memcpy(key.data(), data, cursor_.keySize_);
    else
        cursor_.GetKeyValues(data, key.data());
    return key;
}

bool TRemoteCursorForwarder::RemoteFind(bool isKey, const uint8_t* data, int32_t fieldCount, bool nearest,
                                        uint16_t partialLength, uint8_t* result) {
    if (data == nullptr || !cursor_.IndexOrder()) return false;
    const std::vector<uint8_t> key = RemoteSearchKey(isKey, data);
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    TRemoteRequest scope(s);
    r.Begin(REQUEST_FIND);
    r.PackPosition();
    s.Pack(key.data(), cursor_.keySize_);
    s.PackI32(fieldCount);
    s.PackBool(nearest);
    s.PackU16(partialLength);
    s.PackBool(result != nullptr);
    r.Exchange();
    const bool found = s.UnpackBool();
    r.UnpackCursorInfo();
    if (result != nullptr) r.UnpackRecord(result, cursor_.recordSize_);
    return found;
}

bool TRemoteCursorForwarder::RemoteLocate(uint16_t fieldCount, const uint16_t* fieldNumbers,
                                          const uint8_t* searchRecord, bool caseInsensitive,
                                          uint16_t partialLength, uint8_t* result) {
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
    s.Pack(searchRecord, cursor_.recordSize_);
    s.PackBool(caseInsensitive);
    s.PackU16(partialLength);
    s.PackBool(result != nullptr);
    r.Exchange();
    const bool found = s.UnpackBool();
    r.UnpackCursorInfo();
    if (result != nullptr) r.UnpackRecord(result, cursor_.recordSize_);
    return found;
}

void TRemoteCursorForwarder::RemoteSetRange(bool isKey, const uint8_t* begin, int32_t beginFieldCount,
                                            const uint8_t* end, int32_t endFieldCount) {
    if (!cursor_.IndexOrder()) return;
    // The server fills the partial ends with the lowest and highest bytes itself.
    const std::vector<uint8_t> beginKey = RemoteSearchKey(isKey, begin);
    const std::vector<uint8_t> endKey = RemoteSearchKey(isKey, end);
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    TRemoteRequest scope(s);
    r.Begin(REQUEST_SETRANGE);
    r.PackPosition();
    s.Pack(beginKey.data(), cursor_.keySize_);
    s.PackI32(beginFieldCount);
    s.Pack(endKey.data(), cursor_.keySize_);
    s.PackI32(endFieldCount);
    r.Exchange();
    r.UnpackCursorInfo();
    cursor_.rangeActive_ = true;
}

void TRemoteCursorForwarder::RemoteResetRange() {
    TRemoteCursorRequests& r = RemoteRequests();
    TRemoteRequest scope(r.Session());
    r.Begin(REQUEST_RESETRANGE);
    r.PackPosition();
    r.Exchange();
    cursor_.CancelRange();
    r.UnpackCursorInfo();
}

// --- Choosing an index ---------------------------------------------------------------------------

// The active index changes before the cursor information is read: its
// bookmark is one of the new index.
void TRemoteCursorForwarder::RemoteSetIndex(uint8_t index, std::string_view name) {
    TRemoteCursorRequests& r = RemoteRequests();
    TRemoteRequest scope(r.Session());
    r.Begin(REQUEST_SETINDEXNAME);
    r.PackPosition();
    r.Session().PackString(name);
    r.Exchange();
    cursor_.CancelRange();
    cursor_.InternalSetIndexPos(index);
    cursor_.Filters().CheckForActiveFilters();
    r.UnpackCursorInfo();
}

void TRemoteCursorForwarder::RemoteSetIndexPos(uint8_t index) {
    if (index == cursor_.indexPos_) return;
    // The server chooses indexes by name only: physical order and the word
    // index have no remote form.
    if (index > cursor_.GetIndexCount()) cursor_.Raise(QDB_OUTOFRANGE);
    RemoteSetIndex(index, cursor_.IndexFile().GetIndexDefinition(index).Name);
}

// --- Adding and removing indexes -------------------------------------------------------------------

void TRemoteCursorForwarder::RemoteAddIndex(TIndexDefinition definition, bool primary, bool progressWanted,
                                            bool dataLostWanted) {
    cursor_.CheckTransaction();
    cursor_.CheckExclusive();
    cursor_.CheckNotReadOnly();
    if (!cursor_.isOpen_) cursor_.Raise(QDB_OSENOENT);
    definition.Name = TrimmedIndexName(definition.Name).substr(0, TIndexDefinition::NameLength);
    TIndexMaintenance(cursor_).SizeNewIndex(definition, primary, primary ? "Primary" : definition.Name);
    // The callbacks the cursor has are the ones the server is to call back.
    progressWanted = progressWanted || cursor_.Callbacks().HasProgressCallback();
    dataLostWanted = dataLostWanted || cursor_.Callbacks().HasDataLostCallback();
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
    TCursorCallbacks& callbacks = cursor_.Callbacks();
    TBuildAnswers answers{callbacks.DataLost(), false};
    TBuildAnswers* const outer = buildAnswers;
    buildAnswers = &answers;
    callbacks.SetDataLostCallback(answers.Forward.UserData, &WatchDataLost);
    try {
        r.Exchange();
    } catch (...) {
        callbacks.SetDataLostCallback(answers.Forward.UserData, answers.Forward.Callback);
        buildAnswers = outer;
        throw;
    }
    callbacks.SetDataLostCallback(answers.Forward.UserData, answers.Forward.Callback);
    buildAnswers = outer;
    // A declined build leaves the server's definitions as they were.
    if (!answers.Declined) {
        if (primary)
            cursor_.IndexFile().AddPrimaryIndex(definition);
        else
            cursor_.IndexFile().AddSecondaryIndex(definition);
    }
    // The server went back to its index and to the beginning.
    cursor_.ClearKeyInformation();
    cursor_.CancelRange();
    const uint8_t previous = cursor_.indexPos_;
    cursor_.indexPos_ = kNoIndexPos;
    cursor_.InternalSetIndexPos(previous);
    r.UnpackCursorInfo();
}

void TRemoteCursorForwarder::RemoteDeleteIndex(std::string_view name) {
    cursor_.CheckExclusive();
    cursor_.CheckNotReadOnly();
    if (!cursor_.isOpen_) cursor_.Raise(QDB_OSENOENT);
    const std::string wanted = TrimmedIndexName(name);
    uint8_t index = 0;
    for (; index <= cursor_.GetIndexCount(); ++index)
        if (AnsiSameText(TrimmedIndexName(cursor_.IndexFile().GetIndexDefinition(index).Name), wanted)) break;
    if (index > cursor_.GetIndexCount()) cursor_.RaiseStructureError(QDB_INVALIDINDEXNAME, {}, name);
    TRemoteCursorRequests& r = RemoteRequests();
    TRemoteRequest scope(r.Session());
    r.Begin(REQUEST_DELETEINDEX);
    r.PackPosition();
    r.Session().PackString(name);
    r.Exchange();
    cursor_.CancelRange();
    TIndexMaintenance(cursor_).DeleteIndexByPos(index, true, true);
    cursor_.indexPos_ = kNoIndexPos;
    cursor_.InternalSetIndexPos(0);
    r.UnpackCursorInfo();
}

void TRemoteCursorForwarder::RemoteDeleteAllIndexes() {
    cursor_.CheckExclusive();
    cursor_.CheckNotReadOnly();
    if (!cursor_.isOpen_) cursor_.Raise(QDB_OSENOENT);
    TRemoteCursorRequests& r = RemoteRequests();
    TRemoteRequest scope(r.Session());
    r.Begin(REQUEST_DELETEALLINDEXES);
    r.PackPosition();
    r.Exchange();
    cursor_.CancelRange();
    for (int32_t n = cursor_.GetIndexCount(); n >= 0; --n)
        TIndexMaintenance(cursor_).DeleteIndexByPos(uint8_t(n), true, true);
    cursor_.indexPos_ = kNoIndexPos;
    cursor_.InternalSetIndexPos(0);
    r.UnpackCursorInfo();
}

// The definitions of the client's copy only: the server freed the pages.
void TRemoteCursorForwarder::RemoteDeleteIndexDefinition(uint8_t index, bool remove) {
    cursor_.IndexFile().DeleteIndex(index, remove);
    cursor_.ClearKeyInformation();
}

}  // namespace qdb
