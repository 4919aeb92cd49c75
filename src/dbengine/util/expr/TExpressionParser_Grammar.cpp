// The grammar half of the expression parser: eight precedence levels, from OR
// (level 1) down to primary expressions (level 8), building TExpToken trees.
#include <mutex>

#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbDates.h"
#include "dbengine/util/QdbNumbers.h"
#include "dbengine/util/QdbPaths.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/expr/GrammarSupport.h"
#include "dbengine/util/expr/TExpressionParser.h"
#include "dbengine/util/expr/ExpCustomFunctions.h"

namespace qdb {

namespace {

std::mutex& CustomFunctionMutex() {
    static std::mutex mutex;
    return mutex;
}

TCustomFunctionLookup& CustomFunctionLookup() {
    static TCustomFunctionLookup lookup;
    return lookup;
}

bool FindCustomFunction(std::string_view name, TCustomFunctionSignature& signature) {
    std::lock_guard lock(CustomFunctionMutex());
    const TCustomFunctionLookup& lookup = CustomFunctionLookup();
    if (lookup) return lookup(name, signature);
    // Without a lookup of its own the parser knows the functions the engine declared.
    const TCustomFunctionHost* host = CustomFunctionHost();
    const TFunctionDefinition* definition = host != nullptr ? host->FindCustomFunction(name) : nullptr;
    if (definition == nullptr) return false;
    signature.ResultType = definition->ResultType;
    signature.ResultSubType = definition->ResultSubType;
    signature.ParamCount = definition->ParamCount;
    return true;
}

// Counts the nesting of level 8, where every deeper level begins.
class TNestingGuard {
  public:
    explicit TNestingGuard(int& depth) : depth_(depth) { ++depth_; }
    ~TNestingGuard() { --depth_; }
    TNestingGuard(const TNestingGuard&) = delete;
    TNestingGuard& operator=(const TNestingGuard&) = delete;

