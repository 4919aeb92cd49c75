// The till area's menu windows.
#include "app/MenuWindows.h"
#include "till/terminal/TUIE3Maksupaatemaksu.h"

void RegisterTillMenuWindows(MenuWindows& windows) {
    windows.Register("MenuRMaksupaatemaksu", [](ui::TForm* owner) -> ui::TForm* {
        auto* window = ui::CreateForm<TUIE3Maksupaatemaksu>(owner);
        window->Opened = 1;
        return window;
    });
}
