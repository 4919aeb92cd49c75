/*
 * Turns numbers, texts and lists into one growing byte vector and reads them back from a bounded
 * block. Each read gets its bytes through Take, which checks the bound and moves the position. The
 * body holds no tags or types, so a reader must call the methods in the order the writer used.
 */
#include "dbengine/server/ConfigBuffer.h"

#include <algorithm>
#include <cstring>

#include "dbengine/util/LittleEndian.h"

namespace qdb {

void ConfigWriter::WriteU16(uint16_t v) {
    uint8_t b[2];
    WriteUInt16LE(b, v);
    WriteBytes(b, sizeof b);
}

void ConfigWriter::WriteU32(uint32_t v) {
    uint8_t b[4];
    WriteUInt32LE(b, v);
    WriteBytes(b, sizeof b);
}

void ConfigWriter::WriteI64(int64_t v) {
    uint8_t b[8];
    WriteInt64LE(b, v);
    WriteBytes(b, sizeof b);
}

void ConfigWriter::WriteF64(double v) {
    uint8_t b[8];
    WriteDoubleLE(b, v);
    WriteBytes(b, sizeof b);
}

void ConfigWriter::WriteString(std::string_view text) {
    // The length written is that of the cut text, so the reader stays aligned: 300 bytes are
    // stored as the count 255 and 255 bytes.
    const size_t length = std::min(text.size(), kMaxConfigText);
    WriteU32(uint32_t(length));
    WriteBytes(text.data(), length);
}

void ConfigWriter::WriteStringList(const std::vector<std::string>& list) {
    WriteU32(uint32_t(list.size()));
    for (const std::string& text : list) WriteString(text);
}

void ConfigWriter::WriteBytes(const void* data, size_t count) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + count);
}

const uint8_t* ConfigReader::Take(size_t count) {
    // Comparing with what remains, not adding count to the position, cannot overflow; a throw
    // leaves the position unchanged.
    if (count > Remaining()) throw EConfigDamaged("a field runs past the end of the configuration");
    const uint8_t* p = data_ + pos_;
    pos_ += count;
    return p;
}

uint8_t ConfigReader::ReadU8() {
    return *Take(1);
}
uint16_t ConfigReader::ReadU16() {
    return ReadUInt16LE(Take(2));
}
uint32_t ConfigReader::ReadU32() {
    return ReadUInt32LE(Take(4));
}
int64_t ConfigReader::ReadI64() {
    return ReadInt64LE(Take(8));
}
double ConfigReader::ReadF64() {
    return ReadDoubleLE(Take(8));
}

std::string ConfigReader::ReadString() {
    const uint32_t length = ReadU32();
    if (length > kMaxConfigText) throw EConfigDamaged("a text of the configuration is too long");
    const uint8_t* p = Take(length);
    return std::string(reinterpret_cast<const char*>(p), length);
}

std::vector<std::string> ConfigReader::ReadStringList() {
    // The smallest text is its 4-byte length alone: with 40 bytes left, a count of 10 passes and
    // 11 throws.
    const uint32_t count = ReadCount(4);
    std::vector<std::string> list;
    list.reserve(count);
    for (uint32_t i = 0; i < count; ++i) list.push_back(ReadString());
    return list;
}

void ConfigReader::ReadBytes(void* out, size_t count) {
    std::memcpy(out, Take(count), count);
}

uint32_t ConfigReader::ReadCount(size_t minRecordSize) {
    const uint32_t count = ReadU32();
    // Dividing avoids an overflowing product, and a minimum of 0 skips the check. Larger records
    // can still run out later, which Take catches.
    if (minRecordSize > 0 && count > Remaining() / minRecordSize)
        throw EConfigDamaged("a count of the configuration exceeds its data");
    return count;
}

}  // namespace qdb