  private:
    int& depth_;
};

std::string TrimText(std::string_view s) {
    auto blank = [](char c) { return static_cast<uint8_t>(c) <= ' '; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

void TExpressionParser::SetCustomFunctionLookup(TCustomFunctionLookup lookup) {
    std::lock_guard lock(CustomFunctionMutex());
    CustomFunctionLookup() = std::move(lookup);
}

void TExpressionParser::CheckChainLength(int32_t links) {
    if (links > kMaxExpressionDepth)
        RaiseParseError("Expression nested too deeply in " + ContextName, CurrentPosition());
}

void TExpressionParser::CheckTreeDepth(const TExpToken* tree) {
    // Inner levels are measured once, as part of the outermost tree.
    if (nestingDepth_ == 0 && ExpressionTreeDepth(tree) > kMaxExpressionDepth)
        RaiseParseError("Expression nested too deeply in " + ContextName, CurrentPosition());
}

void TExpressionParser::CheckForAllFields(const TExpToken* operand) {
    if (operand != nullptr && operand->TokenType == etFIELD && operand->FieldName == "*") {
        InvalidExpressionError(true);
    }
}

// --- Levels 1 to 3: OR, AND, NOT -----------------------------------------------------------

namespace {

using TLevel = TExpToken* (TExpressionParser::*)(TParseModifiers);

// operand { keyword operand }, left-associative, Boolean.
TExpToken* ParseKeywordChain(TExpressionParser& parser, TLevel next, std::string_view keyword,
                             TExpOperator op, TParseModifiers modifiers) {
    TTreeGuard result((parser.*next)(modifiers));
    for (int32_t links = 1; parser.CheckTokenSymbol(keyword); ++links) {
        parser.CheckChainLength(links);
        parser.CheckForAllFields(result.get());
        parser.MarkSaveToken();
        TExpToken* token = parser.GetNewExpToken();
        token->TokenType = etBINARY;
        token->TokenOperator = op;
        token->DataType = NativeType::Boolean;
        token->LeftToken.reset(result.release());
        result.adopt(token);
        parser.NextToken();
        token->RightToken.reset((parser.*next)(modifiers - pmAllowAllFields));
    }
    parser.CheckTreeDepth(result.get());
    return result.release();
}

}  // namespace

TExpToken* TExpressionParser::ParseExpression1(TParseModifiers modifiers) {
    return ParseKeywordChain(*this, &TExpressionParser::ParseExpression2, "OR", eoOR, modifiers);
}

TExpToken* TExpressionParser::ParseExpression2(TParseModifiers modifiers) {
    return ParseKeywordChain(*this, &TExpressionParser::ParseExpression3, "AND", eoAND, modifiers);
}

TExpToken* TExpressionParser::ParseExpression3(TParseModifiers modifiers) {
    if (!CheckTokenSymbol("NOT")) return ParseExpression4(modifiers);
    MarkSaveToken();
    TTreeGuard token(GetNewExpToken());
    token->TokenType = etUNARY;
    token->TokenOperator = eoNOT;
    token->DataType = NativeType::Boolean;
    NextToken();
    token->LeftToken.reset(ParseExpression4(modifiers - pmAllowAllFields));
    return token.release();
}

// --- Level 4: comparisons and predicates ---------------------------------------------------

TExpToken* TExpressionParser::ParseExpression4(TParseModifiers modifiers) {
    TTreeGuard left(ParseExpression5(modifiers));
    if (CheckToken('=') || CheckToken('<') || CheckToken('>'))
        return ParseComparison(left.release(), modifiers);
    if (CheckTokenSymbol("NOT")) return ParseNotPredicate(left.release(), modifiers);
    if (CheckTokenSymbol("LIKE") || CheckTokenSymbol("BETWEEN") || CheckTokenSymbol("IN")) {
        CheckForAllFields(left.get());
        if (!modifiers.Contains(pmAllowExtPredicates)) InvalidExpressionError(false);
        MarkSaveToken();
        TTreeGuard predicate(GetNewExpToken());
        predicate->TokenType = etEXTBINARY;
        predicate->DataType = NativeType::Boolean;
        AppendArgument(predicate.get(), left.release());
        ParsePredicateArguments(predicate.get(), modifiers, false);
        return predicate.release();
    }
    if (CheckTokenSymbol("IS")) return ParseIsNull(left.release(), modifiers);
    return left.release();
}

TExpToken* TExpressionParser::ParseComparison(TExpToken* left, TParseModifiers modifiers) {
    TTreeGuard leftGuard(left);
    CheckForAllFields(left);
    MarkSaveToken();
    TTreeGuard token(GetNewExpToken());
    token->TokenType = etBINARY;
    token->DataType = NativeType::Boolean;
    token->LeftToken.reset(leftGuard.release());
    const char first = Token();
    NextToken();
    TExpOperator op = eoEQ;
    if (first == '<') {
        op = CheckToken('>') ? eoNE : CheckToken('=') ? eoLE : eoLT;
    } else if (first == '>') {
        op = CheckToken('<') ? eoNE : CheckToken('=') ? eoGE : eoGT;
    }
    if (first != '=' && op != eoLT && op != eoGT) {
        // The operator's text takes both characters.
        token->TokenText = SaveTokenLiteralString();
        NextToken();
    }
    token->TokenOperator = op;
    token->RightToken.reset(ParseExpression5(modifiers - pmAllowAllFields));
    return token.release();
}

TExpToken* TExpressionParser::ParseNotPredicate(TExpToken* left, TParseModifiers modifiers) {
    TTreeGuard leftGuard(left);
    CheckForAllFields(left);
    MarkSaveToken();
    TTreeGuard predicate(GetNewExpToken());
    predicate->TokenType = etEXTBINARY;
    predicate->DataType = NativeType::Boolean;
    AppendArgument(predicate.get(), leftGuard.release());
    NextToken();
    if (!CheckTokenSymbol("BETWEEN") && !CheckTokenSymbol("LIKE") && !CheckTokenSymbol("IN")) {
        ExpectedExpressionError("expression", false);
    }
    if (!modifiers.Contains(pmAllowExtPredicates)) InvalidExpressionError(true);
    // From NOT to the predicate's keyword.
    predicate->TokenText = SaveTokenLiteralString();
    ParsePredicateArguments(predicate.get(), modifiers, true);
    return predicate.release();
}

// At the predicate's keyword; the left operand is already argument 0.
void TExpressionParser::ParsePredicateArguments(TExpToken* predicate, TParseModifiers modifiers,
                                                bool negated) {
    const TParseModifiers operand = modifiers - pmAllowAllFields;
    if (CheckTokenSymbol("BETWEEN")) {
        predicate->TokenOperator = negated ? eoNOTBETWEEN : eoBETWEEN;
        NextToken();
        AppendArgument(predicate, ParseExpression5(operand));
        ErrorIfNotSymbol("AND");
        NextToken();
        AppendArgument(predicate, ParseExpression5(operand));
    } else if (CheckTokenSymbol("LIKE")) {
        predicate->TokenOperator = negated ? eoNOTLIKE : eoLIKE;
        NextToken();
        AppendArgument(predicate, ParseExpression5(operand));
        if (CheckTokenSymbol("ESCAPE")) {
            NextToken();
            AppendArgument(predicate, ParseExpression8(operand));
        }
    } else {
        ParseInList(predicate, modifiers, negated);
    }
}

void TExpressionParser::ParseInList(TExpToken* predicate, TParseModifiers modifiers, bool negated) {
    predicate->TokenOperator = negated ? eoNOTIN : eoIN;
    NextToken();
    ErrorIfNotSkipToken('(');
    if (CheckTokenSymbol("SELECT")) {
        if (!modifiers.Contains(pmAllowSubSelects)) InvalidExpressionError(false);
        predicate->TokenOperator = negated ? eoNOTSUBIN : eoSUBIN;
        AppendArgument(predicate, ParseSubSelect());
    } else {
        const TParseModifiers operand = modifiers - pmAllowAllFields;
        AppendArgument(predicate, ParseExpression5(operand));
        while (SkipToken(',')) AppendArgument(predicate, ParseExpression5(operand));
    }
    ErrorIfNotSkipToken(')');
}

TExpToken* TExpressionParser::ParseSubSelect() {
    // Only a statement's parser can hold a query; elsewhere the sub-select is refused.
    if (statement_ == nullptr || TokenOwner == nullptr) InvalidExpressionError(false);
    MarkSaveToken();
    TTreeGuard token(GetNewExpToken());
    token->TokenType = etFIELD;
    auto* outer = static_cast<TSqlQueryServices*>(TokenOwner);
    std::unique_ptr<TSqlQueryServices> created = statement_->CreateQuery();
    TSqlQueryServices* subQuery = created.get();
    token->Owner = subQuery;
    outer->AddSubQuery(std::move(created));
    subQuery->SetSubSelectType(stSubSelect);
    subQuery->SetNestedQuery(true);
    TokenOwner = subQuery;
    try {
        subQuery->ParseQuery(outer);
    } catch (...) {
        TokenOwner = outer;
        throw;
    }
    TokenOwner = outer;
    token->TokenText = subQuery->GetStatementText();
    return token.release();
}

TExpToken* TExpressionParser::ParseIsNull(TExpToken* left, TParseModifiers modifiers) {
    TTreeGuard leftGuard(left);
    CheckForAllFields(left);
    MarkSaveToken();
    TTreeGuard token(GetNewExpToken());
    token->TokenType = etBINARY;
    token->DataType = NativeType::Boolean;
    token->LeftToken.reset(leftGuard.release());
    NextToken();
    if (CheckTokenSymbol("NULL")) {
        token->TokenOperator = eoEQ;
    } else if (CheckTokenSymbol("NOT")) {
        token->TokenOperator = eoNE;
        NextToken();
        if (!CheckTokenSymbol("NULL")) ExpectedExpressionError("NULL", false);
    } else {
        ExpectedExpressionError("NULL or NOT", false);
    }
    if (!modifiers.Contains(pmAllowExtPredicates)) InvalidExpressionError(true);
    token->TokenText = SaveTokenLiteralString();
    TExpToken* null = GetNewExpToken();
    null->TokenText.clear();
    null->TokenType = etCONST;
    null->IsNull = true;
    token->RightToken.reset(null);
    NextToken();
    return token.release();
}

// --- Levels 5 to 7: arithmetic and signs ---------------------------------------------------

namespace {

// A binary arithmetic token over the operand so far; the caller parses the right side.
TExpToken* NewArithmetic(TExpressionParser& parser, TTreeGuard& left, TExpOperator op) {
    parser.CheckForAllFields(left.get());
    parser.MarkSaveToken();
    TExpToken* token = parser.GetNewExpToken();
    token->TokenType = etBINARY;
    token->TokenOperator = op;
    token->DataType = left->DataType;
    token->LeftToken.reset(left.release());
    left.adopt(token);
    return token;
}

}  // namespace

TExpToken* TExpressionParser::ParseExpression5(TParseModifiers modifiers) {
    TTreeGuard result(ParseExpression6(modifiers));
    for (int32_t links = 1; CheckToken('+') || CheckToken('-') || CheckToken('|'); ++links) {
        CheckChainLength(links);
        const char c = Token();
        TExpToken* token = NewArithmetic(*this, result, c == '-' ? eoSUB : eoADD);
        NextToken();
        if (c == '|') {
            ErrorIfNotToken('|');
            token->TokenText = SaveTokenLiteralString();
            NextToken();
        }
        token->RightToken.reset(ParseExpression6(modifiers - pmAllowAllFields));
    }
    CheckTreeDepth(result.get());
    return result.release();
}

TExpToken* TExpressionParser::ParseExpression6(TParseModifiers modifiers) {
    TTreeGuard result(ParseExpression7(modifiers));
    for (int32_t links = 1; CheckToken('*') || CheckToken('/') || CheckTokenSymbol("MOD"); ++links) {
        CheckChainLength(links);
        const TExpOperator op = CheckToken('*') ? eoMUL : CheckToken('/') ? eoDIV : eoMOD;
        TExpToken* token = NewArithmetic(*this, result, op);
        NextToken();
        token->RightToken.reset(ParseExpression7(modifiers - pmAllowAllFields));
    }
    CheckTreeDepth(result.get());
    return result.release();
}

TExpToken* TExpressionParser::ParseExpression7(TParseModifiers modifiers) {
    if (!CheckToken('+') && !CheckToken('-')) return ParseExpression8(modifiers);
    MarkSaveToken();
    TTreeGuard token(GetNewExpToken());
    token->TokenType = etUNARY;
    token->TokenOperator = CheckToken('-') ? eoMINUS : eoPLUS;
    const std::string sign = token->TokenText;
    NextToken();
    token->LeftToken.reset(ParseExpression8(modifiers - pmAllowAllFields));
    token->TokenText = sign + token->LeftToken->TokenText;
    token->DataType = token->LeftToken->DataType;
    return token.release();
}

// --- Level 8: primary expressions ----------------------------------------------------------

TExpToken* TExpressionParser::ParseExpression8(TParseModifiers modifiers) {
    TNestingGuard nesting(nestingDepth_);
    if (nestingDepth_ > kMaxNestingDepth) {
        RaiseParseError("Expression nested too deeply in " + ContextName, CurrentPosition());
    }
    switch (Token()) {
        case tkInteger:
        case tkFloat:
        case tkCharCode:
        case tkString:
            return ParseConstant();
        case tkBracketSymbol:
        case tkQuotedSymbol:
            return ParseColumnReference(modifiers);
        case tkSymbol:
            return ParseSymbol(modifiers);
        case '?':
            return ParseParameter(modifiers);
        case '(': {
            NextToken();
            TTreeGuard inner(ParseExpression1(modifiers - pmAllowAllFields));
            ErrorIfNotSkipToken(')');
            return inner.release();
        }
        case '*': {
            if (!modifiers.Contains(pmAllowAllFields)) InvalidExpressionError(false);
            MarkSaveToken();
            TTreeGuard token(GetNewExpToken());
            token->TokenType = etFIELD;
            token->FieldName.assign(1, '*');
            NextToken();
            return token.release();
        }
        default:
            ExpectedExpressionError("expression", false);
    }
}

TExpToken* TExpressionParser::ParseConstant() {
    const std::string text = TokenAsString();
    MarkSaveToken();
    TTreeGuard token(GetNewExpToken());
    token->TokenType = etCONST;
    if (Token() == tkInteger && IsAnInteger(text)) {
        SetType(token.get(), NativeType::Integer, 4);
        WriteInt32LE(token->ValueBuffer.get(), StrToInteger(text));
    } else if (Token() == tkInteger && IsALargeInt(text)) {
        SetType(token.get(), NativeType::LargeInt, 8);
        int64_t value = 0;
        vcl::TryStrToInt64(text, value);
        WriteInt64LE(token->ValueBuffer.get(), value);
    } else if ((Token() == tkInteger || Token() == tkFloat)) {
        if (!IsAFloat(text)) ExpectedExpressionError("numeric expression", false);
        SetType(token.get(), NativeType::Float, 8);
        WriteDoubleLE(token->ValueBuffer.get(), StrToAnsiFloat(text));
    } else if (Token() == tkCharCode) {
        const std::string digits = text.substr(1);
        int32_t code = -1;
        if (!vcl::TryStrToInt(digits, code) || code < 0 || code > 255) {
            ExpectedExpressionError("character constant", false);
        }
        SetStringValue(token.get(), std::string(1, static_cast<char>(code)));
    } else {
        SetStringValue(token.get(), text);
        token->IsNull = text.empty();
    }
    NextToken();
    return token.release();
}

TExpToken* TExpressionParser::ParseParameter(TParseModifiers modifiers) {
    if (!modifiers.Contains(pmAllowParameters)) InvalidExpressionError(false);
    MarkSaveToken();
    TTreeGuard token(GetNewExpToken());
    token->TokenType = etCONST;
    token->IsNull = true;
    if (statement_ != nullptr) statement_->AddParameterToken(token.get());
    NextToken();
    return token.release();
}

TExpToken* TExpressionParser::ParseColumnReference(TParseModifiers modifiers) {
    const std::string first = TokenAsString();
    MarkSaveToken();
    TTreeGuard token(GetNewExpToken());
    token->TokenType = etFIELD;
    token->FieldName = ToShortString(TrimText(first));
    NextToken();
    if (!CheckToken('.')) return token.release();
    if (!modifiers.Contains(pmAllowTableQualifier)) InvalidExpressionError(false);
    NextToken();
    if (CheckToken('*')) {
        if (!modifiers.Contains(pmAllowAllFields)) InvalidExpressionError(false);
    } else if (!TokenIsSymbol()) {
        ExpectedExpressionError("identifier", false);
    }
    token->TokenText = SaveTokenLiteralString();
    token->TableName = ToShortString(StripFilePathAndExtension(first, TableDataExtension));
    token->FieldName = ToShortString(TrimText(TokenAsString()));
    NextToken();
    return token.release();
}

TExpToken* TExpressionParser::ParseSymbol(TParseModifiers modifiers) {
    if (TExpToken* keyword = ParseKeyword(modifiers)) return keyword;
    TCustomFunctionSignature signature;
    if (FindCustomFunction(TokenAsString(), signature)) return ParseCustomFunction(signature, modifiers);
    return ParseColumnReference(modifiers);
}

TExpToken* TExpressionParser::ParseCustomFunction(const TCustomFunctionSignature& signature,
                                                  TParseModifiers modifiers) {
    MarkSaveToken();
    TTreeGuard token(GetNewExpToken());
    token->TokenType = etFUNC;
    token->TokenOperator = eoCUSTOMFUNC;
    token->DataType = signature.ResultType;
    token->SubType = signature.ResultSubType;
    token->SetDataSize(GetDefaultDataSize(signature.ResultType, signature.ResultSubType));
    NextToken();
    ErrorIfNotSkipToken('(');
    for (int i = 0; i < signature.ParamCount; ++i) {
        if (i > 0) ErrorIfNotSkipToken(',');
        AppendArgument(token.get(), ParseExpression1(modifiers - pmAllowAllFields));
    }
    ErrorIfNotSkipToken(')');
    return token.release();
}

}  // namespace qdb
