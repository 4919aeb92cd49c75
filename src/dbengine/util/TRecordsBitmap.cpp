#include "dbengine/util/TRecordsBitmap.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "dbengine/util/OSLayer.h"

namespace qdb {

namespace {

// The k-th (from 1) lowest set bit of v, which holds at least k set bits.
int SelectLowBit(uint32_t v, int32_t k) {
    for (int32_t i = 1; i < k; ++i) v &= v - 1;
    return std::countr_zero(v);
}

// The k-th (from 1) highest set bit of v, which holds at least k set bits.
int SelectHighBit(uint32_t v, int32_t k) {
    for (int32_t i = 1; i < k; ++i) v &= ~(1u << (31 - std::countl_zero(v)));
    return 31 - std::countl_zero(v);
}

}  // namespace

TRecordsBitmap::~TRecordsBitmap() {
    DeAllocMem(bits_);
}

void TRecordsBitmap::ResizeBitmap(int32_t bytes) {
    if (bytes <= bufferSize_) return;
    if (!ResizeBuffer(bytes, bits_, bufferSize_, false)) throw std::bad_alloc();
}

void TRecordsBitmap::SetNumOfBits(int32_t n) {
    n = std::max(n, 0);
    if (n == numOfBits_) return;
    const int32_t oldWords = numOfWords_;
    const bool shrinking = n < numOfBits_;
    const int64_t rounded = (int64_t(n) + kWordBits - 1) / kWordBits * kWordBits;
    ResizeBitmap(int32_t(rounded / 8));
    numOfBits_ = n;
    tailBits_ = n % kWordBits;
    roundedBits_ = int32_t(rounded);
    numOfWords_ = int32_t(rounded / kWordBits);
    // Records above n go, so that growing again shows them clear.
    for (int32_t i = numOfWords_; i < oldWords; ++i) bits_[i] = 0;
    MaskTail();
    // Growing only adds clear bits; shrinking may drop set ones.
    if (shrinking) bitsSet_ = CountBitsSet();
}

void TRecordsBitmap::MaskTail() {
    if (numOfWords_ > 0) bits_[numOfWords_ - 1] &= TailMask();
}

int32_t TRecordsBitmap::CountBitsSet() const {
    int32_t total = 0;
    for (int32_t i = 0; i < numOfWords_; ++i) {
        const uint32_t v = bits_[i];
        if (v == 0) continue;
        total += v == kAllOnes ? kWordBits : std::popcount(v);
    }
    return total;
}

bool TRecordsBitmap::GetNextBitsSet(int32_t& n, int32_t count) const {
    if (count < 1) return false;
    const int64_t p = std::max<int64_t>(n, 0) + 1;
    if (p > numOfBits_) return false;
    const int32_t first = Word(int32_t(p));
    int32_t found = 0;
    for (int32_t i = first; i < numOfWords_; ++i) {
        uint32_t v = bits_[i];
        if (i == first) v &= kAllOnes << ((p - 1) % kWordBits);
        if (v == 0) continue;
        const int32_t needed = count - found;
        const int32_t inWord = v == kAllOnes ? kWordBits : std::popcount(v);
        if (inWord < needed) {
            found += inWord;
            continue;
        }
        const int bit = v == kAllOnes ? needed - 1 : SelectLowBit(v, needed);
        n = i * kWordBits + bit + 1;
        return true;
    }
    return false;
}

bool TRecordsBitmap::GetPreviousBitsSet(int32_t& n, int32_t count) const {
    if (count < 1) return false;
    const int64_t p = std::min<int64_t>(int64_t(n) - 1, numOfBits_);
    if (p < 1) return false;
    const int32_t first = Word(int32_t(p));
    const int topBit = int((p - 1) % kWordBits);
    int32_t found = 0;
    for (int32_t i = first; i >= 0; --i) {
        uint32_t v = bits_[i];
        if (i == first && topBit < kWordBits - 1) v &= (1u << (topBit + 1)) - 1;
        if (v == 0) continue;
        const int32_t needed = count - found;
        const int32_t inWord = v == kAllOnes ? kWordBits : std::popcount(v);
        if (inWord < needed) {
            found += inWord;
            continue;
        }
        const int bit = v == kAllOnes ? kWordBits - needed : SelectHighBit(v, needed);
        n = i * kWordBits + bit + 1;
        return true;
    }
    return false;
}

template <typename Op>
void TRecordsBitmap::Combine(const TRecordsBitmap& other, Op op) {
    const int32_t words = std::min(numOfWords_, other.numOfWords_);
    for (int32_t i = 0; i < words; ++i) bits_[i] = op(bits_[i], other.bits_[i]);
    MaskTail();
    bitsSet_ = CountBitsSet();
}

void TRecordsBitmap::AndBits(const TRecordsBitmap& other) {
    Combine(other, [](uint32_t a, uint32_t b) { return a & b; });
}

void TRecordsBitmap::OrBits(const TRecordsBitmap& other) {
    Combine(other, [](uint32_t a, uint32_t b) { return a | b; });
}

void TRecordsBitmap::XorBits(const TRecordsBitmap& other) {
    Combine(other, [](uint32_t a, uint32_t b) { return a ^ b; });
}

void TRecordsBitmap::NotBits() {
    for (int32_t i = 0; i < numOfWords_; ++i) bits_[i] = ~bits_[i];
    MaskTail();
    bitsSet_ = numOfBits_ - bitsSet_;
}

void TRecordsBitmap::SetBits() {
    for (int32_t i = 0; i < numOfWords_; ++i) bits_[i] = kAllOnes;
    MaskTail();
    bitsSet_ = numOfBits_;
}

void TRecordsBitmap::ClearBits() {
    for (int32_t i = 0; i < numOfWords_; ++i) bits_[i] = 0;
    bitsSet_ = 0;
}

void TRecordsBitmap::Assign(const TRecordsBitmap& source) {
    if (&source == this) return;
    SetNumOfBits(source.numOfBits_);
    const int32_t bytes = std::min(bufferSize_, source.bufferSize_);
    if (bytes > 0) std::memcpy(bits_, source.bits_, size_t(bytes));
    bitsSet_ = source.bitsSet_;
}

}  // namespace qdb
