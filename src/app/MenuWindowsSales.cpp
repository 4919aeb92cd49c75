// The sales area's menu windows.
#include "app/MenuWindows.h"
#include "printing/TUIP3Inexoletus.h"
#include "printing/TUIP3Rahtikirja.h"
#include "settings/TUIA4Tulostus.h"

void RegisterSalesMenuWindows(MenuWindows& windows) {
    (void)windows;
    // The printing settings' "Oletustiedot" buttons: the waybill and terminal-label defaults.
    TUIA4Tulostus::SetDefaultsDialogs(
        [](ui::TForm* owner) {
            TUIP3Rahtikirja dialog(owner);
            if (dialog.ShowModal() == ui::mrOk) dialog.SaveDefaults();
        },
        [](ui::TForm* owner) {
            TUIP3Inexoletus dialog(owner);
            if (dialog.ShowModal() == ui::mrOk) dialog.SaveDefaults();
        });
}
