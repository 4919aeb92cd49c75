// Whole-tree operations: copy, free, compare and the searches.
#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/InlineStack.h"
#include "dbengine/util/expr/TExpToken.h"

namespace qdb {

// Each child is copied recursively and owned by the new node, so the two trees share no tokens.
// Empty argument slots stay empty, which keeps the other arguments at their positions. Until
// release, the unique_ptr frees the partial copy if an error is raised.
TExpToken* CopyExpressionTokens(const TExpToken* root) {
    if (root == nullptr) return nullptr;
    auto copy = std::make_unique<TExpToken>();
    copy->Copy(*root);
    copy->LeftToken.reset(CopyExpressionTokens(root->LeftToken.get()));
    copy->RightToken.reset(CopyExpressionTokens(root->RightToken.get()));
    copy->ArgumentTokens.resize(root->ArgumentTokens.size());
    for (size_t i = 0; i < root->ArgumentTokens.size(); ++i)
        copy->ArgumentTokens[i].reset(CopyExpressionTokens(root->ArgumentTokens[i].get()));
    return copy.release();
}

// Clearing the caller's pointer makes a second call delete null, which does nothing.
void FreeExpressionTokens(TExpToken*& root) {
    delete root;
    root = nullptr;
}

// Walks with an explicit stack, so a very deep tree cannot exhaust the call stack. A lone root
// counts as 1 and a null tree as 0, the same counting UnpackNode uses for its limit.
int32_t ExpressionTreeDepth(const TExpToken* root) {
    if (root == nullptr) return 0;
    InlineStack<std::pair<const TExpToken*, int32_t>, 32> pending;
    pending.Push({root, 1});
    int32_t deepest = 0;
    while (!pending.Empty()) {
        const auto [token, depth] = pending.Pop();
        deepest = std::max(deepest, depth);
        if (token->LeftToken) pending.Push({token->LeftToken.get(), depth + 1});
        if (token->RightToken) pending.Push({token->RightToken.get(), depth + 1});
        for (const auto& argument : token->ArgumentTokens)
            if (argument) pending.Push({argument.get(), depth + 1});
    }
    return deepest;
}

// Two missing subtrees are equal, a missing and a present one are not. Children are matched by
// position, so A + B differs from B + A. The argument counts are compared first because the loop
// indexes both lists with one counter.
bool CompareExpressionTokens(const TExpToken* a, const TExpToken* b) {
    if (a == nullptr || b == nullptr) return a == b;
    if (!CompareExpressionTokens(a->LeftToken.get(), b->LeftToken.get())) return false;
    if (!CompareExpressionTokens(a->RightToken.get(), b->RightToken.get())) return false;
    if (a->ArgumentTokens.size() != b->ArgumentTokens.size()) return false;
    for (size_t i = 0; i < a->ArgumentTokens.size(); ++i)
        if (!CompareExpressionTokens(a->ArgumentTokens[i].get(), b->ArgumentTokens[i].get())) return false;
    return a->Compare(*b);
}

// Searches depth first, left before right and arguments in order, so A + B gives A. The result
// points into the tree, which still owns it.
TExpToken* GetFieldToken(TExpToken* root) {
    if (root == nullptr) return nullptr;
    switch (root->TokenType) {
        case etUNARY:
            return GetFieldToken(root->LeftToken.get());
        case etBINARY:
        case etCOMPARE:
            if (TExpToken* found = GetFieldToken(root->LeftToken.get())) return found;
            return GetFieldToken(root->RightToken.get());
        case etEXTBINARY:
        case etFUNC:
            for (const auto& arg : root->ArgumentTokens)
                if (TExpToken* found = GetFieldToken(arg.get())) return found;
            return nullptr;
        case etFIELD:
            return root;
        default:
            return nullptr;
    }
}

TExpToken* GetAggregateToken(TExpToken* root) {
    if (root == nullptr) return nullptr;
    switch (root->TokenType) {
        case etUNARY:
            return GetAggregateToken(root->LeftToken.get());
        case etBINARY:
            if (TExpToken* found = GetAggregateToken(root->LeftToken.get())) return found;
            return GetAggregateToken(root->RightToken.get());
        case etFUNC:
            // An aggregate is returned without looking inside it, so the outermost one on a path
            // is found: SUM(X) + 1 gives the SUM token. Other functions fall through to the search
            // of their arguments.
            if (IsAggregateOperator(root->TokenOperator)) return root;
            [[fallthrough]];
        case etEXTBINARY:
            for (const auto& arg : root->ArgumentTokens)
                if (TExpToken* found = GetAggregateToken(arg.get())) return found;
            return nullptr;
        default:
            return nullptr;
    }
}

TExpToken* GetLeftMostToken(TExpToken* root) {
    if (root == nullptr) return nullptr;
    switch (root->TokenType) {
        case etUNARY:
            return root->LeftToken ? GetLeftMostToken(root->LeftToken.get()) : root;
        case etBINARY:
        case etCOMPARE: {
            TExpToken* l = GetLeftMostToken(root->LeftToken.get());
            TExpToken* r = GetLeftMostToken(root->RightToken.get());
            // If one operand gives nothing, the other's result stands, and if both do, the node
            // itself is returned. A non-null root therefore never yields null.
            if (l == nullptr) return r ? r : root;
            if (r == nullptr) return l;
            if (l->Line > r->Line || (l->Line == r->Line && l->Column > r->Column)) return l;
            return r;
        }
        default:
            return root;
    }
}

TExpOperator GetOperatorForAggregate(std::string_view name) {
    struct Entry {
        std::string_view name;
        TExpOperator op;
    };
    static constexpr std::array<Entry, 8> kAggregates{{{"SUM", eoSUM},
                                                       {"RUNSUM", eoRUNSUM},
                                                       {"AVG", eoAVG},
                                                       {"STDDEV", eoSTDDEV},
                                                       {"MIN", eoMIN},
                                                       {"MAX", eoMAX},
                                                       {"COUNT", eoCOUNT},
                                                       {"LIST", eoLIST}}};
    // The table is in capitals and the match is exact, so the name is put in upper case first:
    // "sum" gives eoSUM, while an unlisted name gives eoNOTDEFINED.
    const std::string upper = AnsiUpperString(name);
    for (const Entry& e : kAggregates)
        if (upper == e.name) return e.op;
    return eoNOTDEFINED;
}

}  // namespace qdb
