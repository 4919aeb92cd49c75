// The three files of a shared open table as the table drives them. The cursor
// layer owns the file kinds (TDataFile, TIndexFile, TBlobFile); the table in
// the core layer sees them as buffered files plus the few data-file and
// index-file operations declared here, and gets them from the factory that
// the cursor layer registers.
//
// Record, table and semaphore locks need no file kind: they are byte-range
// locks on the data file (TEngineFile::LockRegion) and the table takes them
// itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "dbengine/core/TBufferedFile.h"
#include "dbengine/util/QdbMD5.h"

namespace qdb {

class TDataTable;
struct TFieldDefinition;
struct TIndexDefinition;

class TTableFileSet {
  public:
    virtual ~TTableFileSet() = default;

    virtual TBufferedFile& DataFile() = 0;
    virtual TBufferedFile& IndexFile() = 0;
    virtual TBufferedFile& BlobFile() = 0;

    // --- Data file -------------------------------------------------------------------
    // As the data header in memory says.
    virtual uint16_t GetBlobFieldCount() = 0;
    virtual bool GetEncrypted() = 0;
    // Stores the values into the data header in memory and marks it changed.
    virtual void UpdateHeader(int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion,
                              bool encrypted, const TMD5Digest& checkValue, std::string_view description,
                              int32_t indexPageSize, int32_t blobBlockSize, int32_t lastAutoIncID) = 0;
    // definitions holds fieldCount definitions.
    virtual void AddFields(uint16_t fieldCount, const TFieldDefinition* definitions) = 0;
    // Writes the field definitions when they changed; true when it wrote.
    virtual bool WriteFields() = 0;

    // --- Index file ------------------------------------------------------------------
    // Writes the index definitions when forced or changed; true when it wrote.
    virtual bool WriteIndexes(bool force) = 0;
    virtual void ReadIndexes() = 0;
    virtual void AddPrimaryIndex(const TIndexDefinition& definition) = 0;
    virtual void AddSecondaryIndex(const TIndexDefinition& definition) = 0;
    virtual void SetIndexDefinition(uint8_t number, const TIndexDefinition& definition) = 0;
};

// Makes the file set of a table; the files are not open yet.
using TTableFileSetFactory = std::unique_ptr<TTableFileSet> (*)(TDataTable& table);

// The cursor layer registers its factory before any table is opened; a test
// may register its own. Returns the factory that was registered before.
TTableFileSetFactory SetTableFileSetFactory(TTableFileSetFactory factory);
TTableFileSetFactory GetTableFileSetFactory();

}  // namespace qdb
