#include "dbengine/util/expr/TTypedFilter.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <type_traits>

#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbLike.h"
#include "dbengine/util/QdbNumbers.h"
#include "dbengine/util/expr/ExpValueAccess.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"

namespace qdb {

namespace T = NativeType;

namespace {

// Longest stored text read through a stack copy when it lacks a terminator.
constexpr uint16_t kMaxTextField = 1024;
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

int64_t BcdRaw(const uint8_t* v) {
    static_assert(sizeof(TBcd) == TBcd::ImageSize && std::is_trivially_copyable_v<TBcd>);
    TBcd bcd;
    std::memcpy(&bcd, v, TBcd::ImageSize);
    return TBCDToCurr(bcd).Raw();
}

bool TokenTruth(const TExpToken& t) {
    return t.DataType == T::Boolean ? ReadWordValue(t) != 0 : ReadIntegerValue(t) != 0;
}

bool IsConstant(const TExpToken* t) {
    return t != nullptr && t->TokenType == etCONST && t->ValueBuffer && !t->IsNull &&
           t->DataType != T::Unknown;
}

bool IsNullConstant(const TExpToken* t) {
    return t != nullptr && t->TokenType == etCONST && t->IsNull;
}

// The text of a constant as the evaluator reads it, with at least `room`
// bytes of its buffer; false when the buffer holds no terminator.
bool ConstantText(const TExpToken& t, size_t room, std::string& text) {
    const size_t size = size_t(std::max(t.ValueBufferSize, 0));
    const char* bytes = TextOf(t);
    const size_t length = strnlen(bytes, size);
    if (length == size || room > size) return false;
    text.assign(bytes, std::max(length + 1, room));
    return true;
}

}  // namespace

// The test's own types live inside it: the struct has external linkage, so its
// members may not use types of the anonymous namespace.
struct TTypedFilter::TTest {
    // How a field value meets the constant: the branches of the tree
    // evaluator's comparison of two values, chosen once.
    enum class TMode : uint8_t {
        Int,         // integers: 64-bit compare
        Float,       // a FLOAT and a number without BCD: doubles
        BcdField,    // a BCD field and another number: raw against the number x 10,000
        BcdBoth,     // BCD and BCD: raw values
        BcdConst,    // a number field and a BCD constant
        Bool,        // BOOLEAN with BOOLEAN or an integer: equality of truth only
        DateDate,    // DATE and DATE, TIME and TIME: 32-bit values
        DateStamp,   // a DATE field and a TIMESTAMP constant
        StampDate,   // a TIMESTAMP field and a DATE constant
        StampStamp,  // TIMESTAMPs
        Text,        // texts under the locale
        None,        // a pair without a comparison
    };

    enum class TTestKind : uint8_t { Compare, Between, In, Like, Partial };

    TTestKind kind = TTestKind::Compare;
    TExpOperator op = eoEQ;
    bool negate = false;
    bool constLeft = false;
    uint16_t offset = 0;
    uint16_t size = 0;
    uint8_t type = 0;
    // The constants' mode when they share one (the kernels need it).
    TMode mode = TMode::None;
    // eoUPPER or eoLOWER when the field is read through that function.
    TExpOperator fold = eoNOTDEFINED;
    // A comparison of two fields of the record: the right one's place and type
    // (its value meets the left field in `mode`, as a constant would).
    bool pair = false;
    uint16_t offset2 = 0;
    uint8_t type2 = 0;
    // One constant per operand (BETWEEN: low and high; IN: the items), each
    // in the form of its own mode, as the tree compares each pair by its types.
    struct TConstant {
        TMode mode = TMode::None;
        int64_t i = 0;
        double d = 0;
        long double ld = 0;
        bool truth = false;
        // A NULL constant; untyped when it has no type of its own (SQL's bare NULL).
        bool isNull = false;
        bool untyped = false;
        std::string text;
    };
    std::vector<TConstant> constants;
    // A test of the common kinds runs through a function made for its types
    // and operator; null for the general path.
    bool (*run)(const TTest&, const uint8_t* record) = nullptr;
    // LIKE 'text%' without locale: the text.
    std::string prefix;
    char escape = 0;
    int32_t compareLength = 0;
    bool caseInsensitive = false;
};

struct TTypedFilter::TNode {
    enum Kind : uint8_t { And, Or, Not, Test, Tree } kind = Test;
    int32_t first = 0;  // children_ index (And, Or), node (Not), test (Test) or trees_ index (Tree)
    int32_t count = 0;
};

namespace {
using TMode = TTypedFilter::TTest::TMode;
using TTestKind = TTypedFilter::TTest::TTestKind;
}  // namespace

class TTypedFilterBuilder {
  public:
    TTypedFilterBuilder(TTypedFilter& filter, std::span<const TFieldDefinition> fields)
        : filter_(filter), fields_(fields) {}

