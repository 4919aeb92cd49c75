// Preparation of typed filters: the tree's parts turned into tests and nodes.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/util/expr/ExpValueAccess.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"
#include "dbengine/util/expr/TTypedFilterParts.h"

namespace qdb {

namespace T = NativeType;

namespace {

using typedfilter::kMaxTextField;
using typedfilter::TMode;
using typedfilter::TTestKind;

// A BOOLEAN is read as a word and the other types as an integer; any nonzero value counts as true,
// so the constant 7 and TRUE have the same truth in a Bool test.
bool TokenTruth(const TExpToken& t) {
    return t.DataType == T::Boolean ? ReadWordValue(t) != 0 : ReadIntegerValue(t) != 0;
}

// Accepts only a constant with a value, a known type and a buffer to read it from. A NULL fails
// here, so callers that cover NULL have to ask IsNullConstant first.
bool IsConstant(const TExpToken* t) {
    return t != nullptr && t->TokenType == etCONST && t->ValueBuffer && !t->IsNull &&
           t->DataType != T::Unknown;
}

// Looks neither at the type nor at the buffer, because a bare NULL may have neither.
bool IsNullConstant(const TExpToken* t) {
    return t != nullptr && t->TokenType == etCONST && t->IsNull;
}

// The text of a constant as the evaluator reads it, with at least `room`
// bytes of its buffer; false when the buffer holds no terminator.
bool ConstantText(const TExpToken& t, size_t room, std::string& text) {
    // A negative buffer size counts as zero, and then length equals size and the constant is
    // refused.
    const size_t size = size_t(std::max(t.ValueBufferSize, 0));
    const char* bytes = TextOf(t);
    const size_t length = strnlen(bytes, size);
    if (length == size || room > size) return false;
    // The copy takes the terminator with it, and more when room asks for it: 'ab' in a 10-byte
    // buffer gives 3 bytes for room 0, and 5 bytes for room 5.
    text.assign(bytes, std::max(length + 1, room));
    return true;
}

}  // namespace

// Walks the token tree once and fills the filter's vectors from the leaves up. Parts refer to each
// other by index, since the vectors grow meanwhile. An index of -1 passes up through NOT and the
// chains, so one refused part refuses the whole tree; with a field callback, a part that BuildTest
// refuses becomes a Tree node instead.
class TTypedFilterBuilder {
  public:
    // The filter must already hold its locale and fallback, as folding and Build read them. The
    // field definitions need to live only as long as the preparation, because tests copy the
    // offsets, sizes and types they use.
    TTypedFilterBuilder(TTypedFilter& filter, std::span<const TFieldDefinition> fields)
        : filter_(filter), fields_(fields) {}

    // The node index, or -1 when the part is not covered.
    int32_t Build(const TExpToken* token, int depth) {
        // A missing token or a tree that is too deep is refused even when there is a fallback.
        if (token == nullptr || depth > kMaxExpressionDepth) return -1;
        if (token->TokenType == etBINARY && (token->TokenOperator == eoAND || token->TokenOperator == eoOR))
            return BuildChain(token, depth);
        if (token->TokenType == etUNARY && token->TokenOperator == eoNOT) {
            // The operand gets its node before the NOT does, so a parent's index is higher than
            // those of its children, and the root comes last.
            const int32_t child = Build(token->LeftToken.get(), depth + 1);
            if (child < 0) return -1;
            return AddNode({TTypedFilter::TNode::Not, child, 0});
        }
        TTypedFilter::TTest test;
        // A refused test may be half filled in; it is a local and is dropped, so nothing of it
        // reaches the filter.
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
        // Left goes before right, so a AND (b AND c) gives the parts a, b, c in the order written.
        // A different operator below, such as an OR under an AND, goes through Build and counts as
        // a single part. Each nested operator uses a level of depth, so a very long chain can also
        // reach the limit.
        if (token == nullptr || depth > kMaxExpressionDepth) return false;
        if (token->TokenType == etBINARY && token->TokenOperator == op)
            return Gather(token->LeftToken.get(), op, depth + 1, parts) &&
                   Gather(token->RightToken.get(), op, depth + 1, parts);
        const int32_t node = Build(token, depth + 1);
        if (node < 0) return false;
        parts.push_back(node);
        return true;
    }

