// The engine's text toolkit: counted texts (std::string of Windows-1252 bytes,
// 1-based positions), zero-terminated buffers supplied by the caller, quoting and
// literals, character classes, small list helpers, rights masks and the counters
// of index-key compression.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qdb {

// A short string holds at most this many characters; longer results are cut.
constexpr std::size_t MaxShortStringLength = 255;

std::string ToShortString(std::string_view s);

// ---------------------------------------------------------------------------
// Locale services. Locale 0 is handled here byte-wise; any other locale goes
// to these hooks, which by default are the operating-system layer's collation
// (OSCompareCharNoAccent, OSCompareStrings). Replace them only before the
// engine is used from several threads. Without a hook a locale behaves as locale 0.
struct TLocaleTextHooks {
    // -1, 0 or 1; case counts, accents are ignored.
    int (*CompareCharNoAccent)(uint32_t locale, char a, char b) = nullptr;
    // -1, 0 or 1 over two whole texts, accents ignored, case ignored when asked.
    int (*CompareStrings)(uint32_t locale, std::string_view a, std::string_view b, bool ignoreCase) = nullptr;
    // Whether the byte starts a double-byte character in the locale's code page.
    bool (*IsLeadByte)(uint32_t locale, char c) = nullptr;
};

void SetLocaleTextHooks(const TLocaleTextHooks& hooks);
const TLocaleTextHooks& GetLocaleTextHooks();

// ---------------------------------------------------------------------------
// Counted texts.
std::string PadLeft(std::string_view s, int width, char ch);
std::string PadRight(std::string_view s, int width, char ch);
std::string Replicate(std::string_view s, int n);
std::string GetLeft(std::string_view s, int n);
std::string GetRight(std::string_view s, int n);
std::string Substr(std::string_view s, int start, int count);
// 1-based position of the first / last occurrence, 0 when none.
int At(std::string_view sub, std::string_view s);
int Rat(std::string_view sub, std::string_view s);
// Returns the text before the first delim and leaves the rest in s; without a
// delim returns all of s and empties it.
std::string Extract(std::string& s, std::string_view delim);
// Returns the text after the last delim and leaves the text before it in s.
std::string RightExtract(std::string& s, std::string_view delim);
// 'a;;b' gives 'a', '', 'b'; a trailing delim adds no empty piece.
void StringToList(std::string_view s, std::string_view delim, std::vector<std::string>& list);
// A delim goes in only after a non-empty start, so leading empty items vanish.
std::string ListToString(const std::vector<std::string>& list, std::string_view delim);

std::string StripCRLFs(std::string_view s);
std::string StripQuotes(std::string_view s);
std::string StripSlash(std::string_view s);
std::string StripDateTimeLiterals(std::string_view s);

// Doubles every q when q is a quote character.
std::string ExpandQuotes(char q, std::string_view s);
// Collapses doubled q (both quote kinds when q is no quote), scanning from the end.
std::string ConvertQuotes(char q, std::string_view s);
// 'text' with quotes doubled and control characters as '+#13+'.
std::string ConvertToLiteral(std::string_view s);

using TCharSet = std::bitset<256>;
// Members 1 to 255 in ascending order; character 0 is never listed.
std::string CharSetToString(const TCharSet& set);
TCharSet StringToCharSet(std::string_view text);

// "table.field" of an origin name: the part before / after the first ".".
std::string ParseOriginTable(std::string_view s);
std::string ParseOriginField(std::string_view s);

bool IsRightSet(uint32_t mask, unsigned n);
void SetRight(uint32_t& mask, unsigned n, bool on);

// n + 1, wrapping from the largest 32-bit value to 1 (record IDs never reach 0).
int32_t WrapIncInteger(int32_t n);

// ---------------------------------------------------------------------------
// Zero-terminated buffers; the caller guarantees the capacity of dst.
void LeftTrimString(char* buf, char ch);
void RightTrimString(char* buf, char ch);
void TrimString(char* buf, char ch);
// At most the first n characters.
void LeftString(const char* src, int n, char* dst);
// The last n characters; n is clamped to the length of src.
void RightString(const char* src, int n, char* dst);
// src n times; n below 2 gives one copy.
void RepeatString(const char* src, int n, char* dst);
int PosString(const char* sub, const char* s);
int OccursString(const char* sub, const char* s);
int CalculateReplaceSize(const char* find, const char* repl, const char* s);
// dst must hold CalculateReplaceSize(find, repl, src) + 1 bytes.
void ReplaceString(const char* find, const char* repl, const char* src, char* dst);

// Advances p by one character: two bytes for a lead byte of the locale followed by a non-zero byte.
void MBCSInc(uint32_t locale, const char*& p);
int CompareChar(uint32_t locale, char a, char b);
int CompareMBCSChar(uint32_t locale, const char* pa, const char* pb);
// Unsigned byte order over len bytes: -1, 0 or 1, signs swapped when descending; a null a gives 1.
int CompareBytes(const void* a, const void* b, std::size_t len, bool descending);

// ---------------------------------------------------------------------------
// Character classes.
bool IsAlpha(char c);
bool IsNumeric(char c);
bool IsAlphaNumeric(char c);
bool IsNonLeading(char c);
// The expression scanner's separator test.
bool IsSpace(char c);

// ---------------------------------------------------------------------------
// Lists.
template <class T>
void CopyList(const std::vector<T>& src, std::vector<T>& dst) {
    dst.clear();
    dst.reserve(src.capacity());
    dst.assign(src.begin(), src.end());
}

// True when both are absent, or both hold the same count of items that compare
// equal pairwise without regard to case.
bool CompareTStrings(uint32_t locale, const std::vector<std::string>* a, const std::vector<std::string>* b);
// Deletes the first item equal to name without regard to case; says whether there was one.
bool RemoveFromTStrings(std::string_view name, std::vector<std::string>& list);

// ---------------------------------------------------------------------------
// Index-key compression. Counts never exceed 254, so they fit a count byte.
constexpr int MaxKeyCompressionCount = 254;

// Leading bytes in which a and b agree.
int GetDuplicateCount(const void* a, const void* b, int len);
// Zero bytes counted backwards from last, the last byte of a key.
int GetTrailingCount(const void* last, int len);
// Zeroes n bytes from p (n below 256).
void FillTrail(void* p, int n);

}  // namespace qdb
