// The cursor of a remote session: opening and closing its server twin, following
// where the server cursor stands, and the server's questions while a request runs.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/util/AnsiCase.h"

namespace qdb {

void TDataCursor::OpenRemoteCursor(bool infoReceived) {
    TRemoteCursorRequests& r = *remote_;
    uint8_t index = kPhysicalIndexPos;
    if (!infoReceived) {
        TDataSession& s = r.Session();
        TRemoteRequest scope(s);
        r.Begin(REQUEST_OPENCURSOR);
        s.PackString(tableName_);
        s.PackBool(Exclusive);
        s.PackBool(ReadOnly);
        r.Exchange();
        // The table's description comes with the session's first cursor on it: its
        // first item is a flag, where the cursor information starts with a number.
        const TRemoteItem first = s.UnpackItem();
        if (first.Length == 1) {
            LoadRemoteTableInfo(r.UnpackTableInfo(first.Data[0] != 0));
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
    if (DataFile().GetFieldCount() == 0) Raise(QDB_HEADERCORRUPT);
    if (dataTable_->ReadOnly()) ReadOnly = true;
    noLocking_ = dataTable_->ReadOnlyAttribute();
    if (noLocking_) ReadOnly = true;
    localeID_ = DataFile().GetLocaleID();
    fieldCount_ = DataFile().GetFieldCount();
    recordSize_ = DataFile().GetRecordSize();
    GetPhysicalFields();
    currentRecord_ = CreateRecord();
    oldRecord_ = CreateRecord();
    workRecord_ = CreateRecord();
    compareRecord_ = CreateRecord();
    ClearKeyInformation();
    writeKey_.assign(kMaxKeySize, 0);
    writeOldKey_.assign(kMaxKeySize, 0);
    beginRangeKey_.assign(kMaxKeySize, 0);
    endRangeKey_.assign(kMaxKeySize, 0);
    rangeActive_ = false;
    bitmapNavigation_ = false;
    indexPos_ = kNoIndexPos;
    InternalSetIndexPos(index);
    ApplyRemoteCursorInfo(r.Info(), true);
}

void TDataCursor::CloseRemoteCursor() {
    TRemoteCursorRequests& r = *remote_;
    r.DropKeptReply();
    if (!IsResultSet) {
        try {
            TRemoteRequest scope(r.Session());
            r.Begin(REQUEST_CLOSECURSOR);
            r.Exchange();
        } catch (...) {
            // The cursor closes here whatever the server answers.
        }
    }
    // The server's BLOBs and filters of the cursor went with its close.
    blobBuffers_.clear();
    remoteRecordCount_ = 0;
    r.MutableInfo() = TRemoteCursorInfo{};
}

void TDataCursor::LoadRemoteTableInfo(const TRemoteTableInfo& info) {
    TTableFiles& files = Files();
    files.Data().SetRemoteDescription(info.DataHeader, info.Fields);
    files.Index().SetRemoteDescription(info.IndexHeader, info.Indexes);
    files.Blob().RestoreHeaderImage(info.BlobHeader);
    // The server's read-only answer includes this open's own wish, which says
    // nothing of what other cursors of the session may do.
    dataTable_->SetRemoteReadOnly(info.ReadOnly && !ReadOnly, info.NoLocking);
    if (info.ReadOnly) ReadOnly = true;
}

void TDataCursor::ApplyRemoteCursorInfo(const TRemoteCursorInfo& info, bool position) {
    remoteRecordCount_ = info.RecordCount;
    if (dataTable_ && DataFile().GetFieldCount() > 0)
        DataFile().SetRemoteVariableInfo(info.PhysicalRecordsUsed, info.LastAutoIncID, info.LastUpdated,
                                         info.TotalRecordCount);
    if (!position) return;
    currentKeyNumber_ = info.RecordNumber;
    currentPhysicalRecord_ = info.PhysicalRecordNumber;
    isBOF_ = info.IsBOF;
    isEOF_ = info.IsEOF;
}

void TDataCursor::RemoteMove(uint16_t code, bool positioned) {
    TRemoteCursorRequests& r = *remote_;
    TRemoteRequest scope(r.Session());
    r.Begin(code);
    if (positioned) r.PackPosition();
    r.Exchange();
    r.UnpackCursorInfo();
}

// --- The server's questions while a request runs ---------------------------------------------------

bool TDataCursor::AnswerRemoteFilterCallback(const uint8_t* record, uint32_t size, int32_t value) {
    for (const std::unique_ptr<TFilter>& filter : filters_) {
        if (filter->Callback == nullptr) continue;
        return filter->Callback(filter->CallbackTag, int32_t(size), record, value);
    }
    return false;
}

uint8_t TDataCursor::AnswerRemoteErrorCallback(const TRemoteErrorCallback& error) {
    if (cacheError_.Callback == nullptr) return 0;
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
    CacheError(error.OriginalNumber, error.NewRecord, error.OldRecord, failure, error.Kind, error.Retrying,
               action);
    return action;
}

}  // namespace qdb

namespace qdb {

// The server selects the index by name; the client finds the same one to know its keys.
void TDataCursor::RemoteSetIndexName(std::string_view name) {
    uint8_t number = kIndexDefinitionCount;
    for (uint8_t n = 0; n <= GetIndexCount(); ++n) {
        if (AnsiSameText(IndexFile().GetIndexDefinition(n).Name, name)) {
            number = n;
            break;
        }
    }
    if (number == kIndexDefinitionCount) RaiseStructureError(QDB_INVALIDINDEXNAME, {}, name);
    TRemoteCursorRequests& r = *remote_;
    TRemoteRequest scope(r.Session());
    r.Begin(REQUEST_SETINDEXNAME);
    r.PackPosition();
    r.Session().PackString(name);
    r.Exchange();
    rangeActive_ = false;
    InternalSetIndexPos(number);
    r.UnpackCursorInfo();
}

}  // namespace qdb
