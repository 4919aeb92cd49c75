// The sales ledger's menu windows.
#include "app/CKVL3Istunto.h"
#include "app/MenuWindows.h"
#include "sales/ledger/TLPxKorkrivi.h"

void RegisterLedgerMenuWindows(MenuWindows& windows) {
    windows.Register("MenuMKorot", [](ui::TForm* owner) -> ui::TForm* {
        return ui::CreateForm<TLPxKorkrivi>(owner, CKVL3Istunto::Current().MenuDatabase());
    });
}
