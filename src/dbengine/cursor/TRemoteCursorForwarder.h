// The remote branches of a cursor: a cursor of a remote session does no file
// work; each of its operations is one request to the server cursor behind
// TDataCursor::Remote(), whose plumbing (Begin, PackPosition, Exchange,
// UnpackCursorInfo, TRemoteCursorRequests.h) these use. The cursor's own
// operations make one of these for their remote branch; it holds nothing of
// its own and lives for the call.
//
// Errors: the server's errors are raised with its code (TRemoteCursorRequests).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/cursor/TDataLossReport.h"
#include "dbengine/cursor/TRemoteCursorRequests.h"
#include "dbengine/cursor/storage/TableFileHeaders.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"

namespace qdb {

class TDataCursor;
class TFilter;
class TLocaleStringList;

class TRemoteCursorForwarder {
  public:
    explicit TRemoteCursorForwarder(TDataCursor& cursor) : cursor_(cursor) {}
    TRemoteCursorForwarder(const TRemoteCursorForwarder&) = delete;
    TRemoteCursorForwarder& operator=(const TRemoteCursorForwarder&) = delete;

    // --- The server's questions while a request runs (TRemoteCursorForwarder.cpp) --------
    // The server asks whether a record passes: the first filter with a callback answers.
    bool AnswerRemoteFilterCallback(const uint8_t* record, uint32_t size, int32_t value);
    // The server reports a failed write of a cached update: the answer is the action.
    uint8_t AnswerRemoteErrorCallback(const TRemoteErrorCallback& error);

    // --- Open, close, records, locks (TRemoteCursorForwarder.cpp,
    // TRemoteCursorForwarder_Records.cpp) ------------------------------------------------
    void OpenRemoteCursor(bool infoReceived);
    void CloseRemoteCursor();
    uint16_t RemoteGetCurrentRecord(uint8_t* buffer, bool lock);
    uint16_t RemoteCloneCurrentRecord(uint8_t* buffer);
    uint16_t RemoteReadRecord(uint16_t code, uint8_t* buffer);
    void RemoteAppendRecord(uint8_t* record, bool reposition);
    void RemoteModifyRecord(uint8_t* record, bool unlockAfterwards, bool reposition);
    void RemoteDeleteRecord(uint8_t* record, bool reposition);
    void RemoteMove(uint16_t code, bool positioned = true);
    void RemoteSetIndexName(std::string_view name);
    uint16_t RemoteReadBlock(uint16_t code, int32_t number, const uint8_t* bookmark, bool restore,
                             int32_t& count, uint8_t* records, uint8_t* bookmarks);
    void PackRemoteBlobs();
    void PackRemoteFieldSlots(const uint8_t* values, size_t valuesSize,
                              const std::vector<std::vector<uint8_t>>& blobContents);
    void RemoteRefreshRecordBlock(int32_t count, uint8_t* records, uint8_t* bookmarks);
    void RemoteDeleteRecordBlock(int32_t count, int32_t& deleted, uint8_t* records, const uint8_t* bookmarks);
    bool RemoteSetToBookmark(const uint8_t* bookmark, bool acceptNearest, bool changeDetectionDone);
    void RemoteCancelRecord();
    bool RemoteFlagRequest(uint16_t code, const std::vector<uint8_t>& flags, const int32_t* number,
                           bool answers);
    void RemoteUnlockRecord(int32_t recordNumber);
    void RemoteLockTable();
    uint64_t RemoteTableSize();
    TDataHeader RemoteClosedHeader();
    void RemoteSetToDataCursor(TDataCursor& other);
    void RemoteWriteBlock(uint16_t code, int32_t& count, const uint8_t* values, size_t valuesSize,
                          const std::vector<std::vector<uint8_t>>& blobContents, uint8_t* record,
                          uint8_t* bookmark);

