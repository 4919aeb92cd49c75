// Components with an owner: an owner frees the components it owns when it is freed,
// and a component freed by anyone else leaves its owner's list first. Components that
// asked for a free notification hear of each other's end through Notification.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/TSet.h"

namespace vcl {

class TObject {
  public:
    virtual ~TObject() = default;
};

enum TOperation { opInsert, opRemove };
enum TComponentStateItem { csLoading, csReading, csWriting, csDestroying, csDesigning };
using TComponentState = TSet<TComponentStateItem>;

class TComponent : public TObject {
  public:
    explicit TComponent(TComponent* owner = nullptr);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    // A name must be unique among the owner's components, ignoring case.
    virtual void SetName(const std::string& name);
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
    TComponent* FindComponent(const std::string& name) const;
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    TComponentState ComponentState() const { return state_; }
    void SetDesigning(bool value);
    void SetLoading(bool value);

    // Both components hear of each other's end; the link lasts until one is freed.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    int Tag = 0;

  protected:
    virtual void Notification(TComponent* component, TOperation operation);
    // Called first in the destructor of the most derived class that wants its
    // descendants' state intact while it goes: marks csDestroying.
    void Destroying() { state_.Include(csDestroying); }

  private:
    TComponent* owner_ = nullptr;
    std::string name_;
    std::vector<TComponent*> components_;  // owned: freed by this component's destructor
    std::vector<TComponent*> freeNotifies_;
    TComponentState state_;
};

}  // namespace vcl
