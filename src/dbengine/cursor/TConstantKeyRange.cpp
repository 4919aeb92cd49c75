// Key ranges from constants: a constant's key turned into the low and high
// keys (both inclusive) of the records that satisfy a comparison, and the
// byte-level padding, increment and decrement of keys in index order.
//
// A key is, per index field, a flag byte (0 blank, 1 value) and the field's
// indexed bytes. "Lowest" and "highest" bytes are the first and last characters
// of the locale's collation map for string fields and 0x00 / 0xFF otherwise,
// exchanged for a descending field.
#include "dbengine/cursor/TConstantKeyRange.h"

#include <algorithm>
#include <cstring>

#include "dbengine/core/FieldCompare.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TFilterOptimizer.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {

TConstantKeyRange& TDataCursor::MakeKeyRange() {
    keyRange_ = std::make_unique<TConstantKeyRange>(*this);
    return *keyRange_;
}

std::vector<TConstantKeyRange::TKeySpan> TConstantKeyRange::GetIndexKeySpans() {
    return CurrentKeySpans();
}

// Built again on every call (the index or its definitions may have changed),
// into a vector kept between calls so that building a key range allocates
// nothing. Valid until the next call.
const std::vector<TConstantKeyRange::TKeySpan>& TConstantKeyRange::CurrentKeySpans() {
    std::vector<TKeySpan>& spans = keySpans_;
    spans.clear();
    if (cursor_.indexPos_ >= kIndexDefinitionSlots) return spans;
    const TIndexDefinition& index = cursor_.IndexFile().GetIndexDefinition(cursor_.indexPos_);
    int32_t start = 0;
    for (size_t k = 0; k < index.FieldCount && k < TIndexDefinition::MaxKeyFields; ++k) {
        const uint16_t number = index.FieldNumbers[k];
        if (number == 0) break;
        TKeySpan span;
        span.start = start;
        span.descending = index.FieldDescending[k];
        if (number == RecordIDFieldNo) {
            span.type = NativeType::Integer;
            span.size = RecordIDKeySize;
        } else if (number == RecordHashFieldNo) {
            span.type = NativeType::Bytes;
            span.size = RecordHashKeySize;
        } else {
            const TFieldDefinition& field = *cursor_.Fields().GetPhysicalFieldDefinition(number);
            span.type = field.DataType;
            span.size = int32_t(GetIndexedSize(field)) + 1;
        }
        start += span.size;
        spans.push_back(span);
    }
    return spans;
}

bool TConstantKeyRange::EqualityKeyRange(TExpToken* comparison, uint8_t& index, uint8_t* low, uint8_t* high) {
    if (comparison == nullptr || comparison->TokenType != etBINARY || comparison->TokenOperator != eoEQ ||
        comparison->CaseInsensitive)
        return false;
    const TExpToken* field = comparison->LeftToken.get();
    const TExpToken* constant = comparison->RightToken.get();
    if (field == nullptr || field->TokenType != etFIELD || constant == nullptr ||
        constant->TokenType != etCONST || constant->IsNull || !constant->ValueBuffer)
        return false;
    TDataCursor::TIndexPosSaver saved(cursor_);
    if (TFilterOptimizer(cursor_).RateComparison(comparison, false) == olNone || !cursor_.IndexOrder())
        return false;
    index = cursor_.indexPos_;
    // The keys as the filter's bitmap takes them for an equality.
    const TFieldDefinition& definition = *cursor_.Fields().GetPhysicalFieldDefinition(field->FieldNo);
    std::memset(low, 0, TDataCursor::kMaxKeyBufferSize);
    std::memset(high, 0, TDataCursor::kMaxKeyBufferSize);
    PrepareDataForIndex(definition, constant->ValueBuffer.get(), low, GetIndexCaseInsensitive(),
                        int32_t(cursor_.GetLocaleIDValue()));
    low[0] = 1;
    BuildRangeFromConstant(eoEQ, definition.DataType, GetIndexedSize(definition), 0, low, high, false, false);
    return true;
}

uint16_t TConstantKeyRange::GetCurrentKeyLength() {
    if (cursor_.indexPos_ >= kIndexDefinitionSlots) return 0;
    return cursor_.IndexFile().GetIndexDefinition(cursor_.indexPos_).KeySize;
}

bool TConstantKeyRange::GetIndexCaseInsensitive() {
    if (cursor_.indexPos_ >= kIndexDefinitionSlots) return false;
    return cursor_.IndexFile().GetIndexDefinition(cursor_.indexPos_).CaseInsensitive;
}

const uint8_t* TConstantKeyRange::CharMap() {
    return cursor_.Engine().GetLocaleCharMap(int32_t(cursor_.localeID_));
}

