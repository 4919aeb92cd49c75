// Operations on the table a cursor names as a whole: creating its files from
// field and index definitions, deleting, renaming and emptying it, reading
// and updating its header and index definitions, and moving its files aside
// as backups or into the place of another table. The cursor gives the name,
// the directory and the open mode; this holds nothing of its own and lives
// for the call. A remote cursor's operations go to its server.
//
// Errors: engine errors (EQDBEngineError) naming the proper table name and
// the directory. A table name with a directory separator, a drive colon or
// ".." is refused (QDB_OSEACCES) before any file is touched.
//
// Locking: takes no table locks. Creating and emptying need an exclusive
// cursor, deleting, renaming and the backup pieces a closed one; the header
// and definition updates are for the exclusive cursor of an alteration.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dbengine/cursor/storage/TableFileHeaders.h"

namespace qdb {

class TDataCursor;
class TDataDirectory;
struct TFieldDefinition;
struct TIndexDefinition;

class TTableOperations {
  public:
    explicit TTableOperations(TDataCursor& cursor) : cursor_(cursor) {}
    TTableOperations(const TTableOperations&) = delete;
    TTableOperations& operator=(const TTableOperations&) = delete;

    // --- Creating, deleting, renaming, emptying (TTableOperations.cpp) -----------------
    // The table named by the cursor. Create needs an exclusive, writable,
    // closed cursor; sizes are rounded up to multiples of 8 and verified;
    // lastAutoIncValue -1 stands for 0. Without openAfterCreate the cursor is
    // closed afterwards; after a failure it is closed and no file is left.
    void CreateTable(int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion, bool encrypted,
                     std::string_view password, std::string_view description, int32_t indexPageSize,
                     int32_t blobBlockSize, int32_t lastAutoIncValue, bool overwrite, uint16_t fieldCount,
                     TFieldDefinition* fields, uint8_t indexCount, TIndexDefinition* indexes,
                     bool openAfterCreate);
    // Closed cursor; QDB_TABLEOPEN otherwise. The cursor keeps its name.
    void DeleteTable();
    // QDB_TABLEEXISTS when another table has the new name.
    void RenameTable(std::string_view newName);
    // Open, exclusive, writable cursor: every record, key and BLOB goes, the
    // structure stays; the cursor stands before the first record.
    void EmptyTable();
    void EmptyIndex();
    // QDB_OSEACCES for a name that leaves the cursor's directory.
    void CheckPlainTableName(std::string_view name);
    // The closed table's data file must exist and be one of ours; for an
    // encrypted table the session must know (or be given) its password.
    void CheckClosedTableHeader();

    // --- Headers, definitions, backup pieces (TTableOperations_Headers.cpp) ------------
    // Open: the table's header; closed: read from the data file, which must be
    // one of ours. An encrypted table's password comes back only when the
    // session knows it (a closed one asks through the session's prompt).
    TDataHeader GetDataHeader(std::string& password);
    // Open cursor: new header values; the digest follows the password.
    void UpdateDataHeader(int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion,
                          bool encrypted, std::string_view password, std::string_view description,
                          int32_t indexPageSize, int32_t blobBlockSize, int32_t lastAutoIncValue);
    // The index becomes empty under the new definition.
    void SetIndexDefinition(uint8_t index, const TIndexDefinition& definition);
    // Name, field list and descending flags only; the index keeps its pages.
    void UpdateIndexDefinition(uint8_t index, const TIndexDefinition& definition);
    // Open cursor: a secondary index of the name, ignoring case and surrounding blanks.
    bool IndexExists(std::string_view name);
    // The closed table's files renamed in place to the backup extensions, an
    // older backup of the same name replaced.
    void InternalBackupTable();
    // The closed table's files moved to the name in the directory, normal extensions.
    void InternalRestoreTable(TDataDirectory& target, std::string_view name);

  private:
    TDataCursor& cursor_;
};

}  // namespace qdb
