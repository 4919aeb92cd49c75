// Import of delimited text into a table and export of a cursor's view to such
// text. One record per line, CR LF line ends, values separated by the delimiter;
// string values are exported between double quotes with inner quotes doubled.
#include "dbengine/cursor/TDelimitedTextTransfer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TEngineFile.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TProgressReporter.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbDates.h"
#include "dbengine/util/TImportParser.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"

namespace qdb {

namespace {

constexpr int32_t kTextBufferSize = 65536;
constexpr size_t kMaxValueLength = 512;
// Room for any non-BLOB value of a record, or a value's text.
constexpr size_t kValueBufferSize = 1024;

bool IsTransferDateTimeType(uint8_t type) {
    return type == NativeType::Date || type == NativeType::Time || type == NativeType::Timestamp;
}
bool IsFloatOrBcd(uint8_t type) {
    return type == NativeType::Float || type == NativeType::BCD;
}

void PutText(std::vector<uint8_t>& buffer, const std::string& text) {
    std::fill(buffer.begin(), buffer.end(), 0);
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), buffer.size() - 1));
}

std::string ReadText(const std::vector<uint8_t>& buffer) {
    const auto end = std::find(buffer.begin(), buffer.end(), uint8_t(0));
    return std::string(buffer.begin(), end);
}

// A delimiter that ends a line, quotes a value or ends the text could not be read
// back: the import would never get past it.
bool IsValidDelimiter(char delimiter) {
    return delimiter != 0 && delimiter != '\r' && delimiter != '\n' && delimiter != '"' && delimiter != '\'';
}

}  // namespace

