// The complete main window: the caption with the company's name, the status
// bar and the Help menu. GUI thread only.
#pragma once

#include "app/TKVL3MellMenu.h"
#include "forms/TKVL3OK.h"

// The program's title: the caption starts with it.
inline constexpr const char* kProductTitle = "Quorv";
inline constexpr const char* kHelpFileName = "Quorv.hlp";

class TKVL3VantApp : public TKVL3MellMenu {
  public:
    explicit TKVL3VantApp(ui::TForm* owner = nullptr);

    void MenuHOhjeClick();
    void MenuHTietojaClick();

    ui::TMenuItem* MenuH;
    ui::TMenuItem* MenuHOhje;
    ui::TMenuItem* MenuHTietoja;
    ui::TToolButton* TBOhjeet;

  protected:
    void StartupFinished() override;
};

// The About window.
class TKVL3AboutQuorv : public TKVL3OK {
  public:
    explicit TKVL3AboutQuorv(ui::TForm* owner);
};
