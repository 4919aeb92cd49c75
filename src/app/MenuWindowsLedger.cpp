// The sales ledger's menu windows.
#include "app/MenuWindows.h"
#include "data/CKVL3Istunto.h"
#include "paradox/TKVL1Istunto.h"
#include "sales/ledger/TLPxKorkrivi.h"

// The database is asked for inside the creator, at each opening of the window, not when the item
// is registered.
void RegisterLedgerMenuWindows(MenuWindows& windows) {
    windows.Register("MenuMKorot", [](ui::TForm* owner) -> ui::TForm* {
        return ui::CreateForm<TLPxKorkrivi>(owner, TKVL1Istunto::MenuDatabase());
    });
}
