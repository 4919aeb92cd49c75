#include "dbengine/components/TQDBQuery.h"

#include <cctype>
#include <cstring>

#include "dbengine/components/ComponentMessages.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "platform/vcl/EDatabaseError.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

namespace {

constexpr const char* SNoSQLStatement = "No SQL statement available";
constexpr const char* SCreateHandleError = "Error creating table handle";

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// One parameter value in the engine's native layout: its definition and bytes.
struct NativeValue {
    uint8_t type = NativeType::Integer;
    uint16_t size = 0;
    std::vector<uint8_t> bytes;  // empty for NULL
};

NativeValue ToNative(const vcl::TParam* param) {
    NativeValue v;
    if (param == nullptr) return v;
    const bool isNull = param->IsNull();
    auto put = [&](const void* data, size_t n) {
        if (isNull) return;
        v.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + n);
    };
    switch (param->DataType()) {
        case vcl::ftSmallint: {
            v.type = NativeType::SmallInt;
            const int16_t x = int16_t(param->AsInteger());
            put(&x, 2);
            break;
        }
        case vcl::ftWord: {
            v.type = NativeType::Word;
            const uint16_t x = uint16_t(param->AsInteger());
            put(&x, 2);
            break;
        }
        case vcl::ftBoolean: {
            v.type = NativeType::Boolean;
            const uint16_t x = param->AsBoolean() ? 1 : 0;
            put(&x, 2);
            break;
        }
        case vcl::ftFloat:
        case vcl::ftCurrency:
        case vcl::ftBCD: {
            v.type = NativeType::Float;
            const double x = param->AsFloat();
            put(&x, 8);
            break;
        }
        case vcl::ftLargeint: {
            v.type = NativeType::LargeInt;
            const int64_t x = isNull ? 0 : param->Value().ToInt64();
            put(&x, 8);
            break;
        }
        case vcl::ftDate: {
            v.type = NativeType::Date;
            const int32_t x = vcl::DateTimeToTimeStamp(param->AsDateTime()).Date;
            put(&x, 4);
            break;
        }
        case vcl::ftTime: {
            v.type = NativeType::Time;
            const int32_t x = vcl::DateTimeToTimeStamp(param->AsDateTime()).Time;
            put(&x, 4);
            break;
        }
        case vcl::ftDateTime: {
            v.type = NativeType::Timestamp;
            const vcl::TTimeStamp ts = vcl::DateTimeToTimeStamp(param->AsDateTime());
            const double x = double(ts.Date) * vcl::MSecsPerDay + ts.Time;
            put(&x, 8);
            break;
        }
        case vcl::ftString:
        case vcl::ftFixedChar:
        case vcl::ftWideString:
        case vcl::ftMemo: {
            v.type = NativeType::String;
            std::string text = isNull ? std::string() : Utf8ToWin1252(param->AsString());
            if (text.size() > 512) text.resize(512);
            v.size = uint16_t(std::max<size_t>(1, text.size()));
            if (!isNull) {
                v.bytes.assign(text.begin(), text.end());
                v.bytes.push_back(0);
            }
            break;
        }
        case vcl::ftUnknown:
            // An unassigned parameter is a NULL of no particular type.
            v.type = NativeType::Integer;
            break;
        default: {
            v.type = NativeType::Integer;
            const int32_t x = param->AsInteger();
            put(&x, 4);
            break;
        }
    }
    return v;
}

}  // namespace

TQDBQuery::TQDBQuery(vcl::TComponent* owner) : TQDBDBDataSet(owner), params_(std::make_unique<vcl::TParams>(this)) {}

TQDBQuery::~TQDBQuery() {
    Destroying();
    Disconnect();
}

void TQDBQuery::SetSQL(const std::string& text) {
    if (text == sql_) return;
    Disconnect();
    sql_ = text;
    ParseParams();
}

// ":name" outside quotes becomes a "?" marker; "::" stays one colon.
void TQDBQuery::ParseParams() {
    statementText_.clear();
    markerNames_.clear();
    char quote = 0;
    for (size_t i = 0; i < sql_.size(); ++i) {
        const char c = sql_[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
            statementText_ += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            statementText_ += c;
            continue;
        }
        if (c == ':' && i + 1 < sql_.size() && sql_[i + 1] == ':') {
            statementText_ += ':';
            ++i;
            continue;
        }
        if (c == ':' && i + 1 < sql_.size() && IsNameChar(sql_[i + 1])) {
            size_t end = i + 1;
            while (end < sql_.size() && IsNameChar(sql_[end])) ++end;
            markerNames_.push_back(sql_.substr(i + 1, end - i - 1));
            statementText_ += '?';
            i = end - 1;
            continue;
        }
        statementText_ += c;
    }
    if (!ParamCheck) return;
    auto fresh = std::make_unique<vcl::TParams>(this);
    for (const std::string& name : markerNames_)
        if (fresh->FindParam(name) == nullptr) fresh->CreateParam(vcl::ftUnknown, name, vcl::ptInput);
    fresh->AssignValues(*params_);
    params_ = std::move(fresh);
}

