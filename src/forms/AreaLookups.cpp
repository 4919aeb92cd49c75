/*
 * Keeps one map from lookup id to two callbacks, one that makes the list and one that reads its
 * current choice, which registration fills and both lookups search with find, so asking for an
 * unknown id adds no entry.
 */
#include "forms/AreaLookups.h"

#include <map>
#include <utility>

namespace Ckvl3formfactory {
namespace {

struct AreaLookupEntry {
    AreaLookupCreator Create;
    AreaLookupChoice Chosen;
};

// Built on the first call, so it exists however early a registration comes.
std::map<int32_t, AreaLookupEntry>& AreaLookupTable() {
    static std::map<int32_t, AreaLookupEntry> table;
    return table;
}

}  // namespace

void RegisterAreaLookup(int32_t lookupId, AreaLookupCreator create, AreaLookupChoice chosen) {
    // Registering an id again replaces both callbacks.
    AreaLookupTable()[lookupId] = {std::move(create), std::move(chosen)};
}

ui::TForm* CreateAreaLookup(int32_t lookupId, ui::TForm* owner, const std::string& start, int mode) {
    const auto found = AreaLookupTable().find(lookupId);
    if (found == AreaLookupTable().end() || !found->second.Create) return nullptr;
    return found->second.Create(owner, start, mode);
}

int32_t AreaLookupChosenId(int32_t lookupId, ui::TForm& list) {
    const auto found = AreaLookupTable().find(lookupId);
    if (found == AreaLookupTable().end() || !found->second.Chosen) return 0;
    return found->second.Chosen(list);
}

}  // namespace Ckvl3formfactory