    // --- Find, locate, ranges, indexes and filters (TRemoteCursorForwarder_Search.cpp,
    // TRemoteCursorForwarder_Filters.cpp) ------------------------------------------------
    TRemoteCursorRequests& RemoteRequests() const;
    std::vector<uint8_t> RemoteSearchKey(bool isKey, const uint8_t* data);
    bool RemoteFind(bool isKey, const uint8_t* data, int32_t fieldCount, bool nearest, uint16_t partialLength,
                    uint8_t* result);
    bool RemoteLocate(uint16_t fieldCount, const uint16_t* fieldNumbers, const uint8_t* searchRecord,
                      bool caseInsensitive, uint16_t partialLength, uint8_t* result);
    void RemoteSetRange(bool isKey, const uint8_t* begin, int32_t beginFieldCount, const uint8_t* end,
                        int32_t endFieldCount);
    void RemoteResetRange();
    void RemoteSetIndex(uint8_t index, std::string_view name);
    void RemoteSetIndexPos(uint8_t index);
    void RemoteAddIndex(TIndexDefinition definition, bool primary, bool progressWanted, bool dataLostWanted);
    void RemoteDeleteIndex(std::string_view name);
    void RemoteDeleteAllIndexes();
    void RemoteDeleteIndexDefinition(uint8_t index, bool remove);
    void RemoteAddFilter(TFilter& filter, bool freeExpression, bool useCosts);
    void RemoteFilterRequest(uint16_t code, int32_t remoteHandle);
    void RemoteGetTextIndexParams();

    // Remote word-index parameters: the stop words (none: no list), the space and
    // the include characters as items of the request being packed, or read from
    // the reply.
    void PackTextIndexParams(const TLocaleStringList* stopWords, const TCharSet& spaceChars,
                             const TCharSet& includeChars);
    void UnpackTextIndexParams();

    // --- Maintenance, streams and BLOBs (TRemoteCursorForwarder_Maintenance.cpp,
    // TRemoteCursorForwarder_Blobs.cpp): the cursor's operations call these first on a
    // cursor of a remote session, after their own checks.
    void RemoteCreateTable(int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion,
                           bool encrypted, std::string_view password, std::string_view description,
                           int32_t indexPageSize, int32_t blobBlockSize, int32_t lastAutoIncValue,
                           bool overwrite, uint16_t fieldCount, TFieldDefinition* fields, uint8_t indexCount,
                           TIndexDefinition* indexes, bool openAfterCreate);
    void RemoteDeleteTable();
    void RemoteRenameTable(std::string_view newName);
    void RemoteEmptyTable();
    TDataHeader RemoteGetDataHeader(std::string& password);
    qdb::TDataLossReport RemoteAlterTable(
        int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion, bool encrypted,
        std::string_view password, std::string_view description, int32_t indexPageSize, int32_t blobBlockSize,
        int32_t lastAutoIncValue, const TLocaleStringList* stopWords, const TCharSet& spaceChars,
        const TCharSet& includeChars, bool noBackup, bool hasProgressHandler, bool hasDataLostHandler,
        uint16_t fieldCount, TFieldDefinition* fields, uint8_t indexCount, TIndexDefinition* indexes,
        uint8_t acceptedLosses);
    void RemoteOptimizeTable(std::string_view indexName, bool noBackup, bool hasProgressHandler);
    void RemoteCopyTable(std::string_view destination, std::string_view newName, bool copyIndexes,
                         bool hasProgressHandler);
    void RemoteTransferText(bool import, std::string_view fileName, char delimiter,
                            std::span<const TFieldDefinition* const> fields, const std::string& dateFormat,
                            const std::string& timeFormat, char decimalSeparator, bool withHeaders);
    void RemoteSaveToStream(std::vector<uint8_t>& stream, uint8_t mode, bool hasProgressHandler);
    void RemoteLoadFromStream(const uint8_t* data, size_t size, uint8_t mode, bool hasProgressHandler,
                              bool hasCacheErrorHandler);
    bool RemoteRepairTable(bool verifyOnly, bool fixBlobSignatures, bool sendProgress, bool sendLog,
                           bool forceIndexRebuild);
    void RemoteUpgradeTable(bool sendProgress, bool sendLog);
    int32_t RemoteOpenBlob(uint16_t field, uint8_t* record, bool noRemoteRequest, bool temporary,
                           bool physical, uint8_t mode);
    void RemoteFreeBlob(uint16_t field, uint8_t* record, bool physical);
    void RemoteFreeAllBlobs(bool all, bool noRemoteRequest);

  private:
    TDataCursor& cursor_;
};

}  // namespace qdb
