// The compressed copy stream of backups and table copies:
//
//   offset  size   content
//   0       16     MD5 digest of "WCGVSO_BLIK" (the marker)
//   16      1      compression level
//   17      4 + L  repeated, one block per read of up to 65,536 source bytes:
//                  L as unsigned 32-bit little-endian, then L bytes of one
//                  compressed stream of that block
//
// Without compression a copy is the plain bytes; a reader recognises the
// compressed form by the marker and otherwise starts again at the stream's
// first byte. Every block but the last holds exactly 65,536 source bytes.
//
// The reader trusts nothing it reads: a length of 0 or past the buffer, a
// block that is cut short, that does not decompress, that has bytes after its
// compressed stream, or that decompresses to more than one block is reported
// as damage, never passed over. A whole-file stream records no total, so one
// cut just after a full block reads as a source of whole blocks; a stream
// inside a backup is read against the size recorded beside it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "dbengine/util/QdbMD5.h"

namespace qdb {

class TBaseFile;
class TDataEngine;

constexpr std::string_view kCopyStreamSignature = "WCGVSO_BLIK";
constexpr int32_t kCopyMarkerSize = 16;
constexpr int32_t kCopyHeaderSize = 17;
constexpr int32_t kCopyBlockLengthSize = 4;
// Source bytes per block, and per read of a plain copy.
constexpr int32_t kCopyBlockSize = 65536;
// Room for one compressed block; no valid block is larger.
constexpr int32_t kCopyBufferSize = 131072;

const TMD5Digest& CopyStreamMarker();

// Writes the stream through a file handle at its position. Results are 0 or
// the negated engine error code.
class TCopyStreamWriter {
  public:
    TCopyStreamWriter(TDataEngine& engine, TBaseFile& file, int32_t handle, uint8_t level);
    int32_t WriteHeader();
    int32_t WriteBlock(const uint8_t* data, int32_t count);

  private:
    TDataEngine& engine_;
    TBaseFile& file_;
    int32_t handle_;
    uint8_t level_;
};

// Reads a stream through a file handle from its position.
class TCopyStreamReader {
  public:
    TCopyStreamReader(TDataEngine& engine, TBaseFile& file, int32_t handle);
    // Looks for the marker at the current position: compressed is true when
    // found (the level is read too); otherwise the position is restored.
    // 0 or the negated engine error code.
    int32_t ReadHeader(bool& compressed);
    // The next block's source bytes into block (at most kCopyBlockSize): the
    // count, 0 at the end of the stream, or the negated engine error code for
    // a damaged or cut stream.
    int32_t ReadBlock(std::vector<uint8_t>& block);
    // Compressed bytes consumed so far, block lengths included.
    int64_t BytesRead() const { return bytesRead_; }
    uint8_t Level() const { return level_; }

  private:
    TDataEngine& engine_;
    TBaseFile& file_;
    int32_t handle_;
    uint8_t level_ = 0;
    int64_t bytesRead_ = 0;
    // A block shorter than kCopyBlockSize can only be the last one.
    bool sawShortBlock_ = false;
    std::vector<uint8_t> packed_;
};

}  // namespace qdb
