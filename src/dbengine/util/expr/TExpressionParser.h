// The reader of SQL statements and filter expressions. The scanning half cuts the
// held text into tokens with line and column numbers, keeps marked positions from
// which callers take statement and expression texts, and raises every parse error
// as an engine error carrying the position. The grammar half builds expression
// trees (TExpToken) by recursive descent over eight precedence levels.
//
// The held text is single-byte Windows-1252; SetExpressionUtf8 is the conversion
// point for callers holding UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "dbengine/util/expr/SqlServices.h"
#include "dbengine/util/expr/TExpToken.h"

namespace qdb {

// Token classes; any other value of the current token is the code of a
// one-character token such as '(' or '='.
constexpr char tkEnd = 0;
constexpr char tkSymbol = 1;         // plain identifier
constexpr char tkBracketSymbol = 2;  // [identifier]
constexpr char tkString = 3;         // 'literal'
constexpr char tkQuotedSymbol = 4;   // "identifier"
constexpr char tkCharCode = 5;       // #digits
constexpr char tkInteger = 6;        // digits only
constexpr char tkFloat = 7;          // number with a point or an exponent

// What a construct may contain.
enum TParseModifier : uint8_t {
    pmAllowAggregates = 0,
    pmAllowAllFields = 1,
    pmAllowExtPredicates = 2,
    pmAllowParameters = 3,
    pmAllowSubSelects = 4,
    pmAllowTableQualifier = 5,
};

class TParseModifiers {
  public:
    constexpr TParseModifiers() = default;
    constexpr TParseModifiers(std::initializer_list<TParseModifier> modifiers) {
        for (TParseModifier m : modifiers) bits_ |= Bit(m);
    }
    constexpr bool Contains(TParseModifier m) const { return (bits_ & Bit(m)) != 0; }
    constexpr TParseModifiers operator+(TParseModifier m) const { return FromBits(bits_ | Bit(m)); }
    constexpr TParseModifiers operator-(TParseModifier m) const { return FromBits(bits_ & ~Bit(m)); }
    constexpr bool operator==(const TParseModifiers&) const = default;

  private:
    static constexpr uint8_t Bit(TParseModifier m) { return static_cast<uint8_t>(1u << m); }
    static constexpr TParseModifiers FromBits(unsigned bits) {
        TParseModifiers result;
        result.bits_ = static_cast<uint8_t>(bits);
        return result;
    }
    uint8_t bits_ = 0;
};

// What the grammar needs of a custom function declared with the engine.
struct TCustomFunctionSignature {
    uint8_t ResultType = 0;
    uint8_t ResultSubType = 0;
    uint8_t ParamCount = 0;
};
// Finds a custom function by name without regard to case; false when none.
using TCustomFunctionLookup = std::function<bool(std::string_view name, TCustomFunctionSignature& signature)>;

// Callers' contexts for ContextName.
constexpr const char* kSqlStatementContext = "SQL statement";
constexpr const char* kFilterExpressionContext = "filter expression";

class TExpressionParser {
  public:
    // owner is the statement or cursor that uses the parser for its lifetime;
    // statement is set when the owner is a prepared SQL statement.
    explicit TExpressionParser(void* owner, TSqlStatementServices* statement = nullptr);
    ~TExpressionParser();
    TExpressionParser(const TExpressionParser&) = delete;
    TExpressionParser& operator=(const TExpressionParser&) = delete;

    // Replaces where the parser finds custom functions; without a lookup it
    // asks the registered custom-function host (the engine object).
    static void SetCustomFunctionLookup(TCustomFunctionLookup lookup);

    // --- Error report, set by the owner before each parse -------------------------------
    uint16_t ErrorCode = 0;
    std::string DatabaseName;  // short strings, Windows-1252
    std::string TableName;
    std::string ContextName;  // the words after " in " in every message
    // Records the context of each error raised; none leaves it in the error alone.
    TErrorReporter* ErrorReporter = nullptr;
    // Taken off a qualifying table name ("items.dat".Name); the owner sets the
    // engine's own.
    std::string TableDataExtension = ".dat";
    // Stored into the Owner of every token made: the query parsed (a
    // TSqlQueryServices*) or the cursor of a filter.
    void* TokenOwner = nullptr;

    void* Owner() const { return owner_; }
    TSqlStatementServices* OwnerStatement() const { return statement_; }

    // --- Text and tokens -----------------------------------------------------------------
    // Holds a copy of the text up to its first NUL. line and column number its first
    // character.
    void SetExpression(std::string_view text, int line, int column);
    // Converts UTF-8 once (EEncodingError for a character outside Windows-1252).
    void SetExpressionUtf8(std::string_view utf8, int line, int column);
    void FreeExpression();
    char NextToken();
    char Token() const { return token_; }
    int32_t Line() const { return line_; }
    std::string GetExpression() const;
    int GetCurColumn() const;
    int GetCurSaveTokenColumn() const;

    void MarkStatement() { statementMark_ = tokenPtr_; }
    // Statement marks nest: a sub-select marks its own statement inside the outer
    // one, which takes its mark back afterwards.
    const char* GetStatementMark() const { return statementMark_; }
    void SetStatementMark(const char* mark) { statementMark_ = mark; }
    void MarkExpression() { expressionMark_ = tokenPtr_; }
    void MarkSaveToken();
    std::string StatementAsString() const;
    // Without CR and LF.
    std::string ExpressionAsString() const;
    std::string TokenLiteralString() const;
    std::string SaveTokenLiteralString() const;
    std::string TokenAsString() const;

