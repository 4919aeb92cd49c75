// Word conditions over texts under a table's text-index rules: the stop words,
// the characters that end a word and those that make one up.
#include "dbengine/cursor/TFreeChains.h"
#include "dbengine/cursor/TWordIndex.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/storage/TPage.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/LittleEndian.h"

namespace qdb {

namespace {

// The word fills bytes 3 to 63 of the 68-byte key that BuildKey lays out: 1 flag byte, 2 of field
// number, 61 of word and 4 of record ID. Changing it moves the record ID and breaks keys already
// stored.
constexpr size_t kTextKeyWordSize = 61;

// A lone "*" passes too and leaves its callers an empty prefix; the empty test keeps back() off an
// empty string.
bool IsPrefixWord(const std::string& word) {
    return !word.empty() && word.back() == '*';
}

// The length test comes first, so "ca" is refused for the prefix "car" before any text is
// compared. The cut is made in bytes, at the prefix's own length.
bool StartsWithText(const std::string& word, std::string_view prefix) {
    return word.size() >= prefix.size() &&
           AnsiSameText(std::string_view(word).substr(0, prefix.size()), prefix);
}

}  // namespace

void TWordIndex::LoadParams() {
    if (paramsLoaded_) return;
    if (cursor_.GetIsRemote())
        TRemoteCursorForwarder(cursor_).RemoteGetTextIndexParams();
    else
        ReadParams();
    // Set only once loading has returned: when it throws, the flag stays false and the next use
    // tries again.
    paramsLoaded_ = true;
}

// --- Stored parameters ---------------------------------------------------------------------------
// A chain of data pages from the data root of index 31, linked by RightNumber;
// their data areas form one byte stream: u32 stop-word count, each word as
// u32 length and bytes, then the space and the include set as u32 length and
// 32 bytes. An item (a length or the bytes after it) that does not fit in the
// rest of a page starts at offset 0 of the next one.

namespace {

// One bit for each of the 256 byte values: 256 / 8 = 32.
constexpr int32_t kCharSetBytes = 32;

// Takes over the caller's hold on the first page and keeps one page at a time, which the
// destructor puts back even when a read throws.
class TParamPageReader {
  public:
    TParamPageReader(TDataCursor& cursor, TPage* first) : cursor_(cursor), page_(first) {}
    ~TParamPageReader() { cursor_.PutPage(page_); }
    TParamPageReader(const TParamPageReader&) = delete;
    TParamPageReader& operator=(const TParamPageReader&) = delete;

    // The target must have room for size bytes. Next runs first, so the item lies whole within the
    // current page and one copy is enough.
    void Read(void* target, int32_t size) {
        Next(size);
        std::memcpy(target, page_->Data() + position_, size_t(size));
        position_ += size;
    }
    // The length is signed and comes back unchecked; a negative one is refused when it is passed
    // to Read as a size.
    int32_t ReadLength() {
        uint8_t bytes[4];
        Read(bytes, 4);
        return ReadInt32LE(bytes);
    }

  private:
    // Moves to the next page of the chain when the item does not fit here.
    void Next(int32_t size) {
        const int32_t pageSize = page_->BufferSize();
        // An item larger than a whole page area could not fit on the next page either. Refusing it
        // here also bounds the sum in the next test.
        if (size < 0 || size > pageSize) Corrupt();
        // An exact fit stays on this page. With a 1000-byte area, 4 bytes at 996 are read here,
        // while at 998 the last 2 bytes are skipped and reading goes on at offset 0 of the next
        // page.
        if (position_ + size <= pageSize) return;
        const int32_t next = page_->GetRightNumber();
        // The chain has ended although another item is still expected.
        if (next <= 0) Corrupt();
        cursor_.PutPage(page_);
        // Cleared so that the destructor does not put the same page back a second time if fetching
        // the next one throws.
        page_ = nullptr;
        while (!cursor_.GetDataPage(next, page_)) {
        }
        // Read copies from anywhere up to BufferSize, so a page holding less data than that is
        // refused along with one of another type.
        if (page_->GetPageType() != kPageData || page_->Size() < page_->BufferSize()) Corrupt();
        position_ = 0;
    }
    [[noreturn]] void Corrupt() {
        cursor_.CheckError(QDB_INDEXCORRUPT, {});
        // Keeps the noreturn promise to the compiler, since CheckError itself is an ordinary call.
        throw std::logic_error("unreachable");
    }