int32_t TDelimitedTextTransfer::ImportTable(std::string_view fileName, char delimiter,
                                            std::span<const TFieldDefinition* const> fields,
                                            const std::string& dateFormat, const std::string& timeFormat,
                                            char decimalSeparator, bool withHeaders) {
    if (!IsValidDelimiter(delimiter))
        cursor_.Engine().RaiseError(QDB_IMPORTERROR, {}, {}, cursor_.GetProperDataDirectoryName(),
                                    cursor_.GetProperTableName(), {}, {}, "Invalid delimiter");
    // The file is one of the server's database directory; the server counts nothing back.
    if (cursor_.GetIsRemote()) {
        TRemoteCursorForwarder(cursor_).RemoteTransferText(true, fileName, delimiter, fields, dateFormat,
                                                           timeFormat, decimalSeparator, withHeaders);
        return 0;
    }
    TEngineFile file(cursor_.Engine(), &cursor_);
    file.Name = std::string(fileName);
    file.OpenFile();
    const int64_t fileSize = file.GetSize();

    TImportParser parser(&cursor_);
    parser.Delimiter = delimiter;
    parser.ErrorCode = QDB_IMPORTERROR;
    parser.TableName = cursor_.GetProperTableName();
    parser.ContextName = "Import data";
    parser.ErrorReporter = &cursor_.Engine();

    std::vector<const TFieldDefinition*> columns(fields.begin(), fields.end());
    std::vector<std::unique_ptr<TFieldDefinition>> headerFields;
    std::vector<char> text(kTextBufferSize + 1, 0);
    std::vector<uint8_t> record(cursor_.GetRecordSize());
    std::vector<uint8_t> value(kValueBufferSize);
    cursor_.Rules().InitRecord(record.data());

    TProgressReporter progress(cursor_);
    int64_t bytesRead = 0;
    int32_t imported = 0;
    size_t tail = 0;
    bool lastFill = false;
    auto fill = [&](const char* from) {
        if (from != nullptr) {
            tail = size_t(text.data() + kTextBufferSize - from);
            std::memmove(text.data(), from, tail);
        }
        const int32_t want = kTextBufferSize - int32_t(tail);
        const int32_t got = want > 0 ? file.Read(text.data() + tail, want, true) : 0;
        bytesRead += got;
        std::fill(text.begin() + std::ptrdiff_t(tail) + got, text.end(), 0);
        lastFill = got < want;
        tail = size_t(got) + tail;
        // A refill starts at a line start; the lines before it still count, so
        // errors name the line of the file.
        const int32_t line = from != nullptr ? parser.Line() : 1;
        parser.SetExpression(text.data());
        for (int32_t n = 1; n < line; ++n) parser.IncLine();
        parser.NextToken();
        progress.Report(bytesRead, fileSize);
    };

    try {
        fill(nullptr);
        if (columns.empty() && !withHeaders) parser.InvalidError("No fields specified");
        bool headerLine = withHeaders;
        bool lineHasValues = false;
        size_t column = 0;
        auto storeValue = [&]() {
            lineHasValues = true;
            std::string valueText = parser.TokenAsString();
            if (headerLine) {
                TFieldDefinition* field = cursor_.Fields().GetFieldDefinitionByName(valueText);
                if (field == nullptr) cursor_.Raise(QDB_OUTOFRANGE, valueText);
                headerFields.push_back(std::make_unique<TFieldDefinition>(*field));
                columns.push_back(headerFields.back().get());
                return;
            }
            if (column >= columns.size()) parser.InvalidError("Invalid number of fields");
            const TFieldDefinition* field = columns[column];
            if (field == nullptr) return;
            if (valueText.size() > kMaxValueLength) valueText.resize(kMaxValueLength);
            if (field->DataType == NativeType::Blob) {
                cursor_.PutField(field->FieldNo, record.data(), nullptr);
                return;
            }
            PutText(value, valueText);
            std::span<uint8_t> span(value);
            bool ok = true;
            try {
                if (IsTransferDateTimeType(field->DataType)) {
                    ok = ConvertFormatToDateTime(span, field->DataType, dateFormat, timeFormat);
                } else if (IsFloatOrBcd(field->DataType)) {
                    ConvertFormatToNumber(span, field->DataType, field->Scale, decimalSeparator);
                } else {
                    ok = ConvertExpression(NativeType::String, uint16_t(valueText.size()), 0, field->DataType,
                                           field->Size, field->Scale, span);
                }
            } catch (const vcl::Exception&) {
                ok = false;
            }
            if (!ok) parser.InvalidExpressionError();
            cursor_.PutField(field->FieldNo, record.data(), value.data());
        };
        auto endLine = [&]() {
            if (lineHasValues && !headerLine) {
                cursor_.AppendRecord(record.data());
                ++imported;
            } else if (headerLine && !lineHasValues) {
                parser.InvalidError("No fields specified");
            }
            headerLine = false;
            lineHasValues = false;
            column = 0;
            cursor_.Rules().InitRecord(record.data());
        };
        for (;;) {
            const char token = parser.Token();
            if (token == itValue || token == itSingleQuoted || token == itDoubleQuoted) {
                storeValue();
                parser.NextToken();
            } else if (token == delimiter) {
                lineHasValues = true;
                ++column;
                parser.NextToken();
            } else if (token == 13 || token == 10) {
                // A bare LF ends a line as well; a CR must be followed by one.
                if (token == 13 && parser.NextToken() != 10) parser.ExpectedTokenError('\n');
                endLine();
                parser.IncLine();
                const char* rest = parser.SourcePtr();
                if (!lastFill && std::strchr(rest, '\n') == nullptr) {
                    fill(rest);
                } else {
                    parser.NextToken();
                }
            } else if (token == 0) {
                if (!lastFill) parser.InvalidExpressionError();
                endLine();
                break;
            } else {
                parser.InvalidExpressionError();
            }
        }
        progress.Finish();
    } catch (...) {
        file.CloseFile();
        cursor_.ForceRefresh();
        throw;
    }
    file.CloseFile();
    cursor_.ForceRefresh();
    return imported;
}