    // The parts are collected locally and appended only at the end, because chains nested inside
    // append their own children during Gather. For a AND (b OR c), the nodes are a=0, b=1, c=2,
    // OR=3, AND=4; the OR writes 1, 2 first and the AND then writes 0, 3, so children_ is 1, 2, 0,
    // 3 and each chain's run is unbroken.
    int32_t BuildChain(const TExpToken* token, int depth) {
        std::vector<int32_t> parts;
        if (!Gather(token, token->TokenOperator, depth, parts)) return -1;
        const int32_t first = int32_t(filter_.children_.size());
        filter_.children_.insert(filter_.children_.end(), parts.begin(), parts.end());
        return AddNode({token->TokenOperator == eoAND ? TTypedFilter::TNode::And : TTypedFilter::TNode::Or,
                        first, int32_t(parts.size())});
    }

    // The first definition with the token's FieldNo decides; null means the field cannot be read
    // straight from the record image.
    const TFieldDefinition* StoredField(const TExpToken* t) const {
        if (t == nullptr || t->TokenType != etFIELD) return nullptr;
        for (const TFieldDefinition& f : fields_) {
            if (f.FieldNo != t->FieldNo) continue;
            // The test takes its native type from the definition, so a token that claims another
            // type is not covered. Requiring a size of at least 1 also keeps PhysicalSize - 1 from
            // going negative in BuildTest.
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
                    // A longer text would not fit the stack copy used when the stored bytes lack a
                    // terminator.
                    return f.PhysicalSize <= kMaxTextField ? &f : nullptr;
                default:
                    return nullptr;
            }
        }
        return nullptr;
    }

    // A stored field, or UPPER/LOWER of a stored text field (fold says which).
    const TFieldDefinition* Operand(const TExpToken* t, TExpOperator& fold) const {
        // Cleared first and set only once the function is known to be covered, so a plain field or
        // a refused operand leaves no fold behind.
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
        // Returning the token unchanged is also how refusal works: what is not a constant fails
        // the caller's IsConstant check, and the part counts as not covered.
        if (t == nullptr || t->TokenType == etCONST || !Foldable(t, 0)) return t;
        // Evaluation writes values into the tokens, so it runs on a copy and leaves the caller's
        // tree as it was.
        std::unique_ptr<TExpToken> copy(CopyExpressionTokens(t));
        try {
            // No callbacks are needed, since Foldable lets through nothing that reads a field. The
            // locale matters for UPPER and LOWER.
            EvaluateExpressionToken(copy.get(), nullptr, nullptr, nullptr, filter_.locale_);
        } catch (...) {
            return t;
        }
        // The result is relabelled as a plain constant so that IsConstant and IsNullConstant
        // accept it; its operands are no longer needed. For "-5", the minus token becomes a
        // constant holding -5.
        copy->TokenType = etCONST;
        copy->TokenOperator = eoCONST;
        copy->LeftToken.reset();
        copy->RightToken.reset();
        copy->ArgumentTokens.clear();
        // The tokens sit on the heap, so pointers handed out earlier stay good when this vector
        // grows, as they must while a BETWEEN or a long IN is built.
        folded_.push_back(std::move(copy));
        return folded_.back().get();
    }

    // True only when the leaves are all constants and what stands above them is a sign or a
    // one-argument UPPER or LOWER.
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
            // BCD is looked at before FLOAT, so a BCD field against a FLOAT field compares as
            // BcdField and not as doubles. The order of the cases matches that in Constant.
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
        // Pairs not listed here, such as BOOLEAN with FLOAT or TIME with TIMESTAMP, are refused.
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

