// Word conditions over texts under a table's text-index rules: the stop words,
// the characters that end a word and those that make one up.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/util/AnsiCase.h"

namespace qdb {

namespace {

constexpr size_t kTextKeyWordSize = 61;

bool IsPrefixWord(const std::string& word) { return !word.empty() && word.back() == '*'; }

bool StartsWithText(const std::string& word, std::string_view prefix) {
    return word.size() >= prefix.size() && AnsiSameText(std::string_view(word).substr(0, prefix.size()), prefix);
}

}  // namespace

void TDataCursor::GetTextIndexParams() {
    if (TextParamsLoaded) return;
    // Tables keep no parameters of their own yet: the engine's defaults hold.
    TextStopWords.SetLocaleID(GetLocaleIDValue());
    TextStopWords.Clear();
    TextSpaceChars.reset();
    TextIncludeChars.reset();
    TDataEngine::GetDefaultTextIndexParams(TextStopWords, TextSpaceChars, TextIncludeChars);
    TextParamsChanged = false;
    TextParamsLoaded = true;
}

void TDataCursor::SetTextIndexParams(const TLocaleStringList* stopWords, const TCharSet& spaceChars,
                                     const TCharSet& includeChars) {
    TextStopWords.Clear();
    if (stopWords != nullptr) {
        for (int i = 0; i < stopWords->Count(); ++i) TextStopWords.Add(stopWords->Strings(i));
    }
    TextSpaceChars = spaceChars;
    TextIncludeChars = includeChars;
    TextParamsChanged = true;
    TextParamsLoaded = true;
}

const TLocaleStringList& TDataCursor::GetTextStopWords() {
    GetTextIndexParams();
    return TextStopWords;
}
const TCharSet& TDataCursor::GetTextSpaceChars() {
    GetTextIndexParams();
    return TextSpaceChars;
}
const TCharSet& TDataCursor::GetTextIncludeChars() {
    GetTextIndexParams();
    return TextIncludeChars;
}

void TDataCursor::CreateWordsList(std::string_view tableName, std::string_view fieldName, bool wildcard,
                                  bool countMode, TLocaleStringList& wordList, const char* text, int32_t length) {
    GetTextIndexParams();
    const std::string filtered = Engine().TextIndexFilter(
        tableName, fieldName, std::string_view(text, size_t(std::max<int32_t>(length, 0))));
    wordList.SetLocaleID(GetLocaleIDValue());
    Engine().BuildWordList(tableName, fieldName, filtered.data(), int32_t(filtered.size()), wordList, TextSpaceChars,
                           TextIncludeChars, countMode, wildcard);
}

bool TDataCursor::TextSearch(uint16_t /*fieldNumber*/, std::string_view fieldName, const char* searchText,
                             int32_t searchLength, const char* text, int32_t length) {
    const std::string table = GetTableName();
    TLocaleStringList search;
    TLocaleStringList words;
    CreateWordsList(table, fieldName, true, false, search, searchText, searchLength);
    CreateWordsList(table, fieldName, false, false, words, text, length);
    int index = 0;
    for (int i = 0; i < search.Count(); ++i) {
        const std::string& word = search.Strings(i);
        if (IsPrefixWord(word)) {
            const std::string_view prefix = std::string_view(word).substr(0, word.size() - 1);
            bool found = false;
            for (int w = 0; w < words.Count() && !found; ++w) found = StartsWithText(words.Strings(w), prefix);
            if (!found) return false;
        } else {
            if (TextStopWords.Find(word, index)) continue;
            if (!words.Find(word, index)) return false;
        }
    }
    return true;
}

int32_t TDataCursor::TextOccurs(uint16_t /*fieldNumber*/, std::string_view fieldName, const char* searchText,
                                int32_t searchLength, const char* text, int32_t length) {
    const std::string table = GetTableName();
    TLocaleStringList search;
    TLocaleStringList words;
    CreateWordsList(table, fieldName, true, false, search, searchText, searchLength);
    CreateWordsList(table, fieldName, false, true, words, text, length);
    int32_t total = 0;
    int index = 0;
    for (int i = 0; i < search.Count(); ++i) {
        const std::string& word = search.Strings(i);
        if (IsPrefixWord(word)) {
            const std::string_view prefix = std::string_view(word).substr(0, word.size() - 1);
            for (int w = 0; w < words.Count(); ++w) {
                if (StartsWithText(words.Strings(w), prefix)) total += int32_t(words.Objects(w));
            }
        } else if (!TextStopWords.Find(word, index) && words.Find(word, index)) {
            total += int32_t(words.Objects(index));
        }
    }
    return total;
}

void TDataCursor::BuildTextKey(uint16_t fieldNumber, std::string_view upperWord, int32_t recordID, uint8_t* key) {
    std::memset(key, 0, 68);
    key[0] = 1;
    key[1] = uint8_t(fieldNumber >> 8);
    key[2] = uint8_t(fieldNumber);
    std::memcpy(key + 3, upperWord.data(), std::min(upperWord.size(), kTextKeyWordSize));
    const uint32_t id = uint32_t(recordID) ^ 0x80000000u;
    key[64] = uint8_t(id >> 24);
    key[65] = uint8_t(id >> 16);
    key[66] = uint8_t(id >> 8);
    key[67] = uint8_t(id);
}

}  // namespace qdb