    // The node index, or -1 when the part is not covered.
    int32_t Build(const TExpToken* token, int depth) {
        if (token == nullptr || depth > kMaxExpressionDepth) return -1;
        if (token->TokenType == etBINARY && (token->TokenOperator == eoAND || token->TokenOperator == eoOR))
            return BuildChain(token, depth);
        if (token->TokenType == etUNARY && token->TokenOperator == eoNOT) {
            const int32_t child = Build(token->LeftToken.get(), depth + 1);
            if (child < 0) return -1;
            return AddNode({TTypedFilter::TNode::Not, child, 0});
        }
        TTypedFilter::TTest test;
        if (!BuildTest(*token, test)) {
            if (filter_.fallback_.fieldCallback == nullptr) return -1;
            // Only the caller's own (non-const) tree comes here: see PrepareWithFallback.
            filter_.trees_.push_back(const_cast<TExpToken*>(token));
            return AddNode({TTypedFilter::TNode::Tree, int32_t(filter_.trees_.size() - 1), 0});
        }
        filter_.tests_.push_back(std::move(test));
        return AddNode({TTypedFilter::TNode::Test, int32_t(filter_.tests_.size() - 1), 0});
    }

  private:
    int32_t AddNode(TTypedFilter::TNode node) {
        filter_.nodes_.push_back(node);
        return int32_t(filter_.nodes_.size() - 1);
    }

    // A run of the same operator, however nested, becomes one loop.
    bool Gather(const TExpToken* token, TExpOperator op, int depth, std::vector<int32_t>& parts) {
        if (token == nullptr || depth > kMaxExpressionDepth) return false;
        if (token->TokenType == etBINARY && token->TokenOperator == op)
            return Gather(token->LeftToken.get(), op, depth + 1, parts) &&
                   Gather(token->RightToken.get(), op, depth + 1, parts);
        const int32_t node = Build(token, depth + 1);
        if (node < 0) return false;
        parts.push_back(node);
        return true;
    }

    int32_t BuildChain(const TExpToken* token, int depth) {
        std::vector<int32_t> parts;
        if (!Gather(token, token->TokenOperator, depth, parts)) return -1;
        const int32_t first = int32_t(filter_.children_.size());
        filter_.children_.insert(filter_.children_.end(), parts.begin(), parts.end());
        return AddNode({token->TokenOperator == eoAND ? TTypedFilter::TNode::And : TTypedFilter::TNode::Or,
                        first, int32_t(parts.size())});
    }

    const TFieldDefinition* StoredField(const TExpToken* t) const {
        if (t == nullptr || t->TokenType != etFIELD) return nullptr;
        for (const TFieldDefinition& f : fields_) {
            if (f.FieldNo != t->FieldNo) continue;
            if (f.DataType != t->DataType || f.PhysicalSize < 1) return nullptr;
            switch (f.DataType) {
                case T::SmallInt:
                case T::Integer:
                case T::Word:
                case T::LargeInt:
                case T::Float:
                case T::BCD:
                case T::Boolean:
                case T::Date:
                case T::Time:
                case T::Timestamp:
                    return &f;
                case T::String:
                    return f.PhysicalSize <= kMaxTextField ? &f : nullptr;
                default:
                    return nullptr;
            }
        }
        return nullptr;
    }

