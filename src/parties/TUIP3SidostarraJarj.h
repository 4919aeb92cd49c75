// "Valitse kentät": the label line of each printable item ("Ei tulosteta" or
// "Tarran riville 1" to 8). OK writes them into the layout; cancel leaves it.
#pragma once

#include <QComboBox>
#include <array>

#include "forms/TKVL3OK.h"
#include "parties/DT3SidostarraJarj.h"

class TUIP3SidostarraJarj : public TKVL3OK {
  public:
    TUIP3SidostarraJarj(ui::TForm* owner, DT3SidostarraJarj* layout);

    QComboBox* CBoxTitteli;
    QComboBox* CBoxHenknimi;
    QComboBox* CBoxNimi;
    QComboBox* CBoxNimi2;
    QComboBox* CBoxNimi3;
    QComboBox* CBoxLahiosoite;
    QComboBox* CBoxPostiosoite;
    QComboBox* CBoxMaa;

    void ButtonOkClick();

  private:
    DT3SidostarraJarj* layout_;
    std::array<QComboBox*, DT3SidostarraJarj::ItemCount> boxes_{};
};
