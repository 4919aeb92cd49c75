/*
 * Holds the one table of slots behind the templates of the header, and raises their two errors.
 */
#include "forms/AreaWindows.h"

#include <map>
#include <stdexcept>
#include <string>

namespace Ckvl3formfactory::detail {

AreaWindowSlot& AreaWindowEntry(int32_t id) {
    static std::map<int32_t, AreaWindowSlot> table;
    // An unknown id gets an empty slot here, which the callers see as unregistered.
    return table[id];
}

void AreaWindowMissing(int32_t id) {
    throw std::logic_error("no window is registered for area window kind " + std::to_string(id));
}

void AreaWindowMismatch(int32_t id) {
    throw std::logic_error("area window kind " + std::to_string(id) + " is registered with another call");
}

}  // namespace Ckvl3formfactory::detail
