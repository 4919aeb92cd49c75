/*
 * Builds whole-stream operations on the virtual Read, Write and Seek, and implements those over a
 * string for the memory stream. Reads, writes and seeks share one position, which may lie past the
 * end but never below zero.
 */
#include "platform/vcl/TStream.h"

#include <algorithm>
#include <cstring>

namespace vcl {

int64_t TStream::Size() {
    // Measures by seeking to the end, so the old position has to be put back.
    const int64_t pos = Seek(0, soCurrent);
    const int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
    // Read is called just once: a short result raises, though the bytes it did deliver have been
    // consumed.
    if (count != 0 && Read(buffer, count) != count) throw EStreamError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count != 0 && Write(buffer, count) != count) throw EStreamError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    // Zero rewinds the source first, so bytes before its current position are copied too.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    char chunk[8192];
    int64_t left = count;
    while (left > 0) {
        // 20000 bytes go as 8192, 8192 and 3616. If the source runs short, chunks already written
        // remain.
        const int64_t n = std::min<int64_t>(left, sizeof chunk);
        source.ReadBuffer(chunk, n);
        WriteBuffer(chunk, n);
        left -= n;
    }
    return count;
}

std::string TStream::ReadRest() {
    std::string out;
    char chunk[8192];
    for (;;) {
        const int64_t n = Read(chunk, sizeof chunk);
        if (n <= 0) break;
        out.append(chunk, static_cast<size_t>(n));
    }
    return out;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    const auto size = static_cast<int64_t>(data_.size());
    // The position may be past the end, which must be ruled out before the subtraction below.
    if (count <= 0 || position_ >= size) return 0;
    const int64_t n = std::min(count, size - position_);
    std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    const auto end = static_cast<size_t>(position_ + count);
    // Grows only when needed, so writing inside the data overwrites it. With 4 bytes held and
    // position 6, writing 2 gives 8 bytes, of which bytes 4 and 5 are zero.
    if (end > data_.size()) data_.resize(end, '\0');
    std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
    position_ += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    switch (origin) {
        case soBeginning:
            position_ = offset;
            break;
        case soCurrent:
            position_ += offset;
            break;
        case soEnd:
            position_ = static_cast<int64_t>(data_.size()) + offset;
            break;
    }
    if (position_ < 0) position_ = 0;
    return position_;
}

void TMemoryStream::SetSize(int64_t size) {
    data_.resize(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
    // Shrinking pulls the position back to the new end.
    if (position_ > size) position_ = std::max<int64_t>(size, 0);
}

void TMemoryStream::Clear() {
    data_.clear();
    position_ = 0;
}

}  // namespace vcl
