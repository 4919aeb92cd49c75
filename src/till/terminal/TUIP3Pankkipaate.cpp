/*
 * Copies the global card terminal settings into the controls when the dialog is built; the globals
 * change only in StoreSettings, so closing without that call leaves them as they were.
 */
#include "till/terminal/TUIP3Pankkipaate.h"

#include <QVBoxLayout>
#include <algorithm>

#include "common/Ckvl3setup.h"
#include "common/Ckvl4struc.h"

TUIP3Pankkipaate::TUIP3Pankkipaate(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("Maksukorttipääte");
    auto* layout = new QVBoxLayout(PanelForm);
    // The item index is the port number itself: 0 is "Ei COM", 4 is "COM4".
    std::vector<std::string> ports{"Ei COM"};
    for (int n = 1; n <= 9; ++n) ports.push_back("COM" + std::to_string(n));
    RGComportti = new ui::TRadioGroup(PanelForm, "Mitä COM portti käytetään", ports, 3);
    CBPankkipaate = new ui::TCheckBox(PanelForm, "Pankkikorttipääte käytössä");
    RGTyyppi = new ui::TRadioGroup(PanelForm, "Laitetyyppi", {"Point"});
    layout->addWidget(RGComportti);
    layout->addWidget(CBPankkipaate);
    layout->addWidget(RGTyyppi);

    const int port = CardTerminalPort;
    // A port outside 0..9 falls back to "Ei COM", whereas an unknown type is clamped to the
    // nearest item.
    RGComportti->SetItemIndex(port >= 0 && port < RGComportti->Count() ? port : 0);
    RGTyyppi->SetItemIndex(std::clamp<int>(CardTerminalType, 0, RGTyyppi->Count() - 1));
    CBPankkipaate->SetChecked(CardTerminalInUse);
}

void TUIP3Pankkipaate::StoreSettings() {
    // A negative index, with no item selected, is stored as 0.
    CardTerminalPort = static_cast<int16_t>(std::max(RGComportti->ItemIndex(), 0));
    CardTerminalType = static_cast<int16_t>(std::max(RGTyyppi->ItemIndex(), 0));
    CardTerminalInUse = CBPankkipaate->Checked();
    WriteIniSettings();
}