    // The left field fills the usual place and the right one offset2 and type2, with no constants
    // and the operator as written. No second size is kept, because PairMode lets no texts through.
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
        // Constant converts the value once, here, into the member its mode uses: i, d, ld, truth
        // or text.
        const uint8_t kt = k.DataType;
        // Reading or converting a number may raise; raising here would make the preparation fail
        // instead of leaving this one part uncovered.
        try {
            if (IsTextType(ft) || IsTextType(kt)) {
                if (ft == T::String && kt == T::String) {
                    mode = TMode::Text;
                    return ConstantText(k, 0, out.text);
                }
                // A text and a BLOB, or bytes: left to the evaluator.
                if ((IsTextType(ft) && IsTextType(kt)) || IsByteStringType(ft) || IsByteStringType(kt))
                    return false;
                // A text against a number or a date still gives a covered test, with a mode that
                // says there is nothing to compare. This differs from returning false, which
                // refuses the part.
                mode = TMode::None;
                return true;
            }
            if (IsNumberType(ft) && IsNumberType(kt)) {
                if (ft == T::BCD && kt == T::BCD) {
                    mode = TMode::BcdBoth;
                    out.i = ReadCurrencyRaw(k);
                } else if (ft == T::BCD) {
                    mode = TMode::BcdField;
                    // The constant is scaled up rather than each field value down: the integer 3
                    // becomes 30,000, which equals the raw value of a stored 3.0000.
                    out.ld = ConvertToExtended(kt, k.ValueBuffer.get()) * kCurrencyScale;
                } else if (kt == T::BCD) {
                    mode = TMode::BcdConst;
                    // The raw value stays scaled by 10,000: a BCD constant 2.5 is kept as 25,000,
                    // so the field's number has to be scaled before the two meet.
                    out.ld = static_cast<long double>(ReadCurrencyRaw(k));
                } else if (ft == T::Float || kt == T::Float) {
                    mode = TMode::Float;
                    // One side at least is a FLOAT here. When the constant is the integer one, it
                    // is widened to a double; when the field is, the constant is read as it
                    // stands.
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
            // The day number is turned into milliseconds in long double, since a day count of only
            // 100 already gives a product beyond 32 bits.
            out.ld = ReadInt32Value(k) * static_cast<long double>(kMSecsPerDay);
            return true;
        }
        if (ft == T::Timestamp && kt == T::Timestamp) {
            mode = TMode::StampStamp;
            out.d = ReadDoubleValue(k);
            return true;
        }
        // Bytes are refused, while what is left, such as a DATE against an integer, is covered as
        // a pair without a comparison.
        if (IsByteStringType(ft) || IsByteStringType(kt)) return false;
        mode = TMode::None;
        return true;
    }

    // Appends one constant in operand order. Each keeps its own mode, so an INTEGER field IN (an
    // integer, a FLOAT) holds one Int and one Float constant. NULL is asked first because
    // IsConstant turns it away.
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
        // A typed NULL is covered only when its type is exactly the field's; an untyped one goes
        // with a field of whatever type.
        if (!c.untyped && k.DataType != ft) return false;
        if (ft == T::String) {
            // A NULL text without a buffer leaves the text empty, just like an untyped NULL.
            if (!c.untyped && k.ValueBuffer && !ConstantText(k, 0, c.text)) return false;
            c.mode = TMode::Text;
        }
        test.constants.push_back(std::move(c));
        return true;
    }

