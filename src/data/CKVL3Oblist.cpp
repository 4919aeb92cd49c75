#include "data/CKVL3Oblist.h"

#include <string>

#include "platform/vcl/SysUtils.h"

CKVL3Oblist::~CKVL3Oblist() {
    if (OwnsItems) Clear();
}

void CKVL3Oblist::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw vcl::Exception("Listan indeksi rajojen ulkopuolella (" + std::to_string(index) + ")");
}

DA3QuorvObj* CKVL3Oblist::Items(int index) const {
    CheckIndex(index);
    return items_[index];
}

void CKVL3Oblist::Clear() {
    // Detach first, so no item's destructor can reach a half-cleared list.
    std::vector<DA3QuorvObj*> doomed;
    doomed.swap(items_);
    for (DA3QuorvObj* item : doomed) delete item;
}

void CKVL3Oblist::Delete(int index) {
    CheckIndex(index);
    DA3QuorvObj* item = items_[index];
    items_.erase(items_.begin() + index);
    delete item;
}

void CKVL3Oblist::AppendAll(const CKVL3Oblist& other) {
    // Appending a list to itself would give items two owners.
    if (&other == this) return;
    items_.insert(items_.end(), other.items_.begin(), other.items_.end());
}
