// Reading and writing the fields of on-disk and on-wire byte images.
// Every multi-byte number in the engine's images is little-endian; images are
// never produced by casting structs onto bytes.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qdb {

inline uint16_t ReadUInt16LE(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t ReadUInt32LE(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline uint64_t ReadUInt64LE(const uint8_t* p) {
    return static_cast<uint64_t>(ReadUInt32LE(p)) | (static_cast<uint64_t>(ReadUInt32LE(p + 4)) << 32);
}

inline int16_t ReadInt16LE(const uint8_t* p) {
    return static_cast<int16_t>(ReadUInt16LE(p));
}
inline int32_t ReadInt32LE(const uint8_t* p) {
    return static_cast<int32_t>(ReadUInt32LE(p));
}
inline int64_t ReadInt64LE(const uint8_t* p) {
    return static_cast<int64_t>(ReadUInt64LE(p));
}
inline double ReadDoubleLE(const uint8_t* p) {
    return std::bit_cast<double>(ReadUInt64LE(p));
}

inline void WriteUInt16LE(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Written out byte by byte, not in a loop, so that the compiler merges the
// stores into one: headers and records take these on every write.
inline void WriteUInt32LE(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline void WriteUInt64LE(uint8_t* p, uint64_t v) {
    WriteUInt32LE(p, static_cast<uint32_t>(v));
    WriteUInt32LE(p + 4, static_cast<uint32_t>(v >> 32));
}

inline void WriteInt16LE(uint8_t* p, int16_t v) {
    WriteUInt16LE(p, static_cast<uint16_t>(v));
}
inline void WriteInt32LE(uint8_t* p, int32_t v) {
    WriteUInt32LE(p, static_cast<uint32_t>(v));
}
inline void WriteInt64LE(uint8_t* p, int64_t v) {
    WriteUInt64LE(p, static_cast<uint64_t>(v));
}
inline void WriteDoubleLE(uint8_t* p, double v) {
    WriteUInt64LE(p, std::bit_cast<uint64_t>(v));
}

// A length-prefixed text slot: one length byte, then up to `capacity` characters,
// the rest of the slot zero. A length byte past the capacity (a damaged image)
// is cut to the capacity.
inline std::string ReadShortString(const uint8_t* slot, size_t capacity) {
    const size_t length = std::min<size_t>(slot[0], capacity);
    return std::string(reinterpret_cast<const char*>(slot + 1), length);
}

// Longer texts are cut to the slot's capacity (at most 255).
inline void WriteShortString(uint8_t* slot, size_t capacity, std::string_view text) {
    const size_t length = std::min(text.size(), std::min<size_t>(capacity, 255));
    slot[0] = static_cast<uint8_t>(length);
    std::copy_n(reinterpret_cast<const uint8_t*>(text.data()), length, slot + 1);
    std::fill(slot + 1 + length, slot + 1 + capacity, uint8_t{0});
}

}  // namespace qdb
