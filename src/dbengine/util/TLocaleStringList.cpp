#include "dbengine/util/TLocaleStringList.h"

#include <algorithm>

#include "dbengine/util/OSLayer.h"

namespace qdb {

namespace {

constexpr char kPartialMark = '*';

}  // namespace

TLocaleStringList::TLocaleStringList() = default;

void TLocaleStringList::SetLocaleID(uint32_t localeID) {
    if (localeID == localeID_) return;
    localeID_ = localeID;
    if (sorted_) Sort();
}

const std::string& TLocaleStringList::Strings(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].Text;
}

void TLocaleStringList::PutString(int index, std::string_view text) {
    if (sorted_) throw EStringListError(SSortedListError);
    CheckIndex(index);
    Changing();
    items_[static_cast<size_t>(index)].Text = text;
    Changed();
}

TLocaleStringList::TObjectValue TLocaleStringList::Objects(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].Object;
}

void TLocaleStringList::PutObject(int index, TObjectValue value) {
    CheckIndex(index);
    Changing();
    items_[static_cast<size_t>(index)].Object = value;
    Changed();
}

void TLocaleStringList::SetCapacity(int capacity) {
    if (capacity > Count()) items_.reserve(static_cast<size_t>(capacity));
}

int TLocaleStringList::Add(std::string_view text) {
    return AddObject(text, 0);
}

int TLocaleStringList::AddObject(std::string_view text, TObjectValue value) {
    int index = Count();
    if (sorted_ && Find(text, index)) {
        if (duplicates_ == dupIgnore) return index;
        if (duplicates_ == dupError) throw EStringListError(SDuplicateString);
    }
    InsertItem(index, text, value);
    return index;
}

void TLocaleStringList::Insert(int index, std::string_view text) {
    InsertObject(index, text, 0);
}

void TLocaleStringList::InsertObject(int index, std::string_view text, TObjectValue value) {
    if (sorted_) throw EStringListError(SSortedListError);
    if (index != Count()) CheckIndex(index);
    InsertItem(index, text, value);
}

void TLocaleStringList::Delete(int index) {
    CheckIndex(index);
    Changing();
    items_.erase(items_.begin() + index);
    Changed();
}

void TLocaleStringList::Clear() {
    if (items_.empty()) return;
    Changing();
    items_.clear();
    Changed();
}

int TLocaleStringList::IndexOf(std::string_view text) const {
    int index = 0;
    if (sorted_) return Find(text, index) ? index : -1;
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(items_[static_cast<size_t>(i)].Text, text, 0) == 0) return i;
    return -1;
}

void TLocaleStringList::SetSorted(bool sorted) {
    if (sorted == sorted_) return;
    if (sorted) Sort();
    sorted_ = sorted;
}

void TLocaleStringList::Sort() {
    Changing();
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const Item& a, const Item& b) { return CompareStrings(a.Text, b.Text, 0) < 0; });
    Changed();
}

bool TLocaleStringList::Find(std::string_view key, int& index) const {
    return Search(
        0, [&](const std::string& item) { return CompareStrings(item, key, 0); }, index);
}

bool TLocaleStringList::FindUsingPartials(std::string_view key, int& index) const {
    return Search(
        0,
        [&](const std::string& item) {
            if (!item.empty() && item.back() == kPartialMark)
                return CompareStrings(std::string_view(item).substr(0, item.size() - 1), key,
                                      static_cast<uint32_t>(item.size() - 1));
            return CompareStrings(item, key, 0);
        },
        index);
}

bool TLocaleStringList::FindPartial(std::string_view key, int& index, uint32_t length) const {
    return Search(
        std::max(index, 0), [&](const std::string& item) { return CompareStrings(item, key, length); },
        index);
}

template <typename Compare>
bool TLocaleStringList::Search(int low, Compare compare, int& index) const {
    bool found = false;
    int high = Count() - 1;
    while (low <= high) {
        const int i = (low + high) / 2;
        const int c = compare(items_[static_cast<size_t>(i)].Text);
        if (c < 0) {
            low = i + 1;
        } else {
            high = i - 1;
            if (c == 0) {
                found = true;
                if (duplicates_ != dupAccept) low = i;
            }
        }
    }
    index = low;
    return found;
}

int TLocaleStringList::CompareStrings(std::string_view item, std::string_view key, uint32_t length) const {
    // The layer reads both texts to their terminators, and exactly length bytes
    // of each at locale 0: give it terminated copies at least that long.
    std::string a(item);
    std::string b(key);
    if (a.size() < length) a.resize(length, '\0');
    if (b.size() < length) b.resize(length, '\0');
    return OSCompareStrings(localeID_, a.c_str(), b.c_str(), length, true);
}

void TLocaleStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw EStringListError(vcl::Format(SListIndexError, {std::to_string(index)}));
}

void TLocaleStringList::InsertItem(int index, std::string_view text, TObjectValue value) {
    Changing();
    items_.insert(items_.begin() + index, Item{std::string(text), value});
    Changed();
}

void TLocaleStringList::Changing() {
    if (OnChanging) OnChanging(*this);
}

void TLocaleStringList::Changed() {
    if (OnChange) OnChange(*this);
}

}  // namespace qdb
