// The reports area's menu windows.
#include "app/MenuWindows.h"
#include "reports/windows/TUIR3Kassamyynti.h"
#include "reports/windows/TUIR3Kiermaksu.h"

void RegisterReportsMenuWindows(MenuWindows& windows) {
    windows.Register("MenuPMKiermaksu",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Kiermaksu>(owner); });
    windows.Register("MenuRKassmyynrap",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Kassamyynti>(owner); });
}
