// Structure verification: the checks a whole proposed table structure passes
// before anything is created or altered, and the tests by which an alteration
// decides what changed. The cursor names the table in the errors; this holds
// nothing of its own.
//
// Errors: every check raises the engine error of the first fault, in the
// order given, before anything is changed on disk.
#pragma once

#include <cstdint>
#include <string_view>

namespace qdb {

class TDataCursor;
struct TFieldDefinition;
struct TIndexDefinition;

class TTableStructureVerifier {
  public:
    explicit TTableStructureVerifier(TDataCursor& cursor) : cursor_(cursor) {}
    TTableStructureVerifier(const TTableStructureVerifier&) = delete;
    TTableStructureVerifier& operator=(const TTableStructureVerifier&) = delete;

    // Checks a whole proposed structure and completes its definitions
    // (trimmed names, sizes, offsets, key sizes). fields holds fieldCount
    // definitions, indexes 32 (0 primary, 1 to indexCount secondary, 31 the
    // text index). Raises the first fault; nothing is changed on disk.
    void VerifyStructureInformation(uint32_t localeID, bool encrypted, std::string_view password,
                                    int32_t indexPageSize, int32_t blobBlockSize, uint16_t fieldCount,
                                    TFieldDefinition* fields, uint8_t indexCount, TIndexDefinition* indexes,
                                    bool allowComputed);
    void VerifyFieldInformation(bool assignOffsets, uint16_t fieldCount, TFieldDefinition* fields,
                                bool allowComputed);
    void VerifyIndexInformation(uint32_t localeID, int32_t indexPageSize, uint16_t fieldCount,
                                const TFieldDefinition* fields, uint8_t indexCount,
                                TIndexDefinition* indexes);
    // Index page size for a result table whose definitions the engine built.
    static int32_t GetMaxPageSize(uint16_t fieldCount, const TFieldDefinition* fields, uint8_t indexCount,
                                  const TIndexDefinition* indexes);
    // Whether the change needs the records rewritten / the index rebuilt.
    static bool FieldDefinitionHasChanged(const TFieldDefinition& existing, const TFieldDefinition& proposed);
    bool IndexDefinitionHasChanged(const TIndexDefinition& existing, const TIndexDefinition& proposed,
                                   uint16_t fieldCount, const TFieldDefinition* fields);

  private:
    int32_t VerifyIndexFields(const TIndexDefinition& index, std::string_view indexName, uint16_t fieldCount,
                              const TFieldDefinition* fields, bool textIndex, uint8_t& count);

    TDataCursor& cursor_;
};

}  // namespace qdb
