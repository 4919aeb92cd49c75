#include "dbengine/cursor/storage/TBlobBuffer.h"

#include <limits>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {

namespace {

// The stored length is an i32, so no value is larger than this.
constexpr int32_t kBufferMaxBlobSize = std::numeric_limits<int32_t>::max() - 1;

// Takes over a buffer of the engine's compressor.
std::vector<uint8_t> TakeBytes(void*& buffer, int32_t size) {
    std::vector<uint8_t> bytes;
    if (buffer && size > 0) {
        const auto* begin = static_cast<const uint8_t*>(buffer);
        bytes.assign(begin, begin + size);
    }
    DeAllocMem(buffer);
    return bytes;
}

}  // namespace

void TBlobBuffer::SetSize(int32_t size) {
    if (size < 0) size = 0;
    if (size == Size()) return;
    data_.resize(size_t(size), 0);
    Modified = true;
}

std::vector<uint8_t> TBlobBuffer::StoredForm() const {
    if (field_.Compression == 0 || data_.empty()) return data_;
    void* out = nullptr;
    int32_t outSize = 0;
    engine_.Compress(data_.data(), Size(), field_.Compression, out, outSize);
    return TakeBytes(out, outSize);
}

void TBlobBuffer::Decompress() {
    if (field_.Compression == 0 || data_.empty()) return;
    void* out = nullptr;
    int32_t outSize = kBufferMaxBlobSize;
    engine_.Decompress(data_.data(), Size(), out, outSize);
    data_ = TakeBytes(out, outSize);
}

}  // namespace qdb
