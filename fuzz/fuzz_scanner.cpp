// Feeds any bytes to the expression scanner and grammar. The first byte chooses
// the parse modifiers, the rest is the text. Parse errors are expected; crashes,
// hangs, leaks and trees that do not survive packing are not. The text is also
// parsed as a cursor's filter, verified and evaluated, as a user's filter is.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzExpressionRun.h"
#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/TExpressionParser.h"

namespace {

using namespace qdb;

void InstallCustomFunctions() {
    static const bool installed = [] {
        TExpressionParser::SetCustomFunctionLookup(
            [](std::string_view name, TCustomFunctionSignature& signature) {
                if (name.size() != 2 || (name[0] != 'F' && name[0] != 'f') || name[1] < '0' || name[1] > '3')
                    return false;
                signature = {NativeType::Integer, 0, static_cast<uint8_t>(name[1] - '0')};
                return true;
            });
        return true;
    }();
    (void)installed;
}

TParseModifiers ModifiersFromByte(uint8_t bits) {
    TParseModifiers modifiers;
    for (int m = pmAllowAggregates; m <= pmAllowTableQualifier; ++m) {
        if (bits & (1u << m)) modifiers = modifiers + static_cast<TParseModifier>(m);
    }
    return modifiers;
}

void ClearTableNames(TExpToken* t) {
    if (t == nullptr) return;
    t->TableName.clear();
    ClearTableNames(t->LeftToken.get());
    ClearTableNames(t->RightToken.get());
    for (TExpToken* argument : t->Arguments()) ClearTableNames(argument);
}

void ScanEveryToken(TExpressionParser& parser, std::string_view text) {
    parser.SetExpression(text, 1, 1);
    parser.MarkStatement();
    std::size_t count = 0;
    while (parser.NextToken() != tkEnd) {
        // Every token consumes at least one character.
        if (++count > text.size()) __builtin_trap();
        parser.MarkSaveToken();
        (void)parser.TokenAsString();
        (void)parser.TokenLiteralString();
        (void)parser.GetCurColumn();
        (void)parser.GetCurSaveTokenColumn();
        (void)parser.CheckTokenSymbol("SELECT");
    }
    (void)parser.StatementAsString();
    (void)parser.ExpressionAsString();
}

void CheckPackRoundTrip(TExpToken* root) {
    std::vector<uint8_t> packed;
    if (PackExpressionTokens(root, packed) <= 0) __builtin_trap();
    TExpToken* unpacked = nullptr;
    try {
        UnpackExpressionTokens(packed.data(), packed.size(), unpacked);
    } catch (const EQDBEngineError&) {
        // The reader refuses trees deeper than a peer would accept.
        return;
    }
    ClearTableNames(root);
    if (!CompareExpressionTokens(root, unpacked)) __builtin_trap();
    FreeExpressionTokens(unpacked);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    InstallCustomFunctions();
    const TParseModifiers modifiers = ModifiersFromByte(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    TExpressionParser parser(nullptr);
    parser.ErrorCode = QDB_INVALIDFILTER;
    parser.ContextName = kFilterExpressionContext;
    try {
        ScanEveryToken(parser, text);
    } catch (const EQDBEngineError&) {
    }

    try {
        parser.SetExpression(text, 3, 7);
        parser.NextToken();
        TExpToken* root = parser.ParseExpression1(modifiers);
        CheckPackRoundTrip(root);
        FreeExpressionTokens(root);
    } catch (const EQDBEngineError&) {
    }

    // As a cursor's filter: parsed, verified and evaluated over a record.
    TExpressionParser filterParser(nullptr);
    filterParser.ErrorCode = QDB_INVALIDFILTER;
    filterParser.ContextName = kFilterExpressionContext;
    TExpToken* filter = nullptr;
    try {
        filterParser.SetExpression(text, 1, 1);
        filterParser.NextToken();
        filter = filterParser.ParseExpression1(TParseModifiers{pmAllowExtPredicates});
        if (!filterParser.CheckToken(tkEnd)) filterParser.ExpectedExpressionError("end of expression", false);
    } catch (const EQDBEngineError&) {
        FreeExpressionTokens(filter);
    }
    fuzz::VerifyAndEvaluate(filter);
    FreeExpressionTokens(filter);

    // The caller owns the size arguments, also when reading them fails.
    TExpToken target;
    try {
        parser.SetExpression(text, 1, 1);
        parser.NextToken();
        parser.ParseDataTypeExpression(&target, modifiers, (data[0] & 0x80) != 0);
    } catch (const EQDBEngineError&) {
    }
    return 0;
}