int32_t TDelimitedTextTransfer::ExportTable(std::string_view fileName, char delimiter,
                                            std::span<const TFieldDefinition* const> fields,
                                            const std::string& dateFormat, const std::string& timeFormat,
                                            char decimalSeparator, bool withHeaders, bool replaceExisting) {
    auto raiseExport = [&](const std::string& message, std::string_view field = {}) {
        cursor_.Engine().RaiseError(QDB_EXPORTERROR, {}, {}, cursor_.GetProperDataDirectoryName(),
                                    cursor_.GetProperTableName(), field, {}, message);
    };
    if (fields.empty()) raiseExport("No fields specified for export data");
    if (!IsValidDelimiter(delimiter)) raiseExport("Invalid delimiter");
    // The server never replaces an existing file with an export.
    if (cursor_.GetIsRemote()) {
        TRemoteCursorForwarder(cursor_).RemoteTransferText(false, fileName, delimiter, fields, dateFormat,
                                                           timeFormat, decimalSeparator, withHeaders);
        return 0;
    }

    // The text goes to a file of its own first; the named file is replaced only
    // when the whole export succeeded, so a failure leaves an old file as it was.
    TEngineFile target(cursor_.Engine(), &cursor_);
    target.Name = std::string(fileName);
    if (target.Exists() && !replaceExisting)
        raiseExport("The file " + std::string(fileName) + " already exists");
    TEngineFile file(cursor_.Engine(), &cursor_);
    file.Name = std::string(fileName) + ".tmp";
    file.CreateFile();

    int32_t exported = 0;
    try {
        std::string out;
        out.reserve(kTextBufferSize);
        auto append = [&](const std::string& piece) {
            if (out.size() + piece.size() >= size_t(kTextBufferSize)) {
                if (!out.empty()) file.Write(out.data(), int32_t(out.size()));
                out.clear();
            }
            if (piece.size() >= size_t(kTextBufferSize)) {
                file.Write(piece.data(), int32_t(piece.size()));
            } else {
                out += piece;
            }
        };
        std::vector<uint8_t> record(cursor_.GetRecordSize());
        std::vector<uint8_t> value(kValueBufferSize);
        const std::string delimiterText(1, delimiter);
        cursor_.SetToBegin();
        if (withHeaders) {
            for (size_t n = 0; n < fields.size(); ++n) {
                append(fields[n]->Name + (n + 1 < fields.size() ? delimiterText : std::string("\r\n")));
            }
        }
        TProgressReporter progress(cursor_);
        const int32_t total = cursor_.GetRecordCount();
        while (cursor_.GetNextRecord(record.data()) == 0) {
            for (size_t n = 0; n < fields.size(); ++n) {
                const TFieldDefinition& field = *fields[n];
                std::string valueText;
                if (field.DataType != NativeType::Blob) {
                    std::fill(value.begin(), value.end(), 0);
                    bool isNull = false;
                    cursor_.GetField(field.FieldNo, record.data(), value.data(), isNull);
                    if (!isNull) {
                        std::span<uint8_t> span(value);
                        bool ok = true;
                        try {
                            if (field.DataType == NativeType::String) {
                                std::string s = ReadText(value);
                                if (s.size() > kMaxValueLength) s.resize(kMaxValueLength);
                                // A line break would end the record on import: refused
                                // rather than written as text that cannot be read back.
                                if (s.find_first_of("\r\n") != std::string::npos) {
                                    raiseExport("Error exporting data value", field.Name);
                                }
                                std::string quoted = "\"";
                                for (char c : s) {
                                    if (c == '"') quoted += '"';
                                    quoted += c;
                                }
                                valueText = quoted + "\"";
                            } else {
                                if (IsTransferDateTimeType(field.DataType)) {
                                    ConvertDateTimeToFormat(span, field.DataType, dateFormat, timeFormat);
                                } else if (IsFloatOrBcd(field.DataType)) {
                                    ConvertNumberToFormat(span, field.DataType, decimalSeparator);
                                } else {
                                    ok = ConvertExpression(field.DataType, field.Size, field.Scale,
                                                           NativeType::String, kMaxValueLength, 0, span);
                                }
                                valueText = ReadText(value);
                            }
                        } catch (const vcl::Exception&) {
                            ok = false;
                        }
                        if (!ok) raiseExport("Error exporting data value", field.Name);
                    }
                }
                append(valueText + (n + 1 < fields.size() ? delimiterText : std::string("\r\n")));
            }
            ++exported;
            progress.Report(exported, total);
        }
        if (!out.empty()) file.Write(out.data(), int32_t(out.size()));
        file.CloseFile();
        if (target.Exists()) target.DeleteFile();
        file.RenameFile(fileName);
        if (total > 0) progress.Finish();
    } catch (...) {
        file.CloseFile();
        try {
            file.DeleteFile();
        } catch (...) {
        }
        throw;
    }
    return exported;
}

}  // namespace qdb
