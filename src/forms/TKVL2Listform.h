// Base of the list windows over the older-generation tables: the same form as the
// QDB generation's lists (ListWindowBase), made with ui::CreateForm so that its
// creation step runs the concrete window's InitWindowState. A lookup list of this
// generation always closes when it loses the activation. GUI thread only.
#pragma once

#include "forms/ListWindowBase.h"

class TKVL2Listform : public ListWindowBase {
  public:
    explicit TKVL2Listform(ui::TForm* owner);
    ~TKVL2Listform() override;

    // Window-state set-up under the window id, then the ToolBarB3 width rule.
    virtual void InitWindowState();
    virtual void PrintList(QObject* sender) { (void)sender; }

    void FormCreate();
};
