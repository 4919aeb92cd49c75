// Cuts delimited text (one record per line, values separated by a delimiter,
// optionally quoted) into tokens for a table import. The import owns the reading
// of the file and the line structure (it calls IncLine after each line break);
// the parser only scans the text it is given, which stays the caller's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qdb {

class TErrorReporter;

// Token classes; any other value is the code of a one-character token: 0 (end of
// text), 10 (LF), 13 (CR) or the delimiter.
constexpr char itValue = 1;
constexpr char itSingleQuoted = 3;
constexpr char itDoubleQuoted = 4;

class TImportParser {
  public:
    explicit TImportParser(void* owner) : owner_(owner) {}
    ~TImportParser() { buffer_ = sourcePtr_ = tokenPtr_ = tokenEnd_ = lineStart_ = nullptr; }
    TImportParser(const TImportParser&) = delete;
    TImportParser& operator=(const TImportParser&) = delete;

    char Delimiter = ',';
    uint16_t ErrorCode = 0;
    std::string DatabaseName;
    std::string TableName;
    std::string ContextName;
    TErrorReporter* ErrorReporter = nullptr;

    void* Owner() const { return owner_; }

    // text must be NUL-terminated and outlive the scan.
    void SetExpression(const char* text);
    void IncLine();
    void SkipBlanks();
    char NextToken();

    char Token() const { return token_; }
    int32_t Line() const { return line_; }
    const char* SourcePtr() const { return sourcePtr_; }
    const char* TokenPtr() const { return tokenPtr_; }
    int GetCurColumn() const;
    std::string TokenLiteralString() const;
    std::string TokenAsString() const;
    bool CheckTokenSymbol(std::string_view word) const;
    bool CheckTokenString(std::string_view text) const;
    bool CheckToken(char c) const { return token_ == c; }

    [[noreturn]] void ExpectedTokenError(char c);
    [[noreturn]] void ExpectedExpressionError(std::string_view what);
    [[noreturn]] void InvalidExpressionError();
    [[noreturn]] void InvalidError(std::string_view message);

  private:
    [[noreturn]] void Raise(const std::string& message);
    void ScanQuoted(char quote, char tokenClass);

    void* owner_ = nullptr;
    const char* buffer_ = nullptr;
    const char* sourcePtr_ = nullptr;
    const char* tokenPtr_ = nullptr;
    const char* tokenEnd_ = nullptr;
    const char* lineStart_ = nullptr;
    char token_ = 0;
    int32_t line_ = 0;
};

}  // namespace qdb