    // A stored field, or UPPER/LOWER of a stored text field (fold says which).
    const TFieldDefinition* Operand(const TExpToken* t, TExpOperator& fold) const {
        fold = eoNOTDEFINED;
        if (t != nullptr && t->TokenType == etFUNC &&
            (t->TokenOperator == eoUPPER || t->TokenOperator == eoLOWER)) {
            if (t->DataType != T::String || t->GetArgumentCount() != 1) return nullptr;
            const TFieldDefinition* field = StoredField(t->GetArgumentExpToken(0));
            if (field == nullptr || field->DataType != T::String) return nullptr;
            fold = t->TokenOperator;
            return field;
        }
        return StoredField(t);
    }

    // A sign or UPPER/LOWER over constants, as SQL leaves "-5" and
    // UPPER('x'), evaluated once into a constant the way the tree evaluates
    // it on every record; anything else, or a value that fails, as it is.
    const TExpToken* Folded(const TExpToken* t) const {
        if (t == nullptr || t->TokenType == etCONST || !Foldable(t, 0)) return t;
        std::unique_ptr<TExpToken> copy(CopyExpressionTokens(t));
        try {
            EvaluateExpressionToken(copy.get(), nullptr, nullptr, nullptr, filter_.locale_);
        } catch (...) {
            return t;
        }
        copy->TokenType = etCONST;
        copy->TokenOperator = eoCONST;
        copy->LeftToken.reset();
        copy->RightToken.reset();
        copy->ArgumentTokens.clear();
        folded_.push_back(std::move(copy));
        return folded_.back().get();
    }

    static bool Foldable(const TExpToken* t, int depth) {
        if (t == nullptr || depth > kMaxExpressionDepth) return false;
        switch (t->TokenType) {
            case etCONST:
                return true;
            case etUNARY:
                return (t->TokenOperator == eoMINUS || t->TokenOperator == eoPLUS) &&
                       Foldable(t->LeftToken.get(), depth + 1);
            case etFUNC:
                return (t->TokenOperator == eoUPPER || t->TokenOperator == eoLOWER) &&
                       t->GetArgumentCount() == 1 && Foldable(t->GetArgumentExpToken(0), depth + 1);
            default:
                return false;
        }
    }

    // The tree's comparison of two stored values by their types; texts, bytes
    // and pairs without a comparison stay with the tree.
    static bool PairMode(uint8_t lt, uint8_t rt, TMode& mode) {
        if (IsNumberType(lt) && IsNumberType(rt)) {
            if (lt == T::BCD && rt == T::BCD)
                mode = TMode::BcdBoth;
            else if (lt == T::BCD)
                mode = TMode::BcdField;
            else if (rt == T::BCD)
                mode = TMode::BcdConst;
            else if (lt == T::Float || rt == T::Float)
                mode = TMode::Float;
            else
                mode = TMode::Int;
            return true;
        }
        if ((lt == T::Boolean && (rt == T::Boolean || IsIntegerType(rt))) ||
            (rt == T::Boolean && IsIntegerType(lt)))
            mode = TMode::Bool;
        else if ((lt == T::Date && rt == T::Date) || (lt == T::Time && rt == T::Time))
            mode = TMode::DateDate;
        else if (lt == T::Date && rt == T::Timestamp)
            mode = TMode::DateStamp;
        else if (lt == T::Timestamp && rt == T::Date)
            mode = TMode::StampDate;
        else if (lt == T::Timestamp && rt == T::Timestamp)
            mode = TMode::StampStamp;
        else
            return false;
        return true;
    }

    static bool BuildPair(const TFieldDefinition& left, const TFieldDefinition& right, TExpOperator op,
                          TTypedFilter::TTest& test) {
        if (!PairMode(left.DataType, right.DataType, test.mode)) return false;
        test.kind = TTestKind::Compare;
        test.op = op;
        SetField(left, test);
        test.pair = true;
        test.offset2 = right.Offset;
        test.type2 = right.DataType;
        return true;
    }

    static void SetField(const TFieldDefinition& f, TTypedFilter::TTest& test) {
        test.offset = f.Offset;
        test.size = f.PhysicalSize;
        test.type = f.DataType;
    }