bool TQDBQuery::SetDBFlag(int flag, bool value) {
    // Closing a query that was not prepared explicitly frees its statement too.
    if (!value && flag != 1 && !explicitlyPrepared_) statement_.reset();
    return TQDBDBDataSet::SetDBFlag(flag, value);
}

void TQDBQuery::Disconnect() {
    Close();
    UnPrepare();
}

void TQDBQuery::Prepare() {
    SetDBFlag(1, true);
    explicitlyPrepared_ = true;
    try {
        SetPrepared(true);
    } catch (...) {
        explicitlyPrepared_ = false;
        SetDBFlag(1, false);
        throw;
    }
}

void TQDBQuery::UnPrepare() {
    SetPrepared(false);
    if (explicitlyPrepared_) {
        explicitlyPrepared_ = false;
        SetDBFlag(1, false);
    }
}

void TQDBQuery::SetPrepared(bool value) {
    CheckInactive();
    if (value == Prepared()) return;
    if (!value) {
        statement_.reset();
        return;
    }
    if (statementText_.find_first_not_of(" \t\r\n;") == std::string::npos) DatabaseError(SNoSQLStatement, this);
    auto statement = std::make_unique<TQueryStatement>(*GetDBHandle());
    statement->GeneratePlan = GeneratePlan;
    statement->PrepareStatement(Utf8ToWin1252(statementText_), 1, 1);
    // With parameter markers the plan waits for the first values: conditions
    // are checked against the parameters' types.
    if (statement->ParamCount == 0) statement->PlanStatement();
    statement_ = std::move(statement);
}

void TQDBQuery::Execute() {
    rowsAffected_ = 0;
    executionTime_ = 0;
    if (sql_.empty()) DatabaseError(SNoSQLStatement, this);
    SetPrepared(true);
    // Each marker takes the value of its parameter by name.
    std::vector<TFieldDefinition> definitions(markerNames_.size());
    std::vector<uint8_t> buffer;
    for (size_t i = 0; i < markerNames_.size(); ++i) {
        const NativeValue value = ToNative(params_->FindParam(markerNames_[i]));
        TFieldDefinition& d = definitions[i];
        d.FieldNo = uint16_t(i + 1);
        d.DataType = value.type;
        d.Size = value.size;
        UpdateFieldSize(d);
        d.Offset = uint16_t(buffer.size());
        buffer.resize(buffer.size() + 1 + d.PhysicalSize, 0);
        if (!value.bytes.empty()) {
            buffer[d.Offset] = 1;
            std::memcpy(buffer.data() + d.Offset + 1, value.bytes.data(),
                        std::min<size_t>(value.bytes.size(), d.PhysicalSize));
        }
    }
    std::vector<const TFieldDefinition*> pointers;
    for (auto& d : definitions) pointers.push_back(&d);
    statement_->GeneratePlan = GeneratePlan;
    try {
        result_ = statement_->ExecuteStatement(uint16_t(pointers.size()), pointers.data(), buffer);
    } catch (...) {
        // A statement that failed its planning is parsed afresh next time.
        if (!statement_->Planned()) statement_.reset();
        throw;
    }
    rowsAffected_ += statement_->RowsAffected;
    executionTime_ += statement_->ExecutionTime;
    plan_ = statement_->PlanLines;
}

void TQDBQuery::ExecSQL() {
    CheckInactive();
    SetDBFlag(0, true);
    try {
        Execute();
    } catch (...) {
        SetDBFlag(0, false);
        throw;
    }
    SetDBFlag(0, false);
}

std::unique_ptr<TDataCursor> TQDBQuery::CreateHandle() {
    if (sql_.empty()) DatabaseError(SNoSQLStatement, this);
    result_ = nullptr;
    Execute();
    // A statement without rows opens nothing.
    if (result_ == nullptr) DatabaseError(SCreateHandleError, this);
    // The cursor stays the statement's: the dataset lets go of a result set when it
    // closes, and the statement frees it.
    result_->IsResultSet = true;
    return std::unique_ptr<TDataCursor>(result_);
}

TSQLStatementType TQDBQuery::GetStatementType() const {
    if (!statement_ || statement_->StatementType > 22) return stUnknown;
    return TSQLStatementType(statement_->StatementType);
}

std::string TQDBQuery::GetTableName() const {
    return statement_ ? Win1252ToUtf8(statement_->TableName) : std::string();
}

}  // namespace qdb
