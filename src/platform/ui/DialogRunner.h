// Modal runs of forms go through a replaceable runner: the real one runs a local
// event loop until the form has a modal result and its close query agrees; tests
// install a ScriptedDialogRunner that shows the form and lets a script act as the user.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace ui {

class TForm;

class DialogRunner {
  public:
    virtual ~DialogRunner() = default;
    // Runs form modally; returns its modal result.
    virtual int Run(TForm& form) = 0;
};

class QtDialogRunner : public DialogRunner {
  public:
    int Run(TForm& form) override;
};

DialogRunner& CurrentDialogRunner();
// Null puts the real runner back; returns the previous one (not owned).
DialogRunner* SetDialogRunner(DialogRunner* runner);

// Each modal run takes the next script: the form is shown, the script drives its
// controls, and the run ends with the modal result the script left (Cancel when it left
// none, as closing the window would). A close query that vetoes hands the form to the
// next script. A run with no script left throws std::logic_error.
class ScriptedDialogRunner : public DialogRunner {
  public:
    using Script = std::function<void(TForm& form)>;
    ScriptedDialogRunner();
    ~ScriptedDialogRunner() override;
    ScriptedDialogRunner(const ScriptedDialogRunner&) = delete;
    ScriptedDialogRunner& operator=(const ScriptedDialogRunner&) = delete;

    void Then(Script script) { scripts_.push_back(std::move(script)); }
    int Run(TForm& form) override;
    // Captions of the forms run, in order.
    const std::vector<std::string>& Shown() const { return shown_; }
    std::size_t PendingScripts() const { return scripts_.size(); }

  private:
    DialogRunner* previous_;
    std::deque<Script> scripts_;
    std::vector<std::string> shown_;
};

}  // namespace ui
