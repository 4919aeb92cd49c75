// Key ranges from constants on the current index of a cursor: a constant's
// key turned into the low and high keys (both inclusive) of the records that
// satisfy a comparison, and the byte-level padding, increment and decrement
// of keys in index order.
//
// Key buffers hold TDataCursor::kMaxKeyBufferSize bytes; the current index's
// key length counts. Nothing here reads the table or takes a lock; the
// current index and the cursor's locale decide the bytes. Errors: none of
// its own. The cursor owns one (TDataCursor::KeyRange()), which keeps the
// spans of the current index's key fields and the locale's last character
// between calls, so that building a range allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "dbengine/util/expr/TExpToken.h"

namespace qdb {

class TDataCursor;

class TConstantKeyRange {
  public:
    explicit TConstantKeyRange(TDataCursor& cursor) : cursor_(cursor) {}
    TConstantKeyRange(const TConstantKeyRange&) = delete;
    TConstantKeyRange& operator=(const TConstantKeyRange&) = delete;

    // low holds the constant's key (zero bytes for a blank constant); both keys
    // become the inclusive bounds of the records satisfying op. On a text field
    // > and < keep the constant's own keys in the range (a collation has no
    // next key); callers take them out.
    void BuildRangeFromConstant(TExpOperator op, uint8_t dataType, uint16_t keySize, uint16_t partialLength,
                                uint8_t* low, uint8_t* high, bool blank, bool keepBlanks);
    // For `field = constant` of a filter tree, the index a filter's bitmap would
    // take it from and the inclusive keys of that range on it; false when the
    // comparison is not answered from an index. The current index stays.
    bool EqualityKeyRange(TExpToken* comparison, uint8_t& index, uint8_t* low, uint8_t* high);
    // Pads after used with the lowest / highest bytes, texts with the ends of
    // the locale's collation.
    void PadKey(uint8_t* key, uint16_t used, bool high);
    void FillAllLowBytes(uint8_t* key);
    void FillAllHighBytes(uint8_t* key);
    void IncKeyBuffer(uint8_t* key, const uint8_t* original, uint8_t dataType, uint16_t length);
    void DecKeyBuffer(uint8_t* key, const uint8_t* original, uint8_t dataType, uint16_t length);
    void IncLastByte(uint8_t* key, int32_t& position, uint16_t length);
    void DecLastByte(uint8_t* key, int32_t& position, uint16_t length);
    uint8_t GetIndexFieldDataType(int32_t position);
    bool GetIndexFieldDescending(int32_t position);
    bool EqualToFirstChar(uint8_t c);
    bool EqualToLastChar(uint8_t c);
    uint8_t GetPriorChar(uint8_t c);
    uint8_t GetNextChar(uint8_t c);
    int32_t GetCharMapPos(uint8_t c);
    // Of the current index; 0 and false in physical order.
    uint16_t GetCurrentKeyLength();
    bool GetIndexCaseInsensitive();

  private:
    // Byte spans of the current index's key fields, flag byte included.
    struct TKeySpan {
        uint8_t type = 0;
        bool descending = false;
        int32_t start = 0;
        int32_t size = 0;
    };
    std::vector<TKeySpan> GetIndexKeySpans();
    const std::vector<TKeySpan>& CurrentKeySpans();
    static const TKeySpan* SpanAt(const std::vector<TKeySpan>& spans, int32_t position);
    const uint8_t* CharMap();
    uint8_t LastChar();
    uint8_t LowByte(const TKeySpan& span);
    uint8_t HighByte(const TKeySpan& span);
    void FillAllKey(uint8_t* key, bool high);
    void StepLastByte(uint8_t* key, int32_t& position, uint16_t length, bool up);
    void StepKeyBuffer(uint8_t* key, const uint8_t* original, uint8_t dataType, uint16_t length, bool up);

    TDataCursor& cursor_;
    std::vector<TKeySpan> keySpans_;
    // The last character of the collation of lastCharLocale_ (-1 for none yet).
    uint8_t lastChar_ = 0xFF;
    int64_t lastCharLocale_ = -1;
};

}  // namespace qdb
