// An owning list of record objects, for handing several objects over at once.
// To move the items to another list: target.AppendAll(source), then clear
// source.OwnsItems before freeing source, so every item keeps one owner.
#pragma once

#include <vector>

#include "data/DA3QuorvObj.h"

class CKVL3Oblist {
  public:
    CKVL3Oblist() = default;
    // Destroys the items when OwnsItems is set.
    ~CKVL3Oblist();
    CKVL3Oblist(const CKVL3Oblist&) = delete;
    CKVL3Oblist& operator=(const CKVL3Oblist&) = delete;

    // Takes the item (null allowed) into the list.
    void Add(DA3QuorvObj* item) { items_.push_back(item); }
    int Count() const { return static_cast<int>(items_.size()); }
    // Throws vcl::Exception for an index outside the list.
    DA3QuorvObj* Items(int index) const;

    // Destroys every item, whatever OwnsItems says, and empties the list.
    void Clear();
    // Destroys the item at the index and removes its entry.
    void Delete(int index);
    // Appends the other list's item pointers in order, without copying them.
    void AppendAll(const CKVL3Oblist& other);

    // Cleared by a user who hands the items to another owner.
    bool OwnsItems = true;

  private:
    void CheckIndex(int index) const;

    std::vector<DA3QuorvObj*> items_;
};