// The map is sorted without regard to accents; keys compare with them, so the
// top character is the one the full collation puts last. A listed locale
// knows it; the map another one borrows is looked through here.
uint8_t TConstantKeyRange::LastChar() {
    const uint32_t locale = cursor_.localeID_;
    if (lastCharLocale_ == int64_t(locale)) return lastChar_;
    const int32_t known = cursor_.Engine().GetLocaleLastChar(int32_t(locale));
    const uint8_t top = known >= 0 ? uint8_t(known) : LastCharOf(CharMap(), locale);
    lastChar_ = top;
    lastCharLocale_ = int64_t(locale);
    return top;
}

uint8_t TConstantKeyRange::LowByte(const TKeySpan& span) {
    const bool text = span.type == NativeType::String;
    if (span.descending) return text ? LastChar() : 0xFF;
    return text ? CharMap()[0] : 0x00;
}

uint8_t TConstantKeyRange::HighByte(const TKeySpan& span) {
    const bool text = span.type == NativeType::String;
    if (span.descending) return text ? CharMap()[0] : 0x00;
    return text ? LastChar() : 0xFF;
}

void TConstantKeyRange::PadKey(uint8_t* key, uint16_t used, bool high) {
    const uint16_t length = GetCurrentKeyLength();
    int32_t end = 0;
    for (const TKeySpan& span : CurrentKeySpans()) {
        const uint8_t fill = high ? HighByte(span) : LowByte(span);
        for (int32_t at = std::max<int32_t>(span.start, used); at < span.start + span.size; ++at)
            key[at] = fill;
        end = span.start + span.size;
    }
    for (int32_t at = std::max<int32_t>(end, used); at < length; ++at) key[at] = high ? 0xFF : 0x00;
}

void TConstantKeyRange::FillAllKey(uint8_t* key, bool high) {
    const uint16_t length = GetCurrentKeyLength();
    int32_t end = 0;
    for (const TKeySpan& span : CurrentKeySpans()) {
        // Blank keys sort first in an ascending field and last in a descending one.
        key[span.start] = uint8_t(span.descending != high ? 1 : 0);
        const uint8_t fill = high ? HighByte(span) : LowByte(span);
        std::memset(key + span.start + 1, fill, size_t(span.size - 1));
        end = span.start + span.size;
    }
    if (length > end) std::memset(key + end, high ? 0xFF : 0x00, size_t(length - end));
}

void TConstantKeyRange::FillAllLowBytes(uint8_t* key) {
    FillAllKey(key, false);
}

void TConstantKeyRange::FillAllHighBytes(uint8_t* key) {
    FillAllKey(key, true);
}

const TConstantKeyRange::TKeySpan* TConstantKeyRange::SpanAt(const std::vector<TKeySpan>& spans,
                                                             int32_t position) {
    for (const TKeySpan& span : spans)
        if (position >= span.start && position < span.start + span.size) return &span;
    return nullptr;
}

uint8_t TConstantKeyRange::GetIndexFieldDataType(int32_t position) {
    const auto& spans = CurrentKeySpans();
    const TKeySpan* span = SpanAt(spans, position);
    return span ? span->type : 0;
}

bool TConstantKeyRange::GetIndexFieldDescending(int32_t position) {
    const auto& spans = CurrentKeySpans();
    const TKeySpan* span = SpanAt(spans, position);
    return span && span->descending;
}

// --- Characters in collation order ------------------------------------------------------------

int32_t TConstantKeyRange::GetCharMapPos(uint8_t c) {
    const uint8_t* map = CharMap();
    for (size_t n = 0; n < kCharMapSize; ++n)
        if (map[n] == c) return int32_t(n);
    return 0;
}

bool TConstantKeyRange::EqualToFirstChar(uint8_t c) {
    return OSCompareChar(cursor_.localeID_, char(c), char(CharMap()[0])) == 0;
}

bool TConstantKeyRange::EqualToLastChar(uint8_t c) {
    return OSCompareChar(cursor_.localeID_, char(c), char(LastChar())) == 0;
}

uint8_t TConstantKeyRange::GetPriorChar(uint8_t c) {
    const uint8_t* map = CharMap();
    int32_t at = GetCharMapPos(c);
    while (at > 0 && OSCompareChar(cursor_.localeID_, char(map[at]), char(c)) == 0) --at;
    return map[at];
}

uint8_t TConstantKeyRange::GetNextChar(uint8_t c) {
    const uint8_t* map = CharMap();
    int32_t at = GetCharMapPos(c);
    while (at < int32_t(kCharMapSize) - 1 && OSCompareChar(cursor_.localeID_, char(map[at]), char(c)) == 0)
        ++at;
    return map[at];
}

// --- One step up or down ------------------------------------------------------------------------

