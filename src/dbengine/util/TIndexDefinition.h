// The 768-byte description of one index. Index 0 of a table is its primary
// index; the others are secondary indexes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "dbengine/error/TErrorReporter.h"

namespace qdb {

enum TIndexCompression : uint8_t { icNone = 0, icDuplicateByte = 1, icTrailingByte = 2, icFull = 3 };

// Key bytes of the key parts that are not ordinary fields, null byte included.
constexpr uint16_t RecordIDKeySize = 5;
constexpr uint16_t RecordHashKeySize = 17;
// The word index (the last definition slot) always has this name and key size.
constexpr const char* WordIndexName = "Sys Text";
constexpr uint16_t WordIndexKeySize = 68;
// A non-unique index appends the record identifier to make its keys unique.
constexpr uint16_t NonUniqueKeySuffixSize = 4;

struct TIndexDefinition {
    static constexpr size_t ImageSize = 768;
    using Image = std::array<uint8_t, ImageSize>;
    static constexpr size_t NameLength = 60;
    static constexpr size_t MaxKeyFields = 128;

    std::string Name;  // Windows-1252; empty for the primary index
    uint16_t KeySize = 0;
    bool Descending = false;
    bool CaseInsensitive = false;
    bool Unique = false;
    TIndexCompression Compression = icNone;
    uint8_t FieldCount = 0;
    // Element k describes key field k + 1. A field number of 0 ends the list.
    std::array<bool, MaxKeyFields> FieldDescending{};
    std::array<uint16_t, MaxKeyFields> FieldNumbers{};
    bool NoKeyStatistics = false;

    // A field count past MaxKeyFields is damage: raised as QDB_INDEXCORRUPT
    // through reporter (nullptr: an error of its own), with nothing read.
    void ReadFrom(const uint8_t* image, TErrorReporter* reporter = nullptr);
    void WriteTo(uint8_t* image) const;

    static TIndexDefinition FromImage(const Image& image);
    Image ToImage() const;

    // The primary index of a table that declares none: unique, ascending,
    // case-sensitive, keyed on RecordID alone.
    static TIndexDefinition DefaultPrimary();
    // The fixed shape of the word index; its list of fields is kept.
    void GiveWordIndexShape();
};

}  // namespace qdb
