#include "dbengine/cursor/TCursorRemoteCall.h"

#include <algorithm>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TRemoteLink.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/error/RemoteRequestCodes.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"
#include "dbengine/util/TLocaleStringList.h"

namespace qdb {

namespace {

constexpr uint32_t kDefinitionSize = 768;
constexpr uint32_t kNoStopWords = 0xFFFFFFFF;
constexpr uint8_t kTextIndexSlot = 31;
// The texts an error carries on the wire, after its code.
constexpr int kErrorTexts = 8;

TDataSession& SessionOf(TDataCursor& cursor) {
    TDataSession* session = cursor.GetDataSession();
    if (session == nullptr) throw EQDBEngineError(QDB_REMOTECONNECT);
    return *session;
}

// Until the cursor keeps a server cursor of its own.
uint32_t RemoteHandleOf(TDataCursor&) {
    return 0;
}

}  // namespace

TCursorRemoteCall::TCursorRemoteCall(TDataCursor& cursor, uint16_t code, bool withHandle)
    : cursor_(cursor), session_(SessionOf(cursor)), request_(session_) {
    session_.CheckForConnection(true);
    session_.SetRequestCode(code);
    session_.BeginPack();
    if (withHandle) session_.PackU32(RemoteHandleOf(cursor));
}

void TCursorRemoteCall::PackPosition() {
    std::vector<uint8_t> bookmark(cursor_.GetBookmarkSize());
    if (!bookmark.empty()) cursor_.GetBookmark(bookmark.data());
    session_.Pack(bookmark.data(), uint32_t(bookmark.size()));
    session_.PackBool(cursor_.GetIsBOF());
    session_.PackBool(cursor_.GetIsEOF());
}

void TCursorRemoteCall::PackFieldDefinitions(std::span<const TFieldDefinition* const> fields) {
    uint8_t image[kDefinitionSize];
    session_.PackU16(uint16_t(fields.size()));
    for (const TFieldDefinition* field : fields) {
        // A column the caller leaves out travels as an empty definition.
        if (field != nullptr)
            field->WriteTo(image);
        else
            TFieldDefinition().WriteTo(image);
        session_.Pack(image, kDefinitionSize);
    }
}

void TCursorRemoteCall::PackDefinitions(uint16_t fieldCount, const TFieldDefinition* fields, uint8_t indexCount,
                                        const TIndexDefinition* indexes) {
    uint8_t image[kDefinitionSize];
    session_.PackU16(fieldCount);
    for (uint16_t i = 0; i < fieldCount; ++i) {
        fields[i].WriteTo(image);
        session_.Pack(image, kDefinitionSize);
    }
    session_.PackU8(indexCount);
    for (uint16_t i = 0; i <= indexCount; ++i) {
        indexes[i].WriteTo(image);
        session_.Pack(image, kDefinitionSize);
    }
    indexes[kTextIndexSlot].WriteTo(image);
    session_.Pack(image, kDefinitionSize);
}

void TCursorRemoteCall::PackTextIndexParams(const TLocaleStringList* stopWords, const TCharSet& spaceChars,
                                            const TCharSet& includeChars) {
    if (stopWords == nullptr) {
        session_.PackU32(kNoStopWords);
    } else {
        session_.PackU32(uint32_t(stopWords->Count()));
        for (int i = 0; i < stopWords->Count(); ++i) session_.PackString(stopWords->Strings(i));
    }
    session_.PackString(CharSetToString(spaceChars));
    session_.PackString(CharSetToString(includeChars));
}

void TCursorRemoteCall::Exchange() {
    session_.EndPack();
    session_.SendReceive([this](uint16_t kind) { return HandleCallback(kind); });
    session_.CheckForException();
}

void TCursorRemoteCall::UnpackCursorInfo() {
    for (int i = 0; i < 10; ++i) session_.SkipUnpack();
}

bool TCursorRemoteCall::HandleCallback(uint16_t kind) {
    switch (kind) {
        case kRemoteCallbackProgress:
            cursor_.DoProgress(session_.UnpackU16());
            return true;
        case kRemoteCallbackSteppedProgress: {
            const std::string step = session_.UnpackString();
            cursor_.DoSteppedProgress(step, session_.UnpackU16());
            return true;
        }
        case kRemoteCallbackLog:
            cursor_.DoLog(session_.UnpackString());
            return true;
        case kRemoteCallbackDataLost:
            AnswerDataLost();
            return true;
        case kRemoteCallbackError:
            AnswerCacheError();
            return true;
        default:
            return false;
    }
}

// The answer goes out at once; the server's reply to the request follows.
void TCursorRemoteCall::AnswerDataLost() {
    const uint8_t cause = session_.UnpackU8();
    const std::string context = session_.UnpackString();
    bool continueOperation = session_.UnpackBool();
    bool stopAsking = session_.UnpackBool();
    if (cursor_.HasDataLostHandler())
        cursor_.DoDataLost(cause, context, continueOperation, stopAsking);
    else
        continueOperation = cause < 8 && (AcceptedLosses & (1u << cause)) != 0;
    if (continueOperation && cause < std::size(LossCounts)) ++LossCounts[cause];
    const uint16_t code = session_.GetRequestCode();
    session_.SetRequestCode(REQUEST_CALLBACKRESPONSE);
    session_.BeginPack();
    session_.PackBool(continueOperation);
    session_.PackBool(stopAsking);
    session_.EndPack();
    session_.Send();
    session_.SetRequestCode(code);
}

// A record of applied cached updates failed on the server: the cursor's
// cache-error callback decides, as it would locally.
void TCursorRemoteCall::AnswerCacheError() {
    const uint16_t size = cursor_.GetRecordSize();
    std::vector<uint8_t> newRecord(size), oldRecord(size);
    if (session_.Unpack(newRecord.data(), size) != size || session_.Unpack(oldRecord.data(), size) != size)
        session_.Engine().RaiseError(QDB_UNCOMPRESS, session_.GetRemoteLocation());
    const int32_t originalNumber = session_.UnpackI32();
    const uint8_t updateKind = session_.UnpackU8();
    const bool retrying = session_.UnpackBool();
    TErrorContext context;
    context.ErrorCode = session_.UnpackU16();
    std::string texts[kErrorTexts];
    for (std::string& text : texts) text = session_.UnpackString();
    context.ErrorRemoteName = session_.GetRemoteLocation();
    context.ErrorUserName = texts[0];
    context.ErrorDatabaseName = texts[1];
    context.ErrorTableName = texts[2];
    context.ErrorFieldName = texts[3];
    context.ErrorIndexName = texts[4];
    context.ErrorMessage = texts[5];
    context.ErrorProcedureName = texts[6];
    context.ErrorEventName = texts[7];
    context.ErrorLine = session_.UnpackI32();
    context.ErrorColumn = session_.UnpackI32();
    const EQDBEngineError error(context, context.ErrorCode);
    uint8_t action = 0;
    cursor_.CacheError(originalNumber, newRecord.data(), oldRecord.data(), error, updateKind, retrying, action);
    const uint16_t code = session_.GetRequestCode();
    session_.SetRequestCode(REQUEST_CALLBACKRESPONSE);
    session_.BeginPack();
    session_.PackU8(action);
    session_.EndPack();
    session_.Send();
    session_.SetRequestCode(code);
}

}  // namespace qdb
