// Private window messages between forms: a number (WM_APP + n) and two parameters.
// PostMessage queues the message as a Qt event, so it arrives after the sender's
// current handler has finished (a closing window announcing itself to its owner);
// SendMessage calls the receiver at once and gives back its result. Both reach the
// receiver's Dispatch, which picks the handler of the receiver's class.
// A posted message to a form that is freed before it arrives is dropped with it.
#pragma once

#include <QEvent>
#include <cstdint>

namespace ui {

class TForm;

inline constexpr unsigned WM_APP = 0x8000;

struct TMessage {
    unsigned Msg = 0;
    intptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};

// The queued form of a posted message.
class TMessageEvent : public QEvent {
  public:
    static QEvent::Type EventType();
    explicit TMessageEvent(const TMessage& message) : QEvent(EventType()), message_(message) {}
    TMessage& Message() { return message_; }

  private:
    TMessage message_;
};

// Null targets are ignored (a window without an owner has no one to tell).
void PostMessage(TForm* target, unsigned msg, intptr_t wparam, intptr_t lparam);
intptr_t SendMessage(TForm* target, unsigned msg, intptr_t wparam, intptr_t lparam);

}  // namespace ui
