// The customers, suppliers and contacts's menu windows.
#include <memory>

#include "app/MenuWindows.h"
#include "parties/PartyGroupWindows.h"
#include "parties/TUIL3Asiakas.h"

namespace {

// The list made for the main window, on its index; a list that cannot be opened
// is freed and its error passes to the menu.
template <class List>
ui::TForm* OpenPartiesMenuList(ui::TForm* owner, const char* indexName) {
    std::unique_ptr<List> list(ui::CreateForm<List>(owner));
    list->SetIndex(indexName);
    return list.release();
}

}  // namespace

void RegisterPartiesMenuWindows(MenuWindows& windows) {
    windows.Register("MenuAAsiakas", [](ui::TForm* owner) -> ui::TForm* {
        return OpenPartiesMenuList<TUIL3AsiakasA>(owner, "UNQ_ASIAKAS_NIMI");
    });
    windows.Register("MenuAAsiaryhm", [](ui::TForm* owner) -> ui::TForm* {
        return OpenPartiesMenuList<TUIL3Asiaryhm>(owner, "UNQ_SIDOSLAJI");
    });
    windows.Register("MenuIToimryhm", [](ui::TForm* owner) -> ui::TForm* {
        return OpenPartiesMenuList<TUIL3Toimryhm>(owner, "UNQ_SIDOSLAJI");
    });
}
