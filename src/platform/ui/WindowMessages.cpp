#include "platform/ui/WindowMessages.h"

#include <QCoreApplication>

#include "platform/ui/TForm.h"

namespace ui {

QEvent::Type TMessageEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void PostMessage(TForm* target, unsigned msg, intptr_t wparam, intptr_t lparam) {
    if (target == nullptr) return;
    QCoreApplication::postEvent(target, new TMessageEvent(TMessage{msg, wparam, lparam, 0}));
}

intptr_t SendMessage(TForm* target, unsigned msg, intptr_t wparam, intptr_t lparam) {
    if (target == nullptr) return 0;
    TMessage message{msg, wparam, lparam, 0};
    target->Dispatch(message);
    return message.Result;
}

}  // namespace ui
