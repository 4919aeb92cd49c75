/*
 * Builds the optimiser's filter tree by walking the parsed condition once, top down, while the new
 * tree grows bottom up. Build picks a handler by token type; the handler copies the node alone,
 * then attaches children that were themselves built, or folded to a constant when they contain no
 * field. The rewrites of wildcard patterns run last, on the finished copy, because they inspect
 * the constant that folding produced. Nodes under construction are owned by TreePtr until a parent
 * slot takes them, and BuildNextFilterExpression finally hands the root to its caller as a raw
 * pointer.
 */
#include "dbengine/util/expr/FilterBuilder.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/ExpValueAccess.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"

namespace qdb {

namespace {

struct TreeDeleter {
    void operator()(TExpToken* token) const { FreeExpressionTokens(token); }
};
// A tree under construction: whatever it holds is freed when an error passes.
using TreePtr = std::unique_ptr<TExpToken, TreeDeleter>;

// The text ends at the first zero byte, so the terminator counted in DataSize does not become part
// of the string.
std::string ConstantText(const TExpToken* t) {
    return std::string(TextOf(*t), static_cast<size_t>(TextLength(*t)));
}

// BLOB text does not count, so a constant of that type is left out of both wildcard rewrites.
bool IsStringConstant(const TExpToken* t) {
    return t != nullptr && t->TokenType == etCONST && t->DataType == NativeType::String;
}

// Replaces a string constant's value by text.
void SetConstantText(TExpToken* t, const std::string& text) {
    // The old size has to be read before SetDataSize changes it. Clearing the larger of the two
    // sizes removes the tail of a longer old value: "Smith*" of 7 bytes cut to "Smith" of 6 zeroes
    // 7 bytes, as far as the allocation reaches.
    const int32_t oldSize = t->DataSize;
    t->SetDataSize(static_cast<int32_t>(text.size()) + 1);
    const int32_t clear = std::min(std::max(oldSize, t->DataSize), t->ValueBufferSize);
    std::fill_n(t->ValueBuffer.get(), clear, uint8_t{0});
    std::copy(text.begin(), text.end(), t->ValueBuffer.get());
}

TreePtr NewTrueConstant() {
    TreePtr t(new TExpToken());
    t->TokenType = etCONST;
    t->TokenText = "TRUE";
    t->DataType = NativeType::Boolean;
    t->SetDataSize(2);
    PutBooleanValue(t->ValueBuffer.get(), 1);
    return t;
}

// Takes over the child and frees what the slot held before. A null child is allowed and leaves the
// slot empty.
void SetLeft(TExpToken* node, TreePtr child) {
    node->LeftToken.reset(child.release());
    if (node->LeftToken != nullptr) node->LeftToken->Parent = node;
}

void SetRight(TExpToken* node, TreePtr child) {
    node->RightToken.reset(child.release());
    if (node->RightToken != nullptr) node->RightToken->Parent = node;
}

// A null child still takes a place in the list, so later arguments keep their positions.
void AppendArgument(TExpToken* node, TreePtr child) {
    node->ArgumentTokens.emplace_back(child.release());
    if (node->ArgumentTokens.back() != nullptr) node->ArgumentTokens.back()->Parent = node;
}

// The comparison of two true constants that a pattern matching everything becomes.
void MakeAlwaysTrue(TExpToken* comparison) {
    // The operator is kept, so = '*' becomes TRUE = TRUE while <> '*' becomes TRUE <> TRUE. Both
    // old sides are freed here, which leaves a caller's pointer to the former constant dangling;
    // callers return at once.
    comparison->TokenType = etBINARY;
    comparison->CompareLength = 0;
    comparison->LeftToken.reset();
    comparison->RightToken.reset();
    SetLeft(comparison, NewTrueConstant());
    SetRight(comparison, NewTrueConstant());
}

// The literal text before a trailing run of "%" of a LIKE pattern, with escaped
// characters taken literally; false when the pattern has no such run or another
// wildcard before it.
bool LiteralLikePrefix(const std::string& pattern, char escape, std::string& prefix) {
    // With escape "!", the pattern "a!%b%" gives the prefix "a%b" and stops at the last "%".
    // "a%b%" stops at the first "%" and fails because "b" follows it. The single-character
    // wildcard is not looked for here; ApplyPrefixLike rejects it beforehand.
    prefix.clear();
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        // An escape that is the last character has nothing to escape and is kept as an ordinary
        // character.
        if (escape != 0 && c == escape && i + 1 < pattern.size()) {
            prefix += pattern[i + 1];
            i += 2;
            continue;
        }
        if (c == kLikeWildCard) break;
        prefix += c;
        ++i;
    }
    // Reaching the end means that no unescaped "%" was found, as with "!%" under escape "!", which
    // EndsWithWildCard lets through.
    if (i == pattern.size()) return false;
    return std::all_of(pattern.begin() + static_cast<std::ptrdiff_t>(i), pattern.end(),
                       [](char c) { return c == kLikeWildCard; });
}

// The functions must be the same one: UPPER against LOWER does not qualify.
bool SameCaseFunctions(const TExpToken* field, const TExpToken* other) {
    return IsCaseInsensitiveField(field) && IsCaseInsensitiveToken(other) &&
           field->TokenOperator == other->TokenOperator;
}

class FilterTreeBuilder {
  public:
    FilterTreeBuilder(void* callbackData, TExpFieldCallback fieldCallback, uint32_t localeId,
                      bool caseInsensitive, bool noPartialCompare)
        : callbackData_(callbackData),
          fieldCallback_(fieldCallback),
          localeId_(localeId),
          caseInsensitive_(caseInsensitive),
          noPartialCompare_(noPartialCompare) {}