    TDataCursor& cursor_;
    TPage* page_;
    int32_t position_ = 0;
};

// Must break the stream at the same places as TParamPageReader: if the two fit tests differed, the
// reader would take padding for a length. It owns the current page in the same way.
class TParamPageWriter {
  public:
    TParamPageWriter(TDataCursor& cursor, TPage* first) : cursor_(cursor), page_(first) {}
    ~TParamPageWriter() { cursor_.PutPage(page_); }
    TParamPageWriter(const TParamPageWriter&) = delete;
    TParamPageWriter& operator=(const TParamPageWriter&) = delete;

    void Write(const void* source, int32_t size) {
        Next(size);
        std::memcpy(page_->Data() + position_, source, size_t(size));
        page_->Dirty = true;
        position_ += size;
    }
    void WriteLength(int32_t value) {
        uint8_t bytes[4];
        WriteInt32LE(bytes, value);
        Write(bytes, 4);
    }

  private:
    // Reuses the next page of the chain, or links a new data page behind.
    void Next(int32_t size) {
        const int32_t pageSize = page_->BufferSize();
        if (position_ + size <= pageSize) return;
        TPage* next = nullptr;
        const int32_t number = page_->GetRightNumber();
        // Writing over the existing chain means that saving the rules again takes new pages only
        // once they outgrow it.
        if (number > 0) {
            while (!cursor_.GetDataPage(number, next)) {
            }
            if (next->GetPageType() != kPageData) {
                // The destructor releases only page_, so this page has to be put back before the
                // error is raised.
                cursor_.PutPage(next);
                cursor_.CheckError(QDB_INDEXCORRUPT, {});
            }
        } else {
            while (!cursor_.FreeChains().GetNextFreeDataPage(next)) {
            }
            PrepareDataPage(*next);
            // The link lives in the page being left, which must therefore be marked dirty as well.
            // The new page already has right number 0 and so ends the chain.
            page_->SetRightNumber(next->Number());
            page_->Dirty = true;
        }
        next->AllocateBuffer();
        cursor_.PutPage(page_);
        page_ = next;
        position_ = 0;
    }

  public:
    // Also prepares the root page in WriteParams. The buffer is allocated before the memset, which
    // clears as many bytes as Size then reports.
    static void PrepareDataPage(TPage& page) {
        page.SetPageType(kPageData);
        page.SetRightNumber(0);
        page.AllocateBuffer();
        std::memset(page.Data(), 0, size_t(page.Size()));
        page.Dirty = true;
    }

  private:
    TDataCursor& cursor_;
    TPage* page_;
    int32_t position_ = 0;
};

// Character c is bit c % 8 of byte c / 8, lowest bit first: "A" (65) sets bit 1 of byte 8, value
// 0x02. BytesToCharSet relies on the same order.
void CharSetToBytes(const TCharSet& set, uint8_t* bytes) {
    std::memset(bytes, 0, kCharSetBytes);
    for (size_t c = 0; c < 256; ++c)
        if (set[c]) bytes[c / 8] = uint8_t(bytes[c / 8] | (1u << (c % 8)));
}

// Characters beyond the given length stay out of the set: with 4 bytes only characters 0 to 31 can
// be members.
void BytesToCharSet(const uint8_t* bytes, int32_t length, TCharSet& set) {
    set.reset();
    for (int32_t c = 0; c < 256 && c / 8 < length; ++c)
        if (bytes[c / 8] & (1u << (c % 8))) set[size_t(c)] = true;
}

}  // namespace

// On true the caller holds the page and must put it back or hand it to a reader or writer. On
// false, and when the error is raised, nothing is held.
bool TWordIndex::GetDataRootPage(TPage*& page) {
    page = nullptr;
    const int32_t root = cursor_.Header().GetDataRootPageNumber();
    if (root == 0) return false;
    while (!cursor_.GetDataPage(root, page)) {
    }
    if (page->GetPageType() != kPageData) {
        cursor_.PutPage(page);
        page = nullptr;
        cursor_.Raise(QDB_INDEXCORRUPT);
    }
    return true;
}

// Everything is reset first, so no earlier rule survives a reload, and rules set but not yet
// written are dropped. A closed cursor gets the engine's defaults.
void TWordIndex::ReadParams() {
    stopWords_.SetLocaleID(cursor_.GetLocaleIDValue());
    stopWords_.Clear();
    spaceChars_.reset();
    includeChars_.reset();
    paramsChanged_ = false;
    TPage* root = nullptr;
    if (!cursor_.isOpen_) {
        TDataEngine::GetDefaultTextIndexParams(stopWords_, spaceChars_, includeChars_);
        return;
    }
    // Inside a record write (first use by the word index) the write lock has
    // already brought the cursor up to date: no change detection under it.
    TDataCursor::TReadOperation operation(cursor_, cursor_.writeLocks_ == 0);
    if (!GetDataRootPage(root)) {
        TDataEngine::GetDefaultTextIndexParams(stopWords_, spaceChars_, includeChars_);
        return;
    }
    root->AllocateBuffer();
    // Takes over the root page. Being declared after the read operation, it is destroyed first, so
    // its page goes back before that operation ends.
    TParamPageReader reader(cursor_, root);
    const int32_t count = reader.ReadLength();
    // A negative count would merely skip the loop, and the bytes that follow would then be taken
    // for the character sets.
    if (count < 0) cursor_.Raise(QDB_INDEXCORRUPT);
    std::string word;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t length = reader.ReadLength();
        // The max keeps a negative length from turning into a huge unsigned size; the Read below
        // then reports it as corruption.
        word.assign(size_t(std::max(length, 0)), '\0');
        reader.Read(word.data(), length);
        stopWords_.Add(word);
    }
    // The order, space set and then include set, must match WriteParams, as nothing in the stream
    // tells them apart.
    for (TCharSet* set : {&spaceChars_, &includeChars_}) {
        const int32_t length = reader.ReadLength();
        uint8_t bytes[kCharSetBytes] = {};
        std::vector<uint8_t> stored(size_t(std::max(length, 0)));
        // The full stored length is consumed even if only 32 bytes are used, which keeps the
        // stream in step. A length of 40 drops the last 8 bytes; a shorter one leaves the rest
        // zero.
        reader.Read(stored.data(), length);
        std::memcpy(bytes, stored.data(), size_t(std::min(length, kCharSetBytes)));
        BytesToCharSet(bytes, std::min(length, kCharSetBytes), *set);
    }
}

