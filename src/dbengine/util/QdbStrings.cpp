#include "dbengine/util/QdbStrings.h"

#include <algorithm>
#include <cstring>

#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {

namespace {

int CompareWholeStrings(uint32_t locale, std::string_view a, std::string_view b, bool ignoreCase) {
    return OSCompareStrings(locale, std::string(a).c_str(), std::string(b).c_str(), 0, ignoreCase);
}

// Constant-initialised, so the hooks are in place before any static constructor runs.
// Windows-1252, the engine's only code page, has no double-byte characters: no lead-byte test.
constinit TLocaleTextHooks gLocaleHooks{&OSCompareCharNoAccent, &CompareWholeStrings, nullptr};

constexpr char kDoubleQuote = '"';
constexpr char kSingleQuote = '\'';

inline uint8_t Byte(char c) {
    return static_cast<uint8_t>(c);
}

inline int StringSign(int n) {
    return (n > 0) - (n < 0);
}

std::string RemoveChars(std::string_view s, std::string_view chars) {
    std::string result;
    result.reserve(s.size());
    for (char c : s) {
        if (chars.find(c) == std::string_view::npos) result += c;
    }
    return result;
}

bool IsLeadByte(uint32_t locale, char c) {
    return locale != 0 && gLocaleHooks.IsLeadByte != nullptr && gLocaleHooks.IsLeadByte(locale, c);
}

// Collapses each pair of c at positions i-1, i, working from the end.
void CollapseDoubled(std::string& s, char c) {
    if (s.size() < 2) return;
    for (std::size_t i = s.size() - 1; i >= 1;) {
        if (s[i] == c && s[i - 1] == c) {
            s.erase(i, 1);
            if (i < 2) break;
            i -= 2;
        } else {
            --i;
        }
    }
}

}  // namespace

std::string ToShortString(std::string_view s) {
    return std::string(s.substr(0, MaxShortStringLength));
}

void SetLocaleTextHooks(const TLocaleTextHooks& hooks) {
    gLocaleHooks = hooks;
}

const TLocaleTextHooks& GetLocaleTextHooks() {
    return gLocaleHooks;
}

// ---------------------------------------------------------------------------

std::string PadLeft(std::string_view s, int width, char ch) {
    std::string result(s);
    if (width > static_cast<int>(s.size())) result.insert(0, width - s.size(), ch);
    return result;
}

std::string PadRight(std::string_view s, int width, char ch) {
    std::string result(s);
    if (width > static_cast<int>(s.size())) result.append(width - s.size(), ch);
    return result;
}

std::string Replicate(std::string_view s, int n) {
    std::string result;
    if (n <= 0) return result;
    result.reserve(s.size() * n);
    for (int i = 0; i < n; ++i) result += s;
    return result;
}

std::string GetLeft(std::string_view s, int n) {
    if (n <= 0) return {};
    return std::string(s.substr(0, n));
}

std::string GetRight(std::string_view s, int n) {
    if (n <= 0) return {};
    if (static_cast<std::size_t>(n) >= s.size()) return std::string(s);
    return std::string(s.substr(s.size() - n));
}

std::string Substr(std::string_view s, int start, int count) {
    if (start < 1) start = 1;
    if (count <= 0 || static_cast<std::size_t>(start) > s.size()) return {};
    return std::string(s.substr(start - 1, count));
}

