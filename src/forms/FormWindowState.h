// Where the list, memo and PX windows keep their place: one window-state store for the
// program, the file "QrvIkkuna" in the workstation directory unless a test points it
// elsewhere. KeepWindowState gives a window its section ("Ikkuna" + window id),
// restores the saved position and size and writes them back when the window is hidden
// or closed.
#pragma once

#include <string>

#include "platform/ini/WindowStateStore.h"

namespace ui {
class TForm;
class TFormState;
}  // namespace ui

// The store the windows use now.
const ini::WindowStateStore& WindowStateStoreOfProgram();
// Points the windows at another file; an empty path puts the default back.
void SetWindowStatePath(const std::string& path);

// Makes the form's state component (owned by the form), activates it on the window's
// section and returns it. A window id of 0 or below keeps no place.
ui::TFormState* KeepWindowState(ui::TForm& form, int windowId);
