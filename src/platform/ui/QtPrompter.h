// The real prompter: an application-modal QMessageBox over the active window,
// with the Finnish button texts of the workstation.
#pragma once

#include "platform/ui/Prompter.h"

namespace ui {

inline constexpr const char* kButtonTextYes = "Kyllä";
inline constexpr const char* kButtonTextNo = "Ei";
inline constexpr const char* kButtonTextCancel = "Peruuta";
inline constexpr const char* kButtonTextOk = "OK";

class QtPrompter : public Prompter {
  public:
    // Needs a QApplication; throws std::logic_error without one.
    Button ShowMessage(const Message& message) override;
};

}  // namespace ui