    // The mode for the field's type against the constant's, and the constant in
    // that mode's form; false for pairs the evaluator compares some other way.
    static bool Constant(uint8_t ft, const TExpToken& k, TMode& mode, TTypedFilter::TTest::TConstant& out) {
        const uint8_t kt = k.DataType;
        try {
            if (IsTextType(ft) || IsTextType(kt)) {
                if (ft == T::String && kt == T::String) {
                    mode = TMode::Text;
                    return ConstantText(k, 0, out.text);
                }
                // A text and a BLOB, or bytes: left to the evaluator.
                if ((IsTextType(ft) && IsTextType(kt)) || IsByteStringType(ft) || IsByteStringType(kt))
                    return false;
                mode = TMode::None;
                return true;
            }
            if (IsNumberType(ft) && IsNumberType(kt)) {
                if (ft == T::BCD && kt == T::BCD) {
                    mode = TMode::BcdBoth;
                    out.i = ReadCurrencyRaw(k);
                } else if (ft == T::BCD) {
                    mode = TMode::BcdField;
                    out.ld = ConvertToExtended(kt, k.ValueBuffer.get()) * kCurrencyScale;
                } else if (kt == T::BCD) {
                    mode = TMode::BcdConst;
                    out.ld = static_cast<long double>(ReadCurrencyRaw(k));
                } else if (ft == T::Float || kt == T::Float) {
                    mode = TMode::Float;
                    out.d = kt == T::Float ? ReadDoubleValue(k) : static_cast<double>(ReadIntegerValue(k));
                } else {
                    mode = TMode::Int;
                    out.i = ReadIntegerValue(k);
                }
                return true;
            }
        } catch (...) {
            // A constant the evaluator would fail on stays with the evaluator.
            return false;
        }
        if ((ft == T::Boolean && (kt == T::Boolean || IsIntegerType(kt))) ||
            (kt == T::Boolean && IsIntegerType(ft))) {
            mode = TMode::Bool;
            out.truth = TokenTruth(k);
            return true;
        }
        if ((ft == T::Date && kt == T::Date) || (ft == T::Time && kt == T::Time)) {
            mode = TMode::DateDate;
            out.i = ReadInt32Value(k);
            return true;
        }
        if (ft == T::Date && kt == T::Timestamp) {
            mode = TMode::DateStamp;
            out.d = ReadDoubleValue(k);
            return true;
        }
        if (ft == T::Timestamp && kt == T::Date) {
            mode = TMode::StampDate;
            out.ld = ReadInt32Value(k) * static_cast<long double>(kMSecsPerDay);
            return true;
        }
        if (ft == T::Timestamp && kt == T::Timestamp) {
            mode = TMode::StampStamp;
            out.d = ReadDoubleValue(k);
            return true;
        }
        if (IsByteStringType(ft) || IsByteStringType(kt)) return false;
        mode = TMode::None;
        return true;
    }

    static bool AddConstant(uint8_t ft, const TExpToken* k, TTypedFilter::TTest& test) {
        if (IsNullConstant(k)) return AddNullConstant(ft, *k, test);
        if (!IsConstant(k)) return false;
        TTypedFilter::TTest::TConstant c;
        if (!Constant(ft, *k, c.mode, c)) return false;
        test.constants.push_back(std::move(c));
        return true;
    }

    // NULL equals only a NULL field and orders against none, except that
    // texts order by their bytes whatever the flags say: a text field takes a
    // NULL text's bytes, or the empty text for an untyped NULL.
    static bool AddNullConstant(uint8_t ft, const TExpToken& k, TTypedFilter::TTest& test) {
        TTypedFilter::TTest::TConstant c;
        c.isNull = true;
        c.untyped = k.DataType == T::Unknown;
        if (!c.untyped && k.DataType != ft) return false;
        if (ft == T::String) {
            if (!c.untyped && k.ValueBuffer && !ConstantText(k, 0, c.text)) return false;
            c.mode = TMode::Text;
        }
        test.constants.push_back(std::move(c));
        return true;
    }

