#include "forms/FormWindowState.h"

#include "platform/ui/TForm.h"
#include "platform/ui/TFormState.h"

namespace {

ini::WindowStateStore& Store() {
    static ini::WindowStateStore store(ini::WindowStateStore::DefaultPath());
    return store;
}

}  // namespace

const ini::WindowStateStore& WindowStateStoreOfProgram() {
    return Store();
}

void SetWindowStatePath(const std::string& path) {
    Store() = ini::WindowStateStore(path.empty() ? ini::WindowStateStore::DefaultPath() : path);
}

ui::TFormState* KeepWindowState(ui::TForm& form, int windowId) {
    if (windowId <= 0) return nullptr;
    auto* state = new ui::TFormState(&form, Store());
    state->SetSection(ini::WindowStateStore::SectionFor(windowId));
    state->Activate();
    return state;
}