    TreePtr Build(TExpToken* token) {
        if (token == nullptr) return nullptr;
        switch (token->TokenType) {
            case etUNARY:
                // A unary operator without fields, such as a minus before a constant, collapses to
                // one constant of its own type.
                if (!ContainsFields(token->LeftToken.get())) return Fold(token, token);
                return BuildUnary(token);
            case etBINARY:
                // This range test depends on the comparison operators being contiguous in
                // TExpOperator, with eoEQ first and eoLE last.
                if (token->TokenOperator >= eoEQ && token->TokenOperator <= eoLE)
                    return BuildComparison(token);
                return BuildOperator(token);
            case etEXTBINARY:
                return BuildPredicate(token);
            case etFUNC:
                return BuildFunction(token);
            case etFIELD:
            case etCONST:
                return CopyNode(token);
            case etNULL:
            case etCOMPARE:
            case etTUPLE:
                return nullptr;
        }
        return nullptr;
    }

  private:
    // A copy of the node alone; its children are added by the caller.
    static TreePtr CopyNode(const TExpToken* token) {
        // The copy belongs to no tree until SetLeft, SetRight or AppendArgument gives it a parent,
        // so the root's Parent stays null.
        TreePtr copy(new TExpToken());
        copy->Copy(*token);
        copy->Parent = nullptr;
        return copy;
    }

    // A constant holding expression's value in the type of target. It has no text:
    // it was not written in the expression.
    TreePtr Fold(const TExpToken* target, TExpToken* expression) {
        // Callers must have checked with ContainsFields that the expression reads no column.
        TreePtr constant(
            EvaluateConstant(*target, expression, nullptr, callbackData_, fieldCallback_, localeId_));
        constant->TokenText.clear();
        return constant;
    }

    // Plain constants are folded too, which converts them: a FLOAT column compared with 2 + 3 gets
    // the single constant 5 as a FLOAT. Without a target there is no type to convert to, so the
    // expression is only copied.
    TreePtr BuildOrFold(const TExpToken* target, TExpToken* expression) {
        if (expression == nullptr || target == nullptr || ContainsFields(expression))
            return Build(expression);
        return Fold(target, expression);
    }

    TreePtr BuildUnary(TExpToken* token) {
        TreePtr copy = CopyNode(token);
        SetLeft(copy.get(), Build(token->LeftToken.get()));
        return copy;
    }

    TreePtr BuildOperator(TExpToken* token) {
        TreePtr copy = CopyNode(token);
        // Each operand is its own target and keeps its own type. A field-free comparison below
        // AND, such as 1 = 1, thus shrinks to one constant.
        SetLeft(copy.get(), BuildOrFold(token->LeftToken.get(), token->LeftToken.get()));
        SetRight(copy.get(), BuildOrFold(token->RightToken.get(), token->RightToken.get()));
        return copy;
    }

