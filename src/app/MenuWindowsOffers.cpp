// The offers area's menu windows: the editor for a new offer and the three
// offer lists, each on its state.
#include <memory>

#include "app/MenuWindows.h"
#include "offers/CBUS3Tarjous.h"
#include "offers/TUIE3TarjousE.h"
#include "offers/TUIL3Tarjous.h"

namespace {

// Until release() the list belongs to the unique_ptr, so an exception from SetIndex or SetTila
// frees the half-prepared list instead of leaving it with the owner.
template <class List>
ui::TForm* OpenOfferList(ui::TForm* owner, int32_t state) {
    std::unique_ptr<List> list(ui::CreateForm<List>(owner));
    list->SetIndex("IDX_TARJOUS_TILA");
    list->SetTila(state);
    return list.release();
}

}  // namespace

// Each of the three lists pairs its own class with a state constant; a new list needs both, since
// the helper takes the state as given and does not check it against the class.
void RegisterOffersMenuWindows(MenuWindows& windows) {
    windows.Register("MenuMTarjuusi", [](ui::TForm* owner) -> ui::TForm* {
        return new TUIE3TarjousE(owner, nullptr, 0, 0, "Tarjous");
    });
    windows.Register("MenuMTarjavoin", [](ui::TForm* owner) -> ui::TForm* {
        return OpenOfferList<TUIL3TarjousAvoi>(owner, kTarjousTilaAvoin);
    });
    windows.Register("MenuMTarjkast", [](ui::TForm* owner) -> ui::TForm* {
        return OpenOfferList<TUIL3TarjousKast>(owner, kTarjousTilaKasitelty);
    });
    windows.Register("MenuMTarpohja", [](ui::TForm* owner) -> ui::TForm* {
        return OpenOfferList<TUIL3TarjousPohj>(owner, kTarjousTilaPohja);
    });
}
