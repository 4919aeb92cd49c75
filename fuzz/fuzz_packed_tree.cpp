// Feeds any bytes to the packed expression tree reader, as a peer or a damaged
// file could. Refusals are expected; crashes, leaks and accepted trees that do not
// pack back to an equal tree are not. An accepted tree is then verified and
// evaluated as a filter sent by a client is.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzExpressionRun.h"
#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/util/expr/TExpToken.h"

using namespace qdb;

namespace {

bool AllOrdinalKinds(const TExpToken* t) {
    if (t == nullptr) return true;
    if (t->TokenType >= kExpTokenTypeCount) return false;
    if (!AllOrdinalKinds(t->LeftToken.get()) || !AllOrdinalKinds(t->RightToken.get())) return false;
    for (const TExpToken* argument : t->Arguments()) {
        if (!AllOrdinalKinds(argument)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TExpToken* root = nullptr;
    try {
        UnpackExpressionTokens(data, size, root);
    } catch (const EQDBEngineError&) {
        if (root != nullptr) __builtin_trap();
        return 0;
    }
    if (root == nullptr) return 0;

    std::vector<uint8_t> packed;
    PackExpressionTokens(root, packed);
    TExpToken* again = nullptr;
    UnpackExpressionTokens(packed.data(), packed.size(), again);
    if (!CompareExpressionTokens(root, again)) __builtin_trap();

    // Kinds translated for an old peer come back unchanged. A tree read with wire
    // numbers is not in ordinals yet, so only ordinal trees are checked.
    if (AllOrdinalKinds(again)) {
        TranslateExpressionTokens(again);
        UntranslateExpressionTokens(again);
        if (!CompareExpressionTokens(root, again)) __builtin_trap();
    }

    FreeExpressionTokens(again);
    fuzz::VerifyAndEvaluate(root);
    FreeExpressionTokens(root);
    return 0;
}
