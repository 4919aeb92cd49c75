// Application-wide services of the window layer: message boxes through the prompter,
// the display of exceptions that no handler caught, the busy cursor, and a wait that
// keeps the windows alive.
//
// An exception that leaves an event handler reaches TApplication::notify (or a
// dataset's InternalHandleException) and is shown by ShowException: an error box
// captioned with the application's title holding the exception's message; EAbort is
// silent. GUI thread only.
#pragma once

#include <QApplication>
#include <exception>
#include <string>
#include <vector>

#include "platform/ui/Prompter.h"

namespace vcl {
class TDataSet;
}

namespace ui {

inline constexpr const char* kApplicationTitle = "Quorv";

// A message box through the current prompter; returns the button pressed.
Button MessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                  std::vector<Button> buttons, Button defaultButton = Button::None);

// The application's standard display of an escaped exception.
void ShowException(const std::exception& error);
// Shows the exception being handled; call inside a catch block.
void ShowCurrentException();
// Sends the exceptions that datasets cannot hand to a caller to ShowException.
void InstallApplicationExceptionHandler();

// Runs a handler on behalf of Qt: an exception it raises is shown here, for Qt's own
// code must not be unwound by one.
template <class F>
void RunHandler(F&& handler) {
    try {
        handler();
    } catch (...) {
        ShowCurrentException();
    }
}

// The program's application object: escaped exceptions are shown, not fatal.
class TApplication : public QApplication {
  public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Lets pending window events run.
void ProcessMessages();
// Waits about this long while the windows keep handling their events.
void WaitProcessingMessages(int milliseconds);

// The hourglass for the lifetime of this object (nests).
class TBusyCursor {
  public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// A dataset kept busy for a long walk: its place remembered, its controls disabled and
// the hourglass shown; all undone on leaving, also by an exception (the place is not
// restored on an empty dataset).
class TDataSetBusy {
  public:
    explicit TDataSetBusy(vcl::TDataSet& dataSet);
    ~TDataSetBusy();
    TDataSetBusy(const TDataSetBusy&) = delete;
    TDataSetBusy& operator=(const TDataSetBusy&) = delete;

  private:
    vcl::TDataSet& dataSet_;
    std::vector<char> bookmark_;
    TBusyCursor cursor_;
};

}  // namespace ui
