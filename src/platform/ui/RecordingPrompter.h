// A prompter for tests: records every message and answers as scripted.
#pragma once

#include <deque>
#include <vector>

#include "platform/ui/Prompter.h"

namespace ui {

class RecordingPrompter : public Prompter {
  public:
    // Queues the answer to a coming message. Without a queued answer a message
    // is answered with its default button, as a user pressing Enter would.
    void Answer(Button button) { answers_.push_back(button); }

    // Throws std::logic_error when the scripted answer is not one of the
    // message's buttons, so a wrong script fails the test instead of passing.
    Button ShowMessage(const Message& message) override;

    const std::vector<Message>& Messages() const { return messages_; }
    const Message& Last() const;
    std::size_t PendingAnswers() const { return answers_.size(); }
    void Reset();

  private:
    std::vector<Message> messages_;
    std::deque<Button> answers_;
};

}  // namespace ui
