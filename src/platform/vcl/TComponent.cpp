/*
 * Builds the ownership tree of components and the links that announce a component's destruction.
 * An owner deletes what it still owns, and a component destroyed earlier takes itself off its
 * owner's list. Free-notification links are kept on both sides, so whichever end dies first
 * informs the other and leaves no stale entry behind.
 */
#include "platform/vcl/TComponent.h"

#include <strings.h>

#include <algorithm>

#include "platform/vcl/DBConsts.h"
#include "platform/vcl/SysUtils.h"

namespace vcl {

TComponent::TComponent(TComponent* owner) {
    // The owner's Notification runs while the new object is still under construction, before its
    // derived parts exist.
    if (owner != nullptr) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    state_.Include(csDestroying);
    // Tell every linked component, then free the owned ones, newest first.
    while (!freeNotifies_.empty()) {
        // Takes the last entry afresh each round, since the notified component may change the
        // list.
        TComponent* other = freeNotifies_.back();
        freeNotifies_.pop_back();
        other->RemoveFreeNotification(this);
        // Derived parts of this object are already gone, so the receiver should only compare or
        // drop the pointer.
        other->Notification(this, opRemove);
    }
    while (!components_.empty()) {
        TComponent* child = components_.back();
        // Detaching first clears the child's owner, so its destructor does not call back into this
        // list. Owned components must come from new.
        RemoveComponent(child);
        delete child;
    }
    if (owner_ != nullptr) owner_->RemoveComponent(this);
}

void TComponent::SetName(const std::string& name) {
    if (name == name_) return;
    if (owner_ != nullptr && !name.empty()) {
        // Names are compared without case among the owner's direct components; finding itself
        // allows a change of case.
        TComponent* other = owner_->FindComponent(name);
        if (other != nullptr && other != this) throw Exception(Format(SDuplicateName, {name}));
    }
    name_ = name;
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    // Unnamed components are never found by an empty name.
    if (name.empty()) return nullptr;
    for (TComponent* c : components_)
        if (strcasecmp(c->name_.c_str(), name.c_str()) == 0) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    // A component has one owner at a time, so it leaves the old one first.
    if (component->owner_ != nullptr) component->owner_->RemoveComponent(component);
    components_.push_back(component);
    component->owner_ = this;
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    auto it = std::find(components_.begin(), components_.end(), component);
    if (it == components_.end()) return;
    // Sent while the component is still listed and owned. `it` is held across the call, so an
    // override must not change the list.
    Notification(component, opRemove);
    components_.erase(it);
    component->owner_ = nullptr;
}

void TComponent::SetDesigning(bool value) {
    // Affects this component alone; owned ones keep their own state.
    value ? state_.Include(csDesigning) : state_.Exclude(csDesigning);
}

void TComponent::SetLoading(bool value) {
    value ? state_.Include(csLoading) : state_.Exclude(csLoading);
}

void TComponent::FreeNotification(TComponent* component) {
    if (component == nullptr || component == this) return;
    // Repeated requests add no second entry, so each side is told once.
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end())
        freeNotifies_.push_back(component);
    if (std::find(component->freeNotifies_.begin(), component->freeNotifies_.end(), this) ==
        component->freeNotifies_.end())
        component->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    // Undoes both directions and does nothing where no link exists.
    std::erase(freeNotifies_, component);
    std::erase(component->freeNotifies_, this);
}

void TComponent::Notification(TComponent*, TOperation) {}

}  // namespace vcl
