// Tree predicates, rewrites of comparison tokens and the text of a tree.
#include <algorithm>
#include <array>
#include <limits>

#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/FilterBuilder.h"

namespace qdb {

namespace {

// True when pred holds for one of the token's operands or arguments.
template <typename Pred>
bool AnyOperand(const TExpToken* token, Pred pred) {
    // Each kind keeps its operands in one place: etUNARY in LeftToken, etBINARY and etCOMPARE in
    // both sides, etEXTBINARY and etFUNC in the argument list. A side or slot can be empty, so
    // pred must accept nil; the recursive predicates below return false for it.
    switch (token->TokenType) {
        case etUNARY:
            return pred(token->LeftToken.get());
        case etBINARY:
        case etCOMPARE:
            return pred(token->LeftToken.get()) || pred(token->RightToken.get());
        case etEXTBINARY:
        case etFUNC:
            return std::any_of(token->Arguments().begin(), token->Arguments().end(), pred);
        default:
            return false;
    }
}

// Relies on the ten eoEXTRACT codes being consecutive, 51 to 60.
bool IsExtractOperator(TExpOperator op) {
    return op >= eoEXTRACTYEAR && op <= eoEXTRACTMSECOND;
}

// Indexed by op - eoEXTRACTYEAR, so the order must follow the operator codes: eoEXTRACTDAYOFWEEK
// is 55, and 55 - 51 = 4 picks "DAYOFWEEK".
constexpr std::array<const char*, 10> kExtractPartNames = {
    "YEAR", "MONTH", "WEEK", "DAY", "DAYOFWEEK", "DAYOFYEAR", "HOUR", "MINUTE", "SECOND", "MSECOND"};

const char* TrimSideName(TExpOperator op) {
    switch (op) {
        case eoTRIMLEADING:
            return "LEADING";
        case eoTRIMTRAILING:
            return "TRAILING";
        default:
            return "BOTH";
    }
}

// An index past the last argument yields nil and so an empty text, which lets the callers name
// fixed positions without checking the count.
std::string ArgumentText(const TExpToken* token, int32_t index) {
    return BuildExpressionLiteral(token->GetArgumentExpToken(index));
}

// Argument 0 is the tested operand and comes before the operator's own text; the rest follow in
// the form the operator needs. Operators without a case of their own end after the operator text.
std::string PredicateLiteral(const TExpToken* token) {
    std::string text = ArgumentText(token, 0) + " " + token->TokenText;
    const int32_t count = token->GetArgumentCount();
    switch (token->TokenOperator) {
        case eoLIKE:
        case eoNOTLIKE:
        case eoSUBIN:
        case eoNOTSUBIN:
            // The escape character follows the pattern without a keyword.
            for (int32_t i = 1; i < count; ++i) text += " " + ArgumentText(token, i);
            return text;
        case eoIN:
        case eoNOTIN:
            // The first list item is written outside the loop so that separators stand only
            // between items: x with 1, 2 and 3 gives "x IN (1 , 2 , 3)" when the token's text is
            // IN.
            text += " (" + ArgumentText(token, 1);
            for (int32_t i = 2; i < count; ++i) text += " , " + ArgumentText(token, i);
            return text + ")";
        case eoBETWEEN:
        case eoNOTBETWEEN:
            return text + " " + ArgumentText(token, 1) + " AND " + ArgumentText(token, 2);
        default:
            return text;
    }
}

// TRIM, CAST and EXTRACT carry part of their meaning in the operator code or the type fields
// rather than in arguments, so that part is put back into the text here. Other functions are just
// a comma-separated list.
std::string FunctionLiteral(const TExpToken* token) {
    std::string text = token->TokenText + "(";
    const TExpOperator op = token->TokenOperator;
    if (op == eoTRIMLEADING || op == eoTRIMTRAILING || op == eoTRIMBOTH) {
        text += std::string(TrimSideName(op)) + " " + ArgumentText(token, 0) + "," + ArgumentText(token, 1);
    } else if (op == eoCAST) {
        // The size goes on as 16 bits, so it is clamped before the cast; a plain cast would wrap,
        // turning 70000 into 4464 instead of 65535.
        const auto size = static_cast<uint16_t>(std::clamp<int32_t>(token->DataSize, 0, 0xFFFF));
        text += ArgumentText(token, 0) + "," +
                NativeDataTypeToSQLString(token->DataType, token->SubType, size, token->Scale);
    } else if (IsExtractOperator(op)) {
        text += std::string(kExtractPartNames[op - eoEXTRACTYEAR]) + "," + ArgumentText(token, 0);
    } else {
        for (int32_t i = 0; i < token->GetArgumentCount(); ++i) {
            if (i > 0) text += ",";
            text += ArgumentText(token, i);
        }
    }
    return text + ")";
}

}  // namespace

// --- Function tests -------------------------------------------------------------------------

bool IsCaseInsensitiveToken(const TExpToken* token) {
    return token != nullptr && token->TokenType == etFUNC &&
           (token->TokenOperator == eoUPPER || token->TokenOperator == eoLOWER);
}

// Accepts only a bare field as the sole argument: UPPER(Name) passes, while UPPER over a
// concatenation or a constant does not.
bool IsCaseInsensitiveField(const TExpToken* token) {
    if (!IsCaseInsensitiveToken(token) || token->GetArgumentCount() != 1) return false;
    const TExpToken* argument = token->GetArgumentExpToken(0);
    return argument != nullptr && argument->TokenType == etFIELD;
}

bool IsTextSearchFunc(const TExpToken* token) {
    return token != nullptr && token->TokenType == etFUNC && token->TokenOperator == eoTEXTSEARCH;
}

// --- Rewrites -------------------------------------------------------------------------------

void ReverseBinaryOperator(TExpToken* token) {
    // Mirrors the operator for swapped operands; it does not negate it, so eoGT becomes eoLT and
    // not eoLE. Symmetric operators such as eoEQ and eoNE stay as they are.
    switch (token->TokenOperator) {
        case eoGT:
            token->TokenOperator = eoLT;
            break;
        case eoLT:
            token->TokenOperator = eoGT;
            break;
        case eoGE:
            token->TokenOperator = eoLE;
            break;
        case eoLE:
            token->TokenOperator = eoGE;
            break;
        default:
            break;
    }
}

void ReverseBinaryTokens(TExpToken* token) {
    // Both children keep the same parent, so no Parent pointer needs changing.
    std::swap(token->LeftToken, token->RightToken);
}

// Operator and operands must change together to keep the meaning: a > 5 becomes 5 < a. The same
// token is returned, with no change of ownership.
TExpToken* ReverseBinaryTokenOperator(TExpToken* token) {
    ReverseBinaryOperator(token);
    ReverseBinaryTokens(token);
    return token;
}

// Exchanges two subtrees that hang under different parents. Neither token may lie inside the
// other's subtree, since the swap would then make a token own itself. Tokens without a parent, or
// sharing one, are left alone.
void SwitchTokens(TExpToken* a, TExpToken* b) {
    TExpToken* parentA = a->Parent;
    TExpToken* parentB = b->Parent;
    if (parentA == nullptr || parentB == nullptr || parentA == parentB) return;
    // Looks up the owning pointer itself, because ownership can only move by swapping the slots.
    // Just the left and right sides are searched, so a token held as an argument gives nil and the
    // whole call changes nothing.
    auto slotOf = [](TExpToken* parent, TExpToken* child) -> std::unique_ptr<TExpToken>* {
        if (parent->LeftToken.get() == child) return &parent->LeftToken;
        if (parent->RightToken.get() == child) return &parent->RightToken;
        return nullptr;
    };
    std::unique_ptr<TExpToken>* slotA = slotOf(parentA, a);
    std::unique_ptr<TExpToken>* slotB = slotOf(parentB, b);
    if (slotA == nullptr || slotB == nullptr) return;
    slotA->swap(*slotB);
    // The slots now own the other token, so the back pointers are crossed to match.
    b->Parent = parentA;
    a->Parent = parentB;
}

// Grows a condition by one term and takes ownership of token. Adding A, B and C in turn gives a
// left-deep chain, (A AND B) AND C, with root left pointing at the newest conjunction.
void AddTokens(TExpToken*& root, TExpToken* token) {
    if (root == nullptr) {
        root = token;
        return;
    }
    auto conjunction = new TExpToken();
    conjunction->TokenType = etBINARY;
    conjunction->TokenOperator = eoAND;
    conjunction->TokenText = "AND";
    conjunction->DataType = NativeType::Boolean;
    conjunction->SetDataSize(2);
    // Has to be read before root's own Parent is redirected to the conjunction below.
    conjunction->Parent = root->Parent;
    conjunction->LeftToken.reset(root);
    conjunction->RightToken.reset(token);
    root->Parent = conjunction;
    if (token != nullptr) token->Parent = conjunction;
    // The conjunction now owns the old root, so the caller must free only the new one.
    root = conjunction;
}

// --- Predicates -----------------------------------------------------------------------------

bool ContainsFields(const TExpToken* token) {
    if (token == nullptr) return false;
    return token->TokenType == etFIELD || AnyOperand(token, ContainsFields);
}

bool ContainsConstants(const TExpToken* token) {
    if (token == nullptr) return false;
    return token->TokenType == etCONST || AnyOperand(token, ContainsConstants);
}

// For SUM(x) + 1 the answer is false, for SUM(x) + y it is true, because the search stops at an
// aggregate and never sees the fields within it.
bool ContainsFieldsOutsideAggregates(const TExpToken* token) {
    if (token == nullptr) return false;
    if ((token->TokenType == etFUNC || token->TokenType == etEXTBINARY) &&
        IsAggregateOperator(token->TokenOperator))
        return false;
    return token->TokenType == etFIELD || AnyOperand(token, ContainsFieldsOutsideAggregates);
}

bool ContainsNots(const TExpToken* token) {
    if (token == nullptr) return false;
    // A unary token answers by its own operator, without a look at its operand. Negated predicates
    // such as eoNOTLIKE or eoNOTIN are not unary tokens, so they do not count themselves; only
    // their arguments are searched.
    if (token->TokenType == etUNARY) return token->TokenOperator == eoNOT;
    return AnyOperand(token, ContainsNots);
}

bool ContainsTextSearch(const TExpToken* token) {
    if (token == nullptr) return false;
    return IsTextSearchFunc(token) || AnyOperand(token, ContainsTextSearch);
}

bool ContainsAggregates(const TExpToken* token) {
    // A comparison ends the search, so an aggregate on either side of one is not reported.
    if (token == nullptr || token->TokenType == etCOMPARE) return false;
    if (token->TokenType == etFUNC && IsAggregateOperator(token->TokenOperator)) return true;
    return AnyOperand(token, ContainsAggregates);
}

// --- Text of a tree -------------------------------------------------------------------------

std::string BuildExpressionLiteral(const TExpToken* token) {
    // Ends the mutual recursion with PredicateLiteral and FunctionLiteral, which come back here
    // through ArgumentText for each argument.
    if (token == nullptr) return {};
    switch (token->TokenType) {
        case etUNARY:
            // A signed operand's text already holds the sign and the operand.
            if (token->TokenOperator == eoMINUS || token->TokenOperator == eoPLUS) return token->TokenText;
            return token->TokenText + " " + BuildExpressionLiteral(token->LeftToken.get());
        case etBINARY:
        case etCOMPARE:
            return BuildExpressionLiteral(token->LeftToken.get()) + " " + token->TokenText + " " +
                   BuildExpressionLiteral(token->RightToken.get());
        case etEXTBINARY:
            return PredicateLiteral(token);
        case etFUNC:
            return FunctionLiteral(token);
        default:
            return token->TokenText;
    }
}

}  // namespace qdb
