// A string list kept in a locale's order without regard to case: the word
// lists of the full-text index (search words, record words, stop words). An
// item ending in "*" can stand for every word that begins with the text
// before it (FindUsingPartials).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/SysUtils.h"

namespace qdb {

// Misuse of a string list: an index out of range, an insert into a sorted
// list, or a duplicate where duplicates are errors.
class EStringListError : public vcl::Exception {
  public:
    using vcl::Exception::Exception;
};

constexpr const char* SListIndexError = "List index out of bounds (%s)";
constexpr const char* SSortedListError = "Operation not allowed on sorted list";
constexpr const char* SDuplicateString = "String list does not allow duplicates";

enum TDuplicates : uint8_t { dupIgnore = 0, dupAccept = 1, dupError = 2 };

class TLocaleStringList {
  public:
    // The value each item carries beside its text (a word's count or position).
    using TObjectValue = intptr_t;
    using TNotifyEvent = std::function<void(TLocaleStringList&)>;

    // Sorted, duplicates ignored, locale 0.
    TLocaleStringList();
    virtual ~TLocaleStringList() = default;
    TLocaleStringList(const TLocaleStringList&) = default;
    TLocaleStringList& operator=(const TLocaleStringList&) = default;

    uint32_t GetLocaleID() const { return localeID_; }
    // A sorted list is sorted again in the new locale's order.
    void SetLocaleID(uint32_t localeID);

    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& Strings(int index) const;
    void PutString(int index, std::string_view text);
    TObjectValue Objects(int index) const;
    void PutObject(int index, TObjectValue value);
    void SetCapacity(int capacity);

    // In a sorted list the text goes to its place; an existing equal item is
    // returned instead when duplicates are ignored.
    int Add(std::string_view text);
    int AddObject(std::string_view text, TObjectValue value);
    void Insert(int index, std::string_view text);
    void InsertObject(int index, std::string_view text, TObjectValue value);
    void Delete(int index);
    void Clear();
    // Position of an item equal to text, or -1.
    int IndexOf(std::string_view text) const;

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates duplicates) { duplicates_ = duplicates; }

    virtual void Sort();
    // Binary search of a sorted list: true when an item equals key; index is the
    // match or, failing one, the place where key would go.
    virtual bool Find(std::string_view key, int& index) const;
    // As Find, but an item ending in "*" equals every key that begins with the
    // text before the "*".
    virtual bool FindUsingPartials(std::string_view key, int& index) const;
    // As Find over the first length characters of item and key, searching from
    // the index passed in, so that a caller can resume.
    virtual bool FindPartial(std::string_view key, int& index, uint32_t length) const;

    TNotifyEvent OnChanging;
    TNotifyEvent OnChange;

  private:
    struct Item {
        std::string Text;
        TObjectValue Object = 0;
    };

    // -1, 0 or 1: the locale's string order without regard to case or accents,
    // over length characters of each when length is not 0.
    int CompareStrings(std::string_view item, std::string_view key, uint32_t length) const;
    template <typename Compare>
    bool Search(int low, Compare compare, int& index) const;
    void CheckIndex(int index) const;
    void InsertItem(int index, std::string_view text, TObjectValue value);
    void Changing();
    void Changed();

    std::vector<Item> items_;
    uint32_t localeID_ = 0;
    bool sorted_ = true;
    TDuplicates duplicates_ = dupIgnore;
};

}  // namespace qdb
