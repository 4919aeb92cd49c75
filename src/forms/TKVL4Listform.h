// Base of the layer-4 code-table lists: the list window of the QDB generation with a
// second search command and two sort orders. The constructor runs the window-state
// set-up once before the concrete window knows its id and caption; the concrete
// constructor then sets them and calls PlaceToolButtons, which runs it again.
// A list made with a non-zero lookup-mode byte closes when it loses the activation.
#pragma once

#include <cstdint>
#include <string>

#include "forms/ListWindowBase.h"

class TKVL4Listform : public ListWindowBase {
  public:
    TKVL4Listform(ui::TForm* owner, uint8_t lookupMode);
    ~TKVL4Listform() override;

    ui::TMenuItem* MenuHN1;
    ui::TMenuItem* MenuHHaeAlt;
    ui::TMenuItem* MenuLajittelu;
    ui::TMenuItem* MenuLKentta1;
    ui::TMenuItem* MenuLN1;
    ui::TMenuItem* MenuLKentta2;

    std::string CaptionText;
    uint8_t LookupMode;

    // Caption from CaptionText, window-state set-up, ArrangeToolBars.
    virtual void InitWindowState();
    void SearchByText() override { SearchByNumber(); }
    virtual void SearchAlternate() {}
    virtual void SortByField1() {}
    virtual void SortByField2() {}

    void SetListEmpty(bool flag);
    void SetSearchMenus(const std::string& first, const std::string& second, bool secondIsCurrent);
    void MenuHHaeAltClick(QObject* sender);

  protected:
    bool ClosesWhenDeactivated() const override { return LookupMode != 0; }
};
