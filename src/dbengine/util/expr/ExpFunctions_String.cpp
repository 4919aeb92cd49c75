// String functions. Texts are zero-terminated Windows-1252; a result that comes out
// empty is NULL for the functions that build a new text.
#include <algorithm>
#include <cstring>
#include <limits>

#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/expr/ExpFunctionsInternal.h"
#include "dbengine/util/expr/ExpValueAccess.h"

namespace qdb {

namespace {

// A text value may not need more bytes than the expressions' limit.
constexpr int64_t kMaxTextResultSize = kMaxTextValueSize;

[[noreturn]] void TextTooLongError() {
    RaiseEngineError(nullptr, QDB_OSENOMEM);
}

// Readies the token for a text of length characters, the value zeroed. An exact
// size becomes the value size; otherwise the size only grows, so that a token
// keeps the size the verifier gave it.
char* PrepareText(TExpToken& token, int64_t length, bool exact) {
    // The length is tested while it still has 64 bits. A REPEAT can ask for 100000 times 100000
    // characters, which would no longer fit after the cast to 32 bits.
    if (length + 1 > kMaxTextResultSize) TextTooLongError();
    const int32_t size = static_cast<int32_t>(length + 1);
    // With a token size of 21 and a text of 5 characters, an exact request sets the size to 6,
    // while the other kind leaves it at 21.
    if (exact || token.DataSize < size) token.SetDataSize(size);
    EnsureTerminated(token);
    // With the buffer zeroed, callers copy just the characters and need not write a terminator.
    ZeroValue(token);
    token.IsNull = false;
    return MutableTextOf(token);
}

// An empty text result is NULL.
void FinishText(TExpToken& token) {
    // This runs after the text is complete, because PrepareText has marked the token as not NULL
    // and the first byte now decides.
    if (TextOf(token)[0] == '\0') token.IsNull = true;
}

// A missing argument reads as an empty text. Otherwise the pointer leads into the argument's own
// buffer and holds only as long as that buffer is not replaced.
const char* TextArg(TExpToken* argument) {
    if (argument == nullptr) return "";
    EnsureTerminated(*argument);
    return TextOf(*argument);
}

// A copy of the value, upper- or lower-cased in place.
void ChangeCase(const TFunctionCall& call, bool upper) {
    TExpToken* source = call.Eval(0);
    TExpToken& token = call.token;
    if (source == nullptr) return SetNullValue(token);
    const int32_t length = TextLength(*source);
    // The result takes over the size of the source even when the text is shorter: a source of size
    // 21 that holds 3 characters gives a result of size 21 again.
    char* out = PrepareText(token, std::max(length, source->DataSize - 1), true);
    std::memcpy(out, TextOf(*source), size_t(length));
    // PrepareText cleared the NULL state, so it is restored from the source afterwards. FinishText
    // is not used here, and an empty text that is not NULL stays that way.
    token.IsNull = source->IsNull;
    if (upper)
        OSUpperString(call.localeId, out);
    else
        OSLowerString(call.localeId, out);
}

void Substring(const TFunctionCall& call) {
    TExpToken* source = call.Eval(0);
    const int32_t start = std::max(CountArg(call.Eval(1)), 1);
    const int32_t length = source != nullptr ? TextLength(*source) : 0;
    // SUBSTRING('database', 5, 10) has 8 - 5 + 1 = 4 characters left from its start, fewer than
    // the 10 wanted, and copies 'base' from offset 4. A start of 12 gives -3, which is raised to
    // 0, and the empty result becomes NULL.
    int64_t count = int64_t(length) - start + 1;
    if (call.Arg(2) != nullptr) count = std::min<int64_t>(count, CountArg(call.Eval(2)));
    count = std::max<int64_t>(count, 0);
    char* out = PrepareText(call.token, count, false);
    if (count > 0) std::memcpy(out, TextArg(source) + start - 1, size_t(count));
    FinishText(call.token);
}

void Replace(const TFunctionCall& call) {
    // The arguments arrive as the text to find, its replacement and the text to search, in that
    // order.
    TExpToken* text = call.Eval(2);
    TExpToken* replacement = call.Eval(1);
    TExpToken* find = call.Eval(0);
    const char* s = TextArg(text);
    const char* f = TextArg(find);
    const char* r = TextArg(replacement);
    const int64_t findLength = int64_t(std::strlen(f));
    // ReplaceString is not told the size of its target, so the final length is worked out
    // beforehand. Replacing '-' by '::' in 'a-b-c' needs 5 + (2 - 1) * 2 = 7 characters. An empty
    // search text adds nothing.
    int64_t size = int64_t(std::strlen(s));
    if (findLength > 0 && std::strcmp(f, r) != 0)
        size += (int64_t(std::strlen(r)) - findLength) * OccursString(f, s);
    char* out = PrepareText(call.token, size, true);
    ReplaceString(f, r, s, out);
    FinishText(call.token);
}

void Trim(const TFunctionCall& call) {
    // The trim character is a constant: its first byte, not evaluated.
    const TExpToken* character = call.Arg(0);
    const char ch = character != nullptr && character->ValueBuffer ? TextOf(*character)[0] : ' ';
    TExpToken* source = call.Eval(1);
    const int32_t length = source != nullptr ? TextLength(*source) : 0;
    // The buffer is sized for the untrimmed text, which is copied whole and then trimmed in place.
    char* out = PrepareText(call.token, length, false);
    if (length > 0) std::memcpy(out, TextOf(*source), size_t(length));
    switch (call.token.TokenOperator) {
        case eoTRIMLEADING:
            LeftTrimString(out, ch);
            break;
        case eoTRIMTRAILING:
            RightTrimString(out, ch);
            break;
        default:
            TrimString(out, ch);
            break;
    }
    FinishText(call.token);
}

// LEFT and RIGHT: at most n characters from one end; a count beyond the text takes
// the whole text.
void Side(const TFunctionCall& call, bool left) {
    TExpToken* source = call.Eval(0);
    // A negative or NULL count becomes 0, which gives an empty text and thus NULL.
    const int32_t n = std::max(CountArg(call.Eval(1)), 0);
    const int32_t length = source != nullptr ? TextLength(*source) : 0;
    char* out = PrepareText(call.token, std::min(n, length), true);
    if (left)
        LeftString(TextArg(source), n, out);
    else
        RightString(TextArg(source), n, out);
    FinishText(call.token);
}

void Repeat(const TFunctionCall& call) {
    TExpToken* source = call.Eval(0);
    const int32_t n = std::max(CountArg(call.Eval(1)), 0);
    const int64_t length = source != nullptr ? TextLength(*source) : 0;
    // The product is formed in 64 bits so that PrepareText can still recognise and refuse an
    // excessive length.
    const int64_t total = n == 0 ? 0 : length * n;
    char* out = PrepareText(call.token, total, true);
    if (total > 0) RepeatString(TextArg(source), n, out);
    FinishText(call.token);
}

void Concat(const TFunctionCall& call) {
    const TExpToken* first = call.Eval(0);
    const TExpToken* second = call.Eval(1);
    TExpToken& token = call.token;
    if (first == nullptr || second == nullptr) return SetNullValue(token);
    // Both sizes include a terminator and the result needs just one: sizes 11 and 6 give 10 + 5 +
    // 1 = 16. The size has to be set before EvaluateBinary joins the texts into the token.
    SetValueSize(token, std::max((first->DataSize - 1) + (second->DataSize - 1) + 1, 1));
    token.Scale = 0;
    EvaluateBinary(eoADD, *first, *second, token, call.localeId);
}

void IntegerOfTexts(const TFunctionCall& call) {
    TExpToken& token = call.token;
    if (token.TokenOperator == eoLENGTH) {
        const TExpToken* source = call.Eval(0);
        // The length of NULL is 0, not NULL. POS and OCCURS likewise give 0 when the searched text
        // is NULL.
        WriteIntegerResult(token, IsNullArg(source) ? 0 : TextLength(*source));
        return;
    }
    TExpToken* sought = call.Eval(0);
    TExpToken* searched = call.Eval(1);
    int64_t result = 0;
    if (!IsNullArg(searched)) {
        result = token.TokenOperator == eoPOS ? PosString(TextArg(sought), TextArg(searched))
                                              : OccursString(TextArg(sought), TextArg(searched));
    }
    WriteIntegerResult(token, result);
}

}  // namespace

bool EvaluateStringFunction(const TFunctionCall& call) {
    switch (call.token.TokenOperator) {
        case eoUPPER:
        case eoLOWER:
            ChangeCase(call, call.token.TokenOperator == eoUPPER);
            return true;
        case eoSUBSTRING:
            Substring(call);
            return true;
        case eoREPLACE:
            Replace(call);
            return true;
        case eoPOS:
        case eoOCCURS:
        case eoLENGTH:
            IntegerOfTexts(call);
            return true;
        case eoTRIMLEADING:
        case eoTRIMTRAILING:
        case eoTRIMBOTH:
            Trim(call);
            return true;
        case eoLEFT:
        case eoRIGHT:
            Side(call, call.token.TokenOperator == eoLEFT);
            return true;
        case eoREPEAT:
            Repeat(call);
            return true;
        case eoCONCAT:
            Concat(call);
            return true;
        default:
            return false;
    }
}

}  // namespace qdb
