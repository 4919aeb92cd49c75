#include "dbengine/util/TFieldDefinition.h"

#include <algorithm>
#include <string>

#include "dbengine/util/LittleEndian.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

namespace {

// Image layout: byte offsets of the fields; bytes not listed stay zero.
constexpr size_t OffFieldNo = 0;          // u16
constexpr size_t OffName = 2;             // 1 + 60
constexpr size_t OffDescription = 63;     // 1 + 100
constexpr size_t OffDataType = 164;       // u8
constexpr size_t OffSubType = 165;        // u8
constexpr size_t OffSize = 166;           // u16
constexpr size_t OffScale = 168;          // u8
constexpr size_t OffPhysicalSize = 169;   // u16
constexpr size_t OffPhysicalScale = 171;  // u8
constexpr size_t OffOffset = 172;         // u16
constexpr size_t OffRequired = 174;       // u8
constexpr size_t OffCharCase = 175;       // u8
constexpr size_t OffMinValue = 176;       // 1 + 100
constexpr size_t OffMaxValue = 277;       // 1 + 100
constexpr size_t OffDefaultValue = 378;   // 1 + 100
constexpr size_t OffCompression = 479;    // u8
constexpr size_t OffIsExpression = 480;   // u8
// 481: 32-bit expression pointer, meaningless outside the process: always zero.
constexpr size_t OffHidden = 485;          // u8
constexpr size_t OffOriginName = 486;      // 1 + 100
constexpr size_t OffOriginFieldNo = 587;   // u16
constexpr size_t OffFieldPos = 589;        // u16
constexpr size_t OffOriginDatabase = 591;  // 1 + 100; 692..767 reserved

static_assert(OffOriginDatabase + 1 + TFieldDefinition::OriginLength == 692);

}  // namespace

void TFieldDefinition::ReadFrom(const uint8_t* image) {
    FieldNo = ReadUInt16LE(image + OffFieldNo);
    Name = ReadShortString(image + OffName, NameLength);
    Description = ReadShortString(image + OffDescription, DescriptionLength);
    DataType = image[OffDataType];
    SubType = image[OffSubType];
    Size = ReadUInt16LE(image + OffSize);
    Scale = image[OffScale];
    PhysicalSize = ReadUInt16LE(image + OffPhysicalSize);
    PhysicalScale = image[OffPhysicalScale];
    Offset = ReadUInt16LE(image + OffOffset);
    Required = image[OffRequired] != 0;
    CharCase = static_cast<TFieldCharCase>(image[OffCharCase]);
    MinValue = ReadShortString(image + OffMinValue, ConstraintLength);
    MaxValue = ReadShortString(image + OffMaxValue, ConstraintLength);
    DefaultValue = ReadShortString(image + OffDefaultValue, ConstraintLength);
    Compression = image[OffCompression];
    IsExpression = image[OffIsExpression] != 0;
    Expression = nullptr;
    Hidden = image[OffHidden] != 0;
    OriginName = ReadShortString(image + OffOriginName, OriginLength);
    OriginFieldNo = ReadUInt16LE(image + OffOriginFieldNo);
    FieldPos = ReadUInt16LE(image + OffFieldPos);
    OriginDatabase = ReadShortString(image + OffOriginDatabase, OriginLength);
}

void TFieldDefinition::WriteTo(uint8_t* image) const {
    std::fill_n(image, ImageSize, uint8_t{0});
    WriteUInt16LE(image + OffFieldNo, FieldNo);
    WriteShortString(image + OffName, NameLength, Name);
    WriteShortString(image + OffDescription, DescriptionLength, Description);
    image[OffDataType] = DataType;
    image[OffSubType] = SubType;
    WriteUInt16LE(image + OffSize, Size);
    image[OffScale] = Scale;
    WriteUInt16LE(image + OffPhysicalSize, PhysicalSize);
    image[OffPhysicalScale] = PhysicalScale;
    WriteUInt16LE(image + OffOffset, Offset);
    image[OffRequired] = Required ? 1 : 0;
    image[OffCharCase] = CharCase;
    WriteShortString(image + OffMinValue, ConstraintLength, MinValue);
    WriteShortString(image + OffMaxValue, ConstraintLength, MaxValue);
    WriteShortString(image + OffDefaultValue, ConstraintLength, DefaultValue);
    image[OffCompression] = Compression;
    image[OffIsExpression] = IsExpression ? 1 : 0;
    image[OffHidden] = Hidden ? 1 : 0;
    WriteShortString(image + OffOriginName, OriginLength, OriginName);
    WriteUInt16LE(image + OffOriginFieldNo, OriginFieldNo);
    WriteUInt16LE(image + OffFieldPos, FieldPos);
    WriteShortString(image + OffOriginDatabase, OriginLength, OriginDatabase);
}

TFieldDefinition TFieldDefinition::FromImage(const Image& image) {
    TFieldDefinition definition;
    definition.ReadFrom(image.data());
    return definition;
}

TFieldDefinition::Image TFieldDefinition::ToImage() const {
    Image image;
    WriteTo(image.data());
    return image;
}

uint32_t AssignFieldOffsets(std::span<TFieldDefinition> fields) {
    uint32_t offset = RecordHeaderSize;
    for (TFieldDefinition& field : fields) {
        if (field.IsExpression) continue;
        // A wrapped offset would make fields overlap in the record buffer.
        if (offset > UINT16_MAX) {
            throw vcl::Exception("Record too large: field " + std::to_string(field.FieldNo) +
                                 " would start past byte 65535");
        }
        field.Offset = static_cast<uint16_t>(offset);
        offset += field.PhysicalSize + 1u;
    }
    return offset;
}

}  // namespace qdb