    bool BuildTest(const TExpToken& t, TTypedFilter::TTest& test) const {
        switch (t.TokenType) {
            case etBINARY: {
                if (t.TokenOperator < eoEQ || t.TokenOperator > eoLE) return false;
                const TExpToken* left = t.LeftToken.get();
                const TExpToken* right = t.RightToken.get();
                const TFieldDefinition* leftField = StoredField(left);
                const TFieldDefinition* rightField = StoredField(right);
                if (leftField && rightField) return BuildPair(*leftField, *rightField, t.TokenOperator, test);
                const TFieldDefinition* field = Operand(left, test.fold);
                const TExpToken* constant = right;
                if (!field) {
                    field = Operand(right, test.fold);
                    constant = left;
                    test.constLeft = true;
                }
                if (!field) return false;
                test.kind = TTestKind::Compare;
                test.op = t.TokenOperator;
                SetField(*field, test);
                return AddConstant(field->DataType, Folded(constant), test);
            }
            case etCOMPARE: {
                const TFieldDefinition* field = Operand(t.LeftToken.get(), test.fold);
                const TExpToken* constant = Folded(t.RightToken.get());
                if (!field || field->DataType != T::String || t.CompareLength < 0) return false;
                if (IsNullConstant(constant)) {
                    // Equal only to a NULL field, whatever the length.
                    test.kind = TTestKind::Partial;
                    test.op = t.TokenOperator;
                    test.mode = TMode::Text;
                    SetField(*field, test);
                    test.constants.emplace_back().isNull = true;
                    return true;
                }
                if (!IsConstant(constant) || constant->DataType != T::String) return false;
                // With a length the locale-free comparison reads that many bytes of
                // both values: they must lie inside the stored text and the constant's buffer.
                const size_t room = size_t(uint16_t(t.CompareLength));
                if (room > size_t(field->PhysicalSize - 1)) return false;
                test.kind = TTestKind::Partial;
                test.op = t.TokenOperator;
                test.compareLength = t.CompareLength;
                test.caseInsensitive = t.CaseInsensitive;
                test.mode = TMode::Text;
                SetField(*field, test);
                test.constants.emplace_back();
                return ConstantText(*constant, room, test.constants.back().text);
            }
            case etEXTBINARY: {
                const TExpOperator op = t.TokenOperator;
                test.negate = op == eoNOTLIKE || op == eoNOTBETWEEN || op == eoNOTIN;
                const TFieldDefinition* field = Operand(t.GetArgumentExpToken(0), test.fold);
                if (!field) return false;
                SetField(*field, test);
                if (op == eoLIKE || op == eoNOTLIKE) {
                    const TExpToken* pattern = Folded(t.GetArgumentExpToken(1));
                    const TExpToken* escape = t.GetArgumentExpToken(2);
                    if (field->DataType != T::String || !IsConstant(pattern) ||
                        pattern->DataType != T::String || t.GetArgumentCount() > 3)
                        return false;
                    test.kind = TTestKind::Like;
                    test.mode = TMode::Text;
                    test.escape = escape != nullptr && escape->ValueBuffer ? TextOf(*escape)[0] : '\0';
                    test.constants.emplace_back();
                    return ConstantText(*pattern, 0, test.constants.back().text);
                }
                if (op == eoBETWEEN || op == eoNOTBETWEEN) {
                    if (t.GetArgumentCount() != 3) return false;
                    test.kind = TTestKind::Between;
                    return AddConstant(field->DataType, Folded(t.GetArgumentExpToken(1)), test) &&
                           AddConstant(field->DataType, Folded(t.GetArgumentExpToken(2)), test);
                }
                if (op == eoIN || op == eoNOTIN) {
                    test.kind = TTestKind::In;
                    for (int32_t i = 1; i < t.GetArgumentCount(); ++i) {
                        const TExpToken* item = t.GetArgumentExpToken(i);
                        if (item == nullptr) continue;  // the evaluator skips empty slots too
                        if (!AddConstant(field->DataType, Folded(item), test)) return false;
                    }
                    return true;
                }
                return false;
            }
            default:
                return false;
        }
    }

