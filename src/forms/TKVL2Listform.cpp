#include "forms/TKVL2Listform.h"

TKVL2Listform::TKVL2Listform(ui::TForm* owner) : ListWindowBase(owner) {
    OnCreate = [this](ui::TForm*) { FormCreate(); };
}

TKVL2Listform::~TKVL2Listform() = default;

void TKVL2Listform::InitWindowState() {
    SetUpWindowState();
    ArrangeToolBars();
}

void TKVL2Listform::FormCreate() {
    InitWindowState();
    LookupId = 0;
    SearchText.clear();
    ActivatedOnce = 0;
}
