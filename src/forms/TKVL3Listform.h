// Base of every list window of the QDB generation (the table lists and the report
// windows). Made with ui::CreateForm, so that its creation step (FormCreate) runs the
// concrete window's InitWindowState, which sets the window id first.
#pragma once

#include "forms/ListWindowBase.h"

class TKVL3Listform : public ListWindowBase {
  public:
    explicit TKVL3Listform(ui::TForm* owner);
    ~TKVL3Listform() override;

    // Window-state set-up under the window id, then ArrangeToolBars.
    virtual void InitWindowState();
    virtual void PrintList(QObject* sender) { (void)sender; }

    void FormCreate();
};
