// Verifies and evaluates a tree the way a cursor's filter is, over a table of
// one column of each type and a record of fixed values. Engine errors and the
// floating-point errors that the numeric functions end an evaluation with are
// expected; any other exception escapes and stops the fuzzer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"
#include "dbengine/util/expr/TExpressionVerifier.h"
#include "platform/vcl/SysUtils.h"

namespace qdb::fuzz {

struct Column {
    const char* name;
    uint8_t dataType;
    uint8_t subType;
    int32_t size;
    uint8_t scale;
};

inline const Column kColumns[] = {
    {"Name", NativeType::String, 0, 31, 0},
    {"Id", NativeType::Integer, 0, 4, 0},
    {"Small", NativeType::SmallInt, 0, 2, 0},
    {"Amount", NativeType::BCD, 0, BCDSize, 2},
    {"Price", NativeType::Float, 0, 8, 0},
    {"Born", NativeType::Date, 0, 4, 0},
    {"At", NativeType::Time, 0, 4, 0},
    {"Stamp", NativeType::Timestamp, 0, 8, 0},
    {"Flag", NativeType::Boolean, 0, 2, 0},
    {"Big", NativeType::LargeInt, 0, 8, 0},
    {"Notes", NativeType::Blob, NativeSubType::Memo, 8, 0},
};

inline bool VerifyField(void*, TExpToken* token) {
    uint16_t number = 1;
    for (const Column& c : kColumns) {
        if (AnsiSameText(c.name, token->FieldName)) {
            token->FieldNo = number;
            token->TableName.clear();
            token->DataType = c.dataType;
            token->SubType = c.subType;
            token->SetDataSize(c.size);
            token->Scale = c.scale;
            return true;
        }
        ++number;
    }
    return false;
}

// Every column holds the same bytes: a small number, or a text of them.
inline bool ReadField(void*, const uint8_t*, TExpToken* token) {
    if (token->DataSize > 0) token->SetDataSize(token->DataSize);
    token->ResizeValueBuffer(std::max(token->DataSize, kMinValueBufferSize));
    std::memset(token->ValueBuffer.get(), 0, static_cast<size_t>(token->ValueBufferSize));
    token->IsNull = false;
    switch (token->DataType) {
        case NativeType::String:
            std::memcpy(token->ValueBuffer.get(), "Oulu", std::min(token->DataSize, 4));
            break;
        case NativeType::Float:
            WriteDoubleLE(token->ValueBuffer.get(), 12.5);
            break;
        case NativeType::Timestamp:
            WriteDoubleLE(token->ValueBuffer.get(), 737791.0 * 86400000.0);
            break;
        case NativeType::Date:
            WriteInt32LE(token->ValueBuffer.get(), 737791);
            break;
        case NativeType::Blob:
            token->IsNull = true;
            break;
        default:
            WriteInt32LE(token->ValueBuffer.get(), 7);
            break;
    }
    return true;
}

// Verifies root and evaluates it twice (results are written in place).
inline void VerifyAndEvaluate(TExpToken* root) {
    if (root == nullptr) return;
    TExpressionVerifier verifier(nullptr);
    verifier.ErrorCode = QDB_INVALIDFILTER;
    verifier.ContextName = "filter expression";
    verifier.SetFieldCallback(nullptr, &VerifyField);
    try {
        verifier.VerifyExpression(root, true, true);
    } catch (const EQDBEngineError&) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        try {
            EvaluateExpressionToken(root, nullptr, nullptr, &ReadField, 0);
        } catch (const EQDBEngineError&) {
        } catch (const vcl::EMathError&) {
        }
    }
}

}  // namespace qdb::fuzz