    TTypedFilter& filter_;
    std::span<const TFieldDefinition> fields_;
    // Constants folded from the tree, alive while the tests take their values.
    mutable std::vector<std::unique_ptr<TExpToken>> folded_;
};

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

using TConstant = TTypedFilter::TTest::TConstant;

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
    bool match = false;
    if (at[0] != FieldIsNull) {
        char scratch[kMaxTextField];
        match = std::strncmp(FieldText(at + 1, t.size, scratch), t.prefix.data(), t.prefix.size()) == 0;
    }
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

void PickRun(TTypedFilter::TTest& t, uint32_t locale) {
    if (t.pair) return;
    const bool anyNull =
        std::any_of(t.constants.begin(), t.constants.end(), [](const TConstant& k) { return k.isNull; });
    if (anyNull) {
        if (t.kind == TTestKind::Compare && (t.op == eoEQ || t.op == eoNE))
            t.run = t.op == eoEQ ? &NullKernel<true> : &NullKernel<false>;
        return;
    }
    // A folded text goes through the general path.
    if (t.fold != eoNOTDEFINED) return;
    if (t.kind == TTestKind::Like) {
        if (locale == 0 && PlainPrefix(t.constants[0].text.c_str(), t.escape, t.prefix))
            t.run = &PrefixLikeKernel;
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
            t.run = PickKernel<BcdFieldRead>(t, op);
            break;
        case TMode::BcdBoth:
            t.run = PickKernel<BcdBothRead>(t, op);
            break;
        default:
            break;
    }
}

}  // namespace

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

std::unique_ptr<TTypedFilter> TTypedFilter::Prepare(const TExpToken* root,
                                                    std::span<const TFieldDefinition> fields,
                                                    uint32_t localeId) {
    return Build(root, fields, localeId, {});
}

std::unique_ptr<TTypedFilter> TTypedFilter::PrepareWithFallback(TExpToken* root,
                                                                std::span<const TFieldDefinition> fields,
                                                                uint32_t localeId,
                                                                const TTreeFallback& fallback) {
    return Build(root, fields, localeId, fallback);
}

std::unique_ptr<TTypedFilter> TTypedFilter::Build(const TExpToken* root,
                                                  std::span<const TFieldDefinition> fields, uint32_t localeId,
                                                  const TTreeFallback& fallback) {
    std::unique_ptr<TTypedFilter> filter(new TTypedFilter);
    filter->locale_ = localeId;
    filter->fallback_ = fallback;
    TTypedFilterBuilder builder(*filter, fields);
    const int32_t top = builder.Build(root, 0);
    // Nothing typed: the tree alone does the same work.
    if (top < 0 || filter->tests_.empty()) return nullptr;
    // The root is evaluated first: keep it at index 0.
    if (top != 0) {
        std::swap(filter->nodes_[0], filter->nodes_[size_t(top)]);
        auto fix = [&](int32_t& index) {
            if (index == 0)
                index = top;
            else if (index == top)
                index = 0;
        };
        for (TNode& node : filter->nodes_)
            if (node.kind == TNode::Not) fix(node.first);
        for (int32_t& child : filter->children_) fix(child);
    }
    for (TTest& test : filter->tests_) PickRun(test, localeId);
    // An AND of tests, or one test, runs as a plain loop.
    const TNode& head = filter->nodes_[0];
    if (head.kind == TNode::Test) {
        filter->flat_.push_back(head.first);
    } else if (head.kind == TNode::And) {
        for (int32_t i = 0; i < head.count; ++i) {
            const TNode& child = filter->nodes_[size_t(filter->children_[size_t(head.first + i)])];
            if (child.kind != TNode::Test) {
                filter->flat_.clear();
                break;
            }
            filter->flat_.push_back(child.first);
        }
    }
    return filter;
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
    if (flat_.empty()) return Evaluate(0, record);
    for (int32_t index : flat_) {
        const TTest& test = tests_[size_t(index)];
        if (!(test.run ? test.run(test, record) : RunTest(test, record))) return false;
    }
    return true;
}

}  // namespace qdb