    // Fills the test for one leaf of the condition, or returns false when the leaf is not covered;
    // the caller must then discard the test.
    bool BuildTest(const TExpToken& t, TTypedFilter::TTest& test) const {
        switch (t.TokenType) {
            case etBINARY: {
                // Relies on the comparison operators lying side by side in the enum from eoEQ to
                // eoLE; arithmetic and other binary operators are refused.
                if (t.TokenOperator < eoEQ || t.TokenOperator > eoLE) return false;
                const TExpToken* left = t.LeftToken.get();
                const TExpToken* right = t.RightToken.get();
                const TFieldDefinition* leftField = StoredField(left);
                const TFieldDefinition* rightField = StoredField(right);
                // Two plain fields end here either way: if their types form no covered pair, as
                // with two texts, no other form is tried.
                if (leftField && rightField) return BuildPair(*leftField, *rightField, t.TokenOperator, test);
                // Only one side may be a field from here on. UPPER(a) = b gets past the pair
                // check, but b is not a constant, so AddConstant refuses it.
                const TFieldDefinition* field = Operand(left, test.fold);
                const TExpToken* constant = right;
                if (!field) {
                    field = Operand(right, test.fold);
                    constant = left;
                    // The operator is not mirrored: 5 < Field keeps eoLT with this flag set, and
                    // whoever runs the test must put the constant on the left.
                    test.constLeft = true;
                }
                if (!field) return false;
                test.kind = TTestKind::Compare;
                test.op = t.TokenOperator;
                SetField(*field, test);
                return AddConstant(field->DataType, Folded(constant), test);
            }
            case etCOMPARE: {
                // Unlike the plain comparisons above, this form is covered only with the field on
                // the left.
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
                // The last byte of the stored size is left out: a field of physical size 11 takes
                // lengths up to 10, and 11 is refused.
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
                // The NOT forms share a kind with their plain forms and differ in this flag alone.
                test.negate = op == eoNOTLIKE || op == eoNOTBETWEEN || op == eoNOTIN;
                const TFieldDefinition* field = Operand(t.GetArgumentExpToken(0), test.fold);
                if (!field) return false;
                SetField(*field, test);
                if (op == eoLIKE || op == eoNOTLIKE) {
                    const TExpToken* pattern = Folded(t.GetArgumentExpToken(1));
                    const TExpToken* escape = t.GetArgumentExpToken(2);
                    // A NULL pattern fails IsConstant, so that LIKE is not covered.
                    if (field->DataType != T::String || !IsConstant(pattern) ||
                        pattern->DataType != T::String || t.GetArgumentCount() > 3)
                        return false;
                    test.kind = TTestKind::Like;
                    test.mode = TMode::Text;
                    // Only the first byte of the escape text counts; a zero byte stands for no
                    // escape.
                    test.escape = escape != nullptr && escape->ValueBuffer ? TextOf(*escape)[0] : '\0';
                    test.constants.emplace_back();
                    return ConstantText(*pattern, 0, test.constants.back().text);
                }
                if (op == eoBETWEEN || op == eoNOTBETWEEN) {
                    if (t.GetArgumentCount() != 3) return false;
                    test.kind = TTestKind::Between;
                    // The low bound must be added first, as the constants are told apart by
                    // position: index 0 is low, index 1 high.
                    return AddConstant(field->DataType, Folded(t.GetArgumentExpToken(1)), test) &&
                           AddConstant(field->DataType, Folded(t.GetArgumentExpToken(2)), test);
                }
                if (op == eoIN || op == eoNOTIN) {
                    test.kind = TTestKind::In;
                    for (int32_t i = 1; i < t.GetArgumentCount(); ++i) {
                        const TExpToken* item = t.GetArgumentExpToken(i);
                        if (item == nullptr) continue;  // the evaluator skips empty slots too
                        // One item that is not covered refuses the whole IN, not just that item.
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

std::unique_ptr<TTypedFilter> TTypedFilter::Prepare(const TExpToken* root,
                                                    std::span<const TFieldDefinition> fields,
                                                    uint32_t localeId) {
    // The empty fallback has no field callback, and that is what makes Build refuse a part it does
    // not cover.
    return Build(root, fields, localeId, {});
}

std::unique_ptr<TTypedFilter> TTypedFilter::PrepareWithFallback(TExpToken* root,
                                                                std::span<const TFieldDefinition> fields,
                                                                uint32_t localeId,
                                                                const TTreeFallback& fallback) {
    // With a null fieldCallback in the fallback, this behaves as Prepare does.
    return Build(root, fields, localeId, fallback);
}

std::unique_ptr<TTypedFilter> TTypedFilter::Build(const TExpToken* root,
                                                  std::span<const TFieldDefinition> fields, uint32_t localeId,
                                                  const TTreeFallback& fallback) {
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<TTypedFilter> filter(new TTypedFilter);
    // Locale and fallback are set before the builder runs, because it reads both while walking the
    // tree.
    filter->locale_ = localeId;
    filter->fallback_ = fallback;
    TTypedFilterBuilder builder(*filter, fields);
    const int32_t top = builder.Build(root, 0);
    // Nothing typed: the tree alone does the same work.
    if (top < 0 || filter->tests_.empty()) return nullptr;
    // The root is evaluated first: keep it at index 0.
    if (top != 0) {
        // For a AND (b OR c), the root sits at 4: the swap puts the AND at 0 and a at 4, and
        // children_ changes from 1, 2, 0, 3 to 1, 2, 4, 3.
        std::swap(filter->nodes_[0], filter->nodes_[size_t(top)]);
        auto fix = [&](int32_t& index) {
            if (index == 0)
                index = top;
            else if (index == top)
                index = 0;
        };
        // Among nodes, only a NOT holds a node index in first; And, Or, Test and Tree index other
        // vectors there, and fixing those would corrupt them.
        for (TNode& node : filter->nodes_)
            if (node.kind == TNode::Not) fix(node.first);
        for (int32_t& child : filter->children_) fix(child);
    }
    // Kernels are picked before the steps below, which read run, falseOnNull and quiet.
    for (TTest& test : filter->tests_) typedfilter::PickRun(test, localeId);
    // An AND of tests, or one test, runs as a plain loop.
    const TNode& head = filter->nodes_[0];
    if (head.kind == TNode::Test) {
        filter->flat_.push_back(head.first);
    } else if (head.kind == TNode::And) {
        for (int32_t i = 0; i < head.count; ++i) {
            const TNode& child = filter->nodes_[size_t(filter->children_[size_t(head.first + i)])];
            // One part that is not a test, such as an OR inside the AND, empties flat_ altogether.
            // It stays empty as well when the root is an OR or a NOT.
            if (child.kind != TNode::Test) {
                filter->flat_.clear();
                break;
            }
            filter->flat_.push_back(child.first);
        }
    }
    // Has to come before kernels_ is filled, or the dropped tests would still be run from there.
    filter->DropImpliedNullTests();
    for (int32_t index : filter->flat_) {
        const TTest& test = filter->tests_[size_t(index)];
        // kernels_ covers the whole of flat_ or is empty; a partial list would skip tests and let
        // records through.
        if (test.run == nullptr) {
            filter->kernels_.clear();
            break;
        }
        // Keeps a pointer into tests_, so tests_ must not grow or be reordered from here on.
        filter->kernels_.push_back({test.run, &test});
    }
    return filter;
}

// A NOT NULL test is dropped when a later test of the same field is false for
// NULL and every test between them is a kernel that cannot raise: a NULL
// record still fails, having run only tests without effects.
void TTypedFilter::DropImpliedNullTests() {
    // Only flat_ is rebuilt; tests_ and nodes_ keep the dropped test, so indexes stay valid.
    std::vector<int32_t> kept;
    for (size_t i = 0; i < flat_.size(); ++i) {
        const TTest& test = tests_[size_t(flat_[i])];
        bool implied = false;
        if (typedfilter::IsNotNullKernel(test)) {
            // In A IS NOT NULL AND B = 3 AND A > 5 on INTEGER fields, the scan passes B if its
            // kernel is quiet and finds A > 5; if that is false for NULL, the first test goes.
            // Looking only forward means the last test is never dropped, so a filled flat_ does
            // not become empty.
            for (size_t j = i + 1; j < flat_.size(); ++j) {
                const TTest& later = tests_[size_t(flat_[j])];
                // Equal offsets identify the same field. This check precedes the quiet check, so a
                // later test of the field counts even if it is one that may raise for other
                // values.
                if (later.run != nullptr && later.offset == test.offset && later.falseOnNull) {
                    implied = true;
                    break;
                }
                // Stops at a test that might raise: without the NOT NULL test in front, a record
                // with a NULL field would reach it and could raise where it used to fail quietly.
                if (later.run == nullptr || !later.quiet) break;
            }
        }
        if (!implied) kept.push_back(flat_[i]);
    }
    flat_ = std::move(kept);
}

}  // namespace qdb
