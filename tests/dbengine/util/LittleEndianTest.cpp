/*
 * Writes numbers through the little-endian helpers into a buffer filled with 0xAA, checks the
 * bytes one by one and reads the values back. Writing at offset 1 leaves a guard byte on each side
 * of an eight-byte value.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "dbengine/util/LittleEndian.h"

namespace qdb {
namespace {

// Each number is stored low byte first and read back whole, and a write
// touches only its own bytes.
TEST(LittleEndian, NumbersAreStoredLowByteFirstAndReadBack) {
    struct Case {
        uint64_t value;
        std::array<uint8_t, 8> bytes;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {0x0102030405060708ull, {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {0xFFFFFFFF00000001ull, {0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0x80000000000000FFull, {0xFF, 0, 0, 0, 0, 0, 0, 0x80}},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 10> image;
        image.fill(0xAA);
        WriteUInt64LE(image.data() + 1, c.value);
        EXPECT_EQ(image[0], 0xAA);
        EXPECT_EQ(image[9], 0xAA);
        for (size_t i = 0; i < 8; ++i) EXPECT_EQ(image[1 + i], c.bytes[i]) << std::hex << c.value;
        EXPECT_EQ(ReadUInt64LE(image.data() + 1), c.value);

        image.fill(0xAA);
        // Narrowing keeps the low half, whose bytes are the first four of the expected eight, so
        // the same table serves both widths.
        WriteUInt32LE(image.data() + 1, uint32_t(c.value));
        // The first byte after a four-byte write at offset 1.
        EXPECT_EQ(image[5], 0xAA);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(image[1 + i], c.bytes[i]);
        EXPECT_EQ(ReadUInt32LE(image.data() + 1), uint32_t(c.value));
        WriteInt32LE(image.data() + 1, int32_t(uint32_t(c.value)));
        EXPECT_EQ(ReadInt32LE(image.data() + 1), int32_t(uint32_t(c.value)));

        image.fill(0xAA);
        WriteDoubleLE(image.data() + 1, -1.5);
        EXPECT_EQ(ReadDoubleLE(image.data() + 1), -1.5);
        // -1.5 is BFF8000000000000 in IEEE 754, so BF is the eighth byte, at 1 + 7.
        EXPECT_EQ(image[8], 0xBF);  // sign and high exponent bits last
        EXPECT_EQ(image[9], 0xAA);
    }
}

}  // namespace
}  // namespace qdb
