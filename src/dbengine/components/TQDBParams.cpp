#include "dbengine/components/TQDBParams.h"

#include <cstring>
#include <limits>

#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/QdbStrings.h"
#include "platform/vcl/DBConsts.h"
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

namespace qdb {

namespace {

constexpr size_t kMaxStringParam = 512;
constexpr int64_t kMaxParamRecord = 65535;

bool IsBlobParam(vcl::TFieldType type) {
    return type >= vcl::ftBlob && type <= vcl::ftTypedBinary;
}

struct TNativeShape {
    uint8_t Type = 0;
    uint8_t SubType = 0;
    int64_t Size = 0;
    bool Reference = false;  // length and address of a copy
};

TNativeShape NativeShape(const vcl::TParam& param, const std::string& text) {
    using namespace vcl;
    TNativeShape shape;
    const TFieldType type = param.DataType();
    const bool stringLike = type == ftString || type == ftFixedChar || type == ftWideString;
    if ((stringLike && text.size() > kMaxStringParam) || IsBlobParam(type)) {
        shape.Type = 3;
        shape.SubType = (stringLike || type == ftMemo || type == ftFmtMemo) ? 22 : type == ftGraphic ? 26 : 0;
        shape.Size = 8;
        shape.Reference = true;
        return shape;
    }
    switch (type) {
        case ftString: shape = {1, 0, int64_t(text.size()) + 1}; break;
        case ftFixedChar: shape = {1, 31, int64_t(text.size()) + 1}; break;
        case ftWideString: shape = {1, 32, int64_t(text.size()) + 1}; break;
        case ftGuid: shape = {1, 50, int64_t(text.size()) + 1}; break;
        case ftSmallint: shape = {5, 0, 2}; break;
        case ftWord: shape = {12, 0, 2}; break;
        case ftBoolean: shape = {4, 0, 2}; break;
        case ftInteger: shape = {6, 0, 4}; break;
        case ftAutoInc: shape = {6, 29, 4}; break;
        case ftFloat: shape = {7, 0, 8}; break;
        case ftCurrency: shape = {7, 21, 8}; break;
        case ftUnknown: DatabaseErrorFmt(SUnknownFieldType, {param.Name()});
        default: DatabaseErrorFmt(SBadFieldType, {param.Name()});
    }
    return shape;
}

}  // namespace

TNativeParams TQDBParams::GetNativeBuffer() const {
    TNativeParams form;
    const int count = Count();
    if (count == 0) return form;
    // Sizes first: nothing is copied when the record would not fit the form.
    std::vector<std::string> texts(static_cast<size_t>(count));
    std::vector<TNativeShape> shapes(static_cast<size_t>(count));
    int64_t total = 0;
    for (int i = 0; i < count; ++i) {
        const TParam& param = *Items(i);
        const TFieldType type = param.DataType();
        if (!param.IsNull() && type != ftUnknown) {
            texts[size_t(i)] = param.AsString();
            if (type == ftString || type == ftFixedChar || type == ftWideString || type == ftGuid)
                texts[size_t(i)] = Utf8ToWin1252(texts[size_t(i)]);
        }
        shapes[size_t(i)] = NativeShape(param, texts[size_t(i)]);
        if (shapes[size_t(i)].Type == 0) DatabaseErrorFmt("No parameter type for parameter '%s'", {param.Name()});
        total += shapes[size_t(i)].Size + 1;
        if (total > kMaxParamRecord) RaiseEngineError(nullptr, QDB_RECTOOBIG, {}, {}, {}, {}, Utf8ToWin1252(param.Name()));
    }
    form.Record.assign(size_t(total), 0);
    form.Definitions.resize(size_t(count));
    uint16_t offset = 0;
    for (int i = 0; i < count; ++i) {
        const TParam& param = *Items(i);
        const TNativeShape& shape = shapes[size_t(i)];
        std::string& text = texts[size_t(i)];
        TFieldDefinition& definition = form.Definitions[size_t(i)];
        definition.FieldNo = uint16_t(i + 1);
        definition.Name = Utf8ToWin1252(param.Name()).substr(0, TFieldDefinition::NameLength);
        definition.DataType = shape.Type;
        definition.SubType = shape.SubType;
        definition.PhysicalSize = uint16_t(shape.Size);
        definition.Offset = offset;
        uint8_t* data = form.Record.data() + offset + 1;
        bool present = !param.IsNull();
        if (present) {
            if (shape.Reference) {
                form.Blobs.push_back(std::make_unique<std::string>(text));
                WriteInt32LE(data, int32_t(text.size()));
                // A 32-bit slot cannot hold an address here: it names the copy instead.
                WriteInt32LE(data + 4, int32_t(form.Blobs.size()));
            } else if (shape.Type == 1) {
                if (shape.SubType != 31) {
                    const size_t end = text.find_last_not_of(' ');
                    text.erase(end == std::string::npos ? 0 : end + 1);
                }
                present = !text.empty();
                std::memcpy(data, text.data(), text.size());
            } else {
                switch (param.DataType()) {
                    case ftSmallint:
                    case ftWord: WriteInt16LE(data, int16_t(param.AsInteger())); break;
                    case ftBoolean: WriteInt16LE(data, param.AsBoolean() ? 1 : 0); break;
                    case ftInteger:
                    case ftAutoInc: WriteInt32LE(data, param.AsInteger()); break;
                    default: WriteDoubleLE(data, param.AsFloat()); break;
                }
            }
        }
        form.Record[offset] = present ? 1 : 0;
        offset = uint16_t(offset + shape.Size + 1);
    }
    return form;
}

}  // namespace qdb
