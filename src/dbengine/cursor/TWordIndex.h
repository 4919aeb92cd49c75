// The word index of a cursor's table (index 31): the table's word rules (the
// stop words, the characters that end a word and those that make one up),
// the keys per word of its text-indexed string and memo fields, and the word
// conditions of filters, tested on a text or answered from the index. The
// cursor owns it; the rules are loaded once per open and forgotten at close.
//
// Errors: engine errors of the cursor (QDB_INDEXCORRUPT for a damaged chain of
// stored rules, QDB_MEMOCORRUPT for a memo chain that cannot be read).
//
// Locking: the rules are read under a read operation of the cursor and written
// under its write lock. The key upkeep runs inside a record write, whose write
// lock and journal the caller holds; a search from the index releases the read
// locks it took.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TLocaleStringList.h"
#include "dbengine/util/TRecordsBitmap.h"

namespace qdb {

class TDataCursor;
class TPage;

class TWordIndex {
  public:
    explicit TWordIndex(TDataCursor& cursor) : cursor_(cursor) {}
    TWordIndex(const TWordIndex&) = delete;
    TWordIndex& operator=(const TWordIndex&) = delete;

    // --- Word rules (TWordIndex.cpp) ------------------------------------------------------
    // Loaded once (the engine's defaults when the table keeps none).
    void LoadParams();
    // From the data pages of index 31, or the engine's defaults when there are
    // none; QDB_INDEXCORRUPT for a damaged chain.
    void ReadParams();
    // Only when changed; a longer old chain stays linked behind the last page written.
    void WriteParams();
    void SetParams(const TLocaleStringList* stopWords, const TCharSet& spaceChars,
                   const TCharSet& includeChars);
    const TLocaleStringList& StopWords();
    const TCharSet& SpaceChars();
    const TCharSet& IncludeChars();
    // Set by SetParams until the rules are written.
    bool ParamsChanged() const { return paramsChanged_; }
    void MarkParamsChanged() { paramsChanged_ = true; }
    void MarkParamsLoaded() { paramsLoaded_ = true; }
    // The next use loads them again.
    void ForgetParams() { paramsLoaded_ = false; }

    // --- Word conditions (TWordIndex.cpp) ---------------------------------------------------
    // The words of the text after the engine's filter hook, through its word splitter.
    void CreateWordsList(std::string_view tableName, std::string_view fieldName, bool wildcard,
                         bool countMode, TLocaleStringList& wordList, const char* text, int32_t length);
    // Every non-stop word of the search text occurs in the text ("*" ends a prefix).
    bool TextSearch(std::string_view fieldName, const char* searchText, int32_t searchLength,
                    const char* text, int32_t length);
    // The occurrences in the text of the search text's non-stop words and prefixes.
    int32_t TextOccurs(std::string_view fieldName, const char* searchText, int32_t searchLength,
                       const char* text, int32_t length);
    // The 68-byte key of a word of the field in a record of the word index.
    static void BuildKey(uint16_t fieldNumber, std::string_view upperWord, int32_t recordID, uint8_t* key);

    // --- Upkeep (TWordIndex_Upkeep.cpp) -----------------------------------------------------
    // Index 31 keeps a key per word of each text-indexed string or memo field;
    // the record writes call these under their write lock and journal.
    bool IsIndexedField(uint16_t fieldNumber);
    // The listed fields that are strings or memos, in list order.
    std::vector<const TFieldDefinition*> IndexedFields();
    void AddKeyValues(const TFieldDefinition& field, int32_t recordNumber, int32_t recordID,
                      const std::string& text);
    void RemoveKeyValues(const TFieldDefinition& field, int32_t recordID, const std::string& text);
    // True when a key was removed or added.
    bool ModifyKeyValues(const TFieldDefinition& field, const std::string& newText,
                         const std::string& oldText, int32_t newID, int32_t oldID, int32_t recordNumber);
    bool VerifyKeyValues(const TFieldDefinition& field, int32_t recordNumber, int32_t recordID,
                         const std::string& text);
    void AddRecordKeys(const uint8_t* record, int32_t recordNumber);
    void CreateRecordKeys(const uint8_t* record, int32_t recordNumber);
    bool VerifyRecordKeys(const uint8_t* record, int32_t recordNumber);
    // Memos count only where the new image holds a changed value (or the record ID changed).
    bool ModifyRecordKeys(const uint8_t* newRecord, const uint8_t* oldRecord, int32_t recordNumber);
    void RemoveRecordKeys(const uint8_t* record);
    // The memo's value as stored, or as an open buffer of the cursor holds it.
    std::string StoredMemoText(const TFieldDefinition& field, const uint8_t* record);
    // The records whose field holds every non-stop word of the text ("*" ends a prefix),
    // from the word index; empty when there is no such word.
    void BuildSearchBitmap(TRecordsBitmap& bitmap, uint16_t fieldNumber, std::string_view fieldName,
                           const char* text, int32_t length);

  private:
    // False without a data root; QDB_INDEXCORRUPT when it is not a data page.
    bool GetDataRootPage(TPage*& page);
    void KeyOf(const TFieldDefinition& field, const std::string& word, int32_t recordID, uint8_t* key);
    void WordsOf(const TFieldDefinition& field, const std::string& text, TLocaleStringList& words);
    std::string FieldValue(const TFieldDefinition& field, const uint8_t* record);
    bool MemoChangedInImage(const TFieldDefinition& field, const uint8_t* record);
    // Visits the keys of the field of low from low on while visit answers true.
    bool TryWalkKeys(const uint8_t* low, const std::function<bool(const uint8_t*, int32_t)>& visit);
    void WalkKeys(const uint8_t* low, const std::function<bool(const uint8_t*, int32_t)>& visit);

    // The remote branches load and send the rules of the server's table.
    friend class TRemoteCursorForwarder;

    TDataCursor& cursor_;
    TLocaleStringList stopWords_;
    TCharSet spaceChars_;
    TCharSet includeChars_;
    bool paramsChanged_ = false;
    bool paramsLoaded_ = false;
};

}  // namespace qdb
