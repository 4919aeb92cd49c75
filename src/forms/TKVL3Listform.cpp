/*
 * Defers window set-up to the creation event, where the virtual InitWindowState reaches the
 * concrete window; then resets lookup and search state.
 */
#include "forms/TKVL3Listform.h"

TKVL3Listform::TKVL3Listform(ui::TForm* owner) : ListWindowBase(owner) {
    OnCreate = [this](ui::TForm*) { FormCreate(); };
}

TKVL3Listform::~TKVL3Listform() = default;

void TKVL3Listform::InitWindowState() {
    SetUpWindowState();
    ArrangeToolBars();
}

void TKVL3Listform::FormCreate() {
    InitWindowState();
    LookupId = 0;
    SearchText.clear();
    CloseOnDeactivate = 1;
    ActivatedOnce = 0;
}
