// Message boxes go through a replaceable prompter, so that tests can record
// what the program asks and answer as a user would.
#pragma once

#include <string>
#include <vector>

namespace ui {

enum class MessageIcon { None, Error, Warning, Question, Information };

// The values are the dialog result ids that callers compare the answer with.
enum class Button : int { None = 0, Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// One message box: its texts (UTF-8), icon and buttons in display order.
struct Message {
    MessageIcon Icon = MessageIcon::None;
    std::string Caption;
    std::string Text;
    std::vector<Button> Buttons;
    Button DefaultButton = Button::None;
};

class Prompter {
  public:
    virtual ~Prompter() = default;
    // Shows the box modally and returns the button pressed.
    virtual Button ShowMessage(const Message& message) = 0;
};

// The process-wide prompter; the real one shows QMessageBox boxes.
Prompter& CurrentPrompter();

// Installs a prompter (null puts the real one back) and returns the previous one.
// The prompter is not owned and must outlive its installation.
Prompter* SetCurrentPrompter(Prompter* prompter);

// Installs a prompter for the lifetime of this object.
class ScopedPrompter {
  public:
    explicit ScopedPrompter(Prompter& prompter) : previous_(SetCurrentPrompter(&prompter)) {}
    ~ScopedPrompter() { SetCurrentPrompter(previous_); }
    ScopedPrompter(const ScopedPrompter&) = delete;
    ScopedPrompter& operator=(const ScopedPrompter&) = delete;

  private:
    Prompter* previous_;
};

}  // namespace ui
