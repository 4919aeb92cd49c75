// The reports area's menu windows.
#include "app/MenuWindows.h"
#include "reports/windows/TUIR3Asiaklasku.h"
#include "reports/windows/TUIR3Kassamyynti.h"
#include "reports/windows/TUIR3Kiermaksu.h"
#include "reports/windows/TUIR3Myyjalasku.h"
#include "reports/windows/TUIR3Myynlaskutus.h"
#include "reports/windows/TUIR3Myynmyynti.h"

void RegisterReportsMenuWindows(MenuWindows& windows) {
    windows.Register("MenuPMKiermaksu",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Kiermaksu>(owner); });
    windows.Register("MenuRKassmyynrap",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Kassamyynti>(owner); });
    // Sales and invoicing reports.
    windows.Register("MenuPMMyyntilaskutus",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Myynlaskutus>(owner); });
    windows.Register("MenuPMMyyntitilaus",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Myynmyynti>(owner); });
    windows.Register("MenuPAAslaskut",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Asiaklasku>(owner); });
    windows.Register("MenuPYMyyjlasku",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Myyjalasku>(owner); });
}
