// Collections of owned items, and the definition collections of datasets: named items,
// an update bracket, and an "updated" flag that says the definitions are current.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/TComponent.h"

namespace vcl {

class TCollection;
class TDataSet;

class TCollectionItem : public TObject {
  public:
    explicit TCollectionItem(TCollection* collection);
    TCollection* Collection() const { return collection_; }
    int ID() const { return id_; }
    int Index() const;
    virtual std::string GetDisplayName() const;

  protected:
    // Tells the collection that this item changed (or the whole collection, when allItems).
    void Changed(bool allItems);
    // Tells the collection that this item's name changed (see TCollection::Stamp).
    void NameChanged();

  private:
    friend class TCollection;
    TCollection* collection_;
    int id_ = 0;
};

class TCollection : public TObject {
  public:
    TCollection() = default;
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    // Inline: statements run in a loop look their parameters up by walking the items.
    TCollectionItem* Items(int index) const {
        if (index < 0 || index >= Count()) RaiseIndexError(index);
        return items_[static_cast<size_t>(index)].get();
    }
    // Adds a new item made by CreateItem.
    TCollectionItem* Add();
    TCollectionItem* Insert(int index);
    void Delete(int index);
    void Clear();
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }
    // Changes whenever an item is added, removed or renamed, inside an update
    // bracket too; unique in the process, so an equal stamp means the same
    // collection with the same items under the same names.
    uint64_t Stamp() const { return stamp_; }

  protected:
    virtual std::unique_ptr<TCollectionItem> CreateItem() = 0;
    // Called after a change outside the update bracket; item null means "many items".
    virtual void Update(TCollectionItem* item);
    virtual void SetItemName(TCollectionItem* item);

  private:
    friend class TCollectionItem;
    [[noreturn]] static void RaiseIndexError(int index);
    void Changed();
    static uint64_t NextStamp();
    std::vector<std::unique_ptr<TCollectionItem>> items_;
    int updateCount_ = 0;
    int nextId_ = 0;
    uint64_t stamp_ = NextStamp();
};

class TOwnedCollection : public TCollection {
  public:
    explicit TOwnedCollection(TComponent* owner) : owner_(owner) {}
    TComponent* Owner() const { return owner_; }

  private:
    TComponent* owner_;
};

class TNamedItem : public TCollectionItem {
  public:
    using TCollectionItem::TCollectionItem;
    const std::string& Name() const { return name_; }
    virtual void SetName(const std::string& name);
    std::string GetDisplayName() const override { return name_; }

  private:
    std::string name_;
};

// Definitions of a dataset (fields, indexes): Find by name, and Updated while they agree
// with the dataset's structure.
class TDefCollection : public TOwnedCollection {
  public:
    TDefCollection(TDataSet* dataSet, TComponent* owner) : TOwnedCollection(owner), dataSet_(dataSet) {}
    TDataSet* DataSet() const { return dataSet_; }
    bool Updated() const { return updated_; }
    void SetUpdated(bool value) { updated_ = value; }

    // Null when no item has the name (names compare ignoring case).
    TNamedItem* Find(const std::string& name) const;
    int IndexOf(const std::string& name) const;
    void GetItemNames(std::vector<std::string>& list) const;
    // Runs fill inside the update bracket unless the definitions are current; then current.
    void UpdateDefs(const std::function<void()>& fill);
    bool InternalUpdating() const { return internalUpdateCount_ > 0; }
    // The class name that duplicate-name errors show.
    virtual std::string ClassName() const { return "TDefCollection"; }

  protected:
    void Update(TCollectionItem* item) override;

  private:
    TDataSet* dataSet_;
    bool updated_ = false;
    int internalUpdateCount_ = 0;
};

}  // namespace vcl
