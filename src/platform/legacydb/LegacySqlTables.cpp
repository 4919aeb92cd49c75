#include "platform/legacydb/LegacySqlTables.h"

#include <set>
#include <vector>

#include "platform/legacydb/EDBEngineError.h"

namespace legacydb {

namespace {

enum class TokenKind { Blank, Word, Quoted, Literal, Comment, Parameter, Symbol };

struct Token {
    TokenKind Kind;
    std::string Text;
};

bool IsWordStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool IsWordChar(unsigned char c) {
    return IsWordStart(c) || (c >= '0' && c <= '9') || c == '$';
}

// Copies a delimited run (quote doubled inside it) starting at text[i].
size_t DelimitedEnd(const std::string& text, size_t i, char quote) {
    for (size_t j = i + 1; j < text.size(); ++j) {
        if (text[j] != quote) continue;
        if (j + 1 < text.size() && text[j + 1] == quote) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return text.size();
}

std::vector<Token> Tokenize(const std::string& text) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t end = i + 1;
        TokenKind kind = TokenKind::Symbol;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            while (end < text.size() &&
                   (text[end] == ' ' || text[end] == '\t' || text[end] == '\r' || text[end] == '\n'))
                ++end;
            kind = TokenKind::Blank;
        } else if (c == '\'') {
            end = DelimitedEnd(text, i, '\'');
            kind = TokenKind::Literal;
        } else if (c == '"') {
            end = DelimitedEnd(text, i, '"');
            kind = TokenKind::Quoted;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            end = text.find('\n', i);
            end = end == std::string::npos ? text.size() : end;
            kind = TokenKind::Comment;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            end = text.find("*/", i + 2);
            end = end == std::string::npos ? text.size() : end + 2;
            kind = TokenKind::Comment;
        } else if (c == ':' && i + 1 < text.size() && IsWordStart(static_cast<unsigned char>(text[i + 1]))) {
            while (end < text.size() && IsWordChar(static_cast<unsigned char>(text[end]))) ++end;
            kind = TokenKind::Parameter;
        } else if (IsWordStart(c)) {
            // A dotted name is one word: "RESEPTIT.DB", "Reseptit.TuoteID".
            for (;;) {
                while (end < text.size() && IsWordChar(static_cast<unsigned char>(text[end]))) ++end;
                if (end + 1 < text.size() && text[end] == '.' &&
                    IsWordStart(static_cast<unsigned char>(text[end + 1])))
                    ++end;
                else
                    break;
            }
            kind = TokenKind::Word;
        }
        tokens.push_back(Token{kind, text.substr(i, end - i)});
        i = end;
    }
    return tokens;
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

const std::set<std::string>& ClauseWords() {
    static const std::set<std::string> words = {"WHERE",
                                                "GROUP",
                                                "HAVING",
                                                "ORDER",
                                                "UNION",
                                                "INTERSECT",
                                                "EXCEPT",
                                                "JOIN",
                                                "INNER",
                                                "LEFT",
                                                "RIGHT",
                                                "FULL",
                                                "OUTER",
                                                "CROSS",
                                                "NATURAL",
                                                "ON",
                                                "SET",
                                                "VALUES",
                                                "AS",
                                                "TOP",
                                                "LOCALE",
                                                "ENCRYPTED",
                                                "NOJOINOPTIMIZE",
                                                "JOINOPTIMIZECOSTS",
                                                "EXCLUSIVE",
                                                "INTO",
                                                "SELECT",
                                                "FROM",
                                                "WITH"};
    return words;
}

// The base name a table reference is known by in the statement: "RESEPTIT.DB" -> "RESEPTIT".
std::string BaseName(const std::string& table) {
    std::string name = table;
    const size_t colon = name.rfind(':');
    if (colon != std::string::npos) name = name.substr(colon + 1);
    if (name.size() > 3 && Upper(name.substr(name.size() - 3)) == ".DB") name.resize(name.size() - 3);
    return name;
}

struct Reference {
    std::string Alias;
    std::string Table;
};

Reference ParseReference(const Token& token) {
    if (token.Kind == TokenKind::Word) return {"", token.Text};
    std::string inner = token.Text.substr(1, token.Text.size() >= 2 ? token.Text.size() - 2 : 0);
    if (!inner.empty() && inner.front() == ':') {
        const size_t second = inner.find(':', 1);
        if (second == std::string::npos)
            RaiseLegacyError(DBIERR_NOSUCHTABLE, "Invalid table reference " + token.Text);
        return {inner.substr(1, second - 1), inner.substr(second + 1)};
    }
    return {"", inner};
}

// The next token that is not blank or a comment; tokens.size() when none.
size_t NextSignificant(const std::vector<Token>& tokens, size_t i) {
    for (++i; i < tokens.size(); ++i)
        if (tokens[i].Kind != TokenKind::Blank && tokens[i].Kind != TokenKind::Comment) return i;
    return tokens.size();
}

}  // namespace

