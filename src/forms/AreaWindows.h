// The windows that one area opens from another's (a follow-up, a print run, a
// report from a list, a choice dialog), asked for by kind, so that an area
// includes another only for its business and data classes. The area that owns a
// window registers its opener once at start, beside its menu windows
// (app/MenuWindows<Area>.cpp); the kinds and what each is opened with are in
// AreaWindowKinds.h, in types of the layers below the areas. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>

namespace Ckvl3formfactory {

// One kind of window, and the call that opens it.
template <class Signature>
struct AreaWindow {
    int32_t Id;
};

namespace detail {
struct AreaWindowSlot {
    std::type_index Type = typeid(void);
    std::shared_ptr<void> Opener;
};
AreaWindowSlot& AreaWindowEntry(int32_t id);
[[noreturn]] void AreaWindowMissing(int32_t id);
[[noreturn]] void AreaWindowMismatch(int32_t id);
}  // namespace detail

// A second registration of one kind replaces the first; an empty opener forgets it.
template <class Signature>
void RegisterAreaWindow(AreaWindow<Signature> kind, std::function<Signature> open) {
    auto& slot = detail::AreaWindowEntry(kind.Id);
    if (!open) {
        slot = {};
        return;
    }
    slot.Type = typeid(Signature);
    slot.Opener = std::make_shared<std::function<Signature>>(std::move(open));
}

template <class Signature>
bool AreaWindowRegistered(AreaWindow<Signature> kind) {
    const auto& slot = detail::AreaWindowEntry(kind.Id);
    return slot.Opener && slot.Type == typeid(Signature);
}

// Opens the window of the kind with the arguments; a kind that no area
// registered, or registered with another call, is the program's own fault and
// raises std::logic_error.
template <class Result, class... Args, class... Given>
Result OpenAreaWindow(AreaWindow<Result(Args...)> kind, Given&&... args) {
    const auto& slot = detail::AreaWindowEntry(kind.Id);
    if (!slot.Opener) detail::AreaWindowMissing(kind.Id);
    if (slot.Type != typeid(Result(Args...))) detail::AreaWindowMismatch(kind.Id);
    const auto opener = std::static_pointer_cast<std::function<Result(Args...)>>(slot.Opener);
    return (*opener)(std::forward<Given>(args)...);
}

}  // namespace Ckvl3formfactory