void TConstantKeyRange::StepLastByte(uint8_t* key, int32_t& position, uint16_t length, bool up) {
    const auto spans = GetIndexKeySpans();
    auto topOf = [&](const TKeySpan* span) { return up ? HighByte(*span) : LowByte(*span); };
    auto bottomOf = [&](const TKeySpan* span) { return up ? LowByte(*span) : HighByte(*span); };
    // Bytes already at their top roll over and carry to the left.
    while (position > 0) {
        const TKeySpan* span = SpanAt(spans, position);
        if (!span || key[position] != topOf(span)) break;
        key[position] = bottomOf(span);
        --position;
    }
    const TKeySpan* span = SpanAt(spans, position);
    if (!span) return;
    const bool text = span->type == NativeType::String && position > span->start;
    const bool rising = up != span->descending;
    uint8_t& byte = key[position];
    if (text) {
        const bool atEnd = rising ? EqualToLastChar(byte) : EqualToFirstChar(byte);
        if (!atEnd)
            byte = rising ? GetNextChar(byte) : GetPriorChar(byte);
        else
            PadKey(key, length, up);
    } else if (rising) {
        if (byte != 0xFF)
            ++byte;
        else
            std::memset(key, 0xFF, length);
    } else {
        if (byte != 0x00)
            --byte;
        else
            std::memset(key, 0x00, length);
    }
}

void TConstantKeyRange::IncLastByte(uint8_t* key, int32_t& position, uint16_t length) {
    StepLastByte(key, position, length, true);
}

void TConstantKeyRange::DecLastByte(uint8_t* key, int32_t& position, uint16_t length) {
    StepLastByte(key, position, length, false);
}

void TConstantKeyRange::StepKeyBuffer(uint8_t* key, const uint8_t* original, uint8_t dataType,
                                      uint16_t length, bool up) {
    const bool text = dataType == NativeType::String;
    int32_t position = text ? length - 1 : length;
    if (text && cursor_.localeID_ != 0) {
        // Characters that collate equal to the original are stepped over.
        for (int guard = 0; guard < int(kCharMapSize); ++guard) {
            int32_t at = position;
            StepLastByte(key, at, length, up);
            const int c = cursor_.CompareRangeKeys(key, original);
            if (up ? c > 0 : c < 0) return;
        }
        return;
    }
    StepLastByte(key, position, length, up);
}

void TConstantKeyRange::IncKeyBuffer(uint8_t* key, const uint8_t* original, uint8_t dataType,
                                     uint16_t length) {
    StepKeyBuffer(key, original, dataType, length, true);
}

void TConstantKeyRange::DecKeyBuffer(uint8_t* key, const uint8_t* original, uint8_t dataType,
                                     uint16_t length) {
    StepKeyBuffer(key, original, dataType, length, false);
}

// --- Ranges ---------------------------------------------------------------------------------------

void TConstantKeyRange::BuildRangeFromConstant(TExpOperator op, uint8_t dataType, uint16_t keySize,
                                               uint16_t partialLength, uint8_t* low, uint8_t* high,
                                               bool blank, bool keepBlanks) {
    const bool text = dataType == NativeType::String;
    const bool firstDescending = GetIndexFieldDescending(0);
    const uint16_t used = partialLength > 0 ? uint16_t(partialLength + 1) : keySize;
    if (!text && blank && (op == eoGE || op == eoLE)) op = eoEQ;
    switch (op) {
        case eoBETWEEN:
        case eoNOTBETWEEN:
            if (firstDescending) std::swap_ranges(low, low + TDataCursor::kMaxKeyBufferSize, high);
            break;
        case eoGT:
        case eoLT:
        case eoGE:
        case eoLE: {
            if (firstDescending) {
                op = op == eoGT ? eoLT : op == eoLT ? eoGT : op == eoGE ? eoLE : eoGE;
            }
            std::vector<uint8_t> original(low, low + TDataCursor::kMaxKeyBufferSize);
            // A text has no next key under a collation: its range keeps the
            // constant, and the caller takes the equal keys out.
            if (op == eoGT) {
                if (blank && !firstDescending) low[0] = 1;
                if (!blank && !text) IncKeyBuffer(low, original.data(), dataType, used);
            } else if (op == eoLT) {
                if (blank && firstDescending) low[0] = 1;
                if (!blank && !text) DecKeyBuffer(low, original.data(), dataType, used);
            }
            if (op == eoLT || op == eoLE) {
                std::memcpy(high, low, TDataCursor::kMaxKeyBufferSize);
                FillAllLowBytes(low);
            } else {
                FillAllHighBytes(high);
            }
            const bool strict = op == eoGT || op == eoLT;
            if (!keepBlanks && !text && (strict || !blank)) low[0] = high[0] = 1;
            break;
        }
        case eoEQ:
        case eoNE:
            // Keys are compared over the index's key length: the bytes past it
            // (and past the constant) are never looked at.
            std::memcpy(high, low,
                        std::min<size_t>(TDataCursor::kMaxKeyBufferSize,
                                         size_t(std::max<uint16_t>(GetCurrentKeyLength(), used)) + 1));
            if (op == eoNE && blank) low[0] = high[0] = 1;
            break;
        default:
            break;
    }
    // A prefix's bytes end at its last character (used - 1); a whole value's
    // at the last byte of the field (used).
    const uint16_t padFrom = blank ? 1 : partialLength > 0 ? used : uint16_t(used + 1);
    PadKey(low, padFrom, false);
    PadKey(high, padFrom, true);
}

}  // namespace qdb
