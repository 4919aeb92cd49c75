// Keeps a form's place in the window-state store: Activate restores the saved
// position (and size) from the form's section, and the place is written back when the
// form is hidden or closed. A saved place that would leave the window off the screen is
// moved back onto it. Splitters handed to KeepSplitter keep the size of their first
// pane in the same section. A failing write is shown as an escaped exception would be;
// the window closes all the same.
#pragma once

#include <QObject>
#include <QPointer>
#include <string>
#include <utility>
#include <vector>

#include "platform/ini/WindowStateStore.h"

class QSplitter;

namespace ui {

class TForm;

class TFormState : public QObject {
  public:
    // Owned by the form. withSize false keeps the position only (the main window).
    TFormState(TForm* form, const ini::WindowStateStore& store, bool withSize = true);
    void SetSection(const std::string& section) { section_ = section; }
    const std::string& Section() const { return section_; }
    // Restores the saved place, when there is one, and starts keeping it.
    void Activate();
    // Keeps the splitter's first pane size under the key; restored at once when the
    // state is active already.
    void KeepSplitter(QSplitter* splitter, const std::string& key);
    bool Active() const { return active_; }
    void Save();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TForm* form_;
    ini::WindowStateStore store_;
    bool withSize_;
    std::string section_;
    bool active_ = false;
    std::vector<std::pair<QPointer<QSplitter>, std::string>> splitters_;
    void RestoreSplitter(QSplitter* splitter, const std::string& key);
};

}  // namespace ui
