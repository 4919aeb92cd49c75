#include "dbengine/util/TImportParser.h"

#include "dbengine/error/TErrorReporter.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/QdbStrings.h"

namespace qdb {

namespace {
bool IsLineEnd(char c) { return c == 0 || c == 10 || c == 13; }
}  // namespace

void TImportParser::SetExpression(const char* text) {
    buffer_ = sourcePtr_ = tokenPtr_ = tokenEnd_ = lineStart_ = text;
    token_ = 0;
    line_ = 1;
}

void TImportParser::IncLine() {
    ++line_;
    lineStart_ = sourcePtr_;
}

void TImportParser::SkipBlanks() {
    while (sourcePtr_ != nullptr && *sourcePtr_ == ' ') ++sourcePtr_;
}

// An unterminated value leaves the scan position on the character before the line
// break, so the found text stops one short of it.
void TImportParser::ScanQuoted(char quote, char tokenClass) {
    const char* p = tokenPtr_ + 1;
    for (;;) {
        if (IsLineEnd(*p)) {
            sourcePtr_ = tokenEnd_ = p - 1;
            token_ = tokenClass;
            ExpectedTokenError(quote);
        }
        if (*p == quote) {
            if (p[1] != quote) break;
            ++p;
        }
        ++p;
    }
    sourcePtr_ = tokenEnd_ = p + 1;
    token_ = tokenClass;
}

char TImportParser::NextToken() {
    if (sourcePtr_ == nullptr) return token_ = 0;
    SkipBlanks();
    tokenPtr_ = sourcePtr_;
    const char c = *sourcePtr_;
    if (c == '\'') {
        ScanQuoted('\'', itSingleQuoted);
        return token_;
    }
    if (c == '"') {
        ScanQuoted('"', itDoubleQuoted);
        return token_;
    }
    if (IsLineEnd(c) || c == Delimiter) {
        if (c != 0) ++sourcePtr_;
        return token_ = c;
    }
    const char* p = sourcePtr_;
    while (!IsLineEnd(*p) && *p != Delimiter) ++p;
    sourcePtr_ = p;
    return token_ = itValue;
}

int TImportParser::GetCurColumn() const { return static_cast<int>(tokenPtr_ - lineStart_) + 1; }

std::string TImportParser::TokenLiteralString() const {
    if (tokenPtr_ == nullptr || sourcePtr_ == nullptr || sourcePtr_ < tokenPtr_) return {};
    return std::string(tokenPtr_, sourcePtr_);
}

std::string TImportParser::TokenAsString() const {
    if (token_ == itSingleQuoted || token_ == itDoubleQuoted) {
        const std::string inner(tokenPtr_ + 1, tokenEnd_ - 1);
        return ConvertQuotes(token_ == itSingleQuoted ? '\'' : '"', inner);
    }
    return ConvertQuotes(0, TokenLiteralString());
}

bool TImportParser::CheckTokenSymbol(std::string_view word) const {
    return token_ == itValue && AnsiSameText(TokenAsString(), word);
}

bool TImportParser::CheckTokenString(std::string_view text) const {
    return (token_ == itSingleQuoted || token_ == itDoubleQuoted) && AnsiSameText(TokenAsString(), text);
}

void TImportParser::Raise(const std::string& message) {
    RaiseEngineError(ErrorReporter, ErrorCode, {}, {}, DatabaseName, TableName, {}, {}, ToShortString(message),
                     {}, {}, line_, GetCurColumn());
}

void TImportParser::ExpectedTokenError(char c) {
    const std::string expected(1, c);
    if (tokenPtr_ == nullptr || IsLineEnd(*tokenPtr_)) Raise("Missing " + expected + " in " + ContextName);
    Raise("Expected " + expected + " but instead found " + TokenLiteralString() + " in " + ContextName);
}

void TImportParser::ExpectedExpressionError(std::string_view what) {
    if (tokenPtr_ == nullptr || *tokenPtr_ == 0) Raise("Missing " + std::string(what) + " in " + ContextName);
    Raise("Expected " + std::string(what) + " but instead found " + TokenLiteralString() + " in " + ContextName);
}

void TImportParser::InvalidExpressionError() {
    Raise("Invalid expression " + TokenLiteralString() + " found  in " + ContextName);
}

void TImportParser::InvalidError(std::string_view message) { Raise(std::string(message) + " in " + ContextName); }

}  // namespace qdb
