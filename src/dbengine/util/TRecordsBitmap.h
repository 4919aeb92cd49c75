// A set of record numbers of one table, one bit per record: filters, index ranges and
// WHERE conditions each produce one, and they are combined, counted and walked.
#pragma once

#include <cstdint>

namespace qdb {

// Record n (1-based) is bit (n - 1) mod 32, from the least significant bit, of 32-bit
// word (n - 1) div 32. Invariant: every bit above NumOfBits in the last word is 0, and
// so is every word of the storage past the last one. The number of set bits is kept
// as the bits change: navigation asks for it on every step.
class TRecordsBitmap {
  public:
    TRecordsBitmap() = default;
    ~TRecordsBitmap();
    TRecordsBitmap(const TRecordsBitmap&) = delete;
    TRecordsBitmap& operator=(const TRecordsBitmap&) = delete;

    // Grows the storage to at least bytes; it never shrinks and new bytes are zero.
    void ResizeBitmap(int32_t bytes);
    // Covers records 1 to n; records above n are cleared, the storage is kept.
    void SetNumOfBits(int32_t n);

    // No range check: callers pass 1 to NumOfBits.
    bool IsBitSet(int32_t n) const { return (bits_[Word(n)] & Mask(n)) != 0; }
    void SetBit(int32_t n) {
        uint32_t& word = bits_[Word(n)];
        bitsSet_ += (word & Mask(n)) == 0;
        word |= Mask(n);
    }
    void ClearBit(int32_t n) {
        uint32_t& word = bits_[Word(n)];
        bitsSet_ -= (word & Mask(n)) != 0;
        word &= ~Mask(n);
    }

    int32_t GetTotalBitsSet() const { return bitsSet_; }
    // The count-th set record strictly after (before) n; n becomes its number on success.
    bool GetNextBitsSet(int32_t& n, int32_t count) const;
    bool GetPreviousBitsSet(int32_t& n, int32_t count) const;

    // other must cover the same number of records; bits above NumOfBits stay 0.
    void AndBits(const TRecordsBitmap& other);
    void OrBits(const TRecordsBitmap& other);
    void XorBits(const TRecordsBitmap& other);
    void NotBits();
    void SetBits();
    void ClearBits();

    void Assign(const TRecordsBitmap& source);

    const uint32_t* Bits() const { return bits_; }
    int32_t BufferSize() const { return bufferSize_; }
    int32_t NumOfBits() const { return numOfBits_; }
    int32_t RoundedBits() const { return roundedBits_; }
    int32_t TailBits() const { return tailBits_; }
    int32_t NumOfWords() const { return numOfWords_; }

  private:
    static constexpr int32_t kWordBits = 32;
    static constexpr uint32_t kAllOnes = 0xFFFFFFFFu;

    static int32_t Word(int32_t n) { return (n - 1) / kWordBits; }
    static uint32_t Mask(int32_t n) { return 1u << ((n - 1) % kWordBits); }
    // The valid bits of the last word.
    uint32_t TailMask() const { return tailBits_ == 0 ? kAllOnes : (1u << tailBits_) - 1; }
    void MaskTail();
    // Counts the set bits from the words themselves.
    int32_t CountBitsSet() const;
    template <typename Op>
    void Combine(const TRecordsBitmap& other, Op op);

    uint32_t* bits_ = nullptr;
    int32_t bufferSize_ = 0;
    int32_t numOfBits_ = 0;
    int32_t roundedBits_ = 0;
    int32_t tailBits_ = 0;
    int32_t numOfWords_ = 0;
    int32_t bitsSet_ = 0;
};

}  // namespace qdb
