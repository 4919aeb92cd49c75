// Asking the owner window a question by a private message. Unlike a plain send, a
// question that nobody answers (no owner, or an owner without a handler for it) gives
// the failure answer, never a "done".
#pragma once

#include <cstdint>

#include "platform/ui/TForm.h"
#include "platform/ui/WindowMessages.h"

inline intptr_t AskOwner(ui::TForm* owner, unsigned msg, intptr_t wparam = 0, intptr_t failure = 1) {
    if (owner == nullptr) return failure;
    ui::TMessage message{msg, wparam, 0, failure};
    owner->Dispatch(message);
    return message.Result;
}
