/*
 * Builds the selection form and turns its fields into one SidostarraEhdot. The seller has its own
 * picker, while both group fields share the one inside groups_, so messages from child windows are
 * offered to the seller picker first and then to groups_. Postal codes stay text until they are
 * read, and the same conversion serves both the check on OK and the getters. Ehdot checks nothing
 * itself, so it is meant to be read after ButtonOkClick has accepted the dialog.
 */
#include "parties/TUIP3SidostarraEhto.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>
#include <memory>
#include <tuple>

#include "common/Ckvl3virhe.h"
#include "data/DO3Henkkunta.h"
#include "forms/TKVL4Tableform.h"
#include "parties/PartyGroupWindows.h"
#include "settings/CodeTableWindows.h"

namespace {

// Empty is 0 (no bound); false for any text that is not a whole number.
bool SidostarraPostinoOf(const std::string& text, int32_t& value) {
    // Cleared before any test, so refused text such as "12a" leaves 0 and not an old value.
    value = 0;
    if (text.empty()) return true;
    // Nine digits give at most 999999999, which fits int32_t, so std::stoi below cannot overflow
    // and throw.
    if (text.size() > 9) return false;
    // Only the digits 0 to 9 pass; a sign, a space or a decimal point makes the text refused.
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    value = std::stoi(text);
    return true;
}

}  // namespace

TUIP3SidostarraEhto::TUIP3SidostarraEhto(ui::TForm* owner)
    : TKVL3OK(owner), groups_(this, Ckvl3formfactory::kAsiaryhmLookup, [](ui::TForm* dialog, int16_t code) {
          return static_cast<ui::TForm*>(CreateAsiaryhmLookup(dialog, code));
      }) {
    SetCaption("Tarrojen valintaehdot");
    auto* outer = new QVBoxLayout(PanelForm);
    auto* grid = new QGridLayout();
    outer->addLayout(grid);
    auto addRow = [&](const char* caption, ui::TEntryDataType type, const char* hint) {
        return PartyGroupRange::AddRow(grid, PanelForm, &ControllerOK, caption, type, hint);
    };
    std::tie(EditMyyja, SBMyyja) = addRow("Myyjä", ui::TEntryDataType::String, "Selaa myyjiä");
    EditMyyja->SetMaxLength(8);
    std::tie(NumAsryhma1, SBAsiaryhm1) =
        addRow("Asiakasryhmästä", ui::TEntryDataType::Numeric, "Selaa asiakasryhmiä");
    NumAsryhma1->SetPictureMask("999");
    std::tie(NumAsryhma2, SBAsiaryhm2) =
        addRow("Asiakasryhmään", ui::TEntryDataType::Numeric, "Selaa asiakasryhmiä");
    NumAsryhma2->SetPictureMask("999");
    // Bind takes the field and button pointers, so it has to come after both group rows have been
    // made.
    groups_.Bind(NumAsryhma1, SBAsiaryhm1, NumAsryhma2, SBAsiaryhm2);
    auto addText = [&](const char* caption) {
        // The grid already has rows here, so rowCount is the first free row and each call adds its
        // field below the earlier ones.
        const int row = grid->rowCount();
        grid->addWidget(new ui::TLabel(PanelForm, caption), row, 0);
        auto* field = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
        field->SetMaxLength(5);
        grid->addWidget(field, row, 1);
        return field;
    };
    EditPostino1 = addText("Postinumerosta");
    EditPostino2 = addText("Postinumeroon");

    auto* contacts = new QGroupBox(QString::fromUtf8("Yhteyshenkilöt"), PanelForm);
    auto* contactsLayout = new QVBoxLayout(contacts);
    CBHenkryhm = new ui::TCheckBox(contacts, "Huomio yhteyshenkilöt");
    CBAinaTarra = new ui::TCheckBox(contacts, "Aina yksi tarra");
    // Matches CBHenkryhm, which starts unticked; the toggled signal comes only on a change and
    // would not set this first state.
    CBAinaTarra->setEnabled(false);
    contactsLayout->addWidget(CBHenkryhm);
    contactsLayout->addWidget(CBAinaTarra);
    outer->addWidget(contacts);
    auto* active = new QGroupBox(QString::fromUtf8("Aktiiviset asiakkaat"), PanelForm);
    auto* activeLayout = new QVBoxLayout(active);
    CBVainAktiiviset = new ui::TCheckBox(active, "Tarrat vain aktiivisille asiakkaille");
    activeLayout->addWidget(CBVainAktiiviset);
    outer->addWidget(active);

    SBMyyja->OnClick = [this](QObject*) { SBMyyjaClick(); };
    connect(CBHenkryhm, &QCheckBox::toggled, this, [this] { CBHenkryhmClick(); });
    MenuF5->OnClick = [this](QObject*) {
        // The seller picker is the fallback: it opens whenever groups_ reports that it had no
        // focused field to serve.
        if (!groups_.OpenForFocused()) SBMyyjaClick();
    };
    // The button must not close the dialog by itself; ButtonOkClick sets the result once the
    // postal codes have passed.
    ButtonOk->ModalResult = 0;
    ButtonOk->OnClick = [this](QObject*) { ButtonOkClick(); };
    EditMyyja->setFocus();
    resize(380, 300);
}

