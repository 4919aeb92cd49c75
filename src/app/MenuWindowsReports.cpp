// The reports area's menu windows.
#include "app/MenuWindows.h"
#include "reports/windows/TUIR3Kassamyynti.h"
#include "reports/windows/TUIR3Kiermaksu.h"
// Free-form lists.
#include "reports/windows/TUIR3Asiakvapaa.h"
#include "reports/windows/TUIR3Myyjavapaa.h"

void RegisterReportsMenuWindows(MenuWindows& windows) {
    windows.Register("MenuPMKiermaksu",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Kiermaksu>(owner); });
    windows.Register("MenuRKassmyynrap",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Kassamyynti>(owner); });
    // Free-form lists.
    windows.Register("MenuPAAsvapaa",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Asiakvapaa>(owner); });
    windows.Register("MenuPYMyyjvapaa",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Myyjavapaa>(owner); });
}