void TWordIndex::WriteParams() {
    if (!paramsChanged_ || !cursor_.isOpen_) return;
    const bool lock = cursor_.LocksTable();
    if (lock) cursor_.WriteLockTable();
    try {
        TPage* root = nullptr;
        // With no chain yet, a free page becomes the root and its number goes into the header,
        // where GetDataRootPage will look for it.
        if (!GetDataRootPage(root)) {
            while (!cursor_.FreeChains().GetNextFreeDataPage(root)) {
            }
            TParamPageWriter::PrepareDataPage(*root);
            cursor_.Header().SetDataRootPageNumber(root->Number());
        }
        root->AllocateBuffer();
        {
            // The inner block ends the writer's life, and its hold on the last page, before the
            // buffers are flushed.
            TParamPageWriter writer(cursor_, root);
            writer.WriteLength(stopWords_.Count());
            for (int i = 0; i < stopWords_.Count(); ++i) {
                const std::string& word = stopWords_.Strings(i);
                writer.WriteLength(int32_t(word.size()));
                writer.Write(word.data(), int32_t(word.size()));
            }
            for (const TCharSet* set : {&spaceChars_, &includeChars_}) {
                uint8_t bytes[kCharSetBytes];
                CharSetToBytes(*set, bytes);
                writer.WriteLength(kCharSetBytes);
                writer.Write(bytes, kCharSetBytes);
            }
        }
        // Stays inside the try, so that a failed flush also gives up the table lock.
        cursor_.FlushBuffers(false, false, false, true, false);
    } catch (...) {
        if (lock) cursor_.WriteUnlockTable();
        throw;
    }
    if (lock) cursor_.WriteUnlockTable();
    // Reached only on success; after a failure the rules still count as changed and a later call
    // writes them again.
    paramsChanged_ = false;
}

// Changes memory only; WriteParams stores the result. A null stop-word list means no stop words,
// not the engine's defaults.
void TWordIndex::SetParams(const TLocaleStringList* stopWords, const TCharSet& spaceChars,
                           const TCharSet& includeChars) {
    stopWords_.Clear();
    if (stopWords != nullptr) {
        for (int i = 0; i < stopWords->Count(); ++i) stopWords_.Add(stopWords->Strings(i));
    }
    spaceChars_ = spaceChars;
    includeChars_ = includeChars;
    paramsChanged_ = true;
    // Without this the next LoadParams would read the stored rules over the ones just set.
    paramsLoaded_ = true;
}

// The reference is to the live member, so a later SetParams or reload changes what the holder
// sees.
const TLocaleStringList& TWordIndex::StopWords() {
    LoadParams();
    return stopWords_;
}
const TCharSet& TWordIndex::SpaceChars() {
    LoadParams();
    return spaceChars_;
}
const TCharSet& TWordIndex::IncludeChars() {
    LoadParams();
    return includeChars_;
}