std::string RewriteLegacySql(const std::string& sql, const TTableResolver& resolve) {
    const std::vector<Token> tokens = Tokenize(sql);
    std::string out;
    out.reserve(sql.size() + 64);
    bool expectTable = false;
    bool fromList = false;  // inside a FROM list at fromDepth
    int fromDepth = 0;
    int depth = 0;
    std::set<int> selectDepths;
    std::string previousWord;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.Kind == TokenKind::Blank || token.Kind == TokenKind::Comment) {
            out += token.Text;
            continue;
        }
        if (expectTable && (token.Kind == TokenKind::Word || token.Kind == TokenKind::Quoted)) {
            expectTable = false;
            const Reference reference = ParseReference(token);
            out += resolve(reference.Alias, reference.Table);
            const size_t next = NextSignificant(tokens, i);
            const bool named =
                next < tokens.size() &&
                (tokens[next].Kind == TokenKind::Word || tokens[next].Kind == TokenKind::Quoted) &&
                ClauseWords().count(Upper(tokens[next].Text)) == 0;
            const bool asFollows = next < tokens.size() && Upper(tokens[next].Text) == "AS";
            if (fromList && selectDepths.count(depth) != 0 && !named && !asFollows)
                out += " \"" + BaseName(reference.Table) + "\"";
            previousWord.clear();
            continue;
        }
        expectTable = false;
        out += token.Text;
        if (token.Kind == TokenKind::Word) {
            const std::string word = Upper(token.Text);
            if (word == "SELECT") selectDepths.insert(depth);
            if (word == "FROM") {
                fromList = true;
                fromDepth = depth;
            } else if (ClauseWords().count(word) != 0 && word != "JOIN" && word != "AS" && word != "INNER" &&
                       word != "LEFT" && word != "RIGHT" && word != "FULL" && word != "OUTER" &&
                       word != "CROSS" && word != "NATURAL" && depth == fromDepth) {
                fromList = false;
            }
            if (word == "FROM" || word == "JOIN" || word == "INTO" || word == "UPDATE" || word == "TABLE" ||
                (word == "ON" && previousWord == "INDEXNAME"))
                expectTable = true;
            // CREATE INDEX name ON table: the word after the index name.
            previousWord = previousWord == "INDEX" ? "INDEXNAME" : word;
        } else if (token.Kind == TokenKind::Symbol) {
            if (token.Text == "(") {
                ++depth;
            } else if (token.Text == ")") {
                selectDepths.erase(depth);
                --depth;
                if (depth < fromDepth) fromList = false;
            } else if (token.Text == "," && fromList && depth == fromDepth) {
                expectTable = true;
            } else if (token.Text == ";") {
                fromList = false;
                selectDepths.clear();
            }
            previousWord.clear();
        } else {
            previousWord.clear();
        }
    }
    return out;
}

}  // namespace legacydb
