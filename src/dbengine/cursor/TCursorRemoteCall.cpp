/*
 * Carries one request of a remote cursor from its opening to its checked reply. The constructor
 * finds the cursor's request plumbing and starts the request, the pack methods add arguments to
 * the session in the order they are called, Exchange sends them, and UnpackCursorInfo may then
 * read the reply. All steps share the one session, so packing belongs before Exchange and
 * unpacking after it.
 */
#include "dbengine/cursor/TCursorRemoteCall.h"

#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRemoteCursor.h"
#include "dbengine/cursor/TRemoteCursorRequests.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"
#include "dbengine/util/TLocaleStringList.h"

namespace qdb {

namespace {

constexpr uint32_t kDefinitionSize = 768;
constexpr uint32_t kNoStopWords = 0xFFFFFFFF;
constexpr uint8_t kCallTextIndexSlot = 31;

// A cursor of a remote session has its server twin from construction on.
TRemoteCursorRequests& RemoteOf(TDataCursor& cursor) {
    // A local cursor has no twin and raises here, before the constructor has made its request
    // object or begun a message.
    TRemoteCursor* remote = cursor.Remote();
    if (remote == nullptr) throw EQDBEngineError(QDB_REMOTECONNECT);
    return remote->Requests();
}

}  // namespace

TCursorRemoteCall::TCursorRemoteCall(TDataCursor& cursor, uint16_t code, bool withHandle)
    : cursor_(cursor), remote_(RemoteOf(cursor)), session_(remote_.Session()), request_(session_) {
    // Members are built in declaration order, so request_ already exists when the first bytes of
    // the message are written.
    remote_.Begin(code, withHandle);
}

void TCursorRemoteCall::PackPosition() {
    remote_.PackPosition();
}

void TCursorRemoteCall::PackFieldDefinitions(std::span<const TFieldDefinition* const> fields) {
    uint8_t image[kDefinitionSize];
    session_.PackU16(uint16_t(fields.size()));
    for (const TFieldDefinition* field : fields) {
        // A column the caller leaves out travels as a definition of no field.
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
    // Slot 0 travels in addition to the counted ones, hence the inclusive bound: with indexCount
    // 2, slots 0, 1 and 2 are sent, then slot 31. The caller's array must therefore reach slot 31
    // even when indexCount is 0.
    for (uint16_t i = 0; i <= indexCount; ++i) {
        indexes[i].WriteTo(image);
        session_.Pack(image, kDefinitionSize);
    }
    indexes[kCallTextIndexSlot].WriteTo(image);
    session_.Pack(image, kDefinitionSize);
}

void TCursorRemoteCall::PackTextIndexParams(const TLocaleStringList* stopWords, const TCharSet& spaceChars,
                                            const TCharSet& includeChars) {
    // The marker takes the place of the count, which keeps a missing list distinct from an empty
    // one, sent as count 0.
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
    remote_.Exchange();
}

void TCursorRemoteCall::UnpackCursorInfo() {
    remote_.UnpackCursorInfo();
}

}  // namespace qdb
