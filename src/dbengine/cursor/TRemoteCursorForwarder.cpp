// The cursor of a remote session: opening and closing its server twin, following
// where the server cursor stands, and the server's questions while a request runs.
#include "dbengine/cursor/TRemoteCursorForwarder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCachedUpdates.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRecordWriter.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TRemoteCursor.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/util/AnsiCase.h"

namespace qdb {

TRemoteCursorRequests& TRemoteCursorForwarder::RemoteRequests() const {
    return cursor_.Remote()->Requests();
}

void TRemoteCursorForwarder::OpenRemoteCursor(bool infoReceived) {
    TRemoteCursorRequests& r = RemoteRequests();
    uint8_t index = kPhysicalIndexPos;
    if (!infoReceived) {
        TDataSession& s = r.Session();
        TRemoteRequest scope(s);
        r.Begin(REQUEST_OPENCURSOR);
        s.PackString(cursor_.tableName_);
        s.PackBool(cursor_.Exclusive);
        s.PackBool(cursor_.ReadOnly);
        r.Exchange();
        // The table's description comes with the session's first cursor on it: its
        // first item is a flag, where the cursor information starts with a number.
        const TRemoteItem first = s.UnpackItem();
        if (first.Length == 1) {
            cursor_.remote_->LoadTableInfo(r.UnpackTableInfo(first.Data[0] != 0));
            r.UnpackCursorInfo();
        } else {
            if (first.Length != 4) r.RaiseReplyDamaged();
            int32_t number = 0;
            std::memcpy(&number, first.Data, 4);
            r.UnpackCursorInfoFrom(number);
        }
        index = s.UnpackU8();
    }
    // Without a description the table cannot be used: the server sent none and no
    // other cursor of the session holds one.
    if (cursor_.DataFile().GetFieldCount() == 0) cursor_.Raise(QDB_HEADERCORRUPT);
    if (cursor_.dataTable_->ReadOnly()) cursor_.ReadOnly = true;
    cursor_.noLocking_ = cursor_.dataTable_->ReadOnlyAttribute();
    if (cursor_.noLocking_) cursor_.ReadOnly = true;
    cursor_.localeID_ = cursor_.DataFile().GetLocaleID();
    cursor_.fieldCount_ = cursor_.DataFile().GetFieldCount();
    cursor_.recordSize_ = cursor_.DataFile().GetRecordSize();
    cursor_.GetPhysicalFields();
    cursor_.currentRecord_ = cursor_.CreateRecord();
    cursor_.oldRecord_ = cursor_.CreateRecord();
    cursor_.workRecord_ = cursor_.CreateRecord();
    cursor_.compareRecord_ = cursor_.CreateRecord();
    cursor_.ClearKeyInformation();
    cursor_.RecordWriter().ResetKeyBuffers();
    cursor_.beginRangeKey_.assign(kMaxKeySize, 0);
    cursor_.endRangeKey_.assign(kMaxKeySize, 0);
    cursor_.rangeActive_ = false;
    cursor_.bitmapNavigation_ = false;
    cursor_.indexPos_ = kNoIndexPos;
    cursor_.InternalSetIndexPos(index);
    cursor_.remote_->ApplyCursorInfo(r.Info(), true);
}

void TRemoteCursorForwarder::CloseRemoteCursor() {
    TRemoteCursorRequests& r = RemoteRequests();
    r.DropKeptReply();
    if (!cursor_.IsResultSet) {
        try {
            TRemoteRequest scope(r.Session());
            r.Begin(REQUEST_CLOSECURSOR);
            r.Exchange();
        } catch (...) {
            // The cursor closes here whatever the server answers.
        }
    }
    // The server's BLOBs and filters of the cursor went with its close.
    cursor_.Blobs().Clear();
    cursor_.remote_->ForgetCursorInfo();
}

void TRemoteCursorForwarder::RemoteMove(uint16_t code, bool positioned) {
    TRemoteCursorRequests& r = RemoteRequests();
    TRemoteRequest scope(r.Session());
    r.Begin(code);
    if (positioned) r.PackPosition();
    r.Exchange();
    r.UnpackCursorInfo();
}

// --- The server's questions while a request runs ---------------------------------------------------

bool TRemoteCursorForwarder::AnswerRemoteFilterCallback(const uint8_t* record, uint32_t size, int32_t value) {
    for (const std::unique_ptr<TFilter>& filter : cursor_.Filters().List()) {
        if (filter->Callback == nullptr) continue;
        return filter->Callback(filter->CallbackTag, int32_t(size), record, value);
    }
    return false;
}

uint8_t TRemoteCursorForwarder::AnswerRemoteErrorCallback(const TRemoteErrorCallback& error) {
    TCachedUpdates* updates = cursor_.FindCachedUpdates();
    if (updates == nullptr || !updates->HasCacheErrorCallback()) return 0;
    // The server's error as the engine would have raised it here, code and names kept.
    TErrorContext context;
    context.ErrorCode = error.Code;
    context.ErrorUserName = error.Texts[0];
    context.ErrorDatabaseName = error.Texts[1];
    context.ErrorTableName = error.Texts[2];
    context.ErrorFieldName = error.Texts[3];
    context.ErrorIndexName = error.Texts[4];
    context.ErrorMessage = error.Texts[5];
    context.ErrorProcedureName = error.Texts[6];
    context.ErrorEventName = error.Texts[7];
    const EQDBEngineError failure(context, error.Code);
    uint8_t action = 0;
    updates->CacheError(error.OriginalNumber, error.NewRecord, error.OldRecord, failure, error.Kind,
                        error.Retrying, action);
    return action;
}

}  // namespace qdb

namespace qdb {

// The server selects the index by name; the client finds the same one to know its keys.
void TRemoteCursorForwarder::RemoteSetIndexName(std::string_view name) {
    uint8_t number = kIndexDefinitionCount;
    for (uint8_t n = 0; n <= cursor_.GetIndexCount(); ++n) {
        if (AnsiSameText(cursor_.IndexFile().GetIndexDefinition(n).Name, name)) {
            number = n;
            break;
        }
    }
    if (number == kIndexDefinitionCount) cursor_.RaiseStructureError(QDB_INVALIDINDEXNAME, {}, name);
    TRemoteCursorRequests& r = RemoteRequests();
    TRemoteRequest scope(r.Session());
    r.Begin(REQUEST_SETINDEXNAME);
    r.PackPosition();
    r.Session().PackString(name);
    r.Exchange();
    cursor_.rangeActive_ = false;
    cursor_.InternalSetIndexPos(number);
    r.UnpackCursorInfo();
}

}  // namespace qdb
