// Table maintenance of a cursor of a remote session: the server's cursor does
// the file work; the request carries the table's name, the operation's values
// and, for long operations, whether progress, log lines and data-loss
// questions should come back to this cursor's callbacks while it runs.
#include <string>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TCursorRemoteCall.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/TWordIndex.h"
#include "dbengine/error/RemoteRequestCodes.h"

namespace qdb {

namespace {

// Servers from 4.17 take the mode of a stream and whether cache errors are wanted.
constexpr int64_t kVersionStreamMode = 41700;

bool StreamModeKnown(TDataSession& session) {
    return session.RemoteEngineVersion >= kVersionStreamMode;
}

bool AnswerByAcceptedLosses(uint32_t accepted, uint8_t cause, std::string_view, bool& continueOperation,
                            bool&) {
    continueOperation = cause < 8 && (accepted & (1u << cause)) != 0;
    return true;
}

}  // namespace

void TRemoteCursorForwarder::RemoteCreateTable(int32_t localeID, uint16_t userMajorVersion,
                                               uint16_t userMinorVersion, bool encrypted,
                                               std::string_view password, std::string_view description,
                                               int32_t indexPageSize, int32_t blobBlockSize,
                                               int32_t lastAutoIncValue, bool overwrite, uint16_t fieldCount,
                                               TFieldDefinition* fields, uint8_t indexCount,
                                               TIndexDefinition* indexes, bool openAfterCreate) {
    {
        TCursorRemoteCall call(cursor_, REQUEST_CREATETABLE);
        TDataSession& s = call.Session();
        s.PackString(cursor_.tableName_);
        s.PackBool(cursor_.IsTemporary);
        s.PackI32(localeID);
        s.PackU16(userMajorVersion);
        s.PackU16(userMinorVersion);
        s.PackBool(encrypted);
        s.PackString(encrypted ? password : std::string_view());
        s.PackString(description);
        s.PackI32(indexPageSize);
        s.PackI32(blobBlockSize);
        s.PackI32(lastAutoIncValue);
        // Parameters set on this cursor before the create go with it; else the engine's defaults.
        const TWordIndex& words = cursor_.Words();
        call.PackTextIndexParams(words.paramsChanged_ ? &words.stopWords_ : nullptr, words.spaceChars_,
                                 words.includeChars_);
        s.PackBool(overwrite);
        call.PackDefinitions(fieldCount, fields, indexCount, indexes);
        call.Exchange();
    }
    cursor_.Words().paramsChanged_ = false;
    cursor_.Words().paramsLoaded_ = false;
    // The new table opens without a prompt.
    if (encrypted) cursor_.directory_.Session().AddPassword(password);
    if (openAfterCreate) cursor_.OpenCursor();
}

void TRemoteCursorForwarder::RemoteDeleteTable() {
    TCursorRemoteCall call(cursor_, REQUEST_DELETETABLE);
    call.Session().PackString(cursor_.tableName_);
    call.Exchange();
}

void TRemoteCursorForwarder::RemoteRenameTable(std::string_view newName) {
    TCursorRemoteCall call(cursor_, REQUEST_RENAMETABLE);
    call.Session().PackString(cursor_.tableName_);
    call.Session().PackString(newName);
    call.Exchange();
}

void TRemoteCursorForwarder::RemoteEmptyTable() {
    TCursorRemoteCall call(cursor_, REQUEST_EMPTYTABLE);
    call.Exchange();
    call.UnpackCursorInfo();
}

TDataHeader TRemoteCursorForwarder::RemoteGetDataHeader(std::string& password) {
    TCursorRemoteCall call(cursor_, REQUEST_GETDATAHEADER);
    TDataSession& s = call.Session();
    s.PackString(cursor_.tableName_);
    call.Exchange();
    TDataHeader header;
    if (s.Unpack(header.Bytes().data(), uint32_t(header.Bytes().size())) != header.Bytes().size())
        s.Engine().RaiseError(QDB_UNCOMPRESS, s.GetRemoteLocation());
    password = s.UnpackString();
    return header;
}

qdb::TDataLossReport TRemoteCursorForwarder::RemoteAlterTable(
    int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion, bool encrypted,
    std::string_view password, std::string_view description, int32_t indexPageSize, int32_t blobBlockSize,
    int32_t lastAutoIncValue, const TLocaleStringList* stopWords, const TCharSet& spaceChars,
    const TCharSet& includeChars, bool noBackup, bool hasProgressHandler, bool hasDataLostHandler,
    uint16_t fieldCount, TFieldDefinition* fields, uint8_t indexCount, TIndexDefinition* indexes,
    uint8_t acceptedLosses) {
    // Without a callback of the caller's, the losses it accepts beforehand are
    // the answers to the server's questions; any other stops the alteration.
    TCursorCallbacks& callbacks = cursor_.Callbacks();
    const auto installed = callbacks.DataLost();
    const bool answerByMask = !callbacks.HasDataLostCallback() && acceptedLosses != qdb::kAcceptNoLoss;
    if (answerByMask) callbacks.SetDataLostCallback(acceptedLosses, &AnswerByAcceptedLosses);
    struct TRestore {
        TCursorCallbacks& Callbacks;
        TCursorCallback<TDataLostCallback> Saved;
        ~TRestore() { Callbacks.SetDataLostCallback(Saved.UserData, Saved.Callback); }
    } restore{callbacks, installed};
    TCursorRemoteCall call(cursor_, REQUEST_ALTERTABLE);
    TDataSession& s = call.Session();
    s.PackString(cursor_.tableName_);
    s.PackI32(localeID);
    s.PackU16(userMajorVersion);
    s.PackU16(userMinorVersion);
    s.PackBool(encrypted);
    s.PackString(encrypted ? password : std::string_view());
    s.PackString(description);
    s.PackI32(indexPageSize);
    s.PackI32(blobBlockSize);
    s.PackI32(lastAutoIncValue);
    call.PackTextIndexParams(stopWords, spaceChars, includeChars);
    s.PackBool(noBackup);
    s.PackBool(hasProgressHandler);
    // The questions come back when someone answers them: the callback, or the
    // losses the caller accepts beforehand.
    s.PackBool(hasDataLostHandler || callbacks.HasDataLostCallback());
    call.PackDefinitions(fieldCount, fields, indexCount, indexes);
    call.Exchange();
    // The server keeps its own account of what was given up.
    return {};
}

void TRemoteCursorForwarder::RemoteOptimizeTable(std::string_view indexName, bool noBackup,
                                                 bool hasProgressHandler) {
    TCursorRemoteCall call(cursor_, REQUEST_OPTIMIZETABLE);
    TDataSession& s = call.Session();
    s.PackString(cursor_.tableName_);
    s.PackString(indexName);
    s.PackBool(noBackup);
    s.PackBool(hasProgressHandler);
    call.Exchange();
}

void TRemoteCursorForwarder::RemoteCopyTable(std::string_view destination, std::string_view newName,
                                             bool copyIndexes, bool hasProgressHandler) {
    TCursorRemoteCall call(cursor_, REQUEST_COPYTABLE);
    TDataSession& s = call.Session();
    s.PackString(destination);
    s.PackString(newName);
    s.PackBool(copyIndexes);
    s.PackBool(hasProgressHandler);
    call.Exchange();
    call.UnpackCursorInfo();
}

void TRemoteCursorForwarder::RemoteTransferText(bool import, std::string_view fileName, char delimiter,
                                                std::span<const TFieldDefinition* const> fields,
                                                const std::string& dateFormat, const std::string& timeFormat,
                                                char decimalSeparator, bool withHeaders) {
    TCursorRemoteCall call(cursor_, import ? REQUEST_IMPORTTABLE : REQUEST_EXPORTTABLE);
    TDataSession& s = call.Session();
    call.PackPosition();
    s.PackString(fileName);
    s.PackU8(uint8_t(delimiter));
    call.PackFieldDefinitions(fields);
    s.PackString(dateFormat);
    s.PackString(timeFormat);
    s.PackU8(uint8_t(decimalSeparator));
    s.PackBool(withHeaders);
    s.PackBool(cursor_.Callbacks().HasProgressCallback());
    call.Exchange();
    call.UnpackCursorInfo();
}

void TRemoteCursorForwarder::RemoteSaveToStream(std::vector<uint8_t>& stream, uint8_t mode,
                                                bool hasProgressHandler) {
    stream.clear();
    TCursorRemoteCall call(cursor_, REQUEST_SAVETOSTREAM);
    TDataSession& s = call.Session();
    call.PackPosition();
    const bool modeKnown = StreamModeKnown(s);
    if (modeKnown) s.PackU8(mode);
    s.PackBool(hasProgressHandler);
    call.Exchange();
    const uint32_t size = s.UnpackU32();
    const TRemoteItem bytes = s.UnpackItem();
    if (bytes.Length != size) s.Engine().RaiseError(QDB_UNCOMPRESS, s.GetRemoteLocation());
    stream.assign(bytes.Data, bytes.Data + bytes.Length);
    call.UnpackCursorInfo();
}

void TRemoteCursorForwarder::RemoteLoadFromStream(const uint8_t* data, size_t size, uint8_t mode,
                                                  bool hasProgressHandler, bool hasCacheErrorHandler) {
    if (size > UINT32_MAX) cursor_.Raise(QDB_LOADSTREAMERROR);
    TCursorRemoteCall call(cursor_, REQUEST_LOADFROMSTREAM);
    TDataSession& s = call.Session();
    call.PackPosition();
    s.PackU32(uint32_t(size));
    s.Pack(data, uint32_t(size));
    const bool modeKnown = StreamModeKnown(s);
    if (modeKnown) s.PackU8(mode);
    s.PackBool(hasProgressHandler);
    if (modeKnown) s.PackBool(hasCacheErrorHandler);
    call.Exchange();
    call.UnpackCursorInfo();
}

bool TRemoteCursorForwarder::RemoteRepairTable(bool verifyOnly, bool fixBlobSignatures, bool sendProgress,
                                               bool sendLog, bool forceIndexRebuild) {
    TCursorRemoteCall call(cursor_, REQUEST_REPAIRTABLE);
    TDataSession& s = call.Session();
    s.PackString(cursor_.tableName_);
    s.PackBool(verifyOnly);
    s.PackBool(fixBlobSignatures);
    s.PackBool(sendProgress);
    s.PackBool(sendLog);
    s.PackBool(forceIndexRebuild);
    call.Exchange();
    return s.UnpackBool();
}

void TRemoteCursorForwarder::RemoteUpgradeTable(bool sendProgress, bool sendLog) {
    TCursorRemoteCall call(cursor_, REQUEST_UPGRADETABLE);
    TDataSession& s = call.Session();
    s.PackString(cursor_.tableName_);
    s.PackBool(sendProgress);
    s.PackBool(sendLog);
    call.Exchange();
}

}  // namespace qdb
