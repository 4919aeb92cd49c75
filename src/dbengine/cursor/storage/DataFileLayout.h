// The reader of a data file's header and field definitions as they come from
// disk. Everything is checked against the bytes given and against the header
// before it is used, so that a damaged file yields an engine error code and
// never a read outside a record: a record of RecordSize bytes holds every
// stored field at its offset, with the size its type gives it.
//
// Stored layout: 512-byte header, then FieldCount definitions of 768 bytes,
// then the record slots of RecordSize bytes, numbered from 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "dbengine/cursor/storage/TableFileHeaders.h"
#include "dbengine/util/QdbMD5.h"
#include "dbengine/util/TFieldDefinition.h"

namespace qdb {

constexpr uint16_t kMaxTableFields = 1024;
constexpr uint16_t kMaxBlobFields = 128;
// Largest record before rounding; rounded up to 8 it must stay within 65534.
constexpr uint32_t kMaxRecordSize = 65534;
constexpr uint32_t kRecordSizeUnit = 8;

constexpr int64_t DataFileHeaderSize(uint16_t fieldCount) {
    return kTableHeaderSize + int64_t(TFieldDefinition::ImageSize) * fieldCount;
}

// 25 + PhysicalSize + 1 for every field not computed, rounded up to 8.
uint32_t CalculateRecordSize(std::span<const TFieldDefinition> fields);

// The first 33 bytes that every table file shares: 0, or QDB_OLDVERSION for
// an older format, QDB_BADSIGNATURE for a foreign or newer file,
// QDB_HEADERCORRUPT for a unit count or free-chain head no file can have.
// Without checkFree the free-chain head is not looked at (the repair mends it).
uint16_t CheckFileFrame(const TTableFileHeader& header, const TMD5Digest& signature,
                        const TMD5Digest& defaultSignature, bool checkFree = true);

// 0 when the header may be opened, else the engine error: QDB_OLDVERSION for
// an older format, QDB_BADSIGNATURE for a foreign or newer file,
// QDB_HEADERCORRUPT for counts and sizes no table can have.
uint16_t CheckDataHeader(const TDataHeader& header, const TMD5Digest& signature,
                         const TMD5Digest& defaultSignature, bool checkFree = true);

// Reads header.FieldCount() definitions from the first bytes of the given
// range (already deciphered) and checks each against the header; 0 or
// QDB_HEADERCORRUPT, with fields left empty on failure.
uint16_t ReadFieldDefinitions(std::span<const uint8_t> bytes, const TDataHeader& header,
                              std::vector<TFieldDefinition>& fields);

// The header and the definitions from the start of a whole file image; a
// range shorter than either gives QDB_HEADERCORRUPT.
uint16_t ReadDataFileLayout(std::span<const uint8_t> bytes, const TMD5Digest& signature,
                            const TMD5Digest& defaultSignature, TDataHeader& header,
                            std::vector<TFieldDefinition>& fields);

}  // namespace qdb
