#include "app/TKVL3MellMenu.h"

#include <QVBoxLayout>

TKVL3MellMenu::TKVL3MellMenu(ui::TForm* owner) : TKVL3Qrvmenu(owner) {
    TyokaluRivi = new ui::TToolBar(this, true);
    TBSulje = TyokaluRivi->AddButton(0, "Sulje ikkunat", "Sulje");
    TBLopeta = TyokaluRivi->AddButton(0, "Lopeta", "Lopeta");
    TBSulje->OnClick = [this](QObject*) { MenuTSuljeClick(); };
    TBLopeta->OnClick = [this](QObject*) { MenuTLopetaClick(); };
    // Under the menu bar, above the client area.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, TyokaluRivi);
}