int At(std::string_view sub, std::string_view s) {
    if (sub.empty()) return 0;
    std::size_t pos = s.find(sub);
    return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

int Rat(std::string_view sub, std::string_view s) {
    for (std::size_t start = s.size(); start >= 1; --start) {
        if (s.substr(start - 1, sub.size()) == sub) return static_cast<int>(start);
    }
    return 0;
}

std::string Extract(std::string& s, std::string_view delim) {
    std::size_t pos = delim.empty() ? std::string::npos : s.find(delim);
    std::string result;
    if (pos == std::string::npos) {
        result.swap(s);
    } else {
        result = s.substr(0, pos);
        s.erase(0, pos + delim.size());
    }
    return result;
}

std::string RightExtract(std::string& s, std::string_view delim) {
    std::size_t pos = delim.empty() ? std::string::npos : s.rfind(delim);
    std::string result;
    if (pos == std::string::npos) {
        result.swap(s);
    } else {
        result = s.substr(pos + delim.size());
        s.erase(pos);
    }
    return result;
}

void StringToList(std::string_view s, std::string_view delim, std::vector<std::string>& list) {
    list.clear();
    std::string rest(s);
    while (!rest.empty()) list.push_back(Extract(rest, delim));
}

std::string ListToString(const std::vector<std::string>& list, std::string_view delim) {
    std::string result;
    for (const std::string& item : list) {
        if (!result.empty()) result += delim;
        result += item;
    }
    return result;
}

std::string StripCRLFs(std::string_view s) {
    return RemoveChars(s, "\r\n");
}

std::string StripQuotes(std::string_view s) {
    return RemoveChars(s, "\"'");
}

std::string StripSlash(std::string_view s) {
    return RemoveChars(s, "/");
}

std::string StripDateTimeLiterals(std::string_view s) {
    std::string result = RemoveChars(s, "-:.");
    std::replace(result.begin(), result.end(), ' ', '_');
    return result;
}

std::string ExpandQuotes(char q, std::string_view s) {
    std::string result;
    if (q != kDoubleQuote && q != kSingleQuote) return std::string(s);
    result.reserve(s.size());
    for (char c : s) {
        result += c;
        if (c == q) result += c;
    }
    return result;
}

std::string ConvertQuotes(char q, std::string_view s) {
    std::string result(s);
    if (q == kDoubleQuote || q == kSingleQuote) {
        CollapseDoubled(result, q);
    } else {
        CollapseDoubled(result, kDoubleQuote);
        CollapseDoubled(result, kSingleQuote);
    }
    return result;
}

std::string ConvertToLiteral(std::string_view s) {
    std::string result(1, kSingleQuote);
    for (char c : s) {
        if (c == kSingleQuote) {
            result += "''";
        } else if (Byte(c) < 32) {
            result += "'+#" + std::to_string(Byte(c)) + "+'";
        } else {
            result += c;
        }
    }
    result += kSingleQuote;
    return result;
}

std::string CharSetToString(const TCharSet& set) {
    std::string result;
    for (int c = 1; c < 256; ++c) {
        if (set.test(c)) result += static_cast<char>(c);
    }
    return result;
}

TCharSet StringToCharSet(std::string_view text) {
    TCharSet set;
    for (char c : text) set.set(Byte(c));
    return set;
}

std::string ParseOriginTable(std::string_view s) {
    std::size_t pos = s.find('.');
    return pos == std::string_view::npos ? std::string() : std::string(s.substr(0, pos));
}

std::string ParseOriginField(std::string_view s) {
    std::size_t pos = s.find('.');
    return pos == std::string_view::npos ? std::string() : std::string(s.substr(pos + 1));
}

bool IsRightSet(uint32_t mask, unsigned n) {
    return (mask & (uint32_t{1} << (n % 32))) != 0;
}

void SetRight(uint32_t& mask, unsigned n, bool on) {
    uint32_t bit = uint32_t{1} << (n % 32);
    mask = on ? (mask | bit) : (mask & ~bit);
}

int32_t WrapIncInteger(int32_t n) {
    return n == INT32_MAX ? 1 : n + 1;
}

// ---------------------------------------------------------------------------

void LeftTrimString(char* buf, char ch) {
    std::size_t skip = 0;
    while (buf[skip] != '\0' && buf[skip] == ch) ++skip;
    if (skip > 0) std::memmove(buf, buf + skip, std::strlen(buf + skip) + 1);
}

void RightTrimString(char* buf, char ch) {
    std::size_t len = std::strlen(buf);
    while (len > 0 && buf[len - 1] == ch) --len;
    buf[len] = '\0';
}

void TrimString(char* buf, char ch) {
    RightTrimString(buf, ch);
    LeftTrimString(buf, ch);
}

void LeftString(const char* src, int n, char* dst) {
    std::size_t len = std::strlen(src);
    std::size_t count = n <= 0 ? 0 : std::min<std::size_t>(n, len);
    std::memmove(dst, src, count);
    dst[count] = '\0';
}

void RightString(const char* src, int n, char* dst) {
    std::size_t len = std::strlen(src);
    // A count beyond the text would start the copy before it.
    std::size_t count = n <= 0 ? 0 : std::min<std::size_t>(n, len);
    std::memmove(dst, src + len - count, count);
    dst[count] = '\0';
}

void RepeatString(const char* src, int n, char* dst) {
    std::size_t len = std::strlen(src);
    int copies = std::max(n, 1);
    for (int i = 0; i < copies; ++i) std::memcpy(dst + i * len, src, len);
    dst[copies * len] = '\0';
}

int PosString(const char* sub, const char* s) {
    // Windows-1252 has no double-byte characters, so a plain search is exact.
    if (*sub == '\0') return 0;
    const char* found = std::strstr(s, sub);
    return found == nullptr ? 0 : static_cast<int>(found - s) + 1;
}

int OccursString(const char* sub, const char* s) {
    std::size_t subLen = std::strlen(sub);
    if (subLen == 0) return 0;
    int count = 0;
    for (const char* p = std::strstr(s, sub); p != nullptr; p = std::strstr(p + subLen, sub)) ++count;
    return count;
}

int CalculateReplaceSize(const char* find, const char* repl, const char* s) {
    int delta = static_cast<int>(std::strlen(repl)) - static_cast<int>(std::strlen(find));
    return static_cast<int>(std::strlen(s)) + delta * OccursString(find, s);
}

void ReplaceString(const char* find, const char* repl, const char* src, char* dst) {
    std::size_t findLen = std::strlen(find);
    if (findLen == 0 || std::strcmp(find, repl) == 0) {
        std::memmove(dst, src, std::strlen(src) + 1);
        return;
    }
    std::size_t replLen = std::strlen(repl);
    for (const char* hit = std::strstr(src, find); hit != nullptr; hit = std::strstr(src, find)) {
        std::size_t before = hit - src;
        std::memcpy(dst, src, before);
        std::memcpy(dst + before, repl, replLen);
        dst += before + replLen;
        src = hit + findLen;
    }
    std::memcpy(dst, src, std::strlen(src) + 1);
}

void MBCSInc(uint32_t locale, const char*& p) {
    if (IsLeadByte(locale, *p) && p[1] != '\0') {
        p += 2;
    } else {
        ++p;
    }
}

int CompareChar(uint32_t locale, char a, char b) {
    if (locale != 0 && gLocaleHooks.CompareCharNoAccent != nullptr) {
        return StringSign(gLocaleHooks.CompareCharNoAccent(locale, a, b));
    }
    return StringSign(static_cast<int>(Byte(a)) - static_cast<int>(Byte(b)));
}

int CompareMBCSChar(uint32_t locale, const char* pa, const char* pb) {
    int result = CompareChar(locale, *pa, *pb);
    if (result != 0 || !IsLeadByte(locale, *pa)) return result;
    char trailA = pa[1];
    char trailB = pb[1];
    if (trailA == '\0' && trailB == '\0') return 0;
    if (trailA == '\0') return -1;
    if (trailB == '\0') return 1;
    return CompareChar(locale, trailA, trailB);
}

int CompareBytes(const void* a, const void* b, std::size_t len, bool descending) {
    if (a == nullptr) return 1;
    int result = StringSign(std::memcmp(a, b, len));
    return descending ? -result : result;
}

// ---------------------------------------------------------------------------

bool IsAlpha(char c) {
    uint8_t b = Byte(c);
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || (b >= 128 && b <= 254);
}

bool IsNumeric(char c) {
    return c >= '0' && c <= '9';
}

bool IsAlphaNumeric(char c) {
    return IsAlpha(c) || IsNumeric(c);
}

bool IsNonLeading(char c) {
    return c == '!' || c == '$' || c == '@';
}

bool IsSpace(char c) {
    uint8_t b = Byte(c);
    return (b >= 42 && b <= 47) || (b >= 58 && b <= 62) || b == 92 || b == 96;
}

// ---------------------------------------------------------------------------

bool CompareTStrings(uint32_t locale, const std::vector<std::string>* a, const std::vector<std::string>* b) {
    if (a == nullptr || b == nullptr) return a == b;
    if (a->size() != b->size()) return false;
    for (std::size_t i = 0; i < a->size(); ++i) {
        bool same = (locale != 0 && gLocaleHooks.CompareStrings != nullptr)
                        ? gLocaleHooks.CompareStrings(locale, (*a)[i], (*b)[i], true) == 0
                        : AnsiSameText((*a)[i], (*b)[i]);
        if (!same) return false;
    }
    return true;
}

bool RemoveFromTStrings(std::string_view name, std::vector<std::string>& list) {
    auto it = std::find_if(list.begin(), list.end(),
                           [name](const std::string& item) { return AnsiSameText(item, name); });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// ---------------------------------------------------------------------------

int GetDuplicateCount(const void* a, const void* b, int len) {
    const auto* pa = static_cast<const uint8_t*>(a);
    const auto* pb = static_cast<const uint8_t*>(b);
    int limit = std::min(len, MaxKeyCompressionCount);
    int count = 0;
    while (count < limit && pa[count] == pb[count]) ++count;
    return count;
}

int GetTrailingCount(const void* last, int len) {
    const auto* p = static_cast<const uint8_t*>(last);
    int limit = std::min(len, MaxKeyCompressionCount);
    int count = 0;
    while (count < limit && *(p - count) == 0) ++count;
    return count;
}

void FillTrail(void* p, int n) {
    if (n > 0) std::memset(p, 0, n);
}

}  // namespace qdb
