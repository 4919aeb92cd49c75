#include "dbengine/util/expr/TTypedFilter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbLike.h"
#include "dbengine/util/QdbNumbers.h"
#include "dbengine/util/expr/ExpValueAccess.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"
#include "dbengine/util/expr/TTypedFilterParts.h"
#include "platform/vcl/FMTBcd.h"

namespace qdb {

namespace T = NativeType;

namespace {

using typedfilter::kMaxTextField;
using typedfilter::TConstant;
using typedfilter::TMode;
using typedfilter::TTestKind;

// The comparison of a pair of types that has none.
constexpr int kNoComparison = 2;

int CompareSign(long double a, long double b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

int64_t FieldInteger(uint8_t type, const uint8_t* v) {
    switch (type) {
        case T::SmallInt:
            return ReadInt16LE(v);
        case T::Integer:
            return ReadInt32LE(v);
        case T::Word:
            return ReadUInt16LE(v);
        case T::LargeInt:
            return ReadInt64LE(v);
        default:
            return 0;
    }
}

[[gnu::noinline]] int64_t ConvertedBcdRaw(const uint8_t* v) {
    TBcd bcd;
    std::memcpy(&bcd, v, TBcd::ImageSize);
    return TBCDToCurr(bcd).Raw();
}

[[gnu::always_inline]] inline int64_t BcdRaw(const uint8_t* v) {
    static_assert(sizeof(TBcd) == TBcd::ImageSize && std::is_trivially_copyable_v<TBcd>);
    // Any precision with at most 4 places whose value is below 10^14 units,
    // with good digits: exact, no rounding digit, far inside the currency's
    // range. Anything else, a bad digit included, goes through the
    // conversion, which raises as the evaluator does.
    const int precision = v[0];
    const int places = v[1] & TBcd::PlacesMask;
    if (precision >= 1 && precision <= 32 && places <= 4 && places <= precision) {
        uint64_t high, low;
        std::memcpy(&high, v + 2, sizeof high);
        std::memcpy(&low, v + 10, sizeof low);
        using u128 = unsigned __int128;
        const u128 packed =
            ((u128(__builtin_bswap64(high)) << 64) | __builtin_bswap64(low)) >> (4 * (32 - precision));
        const uint64_t top = uint64_t(packed >> 64), digits = uint64_t(packed);
        if (top == 0 && !vcl::HasBadBcdDigit(digits)) {
            const uint64_t value = vcl::PackedBcdToBinary(digits);
            if (value < 100000000000000ull) {
                static constexpr int64_t kScale[] = {10000, 1000, 100, 10, 1};
                const int64_t magnitude = static_cast<int64_t>(value) * kScale[places];
                return (v[1] & TBcd::SignBit) != 0 ? -magnitude : magnitude;
            }
        }
    }
    return ConvertedBcdRaw(v);
}

}  // namespace

namespace {

// The stored text as a C string: in place when its terminator lies inside the
// field, as the evaluator's copy cuts it; else through scratch.
const char* FieldText(const uint8_t* v, uint16_t size, char* scratch) {
    const char* text = reinterpret_cast<const char*>(v);
    if (std::memchr(text, 0, size_t(size - 1)) != nullptr) return text;
    std::memcpy(scratch, text, size_t(size - 1));
    scratch[size - 1] = 0;
    return scratch;
}

// UPPER or LOWER of the stored text, as the function leaves its value: the
// text, zeros to the field's size, mapped under the locale.
const char* FoldedText(const uint8_t* v, uint16_t size, TExpOperator fold, uint32_t locale, char* scratch) {
    const size_t length = strnlen(reinterpret_cast<const char*>(v), size_t(size - 1));
    std::memcpy(scratch, v, length);
    std::memset(scratch + length, 0, size - length);
    if (fold == eoUPPER)
        OSUpperString(locale, scratch);
    else
        OSLowerString(locale, scratch);
    return scratch;
}

}  // namespace

namespace {

// Field readers of the kernels: c of the field against the constant.
template <uint8_t Type>
struct IntegerRead {
    static int Compare(const uint8_t* v, const TConstant& k) {
        const int64_t a = FieldInteger(Type, v);
        return a < k.i ? -1 : (a > k.i ? 1 : 0);
    }
};
template <uint8_t Type>
struct FloatRead {
    static int Compare(const uint8_t* v, const TConstant& k) {
        const double a = Type == T::Float ? ReadDoubleLE(v) : static_cast<double>(FieldInteger(Type, v));
        return a < k.d ? -1 : (a > k.d ? 1 : 0);
    }
};
struct Int32Read {
    static int Compare(const uint8_t* v, const TConstant& k) {
        const int32_t a = ReadInt32LE(v);
        return a < k.i ? -1 : (a > k.i ? 1 : 0);
    }
};
struct DoubleRead {
    static int Compare(const uint8_t* v, const TConstant& k) {
        const double a = ReadDoubleLE(v);
        return a < k.d ? -1 : (a > k.d ? 1 : 0);
    }
};
struct BcdFieldRead {
    static int Compare(const uint8_t* v, const TConstant& k) {
        return CompareSign(static_cast<long double>(BcdRaw(v)), k.ld);
    }
};
// A BCD field against a number constant that is a whole count of the raw
// unit: the same order as in long double, where both are exact.
struct BcdWholeRead {
    static int Compare(const uint8_t* v, const TConstant& k) {
        const int64_t a = BcdRaw(v);
        return a < k.i ? -1 : (a > k.i ? 1 : 0);
    }
};
struct BcdBothRead {
    static int Compare(const uint8_t* v, const TConstant& k) {
        const int64_t a = BcdRaw(v);
        return a < k.i ? -1 : (a > k.i ? 1 : 0);
    }
};

template <typename Read, TExpOperator Op>
bool CompareKernel(const TTypedFilter::TTest& t, const uint8_t* record) {
    const uint8_t* at = record + t.offset;
    // NULL: equal to no constant, ordered against none.
    if (at[0] == FieldIsNull) return Op == eoNE;
    const int c = Read::Compare(at + 1, t.constants[0]);
    switch (Op) {
        case eoEQ:
            return c == 0;
        case eoNE:
            return c != 0;
        case eoGT:
            return c > 0;
        case eoLT:
            return c < 0;
        case eoGE:
            return c >= 0;
        default:
            return c <= 0;
    }
}

template <typename Read>
bool BetweenKernel(const TTypedFilter::TTest& t, const uint8_t* record) {
    const uint8_t* at = record + t.offset;
    bool in = false;
    if (at[0] != FieldIsNull)
        in = Read::Compare(at + 1, t.constants[0]) >= 0 && Read::Compare(at + 1, t.constants[1]) <= 0;
    return in != t.negate;
}

bool PrefixLikeKernel(const TTypedFilter::TTest& t, const uint8_t* record) {
    const uint8_t* at = record + t.offset;
    // The prefix holds no zero, so its bytes at the front of the field are
    // the stored text's own.
    const bool match = at[0] != FieldIsNull && t.prefix.size() < t.size &&
                       std::memcmp(at + 1, t.prefix.data(), t.prefix.size()) == 0;
    return match != t.negate;
}

template <typename Read>
auto PickKernel(const TTypedFilter::TTest& t, TExpOperator op)
    -> bool (*)(const TTypedFilter::TTest&, const uint8_t*) {
    if (t.kind == TTestKind::Between) return &BetweenKernel<Read>;
    switch (op) {
        case eoEQ:
            return &CompareKernel<Read, eoEQ>;
        case eoNE:
            return &CompareKernel<Read, eoNE>;
        case eoGT:
            return &CompareKernel<Read, eoGT>;
        case eoLT:
            return &CompareKernel<Read, eoLT>;
        case eoGE:
            return &CompareKernel<Read, eoGE>;
        case eoLE:
            return &CompareKernel<Read, eoLE>;
        default:
            return nullptr;
    }
}

// The numeric orderings turned round for a constant on the left.
TExpOperator Mirrored(TExpOperator op) {
    switch (op) {
        case eoGT:
            return eoLT;
        case eoLT:
            return eoGT;
        case eoGE:
            return eoLE;
        case eoLE:
            return eoGE;
        default:
            return op;
    }
}

// A pattern that is a plain text and a run of "%": its text, else false.
bool PlainPrefix(const std::string& pattern, char escape, std::string& prefix) {
    const size_t run = pattern.find_first_of("%_");
    if (run == 0 || run == std::string::npos || pattern[run] != '%') return false;
    if (pattern.find_first_not_of('%', run) != std::string::npos) return false;
    prefix = pattern.substr(0, run);
    return escape == '\0' || pattern.find(escape) == std::string::npos;
}

// IS NULL and IS NOT NULL (= NULL, <> NULL).
template <bool WantNull>
bool NullKernel(const TTypedFilter::TTest& t, const uint8_t* record) {
    return (record[t.offset] == FieldIsNull) == WantNull;
}

// = and <> of a stored text and a text constant in byte order: the stored
// text (up to its first zero, at most size - 1 bytes) is the constant's
// bytes and no more. NULL equals no constant.
template <bool Equal>
bool TextEqualKernel(const TTypedFilter::TTest& t, const uint8_t* record) {
    const uint8_t* at = record + t.offset;
    bool equal = false;
    if (at[0] != FieldIsNull) {
        const std::string& k = t.constants[0].text;
        const size_t capacity = size_t(t.size - 1);
        equal = k.size() <= capacity && std::memcmp(at + 1, k.data(), k.size()) == 0 &&
                (k.size() == capacity || at[1 + k.size()] == 0);
    }
    return (equal == Equal) != t.negate;
}

// Whether every constant of a BcdField test is a whole raw value well inside
// int64: then it is held as that integer too.
bool WholeRawConstants(TTypedFilter::TTest& t) {
    for (const TConstant& k : t.constants)
        if (!(k.ld >= -0x1p62L && k.ld <= 0x1p62L && k.ld == truncl(k.ld))) return false;
    for (TConstant& k : t.constants) k.i = static_cast<int64_t>(k.ld);
    return true;
}

void PickFlags(TTypedFilter::TTest& t, TExpOperator op) {
    if (t.run == nullptr) return;
    t.quiet = t.mode != TMode::BcdField && t.mode != TMode::BcdBoth;
    t.falseOnNull = t.kind == TTestKind::Between ? !t.negate : op != eoNE;
}

}  // namespace

bool typedfilter::IsNotNullKernel(const TTypedFilter::TTest& t) {
    return t.run == &NullKernel<false>;
}

void typedfilter::PickRun(TTypedFilter::TTest& t, uint32_t locale) {
    if (t.pair) return;
    const bool anyNull =
        std::any_of(t.constants.begin(), t.constants.end(), [](const TConstant& k) { return k.isNull; });
    if (anyNull) {
        if (t.kind == TTestKind::Compare && (t.op == eoEQ || t.op == eoNE)) {
            t.run = t.op == eoEQ ? &NullKernel<true> : &NullKernel<false>;
            t.quiet = true;
            t.falseOnNull = t.op == eoNE;
        }
        return;
    }
    // A folded text goes through the general path.
    if (t.fold != eoNOTDEFINED) return;
    if (t.kind == TTestKind::Like) {
        if (locale == 0 && PlainPrefix(t.constants[0].text.c_str(), t.escape, t.prefix))
            t.run = &PrefixLikeKernel;
        t.quiet = t.run != nullptr;
        t.falseOnNull = t.run != nullptr && !t.negate;
        return;
    }
    if (t.kind != TTestKind::Compare && t.kind != TTestKind::Between) return;
    // BETWEEN bounds of two modes (5 AND 4.5) take the general path.
    t.mode = t.constants.front().mode;
    if (!std::all_of(t.constants.begin(), t.constants.end(),
                     [&](const TConstant& k) { return k.mode == t.mode; }))
        return;
    const TExpOperator op = t.constLeft ? Mirrored(t.op) : t.op;
    switch (t.mode) {
        case TMode::Int:
            switch (t.type) {
                case T::SmallInt:
                    t.run = PickKernel<IntegerRead<T::SmallInt>>(t, op);
                    break;
                case T::Integer:
                    t.run = PickKernel<IntegerRead<T::Integer>>(t, op);
                    break;
                case T::Word:
                    t.run = PickKernel<IntegerRead<T::Word>>(t, op);
                    break;
                case T::LargeInt:
                    t.run = PickKernel<IntegerRead<T::LargeInt>>(t, op);
                    break;
                default:
                    break;
            }
            break;
        case TMode::Float:
            switch (t.type) {
                case T::Float:
                    t.run = PickKernel<FloatRead<T::Float>>(t, op);
                    break;
                case T::SmallInt:
                    t.run = PickKernel<FloatRead<T::SmallInt>>(t, op);
                    break;
                case T::Integer:
                    t.run = PickKernel<FloatRead<T::Integer>>(t, op);
                    break;
                case T::Word:
                    t.run = PickKernel<FloatRead<T::Word>>(t, op);
                    break;
                case T::LargeInt:
                    t.run = PickKernel<FloatRead<T::LargeInt>>(t, op);
                    break;
                default:
                    break;
            }
            break;
        case TMode::DateDate:
            t.run = PickKernel<Int32Read>(t, op);
            break;
        case TMode::StampStamp:
            t.run = PickKernel<DoubleRead>(t, op);
            break;
        case TMode::BcdField:
            t.run = WholeRawConstants(t) ? PickKernel<BcdWholeRead>(t, op) : PickKernel<BcdFieldRead>(t, op);
            break;
        case TMode::BcdBoth:
            t.run = PickKernel<BcdBothRead>(t, op);
            break;
        case TMode::Text:
            // Byte order only. The constant compares as a C string: it is cut
            // at its first zero, which changes nothing for the general path.
            if (locale == 0 && t.kind == TTestKind::Compare && t.size >= 1 &&
                (t.op == eoEQ || t.op == eoNE)) {
                std::string& k = t.constants.front().text;
                k.resize(std::strlen(k.c_str()));
                t.run = t.op == eoEQ ? &TextEqualKernel<true> : &TextEqualKernel<false>;
            }
            break;
        default:
            break;
    }
    PickFlags(t, op);
}

TTypedFilter::TTypedFilter() = default;
TTypedFilter::~TTypedFilter() = default;

namespace {
std::atomic<bool> g_typedFiltersInUse{true};
}  // namespace

void TTypedFilter::SetInUse(bool inUse) {
    g_typedFiltersInUse.store(inUse, std::memory_order_relaxed);
}

bool TTypedFilter::InUse() {
    return g_typedFiltersInUse.load(std::memory_order_relaxed);
}

namespace {

// The right field of a pair in the form a constant of the pair's mode takes.
TConstant SecondField(const TTypedFilter::TTest& test, const uint8_t* record) {
    const uint8_t* at = record + test.offset2;
    TConstant k;
    k.mode = test.mode;
    k.isNull = at[0] == FieldIsNull;
    if (k.isNull) return k;
    const uint8_t* v = at + 1;
    switch (test.mode) {
        case TMode::Int:
            k.i = FieldInteger(test.type2, v);
            break;
        case TMode::Float:
            k.d = test.type2 == T::Float ? ReadDoubleLE(v) : static_cast<double>(FieldInteger(test.type2, v));
            break;
        case TMode::BcdField:
            k.ld = ConvertToExtended(test.type2, v) * kCurrencyScale;
            break;
        case TMode::BcdBoth:
            k.i = BcdRaw(v);
            break;
        case TMode::BcdConst:
            k.ld = static_cast<long double>(BcdRaw(v));
            break;
        case TMode::Bool:
            k.truth = test.type2 == T::Boolean ? ReadUInt16LE(v) != 0 : FieldInteger(test.type2, v) != 0;
            break;
        case TMode::DateDate:
            k.i = ReadInt32LE(v);
            break;
        case TMode::DateStamp:
        case TMode::StampStamp:
            k.d = ReadDoubleLE(v);
            break;
        case TMode::StampDate:
            k.ld = ReadInt32LE(v) * static_cast<long double>(kMSecsPerDay);
            break;
        default:
            break;
    }
    return k;
}

}  // namespace

bool TTypedFilter::RunTest(const TTest& test, const uint8_t* record) const {
    const uint8_t* at = record + test.offset;
    const bool null = at[0] == FieldIsNull;
    const uint8_t* v = at + 1;
    char scratch[kMaxTextField];
    auto text = [&]() {
        return test.fold == eoNOTDEFINED ? FieldText(v, test.size, scratch)
                                         : FoldedText(v, test.size, test.fold, locale_, scratch);
    };

    // c for the operands in the tree's order (field and constant k, or k and
    // the field), or kNoComparison; ordering says whether the operator orders
    // (the evaluator's BOOLEAN pairs only test equality).
    auto compare = [&](const TTest::TConstant& k, bool ordering) -> int {
        int c;
        switch (k.mode) {
            case TMode::Int: {
                const int64_t a = FieldInteger(test.type, v);
                c = a < k.i ? -1 : (a > k.i ? 1 : 0);
                break;
            }
            case TMode::Float: {
                const double a =
                    test.type == T::Float ? ReadDoubleLE(v) : static_cast<double>(FieldInteger(test.type, v));
                c = CompareSign(a, k.d);
                break;
            }
            case TMode::BcdField:
                c = CompareSign(static_cast<long double>(BcdRaw(v)), k.ld);
                break;
            case TMode::BcdBoth: {
                const int64_t a = BcdRaw(v);
                c = a < k.i ? -1 : (a > k.i ? 1 : 0);
                break;
            }
            case TMode::BcdConst:
                c = CompareSign(ConvertToExtended(test.type, v) * kCurrencyScale, k.ld);
                break;
            case TMode::Bool: {
                if (ordering) return kNoComparison;
                const bool truth =
                    test.type == T::Boolean ? ReadUInt16LE(v) != 0 : FieldInteger(test.type, v) != 0;
                return truth == k.truth ? 0 : 1;
            }
            case TMode::DateDate: {
                const int32_t a = ReadInt32LE(v);
                c = a < k.i ? -1 : (a > k.i ? 1 : 0);
                break;
            }
            case TMode::DateStamp:
                c = CompareSign(ReadInt32LE(v) * static_cast<long double>(kMSecsPerDay), k.d);
                break;
            case TMode::StampDate:
                c = CompareSign(ReadDoubleLE(v), k.ld);
                break;
            case TMode::StampStamp:
                c = CompareSign(ReadDoubleLE(v), k.d);
                break;
            case TMode::Text: {
                // In the tree's operand order, so not turned round below.
                const char* value = null ? "" : text();
                return test.constLeft ? OSCompareStrings(locale_, k.text.c_str(), value, 0, false)
                                      : OSCompareStrings(locale_, value, k.text.c_str(), 0, false);
            }
            default:
                return kNoComparison;
        }
        return test.constLeft ? -c : c;
    };
    // One operator as the evaluator applies it to the field and a non-NULL constant.
    auto apply = [&](TExpOperator op, const TTest::TConstant& k) -> bool {
        if (op == eoEQ || op == eoNE) {
            const bool equal = k.isNull ? null : !null && compare(k, false) == 0;
            return (op == eoEQ) == equal;
        }
        // Texts order by their bytes whatever the NULL flags say; an untyped
        // NULL is the empty text only on the right of >= and <=.
        if (k.isNull) {
            if (k.mode != TMode::Text) return false;
            if (k.untyped && (test.constLeft || (op != eoGE && op != eoLE))) return false;
        }
        if (null && k.mode != TMode::Text) return false;
        const int c = compare(k, true);
        if (c == kNoComparison) return false;
        switch (op) {
            case eoGT:
                return c > 0;
            case eoLT:
                return c < 0;
            case eoGE:
                return c >= 0;
            case eoLE:
                return c <= 0;
            default:
                return false;
        }
    };

    bool result = false;
    switch (test.kind) {
        case TTestKind::Compare:
            if (test.pair)
                result = apply(test.op, SecondField(test, record));
            else
                result = apply(test.op, test.constants[0]);
            break;
        case TTestKind::Between:
            result = apply(eoGE, test.constants[0]) && apply(eoLE, test.constants[1]);
            break;
        case TTestKind::In:
            for (const TTest::TConstant& k : test.constants)
                if (apply(eoEQ, k)) {
                    result = true;
                    break;
                }
            break;
        case TTestKind::Like:
            result = !null && LikeString(locale_, text(), test.constants[0].text.c_str(), test.escape);
            break;
        case TTestKind::Partial: {
            const TTest::TConstant& k = test.constants[0];
            bool equal;
            if (null || k.isNull)
                equal = null && k.isNull;
            else
                equal =
                    OSCompareStrings(locale_, text(), k.text.c_str(),
                                     static_cast<uint16_t>(test.compareLength), test.caseInsensitive) == 0;
            result = (test.op == eoNE) != equal;
            break;
        }
    }
    return result != test.negate;
}

bool TTypedFilter::Evaluate(int32_t index, const uint8_t* record) const {
    const TNode& node = nodes_[size_t(index)];
    switch (node.kind) {
        case TNode::And:
            for (int32_t i = 0; i < node.count; ++i)
                if (!Evaluate(children_[size_t(node.first + i)], record)) return false;
            return true;
        case TNode::Or:
            for (int32_t i = 0; i < node.count; ++i)
                if (Evaluate(children_[size_t(node.first + i)], record)) return true;
            return false;
        case TNode::Not:
            return !Evaluate(node.first, record);
        case TNode::Tree: {
            // As the tree's AND, OR and NOT read an operand.
            TExpToken* part = trees_[size_t(node.first)];
            EvaluateExpressionToken(part, record, fallback_.callbackData, fallback_.fieldCallback, locale_);
            return ReadWordValue(*part) != 0;
        }
        case TNode::Test:
        default: {
            const TTest& test = tests_[size_t(node.first)];
            return test.run ? test.run(test, record) : RunTest(test, record);
        }
    }
}

bool TTypedFilter::Matches(const uint8_t* record) const {
    if (!kernels_.empty()) {
        for (const TKernelRun& k : kernels_)
            if (!k.run(*k.test, record)) return false;
        return true;
    }
    if (flat_.empty()) return Evaluate(0, record);
    for (int32_t index : flat_) {
        const TTest& test = tests_[size_t(index)];
        if (!(test.run ? test.run(test, record) : RunTest(test, record))) return false;
    }
    return true;
}

}  // namespace qdb
