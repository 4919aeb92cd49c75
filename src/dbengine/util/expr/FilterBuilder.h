// Filter expression building: turns a parsed and verified condition tree into a new
// tree made for the cursor's optimiser and filter evaluator. Every sub-expression
// that reads no field is computed once and replaced by a constant of the type of
// the side it is compared with; string equality with a trailing "*" and LIKE with a
// trailing "%" become partial-length comparisons (etCOMPARE); comparisons of UPPER
// or LOWER on both sides are marked case-insensitive so that a case-insensitive
// index can serve them. Also the tree predicates and rewrites the optimiser and the
// SQL engine use, and the writing of a tree back as text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dbengine/util/expr/ExpRecordSource.h"
#include "dbengine/util/expr/TExpToken.h"

namespace qdb {

// The wildcard of filter equality and the run wildcard of LIKE.
constexpr char kFilterWildCard = '*';
constexpr char kLikeWildCard = '%';
constexpr char kLikeSingleWildCard = '_';

// A new tree built from token (which is left as it was, apart from the values its
// field-free parts were evaluated to); the caller owns it and frees it with
// FreeExpressionTokens. callbackData, fieldCallback and localeId serve the folding
// of constants; caseInsensitive compares strings without case; noPartialCompare
// makes a trailing "*" an ordinary character.
TExpToken* BuildNextFilterExpression(TExpToken* token, void* callbackData, TExpFieldCallback fieldCallback,
                                     uint32_t localeId, bool caseInsensitive, bool noPartialCompare);

// Whether text is a partial pattern: it ends with the wildcard (not escaped), or it
// is nothing but wildcards. escape 0 is none.
bool EndsWithWildCard(std::string_view text, std::string_view wildCard, char escape);

// An UPPER or LOWER call.
bool IsCaseInsensitiveToken(const TExpToken* token);
// An UPPER or LOWER call on a single column.
bool IsCaseInsensitiveField(const TExpToken* token);
bool IsTextSearchFunc(const TExpToken* token);

// Swaps > with < and >= with <=; other operators stay.
void ReverseBinaryOperator(TExpToken* token);
// Exchanges the two sides.
void ReverseBinaryTokens(TExpToken* token);
// Both: 5 < Field becomes Field > 5. Returns token.
TExpToken* ReverseBinaryTokenOperator(TExpToken* token);
// Exchanges the places of two tokens with different parents; each takes the parent
// of the slot it now occupies.
void SwitchTokens(TExpToken* a, TExpToken* b);
// Root becomes token when nil, else AND(root, token).
void AddTokens(TExpToken*& root, TExpToken* token);

// Tree predicates: true when any part of the tree matches.
bool ContainsFields(const TExpToken* token);
bool ContainsConstants(const TExpToken* token);
// A column that is not below an aggregate function.
bool ContainsFieldsOutsideAggregates(const TExpToken* token);
bool ContainsNots(const TExpToken* token);
bool ContainsTextSearch(const TExpToken* token);
bool ContainsAggregates(const TExpToken* token);

// The text of a tree, from the tokens' texts; empty for nil.
std::string BuildExpressionLiteral(const TExpToken* token);

}  // namespace qdb
