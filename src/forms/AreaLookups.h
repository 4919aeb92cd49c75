// The lookup lists of the registers by lookup id, so that one area picks from
// another's register without including its windows. Each area registers its
// lists once at start (app/MenuWindows<Area>.cpp); the chosen row comes back as
// its record id, which the caller reads through the data classes. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ui {
class TForm;
}

namespace Ckvl3formfactory {

// Makes the list in lookup mode, positioned on the start text; null when it did not open.
using AreaLookupCreator = std::function<ui::TForm*(ui::TForm* owner, const std::string& start, int mode)>;
// The record id of the list's current row; 0 when there is none.
using AreaLookupChoice = std::function<int32_t(ui::TForm& list)>;

void RegisterAreaLookup(int32_t lookupId, AreaLookupCreator create, AreaLookupChoice chosen);
// Null when no list is registered for the id or it did not open.
ui::TForm* CreateAreaLookup(int32_t lookupId, ui::TForm* owner, const std::string& start, int mode);
// 0 when no list is registered for the id or the list has no current row.
int32_t AreaLookupChosenId(int32_t lookupId, ui::TForm& list);

}  // namespace Ckvl3formfactory