    bool TokenIsSymbol() const {
        return token_ == tkSymbol || token_ == tkBracketSymbol || token_ == tkQuotedSymbol;
    }
    bool TokenIsString() const { return token_ == tkString; }
    // Plain identifiers only, without regard to case: how keywords are recognised.
    bool CheckTokenSymbol(std::string_view word) const;
    bool CheckTokenString(std::string_view text) const;
    bool CheckToken(char c) const { return token_ == c; }
    void ErrorIfNotToken(char c);
    void ErrorIfNotSymbol(std::string_view word);
    bool SkipToken(char c);
    void ErrorIfNotSkipToken(char c);

    // A token with this parser's TokenOwner whose text and position are those of the
    // saved token; the caller owns it.
    TExpToken* GetNewExpToken();

    [[noreturn]] void ExpectedTokenError(char c);
    [[noreturn]] void ExpectedExpressionError(std::string_view what, bool atSaveToken);
    [[noreturn]] void InvalidExpressionError(bool atSaveToken);

    // --- Grammar -------------------------------------------------------------------------
    // Each level starts at the current token and returns with the current token the
    // first one after its construct. The caller owns the returned tree; on an error
    // nothing built is left behind.
    TExpToken* ParseExpression1(TParseModifiers modifiers);
    TExpToken* ParseExpression2(TParseModifiers modifiers);
    TExpToken* ParseExpression3(TParseModifiers modifiers);
    TExpToken* ParseExpression4(TParseModifiers modifiers);
    TExpToken* ParseExpression5(TParseModifiers modifiers);
    TExpToken* ParseExpression6(TParseModifiers modifiers);
    TExpToken* ParseExpression7(TParseModifiers modifiers);
    TExpToken* ParseExpression8(TParseModifiers modifiers);
    // Reads an SQL type name into target's DataType and SubType, with size and scale as
    // target's arguments 1 and 2. Quiet: false without consuming anything when the
    // current token is no type name.
    bool ParseDataTypeExpression(TExpToken* target, TParseModifiers modifiers, bool quiet);
    void CheckForAllFields(const TExpToken* operand);
    // Refuses an operator chain of more links than a tree may have levels, and at
    // the outermost level a tree deeper than kMaxExpressionDepth.
    void CheckChainLength(int32_t links);
    void CheckTreeDepth(const TExpToken* tree);

    // Nesting of parentheses and function arguments deeper than this is refused, so
    // a hostile text cannot exhaust the stack.
    static constexpr int kMaxNestingDepth = 200;

  private:
    struct TPosition {
        int32_t line = 0;
        int32_t column = 0;
    };

    bool AtEnd() const { return sourcePtr_ == nullptr || *sourcePtr_ == 0; }
    void ConsumeBlank();
    void SkipBlanksAndComments();
    void ScanQuoted(char delimiter, char tokenClass);
    void ScanBracketed();
    void ScanNumber();
    void ScanFraction();
    std::string_view TokenView() const;
    std::string Between(const char* from, const char* to) const;
    TPosition CurrentPosition() const;
    TPosition SavePosition() const;
    [[noreturn]] void RaiseParseError(const std::string& message, TPosition position);

    // Grammar steps.
    TExpToken* ParseComparison(TExpToken* left, TParseModifiers modifiers);
    TExpToken* ParseNotPredicate(TExpToken* left, TParseModifiers modifiers);
    void ParsePredicateArguments(TExpToken* predicate, TParseModifiers modifiers, bool negated);
    void ParseInList(TExpToken* predicate, TParseModifiers modifiers, bool negated);
    TExpToken* ParseSubSelect();
    TExpToken* ParseIsNull(TExpToken* left, TParseModifiers modifiers);
    TExpToken* ParseConstant();
    TExpToken* ParseParameter(TParseModifiers modifiers);
    TExpToken* ParseColumnReference(TParseModifiers modifiers);
    TExpToken* ParseSymbol(TParseModifiers modifiers);
    // nullptr when the current identifier is no keyword.
    TExpToken* ParseKeyword(TParseModifiers modifiers);
    TExpToken* ParseCustomFunction(const TCustomFunctionSignature& signature, TParseModifiers modifiers);

    void* const owner_;
    TSqlStatementServices* const statement_;
    int nestingDepth_ = 0;

    uint32_t bufferSize_ = 0;
    std::unique_ptr<char[]> buffer_;
    const char* sourcePtr_ = nullptr;
    const char* tokenPtr_ = nullptr;
    const char* saveTokenPtr_ = nullptr;
    char token_ = tkEnd;
    const char* tokenEnd_ = nullptr;
    const char* statementMark_ = nullptr;
    const char* expressionMark_ = nullptr;
    const char* prevSourcePtr_ = nullptr;
    int32_t line_ = 0;
    const char* lineStart_ = nullptr;
    int32_t saveTokenLine_ = 0;
    const char* saveTokenLineStart_ = nullptr;
    // The column base belongs to the saved token's line, which may be the first.
    int32_t saveTokenColumnBase_ = 1;
    int32_t columnBase_ = 1;
};

}  // namespace qdb
