// Whole-tree operations: copy, free, compare and the searches.
#include <array>
#include <string_view>

#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/expr/TExpToken.h"

namespace qdb {

TExpToken* CopyExpressionTokens(const TExpToken* root) {
    if (root == nullptr) return nullptr;
    auto* copy = new TExpToken();
    try {
        copy->Copy(*root);
        copy->LeftToken = nullptr;
        copy->RightToken = nullptr;
        for (TExpToken*& arg : copy->ArgumentTokens) arg = nullptr;
        copy->LeftToken = CopyExpressionTokens(root->LeftToken);
        copy->RightToken = CopyExpressionTokens(root->RightToken);
        for (size_t i = 0; i < root->ArgumentTokens.size(); ++i)
            copy->ArgumentTokens[i] = CopyExpressionTokens(root->ArgumentTokens[i]);
    } catch (...) {
        FreeExpressionTokens(copy);
        throw;
    }
    return copy;
}

void FreeExpressionTokens(TExpToken*& root) {
    if (root == nullptr) return;
    FreeExpressionTokens(root->LeftToken);
    FreeExpressionTokens(root->RightToken);
    for (TExpToken*& arg : root->ArgumentTokens) FreeExpressionTokens(arg);
    delete root;
    root = nullptr;
}

bool CompareExpressionTokens(const TExpToken* a, const TExpToken* b) {
    if (a == nullptr || b == nullptr) return a == b;
    if (!CompareExpressionTokens(a->LeftToken, b->LeftToken)) return false;
    if (!CompareExpressionTokens(a->RightToken, b->RightToken)) return false;
    if (a->ArgumentTokens.size() != b->ArgumentTokens.size()) return false;
    for (size_t i = 0; i < a->ArgumentTokens.size(); ++i)
        if (!CompareExpressionTokens(a->ArgumentTokens[i], b->ArgumentTokens[i])) return false;
    return a->Compare(*b);
}

TExpToken* GetFieldToken(TExpToken* root) {
    if (root == nullptr) return nullptr;
    switch (root->TokenType) {
        case etUNARY:
            return GetFieldToken(root->LeftToken);
        case etBINARY:
        case etCOMPARE:
            if (TExpToken* found = GetFieldToken(root->LeftToken)) return found;
            return GetFieldToken(root->RightToken);
        case etEXTBINARY:
        case etFUNC:
            for (TExpToken* arg : root->ArgumentTokens)
                if (TExpToken* found = GetFieldToken(arg)) return found;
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
            return GetAggregateToken(root->LeftToken);
        case etBINARY:
            if (TExpToken* found = GetAggregateToken(root->LeftToken)) return found;
            return GetAggregateToken(root->RightToken);
        case etFUNC:
            if (IsAggregateOperator(root->TokenOperator)) return root;
            [[fallthrough]];
        case etEXTBINARY:
            for (TExpToken* arg : root->ArgumentTokens)
                if (TExpToken* found = GetAggregateToken(arg)) return found;
            return nullptr;
        default:
            return nullptr;
    }
}

TExpToken* GetLeftMostToken(TExpToken* root) {
    if (root == nullptr) return nullptr;
    switch (root->TokenType) {
        case etUNARY:
            return root->LeftToken ? GetLeftMostToken(root->LeftToken) : root;
        case etBINARY:
        case etCOMPARE: {
            TExpToken* l = GetLeftMostToken(root->LeftToken);
            TExpToken* r = GetLeftMostToken(root->RightToken);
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
    const std::string upper = AnsiUpperString(name);
    for (const Entry& e : kAggregates)
        if (upper == e.name) return e.op;
    return eoNOTDEFINED;
}

}  // namespace qdb
