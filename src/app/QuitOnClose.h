// The program ends with its main window: once the window is closed, whether by
// "Lopeta", a tool button or the window's close box, the event loop ends.
// A form's close only hides it (and a vetoed close does not even do that), so
// the window's hiding is what counts; minimising is not a close.
#pragma once

class QWidget;

// Ends the application's event loop when window is hidden other than by
// minimising. GUI thread only.
void QuitOnClose(QWidget& window);
