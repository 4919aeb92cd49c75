#include "dbengine/util/TIndexDefinition.h"

#include <algorithm>

#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/TFieldDefinition.h"

namespace qdb {

namespace {

// Image layout: byte offsets of the fields; bytes not listed stay zero.
constexpr size_t OffIndexName = 0;          // 1 + 60
constexpr size_t OffKeySize = 61;           // u16; 63..125 reserved
constexpr size_t OffDescending = 126;       // u8
constexpr size_t OffCaseInsensitive = 127;  // u8
constexpr size_t OffUnique = 128;           // u8
constexpr size_t OffIndexCompression = 129;  // u8
constexpr size_t OffFieldCount = 130;       // u8
constexpr size_t OffFieldDescending = 131;  // 128 x u8
constexpr size_t OffFieldNumbers = 259;     // 128 x u16
constexpr size_t OffNoKeyStatistics = 515;  // u8; 516..767 reserved

static_assert(OffFieldDescending + TIndexDefinition::MaxKeyFields == OffFieldNumbers);
static_assert(OffFieldNumbers + 2 * TIndexDefinition::MaxKeyFields == OffNoKeyStatistics);

}  // namespace

void TIndexDefinition::ReadFrom(const uint8_t* image, TErrorReporter* reporter) {
    if (image[OffFieldCount] > MaxKeyFields) RaiseEngineError(reporter, QDB_INDEXCORRUPT);
    Name = ReadShortString(image + OffIndexName, NameLength);
    KeySize = ReadUInt16LE(image + OffKeySize);
    Descending = image[OffDescending] != 0;
    CaseInsensitive = image[OffCaseInsensitive] != 0;
    Unique = image[OffUnique] != 0;
    Compression = static_cast<TIndexCompression>(image[OffIndexCompression]);
    FieldCount = image[OffFieldCount];
    for (size_t k = 0; k < MaxKeyFields; ++k) {
        FieldDescending[k] = image[OffFieldDescending + k] != 0;
        FieldNumbers[k] = ReadUInt16LE(image + OffFieldNumbers + 2 * k);
    }
    NoKeyStatistics = image[OffNoKeyStatistics] != 0;
}

void TIndexDefinition::WriteTo(uint8_t* image) const {
    std::fill_n(image, ImageSize, uint8_t{0});
    WriteShortString(image + OffIndexName, NameLength, Name);
    WriteUInt16LE(image + OffKeySize, KeySize);
    image[OffDescending] = Descending ? 1 : 0;
    image[OffCaseInsensitive] = CaseInsensitive ? 1 : 0;
    image[OffUnique] = Unique ? 1 : 0;
    image[OffIndexCompression] = Compression;
    image[OffFieldCount] = FieldCount;
    for (size_t k = 0; k < MaxKeyFields; ++k) {
        image[OffFieldDescending + k] = FieldDescending[k] ? 1 : 0;
        WriteUInt16LE(image + OffFieldNumbers + 2 * k, FieldNumbers[k]);
    }
    image[OffNoKeyStatistics] = NoKeyStatistics ? 1 : 0;
}

TIndexDefinition TIndexDefinition::FromImage(const Image& image) {
    TIndexDefinition definition;
    definition.ReadFrom(image.data());
    return definition;
}

TIndexDefinition::Image TIndexDefinition::ToImage() const {
    Image image;
    WriteTo(image.data());
    return image;
}

TIndexDefinition TIndexDefinition::DefaultPrimary() {
    TIndexDefinition index;
    index.Unique = true;
    index.FieldCount = 1;
    index.FieldNumbers[0] = RecordIDFieldNo;
    index.KeySize = RecordIDKeySize;
    return index;
}

void TIndexDefinition::GiveWordIndexShape() {
    Name = WordIndexName;
    KeySize = WordIndexKeySize;
    Compression = icFull;
    NoKeyStatistics = true;
    Unique = Descending = CaseInsensitive = false;
}

}  // namespace qdb
