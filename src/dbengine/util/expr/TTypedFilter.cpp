#include "dbengine/util/expr/TTypedFilter.h"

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

// How a field value meets the constant: the branches of the tree
// evaluator's comparison of two values, chosen once.
enum class TTypedFilterMode : uint8_t {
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

enum class TTypedFilterTestKind : uint8_t { Compare, Between, In, Like, Partial };

namespace {

// Longest stored text read through a stack copy when it lacks a terminator.
constexpr uint16_t kMaxTextField = 1024;
// The comparison of a pair of types that has none.
constexpr int kNoComparison = 2;

using TMode = TTypedFilterMode;

using TTestKind = TTypedFilterTestKind;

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

struct TTypedFilter::TTest {
    TTestKind kind = TTestKind::Compare;
    TExpOperator op = eoEQ;
    bool negate = false;
    bool constLeft = false;
    uint16_t offset = 0;
    uint16_t size = 0;
    uint8_t type = 0;
    TMode mode = TMode::None;
    // One constant per operand (BETWEEN: low and high; IN: the items), in the mode's form.
    struct TConstant {
        int64_t i = 0;
        double d = 0;
        long double ld = 0;
        bool truth = false;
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
    enum Kind : uint8_t { And, Or, Not, Test } kind = Test;
    int32_t first = 0;  // children_ index (And, Or), node (Not) or test (Test)
    int32_t count = 0;
};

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
        if (!BuildTest(*token, test)) return -1;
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

    // Every constant of one test must meet the field in the same mode.
    static bool AddConstant(uint8_t ft, const TExpToken* k, TTypedFilter::TTest& test) {
        if (!IsConstant(k)) return false;
        TMode mode;
        TTypedFilter::TTest::TConstant c;
        if (!Constant(ft, *k, mode, c)) return false;
        if (!test.constants.empty() && mode != test.mode) return false;
        test.mode = mode;
        test.constants.push_back(std::move(c));
        return true;
    }

    bool BuildTest(const TExpToken& t, TTypedFilter::TTest& test) const {
        switch (t.TokenType) {
            case etBINARY: {
                if (t.TokenOperator < eoEQ || t.TokenOperator > eoLE) return false;
                const TExpToken* left = t.LeftToken.get();
                const TExpToken* right = t.RightToken.get();
                const TFieldDefinition* field = StoredField(left);
                const TExpToken* constant = right;
                if (!field) {
                    field = StoredField(right);
                    constant = left;
                    test.constLeft = true;
                }
                if (!field) return false;
                test.kind = TTestKind::Compare;
                test.op = t.TokenOperator;
                SetField(*field, test);
                return AddConstant(field->DataType, constant, test);
            }
            case etCOMPARE: {
                const TFieldDefinition* field = StoredField(t.LeftToken.get());
                const TExpToken* constant = t.RightToken.get();
                if (!field || field->DataType != T::String || !IsConstant(constant) ||
                    constant->DataType != T::String || t.CompareLength < 0)
                    return false;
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
                const TFieldDefinition* field = StoredField(t.GetArgumentExpToken(0));
                if (!field) return false;
                SetField(*field, test);
                if (op == eoLIKE || op == eoNOTLIKE) {
                    const TExpToken* pattern = t.GetArgumentExpToken(1);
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
                    return AddConstant(field->DataType, t.GetArgumentExpToken(1), test) &&
                           AddConstant(field->DataType, t.GetArgumentExpToken(2), test);
                }
                if (op == eoIN || op == eoNOTIN) {
                    test.kind = TTestKind::In;
                    for (int32_t i = 1; i < t.GetArgumentCount(); ++i) {
                        const TExpToken* item = t.GetArgumentExpToken(i);
                        if (item == nullptr) continue;  // the evaluator skips empty slots too
                        if (!AddConstant(field->DataType, item, test)) return false;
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

void PickRun(TTypedFilter::TTest& t, uint32_t locale) {
    if (t.kind == TTestKind::Like) {
        if (locale == 0 && PlainPrefix(t.constants[0].text.c_str(), t.escape, t.prefix))
            t.run = &PrefixLikeKernel;
        return;
    }
    if (t.kind != TTestKind::Compare && t.kind != TTestKind::Between) return;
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
    std::unique_ptr<TTypedFilter> filter(new TTypedFilter);
    filter->locale_ = localeId;
    TTypedFilterBuilder builder(*filter, fields);
    const int32_t top = builder.Build(root, 0);
    if (top < 0) return nullptr;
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

bool TTypedFilter::RunTest(const TTest& test, const uint8_t* record) const {
    const uint8_t* at = record + test.offset;
    const bool null = at[0] == FieldIsNull;
    const uint8_t* v = at + 1;
    char scratch[kMaxTextField];

    // c for the operands in the tree's order (field and constant k, or k and
    // the field), or kNoComparison; ordering says whether the operator orders
    // (the evaluator's BOOLEAN pairs only test equality).
    auto compare = [&](const TTest::TConstant& k, bool ordering) -> int {
        int c;
        switch (test.mode) {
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
                const char* text = null ? "" : FieldText(v, test.size, scratch);
                return test.constLeft ? OSCompareStrings(locale_, k.text.c_str(), text, 0, false)
                                      : OSCompareStrings(locale_, text, k.text.c_str(), 0, false);
            }
            default:
                return kNoComparison;
        }
        return test.constLeft ? -c : c;
    };
    // One operator as the evaluator applies it to the field and a non-NULL constant.
    auto apply = [&](TExpOperator op, const TTest::TConstant& k) -> bool {
        if (op == eoEQ || op == eoNE) {
            const bool equal = !null && compare(k, false) == 0;
            return (op == eoEQ) == equal;
        }
        // Texts order by their bytes whatever the NULL flag says.
        if (null && test.mode != TMode::Text) return false;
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
            result = !null && LikeString(locale_, FieldText(v, test.size, scratch),
                                         test.constants[0].text.c_str(), test.escape);
            break;
        case TTestKind::Partial: {
            bool equal;
            if (null)
                equal = false;
            else
                equal = OSCompareStrings(
                            locale_, FieldText(v, test.size, scratch), test.constants[0].text.c_str(),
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
