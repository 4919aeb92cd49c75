// The finance area's menu windows: the purchase invoices to pay and the VAT-rate change.
#include <memory>

#include "app/MenuWindows.h"
#include "finance/TUIE3Alvkorotus.h"
#include "finance/TUIL3Ostolama.h"

void RegisterFinanceMenuWindows(MenuWindows& windows) {
    windows.Register("MenuSOstosuor", [](ui::TForm* owner) -> ui::TForm* {
        std::unique_ptr<TUIL3Ostolama> list(ui::CreateForm<TUIL3Ostolama>(owner));
        list->SetIndex("IDX_OSTOLASKUMAKSU_MAKSUPAIVA");
        return list.release();
    });
    // Every show, of a new or an open list, reads the invoices again.
    windows.RegisterShown("MenuSOstosuor", [](ui::TForm& window, bool) {
        if (auto* list = dynamic_cast<TUIL3Ostolama*>(&window)) list->Reopen(0);
        return true;
    });
    windows.Register("MenuEAlvkorotus",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIE3Alvkorotus>(owner); });
}
