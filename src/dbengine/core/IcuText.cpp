/*
 * Converts UTF-16 one code point at a time, through UTF-8, to Windows-1252, and tries a
 * character's decomposition when the direct form fails. The first character that fails both ways
 * ends the conversion, and result then holds just the text before the failure.
 */
#include "dbengine/core/IcuText.h"

#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "dbengine/util/Win1252.h"

namespace qdb {

namespace {

bool AppendCodePoint(UChar32 c, std::string& result) {
    char utf8[U8_MAX_LENGTH];
    int32_t length = 0;
    UBool error = false;
    U8_APPEND(utf8, length, U8_MAX_LENGTH, c, error);
    std::string single;
    // Leaves result untouched on failure, so the caller can still try the decomposition.
    if (error || !TryUtf8ToWin1252(std::string_view(utf8, length), single)) return false;
    result += single;
    return true;
}

bool AppendDecomposition(UChar32 c, std::string& result) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfkd = unorm2_getNFKDInstance(&status);
    if (U_FAILURE(status)) return false;
    UChar parts[32];
    int32_t length = unorm2_getDecomposition(nfkd, c, parts, 32, &status);
    // ICU reports a negative length for a character without a decomposition, and an error status
    // for one longer than the 32 units of parts.
    if (U_FAILURE(status) || length <= 0) return false;
    for (int32_t i = 0; i < length;) {
        UChar32 part;
        U16_NEXT(parts, i, length, part);
        // Dropping the marks turns U+0101 (a, then U+0304) into a plain "a".
        if (u_charType(part) == U_NON_SPACING_MARK) continue;
        if (!AppendCodePoint(part, result)) return false;
    }
    return true;
}

}  // namespace

bool IcuToEngineText(std::u16string_view text, std::string& result) {
    result.clear();
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(text.data(), i, length, c);
        if (!AppendCodePoint(c, result) && !AppendDecomposition(c, result)) return false;
    }
    return true;
}

std::string IcuLocaleForID(uint32_t localeID) {
    char name[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uloc_getLocaleForLCID(localeID, name, sizeof name, &status);
    if (U_FAILURE(status) || length <= 0) return "";
    return name;
}

}  // namespace qdb
