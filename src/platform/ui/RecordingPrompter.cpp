#include "platform/ui/RecordingPrompter.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

Button RecordingPrompter::ShowMessage(const Message& message) {
    messages_.push_back(message);
    Button answer = message.DefaultButton;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    const auto& buttons = message.Buttons;
    if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end())
        throw std::logic_error("scripted answer is not a button of the message \"" + message.Text + "\"");
    return answer;
}

const Message& RecordingPrompter::Last() const {
    if (messages_.empty()) throw std::logic_error("no message was shown");
    return messages_.back();
}

void RecordingPrompter::Reset() {
    messages_.clear();
    answers_.clear();
}

}  // namespace ui
