// The scanning half of the expression parser: tokens, lines and columns, marks,
// token values and the three parse-error routines.
#include <algorithm>
#include <cstring>

#include "dbengine/error/Win1252.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/expr/TExpressionParser.h"

namespace qdb {

namespace {

constexpr char kLF = '\n';
constexpr char kCR = '\r';

bool IsBlank(char c) {
    const auto b = static_cast<uint8_t>(c);
    return b >= 1 && b <= 32;
}

bool IsScannerLineEnd(char c) {
    return c == 0 || c == kLF || c == kCR;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsExponent(char c) {
    return c == 'E' || c == 'e';
}

}  // namespace

TExpressionParser::TExpressionParser(void* owner, TSqlStatementServices* statement)
    : owner_(owner), statement_(statement) {}

TExpressionParser::~TExpressionParser() {
    FreeExpression();
}

// --- Text ----------------------------------------------------------------------------------

void TExpressionParser::SetExpression(std::string_view text, int line, int column) {
    FreeExpression();
    const std::size_t length = std::min(text.find('\0'), text.size());
    bufferSize_ = static_cast<uint32_t>(length + 1);
    buffer_ = std::make_unique<char[]>(length + 1);
    std::memcpy(buffer_.get(), text.data(), length);
    buffer_[length] = 0;
    sourcePtr_ = tokenPtr_ = tokenEnd_ = lineStart_ = buffer_.get();
    saveTokenPtr_ = nullptr;
    token_ = tkEnd;
    statementMark_ = expressionMark_ = prevSourcePtr_ = nullptr;
    line_ = saveTokenLine_ = line;
    saveTokenLineStart_ = nullptr;
    columnBase_ = saveTokenColumnBase_ = column;
}

void TExpressionParser::SetExpressionUtf8(std::string_view utf8, int line, int column) {
    SetExpression(Utf8ToWin1252(utf8), line, column);
}

void TExpressionParser::FreeExpression() {
    if (!buffer_) return;
    buffer_.reset();
    sourcePtr_ = tokenPtr_ = tokenEnd_ = nullptr;
    saveTokenPtr_ = saveTokenLineStart_ = nullptr;
    token_ = tkEnd;
    statementMark_ = expressionMark_ = prevSourcePtr_ = nullptr;
    bufferSize_ = 0;
    lineStart_ = nullptr;
    line_ = 0;
}

std::string TExpressionParser::GetExpression() const {
    return buffer_ ? std::string(buffer_.get()) : std::string();
}

// --- Reading tokens ------------------------------------------------------------------------

// Consumes one character, counting LF, CR and CR LF as one line break each.
void TExpressionParser::ConsumeBlank() {
    const char c = *sourcePtr_++;
    if (c != kLF && c != kCR) return;
    if (c == kCR && *sourcePtr_ == kLF) ++sourcePtr_;
    ++line_;
    columnBase_ = 1;
    lineStart_ = sourcePtr_;
}

void TExpressionParser::SkipBlanksAndComments() {
    for (;;) {
        while (IsBlank(*sourcePtr_)) ConsumeBlank();
        if (sourcePtr_[0] == '-' && sourcePtr_[1] == '-') {
            while (!IsScannerLineEnd(*sourcePtr_)) ++sourcePtr_;
            continue;
        }
        if (sourcePtr_[0] == '/' && sourcePtr_[1] == '*') {
            // An unclosed comment is reported where it begins.
            const TPosition start{line_, static_cast<int32_t>(sourcePtr_ - lineStart_) + columnBase_};
            sourcePtr_ += 2;
            while (*sourcePtr_ != 0 && !(sourcePtr_[0] == '*' && sourcePtr_[1] == '/')) ConsumeBlank();
            if (*sourcePtr_ == 0) {
                const std::string found = TokenLiteralString();
                if (IsScannerLineEnd(*tokenPtr_)) {
                    RaiseParseError("Missing / in " + ContextName, start);
                }
                RaiseParseError("Expected / but instead found " + found + " in " + ContextName, start);
            }
            sourcePtr_ += 2;
            continue;
        }
        return;
    }
}

// An unterminated literal leaves the scan position on the character before the
// line break or end, so the found text stops one short of it.
void TExpressionParser::ScanQuoted(char delimiter, char tokenClass) {
    const char* p = tokenPtr_ + 1;
    for (;;) {
        if (IsScannerLineEnd(*p)) {
            sourcePtr_ = tokenEnd_ = p - 1;
            token_ = tokenClass;
            ExpectedTokenError(delimiter);
        }
        if (*p == delimiter) {
            if (p[1] != delimiter) break;
            ++p;
        }
        ++p;
    }
    sourcePtr_ = tokenEnd_ = p + 1;
}

void TExpressionParser::ScanBracketed() {
    const char* p = tokenPtr_ + 1;
    while (*p != ']') {
        if (IsScannerLineEnd(*p)) {
            sourcePtr_ = tokenEnd_ = p - 1;
            token_ = tkBracketSymbol;
            ExpectedTokenError(']');
        }
        ++p;
    }
    sourcePtr_ = tokenEnd_ = p + 1;
}

void TExpressionParser::ScanNumber() {
    token_ = tkInteger;
    while (IsDigit(*sourcePtr_)) ++sourcePtr_;
    for (;;) {
        const char c = *sourcePtr_;
        const bool sign = (c == '+' || c == '-') && IsExponent(sourcePtr_[-1]);
        if (!(IsDigit(c) || c == '.' || IsExponent(c) || sign)) break;
        ++sourcePtr_;
        token_ = tkFloat;
    }
}

// A number that starts with its point: no second point is taken.
void TExpressionParser::ScanFraction() {
    ++sourcePtr_;
    for (;;) {
        const char c = *sourcePtr_;
        const bool sign = (c == '+' || c == '-') && IsExponent(sourcePtr_[-1]);
        if (!(IsDigit(c) || IsExponent(c) || sign)) break;
        ++sourcePtr_;
    }
    token_ = tkFloat;
}

char TExpressionParser::NextToken() {
    if (!buffer_) return token_ = tkEnd;
    prevSourcePtr_ = sourcePtr_;
    SkipBlanksAndComments();
    tokenPtr_ = sourcePtr_;
    const char c = *sourcePtr_;
    if (IsAlpha(c)) {
        ++sourcePtr_;
        while (IsAlphaNumeric(*sourcePtr_) || IsNonLeading(*sourcePtr_)) ++sourcePtr_;
        token_ = tkSymbol;
    } else if (c == '#') {
        ++sourcePtr_;
        while (IsDigit(*sourcePtr_)) ++sourcePtr_;
        token_ = tkCharCode;
    } else if (c == '\'') {
        ScanQuoted('\'', tkString);
        token_ = tkString;
    } else if (c == '"') {
        ScanQuoted('"', tkQuotedSymbol);
        token_ = tkQuotedSymbol;
    } else if (c == '[') {
        ScanBracketed();
        token_ = tkBracketSymbol;
    } else if (IsDigit(c)) {
        ScanNumber();
    } else if (c == '.' && IsDigit(sourcePtr_[1])) {
        ScanFraction();
    } else {
        // The end of the text is sticky: the scan position stays on the NUL.
        if (c != 0) ++sourcePtr_;
        token_ = c;
    }
    return token_;
}

// --- Positions, marks and texts ------------------------------------------------------------

int TExpressionParser::GetCurColumn() const {
    if (tokenPtr_ == nullptr || lineStart_ == nullptr) return columnBase_;
    return static_cast<int>(tokenPtr_ - lineStart_) + columnBase_;
}

int TExpressionParser::GetCurSaveTokenColumn() const {
    if (saveTokenPtr_ == nullptr || saveTokenLineStart_ == nullptr) return saveTokenColumnBase_;
    return static_cast<int>(saveTokenPtr_ - saveTokenLineStart_) + saveTokenColumnBase_;
}

void TExpressionParser::MarkSaveToken() {
    saveTokenPtr_ = tokenPtr_;
    saveTokenLine_ = line_;
    saveTokenLineStart_ = lineStart_;
    saveTokenColumnBase_ = columnBase_;
}

std::string TExpressionParser::Between(const char* from, const char* to) const {
    if (from == nullptr || to == nullptr || to <= from) return {};
    return std::string(from, to);
}

std::string TExpressionParser::StatementAsString() const {
    return Between(statementMark_, prevSourcePtr_);
}

std::string TExpressionParser::ExpressionAsString() const {
    std::string text = Between(expressionMark_, prevSourcePtr_);
    std::erase_if(text, [](char c) { return c == kCR || c == kLF; });
    return text;
}

std::string TExpressionParser::TokenLiteralString() const {
    return Between(tokenPtr_, sourcePtr_);
}

std::string TExpressionParser::SaveTokenLiteralString() const {
    return Between(saveTokenPtr_, sourcePtr_);
}

std::string_view TExpressionParser::TokenView() const {
    if (tokenPtr_ == nullptr || sourcePtr_ <= tokenPtr_) return {};
    return std::string_view(tokenPtr_, static_cast<std::size_t>(sourcePtr_ - tokenPtr_));
}

std::string TExpressionParser::TokenAsString() const {
    if (token_ == tkBracketSymbol || token_ == tkString || token_ == tkQuotedSymbol) {
        const std::string inner = Between(tokenPtr_ + 1, tokenEnd_ - 1);
        return ConvertQuotes(token_ == tkString ? '\'' : '\0', inner);
    }
    return ConvertQuotes('\0', TokenView());
}

// --- Token tests ---------------------------------------------------------------------------

bool TExpressionParser::CheckTokenSymbol(std::string_view word) const {
    // A plain identifier holds no quotes, so its value is its literal text.
    return token_ == tkSymbol && AnsiSameText(TokenView(), word);
}

bool TExpressionParser::CheckTokenString(std::string_view text) const {
    return token_ == tkString && AnsiSameText(TokenAsString(), text);
}

void TExpressionParser::ErrorIfNotToken(char c) {
    if (!CheckToken(c)) ExpectedTokenError(c);
}

void TExpressionParser::ErrorIfNotSymbol(std::string_view word) {
    if (!CheckTokenSymbol(word)) ExpectedExpressionError(word, false);
}

bool TExpressionParser::SkipToken(char c) {
    if (!CheckToken(c)) return false;
    NextToken();
    return true;
}

void TExpressionParser::ErrorIfNotSkipToken(char c) {
    ErrorIfNotToken(c);
    NextToken();
}

TExpToken* TExpressionParser::GetNewExpToken() {
    auto* token = new TExpToken();
    token->TokenText = SaveTokenLiteralString();
    token->Line = saveTokenLine_;
    token->Column = GetCurSaveTokenColumn();
    token->Owner = TokenOwner;
    return token;
}

// --- Errors --------------------------------------------------------------------------------

TExpressionParser::TPosition TExpressionParser::CurrentPosition() const {
    return {line_, GetCurColumn()};
}

TExpressionParser::TPosition TExpressionParser::SavePosition() const {
    return {saveTokenLine_, GetCurSaveTokenColumn()};
}

void TExpressionParser::RaiseParseError(const std::string& message, TPosition position) {
    RaiseEngineError(ErrorReporter, ErrorCode, {}, {}, DatabaseName, TableName, {}, {},
                     ToShortString(message), {}, {}, position.line, position.column);
}

void TExpressionParser::ExpectedTokenError(char c) {
    const std::string expected(1, c);
    if (tokenPtr_ == nullptr || IsScannerLineEnd(*tokenPtr_)) {
        RaiseParseError("Missing " + expected + " in " + ContextName, CurrentPosition());
    }
    RaiseParseError(
        "Expected " + expected + " but instead found " + TokenLiteralString() + " in " + ContextName,
        CurrentPosition());
}

void TExpressionParser::ExpectedExpressionError(std::string_view what, bool atSaveToken) {
    const TPosition position = atSaveToken ? SavePosition() : CurrentPosition();
    if (tokenPtr_ == nullptr || *tokenPtr_ == 0) {
        RaiseParseError("Missing " + std::string(what) + " in " + ContextName, position);
    }
    const std::string found = atSaveToken ? SaveTokenLiteralString() : TokenLiteralString();
    RaiseParseError("Expected " + std::string(what) + " but instead found " + found + " in " + ContextName,
                    position);
}

void TExpressionParser::InvalidExpressionError(bool atSaveToken) {
    const TPosition position = atSaveToken ? SavePosition() : CurrentPosition();
    const std::string found = atSaveToken ? SaveTokenLiteralString() : TokenLiteralString();
    RaiseParseError("Invalid expression " + found + " found  in " + ContextName, position);
}

}  // namespace qdb
