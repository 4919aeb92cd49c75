/*
 * Collects a pricing basis, target prices and their coefficients, and leads on to the group choice
 * window. The constructor builds one row per target and files the widgets in boxes_ and
 * coefficients_, both indexed by target; the named box and field members point to the same
 * widgets. Choice() reads the arrays back into a GroupPricing value, and ButtonOkClick() goes no
 * further while that value has no target.
 */
#include "products/TUIP3Hinnoit.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <memory>

#include "common/Ckvl3virhe.h"
#include "data/CKVL3Istunto.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/ui/WindowMessages.h"

namespace tuip3hinnoit {

constexpr const char* kNoChoiceText = "Ei valintoja";
constexpr const char* kCoefficientPicture = "####.#####";

// An entry that makes AsFloat throw counts as 0, so Choice() still returns a complete value.
double FieldValue(const ui::TEntryField* field) {
    try {
        return field->AsFloat();
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace tuip3hinnoit

void PlaceGroupToolDialog(ui::TForm& dialog) {
    ui::TForm* owner = dialog.Owner();
    if (owner == nullptr) return;
    int left = owner->x() + 10;
    int top = owner->y() + 101;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Each axis is corrected on its own. On a screen 1080 high, with a dialog 600 high and the
        // owner at y 500, top starts at 601; 601 + 600 passes 1080, so top becomes 1080 - 600 - 25
        // = 455.
        if (top + dialog.height() > area.height()) top = area.height() - dialog.height() - 25;
        if (left + dialog.width() > area.width()) left = area.width() - dialog.width() - 1;
    }
    dialog.move(left, top);
}

TUIP3Hinnoit::TUIP3Hinnoit(ui::TForm* owner) : TKVL3OK(owner) {
    using G = GroupPricing;
    SetCaption("Tuotteiden hinnoittelu");
    ButtonOk->SetCaption("F2 - &Hinnoita");
    ButtonOk->ModalResult = ui::mrNone;
    ButtonPer->SetCaption("&Sulje");
    ButtonPer->ModalResult = ui::mrNone;
    auto* layout = new QGridLayout(PanelForm);
    RGMista = new ui::TRadioGroup(
        PanelForm, "Mistä lasketaan",
        {"Tehdashinnasta", "Ostohinnasta", "Keskihinnasta", "Hinnasta itsestään", "Hinnasta 1"});
    RGMista->SetItemIndex(0);
    layout->addWidget(RGMista, 0, 0, Qt::AlignTop);
    GBMihin = new ui::TGroupBox(PanelForm, "Mihin tulos viedään");
    layout->addWidget(GBMihin, 0, 1);
    auto* targets = new QGridLayout(GBMihin);
    // The target number is at once the grid row, the array index and, in Choice(), the bit
    // position. Every target below kTargets needs a call here, because Choice() uses its box
    // without a null test.
    auto add = [&](int target, const std::string& caption, bool withCoefficient) {
        auto* box = new ui::TCheckBox(GBMihin, caption);
        targets->addWidget(box, target, 0);
        boxes_[target] = box;
        if (!withCoefficient) return;
        auto* field = new ui::TEntryField(GBMihin, ui::TEntryDataType::Numeric, &ControllerOK);
        field->SetPictureMask(tuip3hinnoit::kCoefficientPicture);
        field->setAlignment(Qt::AlignRight);
        field->setEnabled(false);
        targets->addWidget(field, target, 1);
        coefficients_[target] = field;
        // The lambda copies the field pointer because it outlives the constructor. With the field
        // as context object, Qt drops the connection when the field is destroyed.
        QObject::connect(box, &QCheckBox::toggled, field, [field](bool on) { field->setEnabled(on); });
    };
    add(G::kFactoryPrice, "Tehdashinta oheisella kertoimella", true);
    add(G::kPurchaseByCoefficient, "Ostohinta oheisella kertoimella", true);
    add(G::kPurchaseByCard, "Ostohinta tuotekortin kertoimilla", false);
    add(G::kPrice1ByCoefficient, "Hinta 1 oheisella kertoimella", true);
    add(G::kPrice1ByMargin, "Hinta 1 tuotekortin katteella", false);
    // Prices 2 to 6 take consecutive targets: n = 4 gives kPrice2 + 2, which ends up in
    // CBHinta[2].
    for (int n = 2; n <= 6; ++n)
        add(G::kPrice2 + n - 2, "Hinta " + std::to_string(n) + " oheisella kertoimella", true);
    add(G::kAveragePrice, "Keskihinta oheisella kertoimella", true);
    CBTehdashinta = boxes_[G::kFactoryPrice];
    CBOstokerroin = boxes_[G::kPurchaseByCoefficient];
    CBOstotuoteker = boxes_[G::kPurchaseByCard];
    CBHinta1ker = boxes_[G::kPrice1ByCoefficient];
    CBHinta1kate = boxes_[G::kPrice1ByMargin];
    CBKeskihinta = boxes_[G::kAveragePrice];
    NumTehdashinta = coefficients_[G::kFactoryPrice];
    NumOstokerroin = coefficients_[G::kPurchaseByCoefficient];
    NumHinta1ker = coefficients_[G::kPrice1ByCoefficient];
    NumKeskihinta = coefficients_[G::kAveragePrice];
    for (int i = 0; i < 5; ++i) {
        CBHinta[i] = boxes_[G::kPrice2 + i];
        NumHintaker[i] = coefficients_[G::kPrice2 + i];
    }
    ButtonOk->OnClick = [this](QObject*) { ButtonOkClick(); };
    ButtonPer->OnClick = [this](QObject*) { Close(); };
    MenuF2 = PopupOK.Add("&Hinnoita", QKeySequence(Qt::Key_F2));
    MenuF2->OnClick = [this](QObject*) { ButtonOkClick(); };
    OnClose = [this](ui::TForm*, ui::TCloseAction&) {
        if (Owner() != nullptr) ui::PostMessage(Owner(), ui::kMsgChildClosed, kSlot, 0);
    };
    // Placement reads the dialog's width and height, so the size must be settled first.
    adjustSize();
    PlaceGroupToolDialog(*this);
}

GroupPricing TUIP3Hinnoit::Choice() const {
    GroupPricing pricing;
    pricing.Basis = RGMista->ItemIndex();
    for (int target = 0; target < GroupPricing::kTargets; ++target) {
        // Targets 0 and 3 ticked give 1 | 8 = 9. Coefficients are read for unticked targets too,
        // so Targets alone tells which of them count.
        if (boxes_[target]->Checked()) pricing.Targets |= uint16_t(1u << target);
        if (coefficients_[target] != nullptr)
            pricing.Coefficients[target] = tuip3hinnoit::FieldValue(coefficients_[target]);
    }
    return pricing;
}

void TUIP3Hinnoit::ButtonOkClick() {
    if (Choice().Targets == 0) {
        ShowError(0, tuip3hinnoit::kNoChoiceText);
        return;
    }
    auto groups =
        std::unique_ptr<TLPxHinnoitVal>(ui::CreateForm<TLPxHinnoitVal>(this, TKVL1Istunto::MenuDatabase()));
    groups->ShowModal();
}
