/*
 * Compares the engine's CRC-32 with zlib's over random, uniform and empty input, with one fixed
 * value that depends on neither buffer contents nor zlib.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dbengine/util/QdbCrc32.h"

namespace {

uint32_t ZlibCrc(const uint8_t* bytes, size_t size) {
    return uint32_t(crc32_z(crc32_z(0, nullptr, 0), bytes, size));
}

}  // namespace

// Every length around the 16- and 64-byte steps of the folding, at every
// alignment, gives zlib's value.
TEST(Crc32, GivesZlibsValueAtEveryLengthAndAlignment) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    // The 64 spare bytes leave room for the largest size below, 4160, and for offset 15 with 600
    // bytes.
    std::vector<uint8_t> bytes(4096 + 64);
    for (uint8_t& b : bytes) b = uint8_t(random());
    for (size_t offset = 0; offset < 16; ++offset)
        for (size_t size = 0; size <= 600; ++size)
            ASSERT_EQ(qdb::Crc32(bytes.data() + offset, size), ZlibCrc(bytes.data() + offset, size))
                << offset << " " << size;
    for (size_t size : {size_t(4096), size_t(4095), size_t(4097), size_t(4160)})
        EXPECT_EQ(qdb::Crc32(bytes.data(), size), ZlibCrc(bytes.data(), size)) << size;
}

TEST(Crc32, KnownValuesAndUniformInputs) {
    const std::string check = "123456789";
    EXPECT_EQ(qdb::Crc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
    // Empty input gives 0, and the null pointer must not be read.
    EXPECT_EQ(qdb::Crc32(nullptr, 0), 0u);
    for (uint8_t fill : {uint8_t(0), uint8_t(0xFF), uint8_t(0x80)}) {
        const std::vector<uint8_t> bytes(1 << 20, fill);
        EXPECT_EQ(qdb::Crc32(bytes.data(), bytes.size()), ZlibCrc(bytes.data(), bytes.size())) << int(fill);
    }
}