    TreePtr BuildComparison(TExpToken* token) {
        TExpToken* left = token->LeftToken.get();
        TExpToken* right = token->RightToken.get();
        TreePtr comparison = CopyNode(token);
        // This must look at the source tokens: folding turns UPPER('abc') into a plain constant,
        // and the function call would no longer be visible.
        comparison->CaseInsensitive = left != nullptr && right != nullptr && SameCaseFunctions(left, right);
        SetLeft(comparison.get(), Build(left));
        // The left side supplies the type, so the right-hand constant needs no conversion for each
        // record.
        SetRight(comparison.get(), BuildOrFold(left, right));
        ApplyPartialCompare(comparison.get());
        return comparison;
    }

    // String equality with a trailing "*" compares only the characters before it;
    // the filter's case option makes every string equality a compare token.
    void ApplyPartialCompare(TExpToken* comparison) const {
        // Needs both sides attached, since it tests the folded constant on the right. A constant
        // on the left is not considered.
        TExpToken* constant = comparison->RightToken.get();
        const TExpOperator op = comparison->TokenOperator;
        comparison->CompareLength = 0;
        if (!IsStringConstant(constant) || (op != eoEQ && op != eoNE)) return;
        const std::string value = ConstantText(constant);
        const char wildCard[] = {kFilterWildCard, 0};
        const bool partial = EndsWithWildCard(value, wildCard, 0);
        if (partial || caseInsensitive_) {
            comparison->TokenType = etCOMPARE;
            comparison->CaseInsensitive = caseInsensitive_;
        }
        // With noPartialCompare_ the token keeps its whole constant, asterisk included, and a
        // CompareLength of 0.
        if (!partial || noPartialCompare_) return;
        size_t length = value.size();
        while (length > 0 && value[length - 1] == kFilterWildCard) --length;
        // "Smi**" leaves a length of 3 and the constant "Smi"; "**" leaves 0, and there is nothing
        // to compare.
        if (length == 0) return MakeAlwaysTrue(comparison);
        comparison->CompareLength = static_cast<int32_t>(length);
        SetConstantText(constant, value.substr(0, length));
    }

    TreePtr BuildPredicate(TExpToken* token) {
        switch (token->TokenOperator) {
            case eoLIKE:
            case eoNOTLIKE:
                return BuildLike(token);
            case eoIN:
            case eoNOTIN:
            case eoBETWEEN:
            case eoNOTBETWEEN:
                return BuildListPredicate(token);
            default: {
                TreePtr copy = CopyNode(token);
                for (TExpToken* argument : token->Arguments()) AppendArgument(copy.get(), Build(argument));
                return copy;
            }
        }
    }

    TreePtr BuildListPredicate(TExpToken* token) {
        TExpToken* value = token->GetArgumentExpToken(0);
        TreePtr copy = CopyNode(token);
        // One list item or bound without the same function clears the mark: UPPER(Name) IN
        // (UPPER('a'), 'B') is not case-insensitive.
        bool sameCase = value != nullptr && IsCaseInsensitiveField(value);
        for (int32_t i = 1; i < token->GetArgumentCount() && sameCase; ++i) {
            const TExpToken* other = token->GetArgumentExpToken(i);
            sameCase = other != nullptr && IsCaseInsensitiveToken(other) &&
                       other->TokenOperator == value->TokenOperator;
        }
        copy->CaseInsensitive = sameCase;
        AppendArgument(copy.get(), Build(value));
        for (int32_t i = 1; i < token->GetArgumentCount(); ++i)
            AppendArgument(copy.get(), BuildOrFold(value, token->GetArgumentExpToken(i)));
        return copy;
    }

    TreePtr BuildLike(TExpToken* token) {
        TExpToken* value = token->GetArgumentExpToken(0);
        TExpToken* pattern = token->GetArgumentExpToken(1);
        TreePtr like = CopyNode(token);
        like->CaseInsensitive = value != nullptr && pattern != nullptr && SameCaseFunctions(value, pattern);
        AppendArgument(like.get(), Build(value));
        AppendArgument(like.get(), BuildOrFold(value, pattern));
        char escape = 0;
        if (TExpToken* escapeToken = token->GetArgumentExpToken(2)) {
            // The escape is the first byte of the built token's value; an absent or empty value
            // leaves it at 0, meaning none.
            TreePtr built = Build(escapeToken);
            if (built && built->ValueBuffer && built->DataSize > 0)
                escape = static_cast<char>(built->ValueBuffer[0]);
            AppendArgument(like.get(), std::move(built));
        }
        // Comes after the arguments are attached, because the rewrite moves them into the left and
        // right slots.
        ApplyPrefixLike(like.get(), escape);
        return like;
    }

