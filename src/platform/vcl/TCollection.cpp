/*
 * Keeps owned items in order and reports changes through the virtual Update, which is held back
 * while an update bracket is open. Every structural change or rename also takes a new stamp,
 * bracket or not. Definition collections add lookup by name and tell their dataset about changes,
 * except those made while UpdateDefs is filling them.
 */
#include "platform/vcl/TCollection.h"

#include <strings.h>

#include <atomic>

#include "platform/vcl/DBConsts.h"
#include "platform/vcl/EDatabaseError.h"
#include "platform/vcl/TDataSet.h"

namespace vcl {

TCollectionItem::TCollectionItem(TCollection* collection) : collection_(collection) {}

// Searches by identity, so the cost grows with the list; an item that is not in the list gives -1.
int TCollectionItem::Index() const {
    if (collection_ == nullptr) return -1;
    for (int i = 0; i < collection_->Count(); ++i)
        if (collection_->Items(i) == this) return i;
    return -1;
}

std::string TCollectionItem::GetDisplayName() const {
    return "";
}

void TCollectionItem::Changed(bool allItems) {
    // Inside a bracket nothing is sent; the closing EndUpdate reports once for all items.
    if (collection_ != nullptr && collection_->updateCount_ == 0)
        collection_->Update(allItems ? nullptr : this);
}

void TCollectionItem::NameChanged() {
    if (collection_ != nullptr) collection_->stamp_ = TCollection::NextStamp();
}

uint64_t TCollection::NextStamp() {
    static std::atomic<uint64_t> last{0};
    // Relaxed order is enough because only uniqueness matters. The first stamp is 1.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void TCollection::RaiseIndexError(int index) {
    throw Exception(Format(SListIndexError, {std::to_string(index)}));
}

TCollectionItem* TCollection::Add() {
    return Insert(Count());
}

TCollectionItem* TCollection::Insert(int index) {
    // An index equal to Count() is allowed and appends.
    if (index < 0 || index > Count()) throw Exception(Format(SListIndexError, {std::to_string(index)}));
    std::unique_ptr<TCollectionItem> item = CreateItem();
    item->collection_ = this;
    // Ids come from a counter that deletion does not turn back, so they are not reused.
    item->id_ = nextId_++;
    // Taken before the move, which leaves `item` null.
    TCollectionItem* raw = item.get();
    items_.insert(items_.begin() + index, std::move(item));
    // Runs after the insertion, so an override can already see the item's index and its
    // neighbours.
    SetItemName(raw);
    stamp_ = NextStamp();
    Changed();
    return raw;
}

void TCollection::Delete(int index) {
    // Called only for its range check, which throws before erase could get a bad iterator.
    Items(index);
    items_.erase(items_.begin() + index);
    stamp_ = NextStamp();
    Changed();
}

void TCollection::Clear() {
    if (items_.empty()) return;
    // The bracket folds whatever the clearing triggers into one Update.
    BeginUpdate();
    items_.clear();
    stamp_ = NextStamp();
    EndUpdate();
}

void TCollection::EndUpdate() {
    // With nested brackets only the outermost call brings the count to 0 and notifies. An
    // unmatched call leaves the count at 0 but still notifies.
    if (updateCount_ > 0) --updateCount_;
    Changed();
}

void TCollection::Changed() {
    if (updateCount_ == 0) Update(nullptr);
}

void TCollection::Update(TCollectionItem*) {}
void TCollection::SetItemName(TCollectionItem*) {}

void TNamedItem::SetName(const std::string& name) {
    if (name == name_) return;
    auto* defs = dynamic_cast<TDefCollection*>(Collection());
    if (defs != nullptr && !name.empty()) {
        TNamedItem* other = defs->Find(name);
        // Finding the item itself is fine, which permits a change of letter case only. Empty names
        // skip the check and may repeat.
        if (other != nullptr && other != this)
            DatabaseErrorFmt(SDuplicateItemName, {name, defs->ClassName()});
    }
    name_ = name;
    // The stamp is renewed before Update runs, so a handler already sees the new one.
    NameChanged();
    Changed(false);
}

TNamedItem* TDefCollection::Find(const std::string& name) const {
    const int i = IndexOf(name);
    // The cast requires that CreateItem of derived collections makes TNamedItem objects.
    return i < 0 ? nullptr : static_cast<TNamedItem*>(Items(i));
}

int TDefCollection::IndexOf(const std::string& name) const {
    for (int i = 0; i < Count(); ++i)
        if (strcasecmp(static_cast<TNamedItem*>(Items(i))->Name().c_str(), name.c_str()) == 0) return i;
    return -1;
}

void TDefCollection::GetItemNames(std::vector<std::string>& list) const {
    list.clear();
    for (int i = 0; i < Count(); ++i) list.push_back(static_cast<TNamedItem*>(Items(i))->Name());
}

void TDefCollection::UpdateDefs(const std::function<void()>& fill) {
    if (updated_) return;
    ++internalUpdateCount_;
    BeginUpdate();
    try {
        fill();
    } catch (...) {
        // The bracket closes while the internal count is still raised, so the Update it sends is
        // not taken for a user's change. `updated_` stays false, and the next call fills again.
        EndUpdate();
        --internalUpdateCount_;
        throw;
    }
    EndUpdate();
    --internalUpdateCount_;
    updated_ = true;
}

void TDefCollection::Update(TCollectionItem* item) {
    // A change made by anyone but the dataset's own filling makes the definitions the
    // user's: they no longer mirror the structure read from the dataset.
    (void)item;
    if (internalUpdateCount_ != 0) return;
    if (dataSet_ != nullptr) dataSet_->DefChanged(this);
}

}  // namespace vcl
