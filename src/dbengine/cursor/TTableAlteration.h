// Altering, optimizing and copying the table of a cursor: the records are
// rebuilt into a new table that takes the old one's place only once it is
// complete, or, where the change allows, only headers or secondary indexes
// are rewritten. The cursor names the table and gives its files, locks and
// callbacks; this lives for the call. What an alteration may lose is
// TDataLossCause and TDataLossReport (TDataLossReport.h).
//
// Errors: engine errors (EQDBEngineError) naming the table; after a failure
// the old table stands as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dbengine/cursor/TDataLossReport.h"
#include "dbengine/util/QdbStrings.h"

namespace qdb {

class TDataCursor;
class TDataDirectory;
struct TFieldDefinition;
struct TIndexDefinition;
class TLocaleStringList;

class TTableAlteration {
  public:
    explicit TTableAlteration(TDataCursor& cursor) : cursor_(cursor) {}
    TTableAlteration(const TTableAlteration&) = delete;
    TTableAlteration& operator=(const TTableAlteration&) = delete;

    // Changes the closed table's structure and settings, taking the cheapest
    // road: header values only, or a rebuild of the records into a new table
    // under a temporary name that replaces the old files only once complete
    // (kept as backups unless noBackup). Nothing is lost silently: each loss
    // goes to the data-lost callback when one is set; without one, a cause in
    // acceptedLosses (AcceptLoss bits) is accepted and counted, any other
    // stops the alteration with the matching engine error and the table
    // unchanged. stopWords null and empty character sets keep the table's.
    qdb::TDataLossReport AlterTable(
        int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion, bool encrypted,
        std::string_view password, std::string_view description, int32_t indexPageSize, int32_t blobBlockSize,
        int32_t lastAutoIncValue, const TLocaleStringList* stopWords, const TCharSet& spaceChars,
        const TCharSet& includeChars, bool noBackup, bool hasProgressHandler, bool hasDataLostHandler,
        uint16_t fieldCount, TFieldDefinition* fields, uint8_t indexCount, TIndexDefinition* indexes,
        uint8_t acceptedLosses = qdb::kAcceptNoLoss);
    // Closed, exclusive, writable cursor: the records rewritten in the order
    // of the index (empty: primary) into a new table that replaces the old
    // files once complete and flushed. Returns the records written.
    int32_t OptimizeTable(std::string_view indexName, bool noBackup, bool hasProgressHandler = false);
    // Open cursor: its records, in the active index's order, into a new table
    // of the destination (empty: this table's directory; "Memory"; or a
    // directory path). An existing table of that name is replaced only with
    // replaceExisting (QDB_TABLEEXISTS otherwise), and only once the copy is complete.
    void CopyTable(std::string_view destination, std::string_view newName, bool copyIndexes,
                   bool hasProgressHandler = false, bool replaceExisting = false);

  private:
    // Maintenance: one live record carried into the other cursor's table as it is.
    void CarryRecordAsIs(const uint8_t* source, uint16_t fieldCount, TDataCursor& target, uint8_t* buffer);
    struct TAlterState;
    void AlterRestructure(TAlterState& state);
    void CarryAlteredRecord(TAlterState& state, TDataCursor& target, const uint8_t* source, uint8_t* buffer);
    bool ReportLoss(TAlterState& state, qdb::TDataLossCause cause, std::string_view context,
                    int32_t recordID, bool always, uint16_t errorCode);
    void AlterHeaderOnly(TAlterState& state);
    // Only secondary indexes changed: those rebuilt from the records over a
    // backup of the index file, then the header road.
    void AlterIndexes(TAlterState& state);
    // The new table's files made durable, then switched into the place of the old ones.
    void SwitchRebuiltTable(TDataDirectory& work, const std::string& tempName, bool noBackup);

    TDataCursor& cursor_;
};

}  // namespace qdb
