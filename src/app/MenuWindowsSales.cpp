// The sales area's menu windows.
#include <memory>

#include "app/MenuWindows.h"
#include "printing/TUIP3Inexoletus.h"
#include "printing/TUIP3Rahtikirja.h"
#include "sales/editor/TEPxMyyntilaLS.h"
#include "settings/TUIA4Tulostus.h"

void RegisterSalesMenuWindows(MenuWindows& windows) {
    windows.Register("MenuMUusi", [](ui::TForm* owner) -> ui::TForm* {
        std::unique_ptr<TEPxMyyntilaLS> editor(ui::CreateForm<TEPxMyyntilaLS>(owner, "Uusi tilaus", 0));
        editor->AutomaticPickers = 1;
        return editor.release();
    });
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