void TUIP3SidostarraEhto::CBHenkryhmClick() {
    CBAinaTarra->setEnabled(CBHenkryhm->Checked());
}

// The outcome of the conversion is ignored, so refused text reads as 0, the same as an empty
// field.
int32_t TUIP3SidostarraEhto::PostinoFrom() const {
    int32_t value = 0;
    SidostarraPostinoOf(EditPostino1->AsString(), value);
    return value;
}

int32_t TUIP3SidostarraEhto::PostinoTo() const {
    int32_t value = 0;
    SidostarraPostinoOf(EditPostino2->AsString(), value);
    return value;
}

SidostarraEhdot TUIP3SidostarraEhto::Ehdot() const {
    SidostarraEhdot ehdot;
    ehdot.MyyjaId = sellerId_;
    ehdot.RyhmaFrom = static_cast<int16_t>(NumAsryhma1->AsInteger());
    ehdot.RyhmaTo = static_cast<int16_t>(NumAsryhma2->AsInteger());
    ehdot.PostinoFrom = PostinoFrom();
    ehdot.PostinoTo = PostinoTo();
    ehdot.Henkilot = CBHenkryhm->Checked();
    ehdot.AinaTarra = CBAinaTarra->Checked();
    ehdot.VainAktiiviset = CBVainAktiiviset->Checked();
    return ehdot;
}

void TUIP3SidostarraEhto::ButtonOkClick() {
    // Stops at the first bad field and puts the focus there, so one message is shown at a time and
    // the dialog stays open.
    for (ui::TEntryField* field : {EditPostino1, EditPostino2}) {
        int32_t value = 0;
        if (!SidostarraPostinoOf(field->AsString(), value)) {
            ShowError(0, kSidostarraPostinoText);
            field->setFocus();
            return;
        }
    }
    SetModalResult(ui::mrOk);
}

void TUIP3SidostarraEhto::SBMyyjaClick() {
    EditMyyja->setFocus();
    // An existing picker is shown again instead of a second one being made. The text in the field
    // is handed over only when the picker is created.
    if (sellerPicker_.List() == nullptr)
        sellerPicker_.Hold(CreateHenkkuntaLookup(this, EditMyyja->AsString()),
                           Ckvl3formfactory::kHenkkuntaLookup);
    if (ui::TForm* list = sellerPicker_.List()) list->show();
}

void TUIP3SidostarraEhto::OnLookupAccepted(ui::TMessage& message) {
    if (auto* staff = dynamic_cast<TKVL4Tableform*>(sellerPicker_.Accepted(message))) {
        // selected owns the object and person only points into it, so the code and the id are
        // taken before this block ends.
        std::unique_ptr<DA3QuorvObj> selected = staff->SelectedObject();
        if (auto* person = dynamic_cast<DO3Henkkunta*>(selected.get())) {
            EditMyyja->SetAsString(person->TUNNUS);
            sellerId_ = person->RecordId;
        }
        // Reached also when nothing usable was selected; the seller text and id then stay as they
        // were, and the picker is still released.
        EditMyyja->setFocus();
        sellerPicker_.Free();
        return;
    }
    groups_.Accepted(message);
}

void TUIP3SidostarraEhto::OnChildClosed(ui::TMessage& message) {
    // groups_ hears of the closed window only when it was not the seller picker.
    if (!sellerPicker_.Closed(message)) groups_.Closed(message);
}
