#include "edocs/TUIP3Finvoice.h"

#include <QGridLayout>

#include "paradox/TDB1AMyyntila.h"

namespace tuip3finvoice {
namespace {

// Column sizes of the Finvoice 3.0 texts table.
constexpr int kSiteCodeLength = 35;
constexpr int kClassificationCodeLength = 10;
constexpr int kClassificationTextLength = 100;
constexpr int kReferenceLength = 70;

}  // namespace
}  // namespace tuip3finvoice

TUIP3Finvoice::TUIP3Finvoice(ui::TForm* owner, COB1Myyntila* order) : TKVL3OK(owner), order_(order) {
    using namespace tuip3finvoice;
    SetCaption("Finvoice lisätiedot");
    auto* grid = new QGridLayout(PanelForm);
    int line = 0;
    auto add = [&](const char* caption, int length, const std::string& text) {
        grid->addWidget(new ui::TLabel(PanelForm, caption), line, 0);
        auto* field = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
        field->SetMaxLength(length);
        field->setMinimumWidth(length >= kReferenceLength ? 360 : 160);
        field->SetAsString(text);
        grid->addWidget(field, line++, 1);
        return field;
    };
    const COB1Myyntila empty;
    const COB1Myyntila& o = order_ != nullptr ? *order_ : empty;
    EditTyomaatunniste = add("Työmaatunniste", kSiteCodeLength, o.DELIVERYSITECODE);
    EditLuokituskoodi = add("Turvalasku luokituskoodi", kClassificationCodeLength, o.CLASSIFICATIONCODE);
    EditLuokitusteksti = add("Turvalasku luokitusteksti", kClassificationTextLength, o.CLASSIFICATIONTEXT);
    EditOstajanviite = add("Ostajan viite", kReferenceLength, o.BUYERREFERENCEIDENTIFIER);
    EditTiliointiviite = add("Tiliöintiviite", kReferenceLength, o.ACCOUNTDIMENSIONTEXT);
    EditKilpailutus = add("Kilpailutuksen no.", kReferenceLength, o.TENDERREFERENCE);
    ButtonOk->OnClick = [this](QObject*) { ButtonOkClick(); };
}

void TUIP3Finvoice::ButtonOkClick() {
    if (order_ == nullptr) return;
    order_->DELIVERYSITECODE = EditTyomaatunniste->AsString();
    order_->CLASSIFICATIONCODE = EditLuokituskoodi->AsString();
    order_->CLASSIFICATIONTEXT = EditLuokitusteksti->AsString();
    order_->BUYERREFERENCEIDENTIFIER = EditOstajanviite->AsString();
    order_->ACCOUNTDIMENSIONTEXT = EditTiliointiviite->AsString();
    order_->TENDERREFERENCE = EditKilpailutus->AsString();
}