// Loads the rules first, so callers may use stopWords_ directly afterwards. A negative length is
// treated as an empty text.
void TWordIndex::CreateWordsList(std::string_view tableName, std::string_view fieldName, bool wildcard,
                                 bool countMode, TLocaleStringList& wordList, const char* text,
                                 int32_t length) {
    LoadParams();
    const std::string filtered = cursor_.Engine().TextIndexFilter(
        tableName, fieldName, std::string_view(text, size_t(std::max<int32_t>(length, 0))));
    // Gives the list the same locale that ReadParams gives the stop words, so that lookups in both
    // compare alike.
    wordList.SetLocaleID(cursor_.GetLocaleIDValue());
    cursor_.Engine().BuildWordList(tableName, fieldName, filtered.data(), int32_t(filtered.size()), wordList,
                                   spaceChars_, includeChars_, countMode, wildcard);
}

// With "the" as a stop word, "the qui*" matches "quick fox": "the" is skipped and "qui" begins
// "quick". A search text with no words, or with stop words only, matches every text.
bool TWordIndex::TextSearch(std::string_view fieldName, const char* searchText, int32_t searchLength,
                            const char* text, int32_t length) {
    const std::string table = cursor_.GetTableName();
    TLocaleStringList search;
    TLocaleStringList words;
    CreateWordsList(table, fieldName, true, false, search, searchText, searchLength);
    CreateWordsList(table, fieldName, false, false, words, text, length);
    int index = 0;
    for (int i = 0; i < search.Count(); ++i) {
        const std::string& word = search.Strings(i);
        // Prefixes are not checked against the stop words, so one that equals a stop word still
        // has to be found.
        if (IsPrefixWord(word)) {
            const std::string_view prefix = std::string_view(word).substr(0, word.size() - 1);
            bool found = false;
            for (int w = 0; w < words.Count() && !found; ++w)
                found = StartsWithText(words.Strings(w), prefix);
            if (!found) return false;
        } else {
            // Tested before the text's words: a stop word missing from the text must not fail the
            // search.
            if (stopWords_.Find(word, index)) continue;
            if (!words.Find(word, index)) return false;
        }
    }
    return true;
}

// The text is split in count mode, where each word's object carries its number of occurrences. For
// "ca* cat" over "cat car cat" the prefix adds 2 + 1 and the word adds 2, giving 5: a word matched
// by two search words counts for both.
int32_t TWordIndex::TextOccurs(std::string_view fieldName, const char* searchText, int32_t searchLength,
                               const char* text, int32_t length) {
    const std::string table = cursor_.GetTableName();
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
        } else if (!stopWords_.Find(word, index) && words.Find(word, index)) {
            // The index comes from the second Find, which ran last and overwrote what the
            // stop-word lookup had left in it.
            total += int32_t(words.Objects(index));
        }
    }
    return total;
}

// The key must have room for 68 bytes. Words are cut at 61 bytes, so two that agree that far share
// a key within one record. Shorter words are padded with zeros; one of 61 bytes has no terminator
// before the record ID.
void TWordIndex::BuildKey(uint16_t fieldNumber, std::string_view upperWord, int32_t recordID, uint8_t* key) {
    std::memset(key, 0, 68);
    key[0] = 1;
    key[1] = uint8_t(fieldNumber >> 8);
    key[2] = uint8_t(fieldNumber);
    std::memcpy(key + 3, upperWord.data(), std::min(upperWord.size(), kTextKeyWordSize));
    // Flipping the sign bit makes a bytewise comparison follow signed order: -1 becomes 7F FF FF
    // FF and sorts before 1, which becomes 80 00 00 01.
    const uint32_t id = uint32_t(recordID) ^ 0x80000000u;
    key[64] = uint8_t(id >> 24);
    key[65] = uint8_t(id >> 16);
    key[66] = uint8_t(id >> 8);
    key[67] = uint8_t(id);
}

// --- The cursor's word conditions of its field tokens ----------------------------------------

bool TDataCursor::TextSearch(uint16_t /*fieldNumber*/, std::string_view fieldName, const char* searchText,
                             int32_t searchLength, const char* text, int32_t length) {
    // The field number is not used: the filter and the word splitter are given the table and field
    // names.
    return Words().TextSearch(fieldName, searchText, searchLength, text, length);
}

int32_t TDataCursor::TextOccurs(uint16_t /*fieldNumber*/, std::string_view fieldName, const char* searchText,
                                int32_t searchLength, const char* text, int32_t length) {
    return Words().TextOccurs(fieldName, searchText, searchLength, text, length);
}

}  // namespace qdb
