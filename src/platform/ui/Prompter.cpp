#include "platform/ui/Prompter.h"

#include "platform/ui/QtPrompter.h"

namespace ui {

namespace {

// Only the GUI thread shows messages, so a plain pointer is enough.
Prompter* current = nullptr;

Prompter& RealPrompter() {
    static QtPrompter real;
    return real;
}

}  // namespace

Prompter& CurrentPrompter() {
    return current ? *current : RealPrompter();
}

Prompter* SetCurrentPrompter(Prompter* prompter) {
    Prompter* previous = &CurrentPrompter();
    current = prompter;
    return previous == &RealPrompter() ? nullptr : previous;
}

}  // namespace ui
