// The configuration file body, written and read field by field (little-endian).
// The reader is bounded by the body's end: a field, text or count that runs past it,
// or a text longer than 255 bytes, is a damaged file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qdb {

// A body that cannot be parsed; the configuration reader turns it into its error.
class EConfigDamaged : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Names, passwords and directories hold at most this many bytes.
constexpr size_t kMaxConfigText = 255;

class ConfigWriter {
  public:
    void WriteU8(uint8_t v) { bytes_.push_back(v); }
    void WriteBool(bool v) { WriteU8(v ? 1 : 0); }
    void WriteU16(uint16_t v);
    void WriteU32(uint32_t v);
    void WriteI64(int64_t v);
    void WriteF64(double v);
    // u32 byte count, then the bytes; longer texts are cut to 255 bytes.
    void WriteString(std::string_view text);
    void WriteStringList(const std::vector<std::string>& list);
    void WriteBytes(const void* data, size_t count);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

class ConfigReader {
  public:
    ConfigReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t ReadU8();
    bool ReadBool() { return ReadU8() != 0; }
    uint16_t ReadU16();
    uint32_t ReadU32();
    int64_t ReadI64();
    double ReadF64();
    std::string ReadString();
    std::vector<std::string> ReadStringList();
    void ReadBytes(void* out, size_t count);
    // A count of records each at least minRecordSize bytes long; a count the rest of
    // the body cannot hold is damage, found before anything is allocated for it.
    uint32_t ReadCount(size_t minRecordSize);

    size_t Remaining() const { return size_ - pos_; }

  private:
    const uint8_t* Take(size_t count);

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace qdb
