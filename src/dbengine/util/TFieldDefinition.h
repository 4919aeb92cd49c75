// The 768-byte description of one column, the same image in memory, in table
// files and in remote messages.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qdb {

class TExpToken;

enum TFieldCharCase : uint8_t { fcNoChange = 0, fcLowerCase = 1, fcUpperCase = 2 };

// Field numbers of the pseudo-fields every table has; their definitions are built in.
constexpr uint16_t RecordIDFieldNo = 65535;
constexpr uint16_t RecordHashFieldNo = 65534;

// Record buffers: a header, then per stored field a null byte and the value.
constexpr uint16_t RecordHeaderSize = 25;
constexpr uint8_t FieldIsNull = 0;
constexpr uint8_t FieldHasValue = 1;

struct TFieldDefinition {
    static constexpr size_t ImageSize = 768;
    using Image = std::array<uint8_t, ImageSize>;

    // Capacities of the text slots, in characters.
    static constexpr size_t NameLength = 60;
    static constexpr size_t DescriptionLength = 100;
    static constexpr size_t ConstraintLength = 100;  // MinValue, MaxValue, DefaultValue
    static constexpr size_t OriginLength = 100;      // OriginName, OriginDatabase

    // Texts are Windows-1252 bytes; on writing, longer texts are cut to their slot.
    uint16_t FieldNo = 0;
    std::string Name;
    std::string Description;
    uint8_t DataType = 0;
    uint8_t SubType = 0;
    uint16_t Size = 0;
    uint8_t Scale = 0;
    uint16_t PhysicalSize = 0;
    uint8_t PhysicalScale = 0;
    uint16_t Offset = 0;  // position of the null byte in a record buffer
    bool Required = false;
    TFieldCharCase CharCase = fcNoChange;
    std::string MinValue;
    std::string MaxValue;
    std::string DefaultValue;
    uint8_t Compression = 0;
    bool IsExpression = false;
    // In memory only, not owned; its slot in an image is always written as zero.
    TExpToken* Expression = nullptr;
    bool Hidden = false;
    std::string OriginName;
    uint16_t OriginFieldNo = 0;
    uint16_t FieldPos = 0;
    std::string OriginDatabase;

    // Reads every field from an image of ImageSize bytes; Expression becomes null.
    void ReadFrom(const uint8_t* image);
    // Writes the whole image, ImageSize bytes, unlisted bytes zero.
    void WriteTo(uint8_t* image) const;

    static TFieldDefinition FromImage(const Image& image);
    Image ToImage() const;
};

// Gives every stored field its Offset in field order, the first null byte at
// RecordHeaderSize, each field taking PhysicalSize + 1 bytes. Computed fields are
// left alone: the cursor numbers them separately. Returns the record buffer's
// length. Throws vcl::Exception when an offset would not fit its 16-bit slot.
uint32_t AssignFieldOffsets(std::span<TFieldDefinition> fields);

}  // namespace qdb
