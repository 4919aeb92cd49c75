// "Valitse inventoitava varastoryhmä" (window id 36): the stock groups, from which
// the count list of the current group is opened ("&Inventariolista", F2). The count
// list follows the current group while it is open and goes when it closes.
#pragma once

#include <QPointer>
#include <cstdint>

#include "products/TLPxVarryhmaVal.h"
#include "products/TUIL3InventFrom.h"

class TLPxFrinventVal : public TLPxVarryhmaVal {
  public:
    static constexpr int32_t kWindowId = 36;

    TLPxFrinventVal(ui::TForm* owner, TKVL1Database* module);
    ~TLPxFrinventVal() override;

    ui::TMenuItem* MenuTInvelist;

    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void MenuTInvelistClick();
    TUIL3InventFrom* CountWindow() const { return countWindow_.data(); }

  protected:
    void OnChildClosed(ui::TMessage& message) override;

  private:
    // The current group into the open count list; a failure frees it.
    void FollowGroup();
    void FreeCountWindow();

    QPointer<TUIL3InventFrom> countWindow_;
};