    // LIKE with a pattern of literal characters and a trailing "%" compares only
    // those characters.
    static void ApplyPrefixLike(TExpToken* like, char escape) {
        TExpToken* pattern = like->GetArgumentExpToken(1);
        if (!IsStringConstant(pattern)) return;
        const std::string text = ConstantText(pattern);
        const char wildCard[] = {kLikeWildCard, 0};
        std::string prefix;
        // An underscore anywhere, even an escaped one, keeps the ordinary LIKE. The last two tests
        // treat escapes differently, and both must accept the pattern.
        if (!EndsWithWildCard(text, wildCard, escape) ||
            text.find(kLikeSingleWildCard) != std::string::npos || !LiteralLikePrefix(text, escape, prefix))
            return;
        like->TokenType = etCOMPARE;
        like->TokenOperator = like->TokenOperator == eoLIKE ? eoEQ : eoNE;
        // Ownership moves from the argument list to the side slots, so the pattern pointer stays
        // valid for SetConstantText below. Clearing the list then drops the escape argument.
        SetLeft(like, TreePtr(like->ArgumentTokens[0].release()));
        SetRight(like, TreePtr(like->ArgumentTokens[1].release()));
        like->ArgumentTokens.clear();
        if (prefix.empty()) return MakeAlwaysTrue(like);
        // For "abc%" the length is 3 and the constant becomes "abc".
        like->CompareLength = static_cast<int32_t>(prefix.size());
        SetConstantText(pattern, prefix);
    }

    TreePtr BuildFunction(TExpToken* token) {
        TreePtr copy = CopyNode(token);
        for (TExpToken* argument : token->Arguments()) {
            // The condition and result lists of CASE stay lists: CASE reads their
            // arguments.
            const bool caseList =
                argument != nullptr && argument->TokenType == etFUNC &&
                (argument->TokenOperator == eoCASEOPTION || argument->TokenOperator == eoCASERESULT);
            // Build still descends into such a list, so its field-free items are folded one by
            // one.
            AppendArgument(copy.get(), caseList ? Build(argument) : BuildOrFold(argument, argument));
        }
        return copy;
    }

    void* callbackData_;
    TExpFieldCallback fieldCallback_;
    uint32_t localeId_;
    bool caseInsensitive_;
    bool noPartialCompare_;
};

}  // namespace

TExpToken* BuildNextFilterExpression(TExpToken* token, void* callbackData, TExpFieldCallback fieldCallback,
                                     uint32_t localeId, bool caseInsensitive, bool noPartialCompare) {
    // The builder lives for this call only. A null token gives a null result, and an exception
    // during Build frees the partial tree.
    FilterTreeBuilder builder(callbackData, fieldCallback, localeId, caseInsensitive, noPartialCompare);
    TreePtr tree = builder.Build(token);
    return tree.release();
}

// Only the first character of wildCard is used, and an escape equal to it counts as none.
bool EndsWithWildCard(std::string_view text, std::string_view wildCard, char escape) {
    if (text.empty() || wildCard.empty()) return false;
    const char w = wildCard[0];
    const bool hasEscape = escape != 0 && escape != w;
    const size_t last = text.size() - 1;
    // An escape only counts with a character before it.
    auto escaped = [&](size_t i) { return hasEscape && i >= 2 && text[i - 1] == escape; };
    // A leading wildcard is accepted only when nothing else follows: "**" passes, "*abc*" does
    // not.
    if (text.front() == w && escape != w) return text.find_first_not_of(w) == std::string_view::npos;
    const size_t first = text.find(w);
    if (first == std::string_view::npos) return false;
    if (first == last) return !escaped(first);
    // Before the last position, an unescaped wildcard may be followed only by another wildcard:
    // "a**" passes, "a*b*" fails at its first asterisk.
    for (size_t i = first; i < last; ++i) {
        if (text[i] != w) continue;
        if (text[i + 1] != w && !escaped(i)) return false;
    }
    return text[last] == w && !escaped(last);
}

}  // namespace qdb
