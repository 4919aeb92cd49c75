#include "parties/TUIP3Asiaksuod.h"

#include <QGridLayout>

#include "app/CKVL3Business.h"
#include "data/CDAO3Sidoslaji.h"
#include "data/CF4DBReadKey.h"
#include "forms/TKVL3Tablelist.h"
#include "forms/TKVL4Tableform.h"
#include "parties/PartyGroupWindows.h"
#include "settings/CodeTableWindows.h"

TUIP3Asiaksuod::TUIP3Asiaksuod(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("Asiakasvalinta");
    auto* grid = new QGridLayout(PanelForm);
    auto addRow = [&](const char* caption, ui::TEntryDataType type, const char* hint) {
        const int row = grid->rowCount();
        grid->addWidget(new ui::TLabel(PanelForm, caption), row, 0);
        auto* field = new ui::TEntryField(PanelForm, type, &ControllerOK);
        grid->addWidget(field, row, 1);
        auto* button = new ui::TButton(PanelForm, "...");
        button->SetHint(hint);
        button->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(button, row, 2);
        return std::pair{field, button};
    };
    std::tie(EditMyyja, SBMyyja) = addRow("Myyjä", ui::TEntryDataType::String, "Selaa myyjiä");
    EditMyyja->SetMaxLength(8);
    std::tie(NumRyhmasta, SBRyhmasta) =
        addRow("Asiakasryhmästä", ui::TEntryDataType::Numeric, "Selaa asiakasryhmiä");
    NumRyhmasta->SetPictureMask("999");
    std::tie(NumRyhmaan, SBRyhmaan) =
        addRow("Asiakasryhmään", ui::TEntryDataType::Numeric, "Selaa asiakasryhmiä");
    NumRyhmaan->SetPictureMask("999");
    SBRyhmasta->Tag = 1;
    SBRyhmaan->Tag = 2;

    SBMyyja->OnClick = [this](QObject*) { SBMyyjaClick(); };
    SBRyhmasta->OnClick = [this](QObject*) { OpenGroupPicker(NumRyhmasta); };
    SBRyhmaan->OnClick = [this](QObject*) { OpenGroupPicker(NumRyhmaan); };
    MenuF5->OnClick = [this](QObject*) { MenuF5Click(); };
    connect(EditMyyja, &QLineEdit::editingFinished, this, [this] { EditMyyjaExit(); });
    EditMyyja->setFocus();
    resize(360, 150);
}

int32_t TUIP3Asiaksuod::SellerId() const {
    return seller_ ? seller_->RecordId : 0;
}

int16_t TUIP3Asiaksuod::GroupFrom() const {
    return static_cast<int16_t>(NumRyhmasta->AsInteger());
}

int16_t TUIP3Asiaksuod::GroupTo() const {
    return static_cast<int16_t>(NumRyhmaan->AsInteger());
}

void TUIP3Asiaksuod::EditMyyjaEnter() {
    enteredText_ = EditMyyja->AsString();
}

void TUIP3Asiaksuod::EditMyyjaExit() {
    const std::string text = EditMyyja->AsString();
    if (text == enteredText_) return;
    enteredText_ = text;
    if (text.empty()) {
        seller_.reset();
        return;
    }
    if (std::unique_ptr<DO3Henkkunta> found = CF4DBReadUnq::ReadHenkkunta(text, 0)) {
        seller_ = std::move(found);
        EditMyyja->SetAsString(seller_->TUNNUS);
        enteredText_ = seller_->TUNNUS;
        return;
    }
    SBMyyjaClick();
}

void TUIP3Asiaksuod::SBMyyjaClick() {
    if (sellerPicker_.List() == nullptr)
        sellerPicker_.Hold(CreateHenkkuntaLookup(this, EditMyyja->AsString()),
                           Ckvl3formfactory::kHenkkuntaLookup);
    if (ui::TForm* list = sellerPicker_.List()) list->show();
}

void TUIP3Asiaksuod::OpenGroupPicker(ui::TEntryField* field) {
    field->setFocus();
    groupField_ = field;
    if (groupPicker_.List() == nullptr)
        groupPicker_.Hold(CreateAsiaryhmLookup(this, static_cast<int16_t>(field->AsInteger())),
                          Ckvl3formfactory::kAsiaryhmLookup);
    if (ui::TForm* list = groupPicker_.List()) list->show();
}

void TUIP3Asiaksuod::MenuF5Click() {
    QWidget* focused = focusWidget();
    if (focused == NumRyhmasta || focused == NumRyhmaan)
        OpenGroupPicker(static_cast<ui::TEntryField*>(focused));
    else
        SBMyyjaClick();
}

void TUIP3Asiaksuod::OnLookupAccepted(ui::TMessage& message) {
    if (auto* staff = dynamic_cast<TKVL4Tableform*>(sellerPicker_.Accepted(message))) {
        std::unique_ptr<DA3QuorvObj> selected = staff->SelectedObject();
        if (auto* person = dynamic_cast<DO3Henkkunta*>(selected.get())) {
            seller_ = CreateRecord<DO3Henkkunta>();
            seller_->Assign(person);
            seller_->RecordId = person->RecordId;
            EditMyyja->SetAsString(seller_->TUNNUS);
            enteredText_ = seller_->TUNNUS;
            EditMyyja->setFocus();
        }
        sellerPicker_.Free();
        return;
    }
    if (auto* groups = dynamic_cast<TKVL3Tablelist*>(groupPicker_.Accepted(message))) {
        auto* dao = dynamic_cast<CDAO3Sidoslaji*>(groups->Business()->Dao());
        std::unique_ptr<DO3Sidoslaji> group = dao ? dao->ReadCurrent() : nullptr;
        QWidget* focused = focusWidget();
        ui::TEntryField* field = focused == NumRyhmasta || focused == NumRyhmaan
                                     ? static_cast<ui::TEntryField*>(focused)
                                     : groupField_;
        if (group && field) field->SetAsFloat(group->SIDOSLAJITUNNUS);
        groupPicker_.Free();
    }
}

void TUIP3Asiaksuod::OnChildClosed(ui::TMessage& message) {
    if (!sellerPicker_.Closed(message)) groupPicker_.Closed(message);
}
