// Event filters that call back into their window must go before the window's
// fields do: a field losing the focus as it is destroyed would otherwise reach
// a window already half destroyed.
#pragma once

#include <QObject>

namespace ui {

// Deletes every object of type Hooks below the window. The hook classes carry
// no meta-object of their own, so they are found by their C++ type; they have
// no children, so deleting one leaves the rest of the list valid.
template <class Hooks>
void DropEventHooks(QObject& window) {
    for (QObject* child : window.findChildren<QObject*>())
        if (dynamic_cast<Hooks*>(child) != nullptr) delete child;
}

}  // namespace ui
