#include "dbengine/components/TQDBParams.h"

#include <cstring>
#include <limits>

#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/util/QdbStrings.h"
#include "platform/vcl/EDatabaseError.h"

namespace qdb {

using namespace vcl;

namespace {

bool IsNameChar(char c) {
    return IsAlphaNumeric(c) || IsNonLeading(c);
}

}  // namespace

std::string TQDBParams::ParseSQL(const std::string& sql, size_t& position, int32_t& line, int32_t& column,
                                 int32_t& statementLine, int32_t& statementColumn, bool createParams) {
    if (createParams) Clear();
    statementLine = line;
    statementColumn = column;
    size_t lineStart = position >= size_t(column > 0 ? column - 1 : 0) ? position - size_t(column > 0 ? column - 1 : 0) : 0;
    std::string statement;
    size_t& p = position;
    const size_t n = sql.size();
    const auto lineBreakAt = [&](size_t& i) {
        // Returns after the break; true when one was there.
        if (sql[i] == '\r') {
            ++i;
            if (i < n && sql[i] == '\n') ++i;
        } else if (sql[i] == '\n') {
            ++i;
        } else {
            return false;
        }
        ++line;
        lineStart = i;
        return true;
    };
    // Whitespace and comments, copied; false when there were none.
    const auto copyBlanks = [&]() {
        const size_t start = p;
        while (p < n) {
            const unsigned char c = static_cast<unsigned char>(sql[p]);
            if (c < 33) {
                const size_t from = p;
                if (!lineBreakAt(p)) ++p;
                statement.append(sql, from, p - from);
            } else if (c == '-' && p + 1 < n && sql[p + 1] == '-') {
                const size_t from = p;
                while (p < n && sql[p] != '\r' && sql[p] != '\n') ++p;
                statement.append(sql, from, p - from);
            } else if (c == '/' && p + 1 < n && sql[p + 1] == '*') {
                const size_t from = p;
                p += 2;
                while (p < n && !(sql[p] == '*' && p + 1 < n && sql[p + 1] == '/')) {
                    if (!lineBreakAt(p)) ++p;
                }
                p = std::min(n, p + 2);
                statement.append(sql, from, p - from);
            } else {
                break;
            }
        }
        return p != start;
    };
    while (p < n) {
        if (copyBlanks()) continue;
        const char c = sql[p];
        if (c == ':') {
            ++p;
            std::string name;
            if (p < n && sql[p] == '"') {
                ++p;
                while (p < n) {
                    if (sql[p] == '"') {
                        if (p + 1 < n && sql[p + 1] == '"') {
                            name += '"';
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    name += sql[p++];
                }
            } else if (p < n && sql[p] == '[') {
                ++p;
                while (p < n && sql[p] != ']') name += sql[p++];
                if (p < n) ++p;
            } else {
                while (p < n && IsNameChar(sql[p])) name += sql[p++];
            }
            if (createParams && !name.empty()) CreateParam(ftUnknown, name, ptUnknown);
            statement += '?';
        } else if (c == '\'' || c == '"' || c == '[') {
            const char close = c == '[' ? ']' : c;
            const size_t from = p++;
            while (p < n) {
                if (sql[p] == close) {
                    if (close != ']' && p + 1 < n && sql[p + 1] == close) {
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                if (!lineBreakAt(p)) ++p;
            }
            statement.append(sql, from, p - from);
        } else if (c == ';') {
            ++p;
            copyBlanks();
            break;
        } else {
            statement += c;
            ++p;
        }
    }
    column = int32_t(p - lineStart + 1);
    return statement;
}

std::string TQDBParams::ParseSQL(const std::string& sql, bool createParams) {
    size_t position = 0;
    int32_t line = 1, column = 1, statementLine = 1, statementColumn = 1;
    return ParseSQL(sql, position, line, column, statementLine, statementColumn, createParams);
}

}  // namespace qdb
