// A window's commands come before a field's own editing keys: Ctrl+A that switches the
// till's discount field on is not the line edit's select-all, Ctrl+Delete that deletes a
// row is not its delete-word. Keys without Ctrl or Alt stay the field's.
#pragma once

class QEvent;
class QKeyEvent;
class QWidget;

namespace ui {

// Whether the key, with Ctrl or Alt held, is the shortcut of an enabled, visible command of
// the widget's window (its popup items, its menus, its other controls' actions).
bool IsWindowShortCut(const QWidget& widget, const QKeyEvent& key);

// For a field's event(): true when the event is a shortcut override for such a key, left
// unaccepted so that the window's command runs; the field then takes no part in it.
bool LeaveToWindowShortCut(const QWidget& widget, QEvent* event);

}  // namespace ui
