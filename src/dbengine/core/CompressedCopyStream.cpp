#include "dbengine/core/CompressedCopyStream.h"

#include <cstring>
#include <exception>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TBaseFile.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {

namespace {

// Through the engine's compression hooks, which raise on failure; a copy
// reports failures by its result instead.
bool CompressBlock(TDataEngine& engine, const uint8_t* data, int32_t count, uint8_t level,
                   std::vector<uint8_t>& packed) {
    void* out = nullptr;
    int32_t size = 0;
    try {
        engine.Compress(data, count, level, out, size);
    } catch (const std::exception&) {
        return false;
    }
    packed.assign(static_cast<uint8_t*>(out), static_cast<uint8_t*>(out) + size);
    DeAllocMem(out);
    return true;
}

// Inflates one block into at most capacity bytes; -1 when it is damaged or
// would not fit.
int32_t DecompressBlock(TDataEngine& engine, const uint8_t* packed, int32_t count, uint8_t* block,
                        int32_t capacity) {
    void* out = nullptr;
    int32_t size = capacity;
    try {
        engine.Decompress(packed, count, out, size);
    } catch (const std::exception&) {
        return -1;
    }
    bool fits = size >= 0 && size <= capacity;
    if (fits && size > 0) std::memcpy(block, out, static_cast<size_t>(size));
    DeAllocMem(out);
    return fits ? size : -1;
}

}  // namespace

const TMD5Digest& CopyStreamMarker() {
    static const TMD5Digest marker = MD5String(kCopyStreamSignature);
    return marker;
}

TCopyStreamWriter::TCopyStreamWriter(TDataEngine& engine, TBaseFile& file, int32_t handle, uint8_t level)
    : engine_(engine), file_(file), handle_(handle), level_(level) {}

int32_t TCopyStreamWriter::WriteHeader() {
    uint8_t header[kCopyHeaderSize];
    std::memcpy(header, CopyStreamMarker().data(), kCopyMarkerSize);
    header[kCopyMarkerSize] = level_;
    if (file_.Write(handle_, header, kCopyHeaderSize) != kCopyHeaderSize) return -QDB_WRITEERR;
    return 0;
}

int32_t TCopyStreamWriter::WriteBlock(const uint8_t* data, int32_t count) {
    std::vector<uint8_t> packed;
    if (!CompressBlock(engine_, data, count, level_, packed)) return -QDB_COMPRESS;
    if (packed.size() > static_cast<size_t>(kCopyBufferSize)) return -QDB_COMPRESS;
    uint8_t length[kCopyBlockLengthSize];
    WriteUInt32LE(length, static_cast<uint32_t>(packed.size()));
    int32_t size = static_cast<int32_t>(packed.size());
    if (file_.Write(handle_, length, kCopyBlockLengthSize) != kCopyBlockLengthSize ||
        file_.Write(handle_, packed.data(), size) != size)
        return -QDB_WRITEERR;
    return 0;
}

TCopyStreamReader::TCopyStreamReader(TDataEngine& engine, TBaseFile& file, int32_t handle)
    : engine_(engine), file_(file), handle_(handle) {}

int32_t TCopyStreamReader::ReadHeader(bool& compressed) {
    compressed = false;
    int64_t start = file_.Seek(handle_, 0, kSeekFromCurrent);
    uint8_t marker[kCopyMarkerSize];
    int32_t n = file_.Read(handle_, marker, kCopyMarkerSize);
    if (n < 0) return -QDB_READERR;
    if (n == kCopyMarkerSize && std::memcmp(marker, CopyStreamMarker().data(), kCopyMarkerSize) == 0) {
        if (file_.Read(handle_, &level_, 1) != 1) return -QDB_READERR;
        compressed = true;
        bytesRead_ = kCopyHeaderSize;
        return 0;
    }
    file_.Seek(handle_, start, kSeekFromStart);
    return 0;
}

int32_t TCopyStreamReader::ReadBlock(std::vector<uint8_t>& block) {
    uint8_t length[kCopyBlockLengthSize];
    int32_t n = file_.Read(handle_, length, kCopyBlockLengthSize);
    if (n == 0) return 0;
    if (n != kCopyBlockLengthSize) return -QDB_READERR;
    uint32_t packedSize = ReadUInt32LE(length);
    if (packedSize == 0 || packedSize > static_cast<uint32_t>(kCopyBufferSize)) return -QDB_READERR;
    // Only the last block may hold less than a full read of the source.
    if (sawShortBlock_) return -QDB_UNCOMPRESS;
    int32_t size = static_cast<int32_t>(packedSize);
    packed_.resize(packedSize);
    if (file_.Read(handle_, packed_.data(), size) != size) return -QDB_READERR;
    block.resize(kCopyBlockSize);
    int32_t count = DecompressBlock(engine_, packed_.data(), size, block.data(), kCopyBlockSize);
    if (count <= 0) return -QDB_UNCOMPRESS;
    block.resize(static_cast<size_t>(count));
    sawShortBlock_ = count < kCopyBlockSize;
    bytesRead_ += kCopyBlockLengthSize + size;
    return count;
}

}  // namespace qdb
