#include "reportframework/TUIP3AsparasLaj.h"

#include <QVBoxLayout>

namespace {

constexpr int kByProductGroup = 4;

}  // namespace

TUIP3AsparasLaj::TUIP3AsparasLaj(ui::TForm* owner)
    : TUIP3AsparasLaj(owner, {"Myynnin mukaan", "Kateen mukaan", "Kate % mukaan"}) {}

TUIP3AsparasLaj::TUIP3AsparasLaj(ui::TForm* owner, const std::vector<std::string>& rankings)
    : TKVL3OK(owner) {
    SetCaption("Lajittelu");
    auto* layout = new QVBoxLayout(PanelForm);
    RGAsparas = new ui::TRadioGroup(PanelForm, "Paras asiakas", rankings);
    RGAsparas->SetItemIndex(0);
    RGLajittelu = new ui::TRadioGroup(PanelForm, "Lajittelu", {"Nouseva", "Laskeva"});
    RGLajittelu->SetItemIndex(1);
    layout->addWidget(RGAsparas);
    layout->addWidget(RGLajittelu);
}

TUIP3TuparasLaj::TUIP3TuparasLaj(ui::TForm* owner)
    : TUIP3AsparasLaj(owner, {"Myynnin mukaan", "Kateen mukaan", "Kate % mukaan", "Määrän mukaan",
                              "Tuoteryhmän mukaan"}) {
    RGAsparas->setTitle("Paras tuote");
    RGAsparas->OnClick = [this](QObject*) { RGAsparasClick(); };
    // A caller may preset the group ranking; the direction shows greyed from the start.
    OnShow = [this](ui::TForm*) { RGAsparasClick(); };
}

void TUIP3TuparasLaj::RGAsparasClick() {
    RGLajittelu->setEnabled(RGAsparas->ItemIndex() != kByProductGroup);
}
