/*
 * Collects a seller and a customer group range for limiting a customer list. A typed seller code
 * is looked up when editing ends, and an unknown one opens the staff picker; both ways end in
 * seller_, whose id the caller reads. The two group fields and their picker are left to groups_,
 * which gets the messages and F5 presses that do not concern the seller.
 */
#include "parties/TUIP3Asiaksuod.h"

#include <QGridLayout>

#include "data/CDAO3Sidoslaji.h"
#include "data/CF4DBReadKey.h"
#include "data/CKVL3Business.h"
#include "forms/TKVL3Tablelist.h"
#include "forms/TKVL4Tableform.h"
#include "parties/PartyGroupWindows.h"
#include "settings/CodeTableWindows.h"

TUIP3Asiaksuod::TUIP3Asiaksuod(ui::TForm* owner)
    : TKVL3OK(owner), groups_(this, Ckvl3formfactory::kAsiaryhmLookup, [](ui::TForm* dialog, int16_t code) {
          return static_cast<ui::TForm*>(CreateAsiaryhmLookup(dialog, code));
      }) {
    SetCaption("Asiakasvalinta");
    auto* grid = new QGridLayout(PanelForm);
    auto addRow = [&](const char* caption, ui::TEntryDataType type, const char* hint) {
        return PartyGroupRange::AddRow(grid, PanelForm, &ControllerOK, caption, type, hint);
    };
    std::tie(EditMyyja, SBMyyja) = addRow("Myyjä", ui::TEntryDataType::String, "Selaa myyjiä");
    EditMyyja->SetMaxLength(8);
    std::tie(NumRyhmasta, SBRyhmasta) =
        addRow("Asiakasryhmästä", ui::TEntryDataType::Numeric, "Selaa asiakasryhmiä");
    NumRyhmasta->SetPictureMask("999");
    std::tie(NumRyhmaan, SBRyhmaan) =
        addRow("Asiakasryhmään", ui::TEntryDataType::Numeric, "Selaa asiakasryhmiä");
    NumRyhmaan->SetPictureMask("999");
    // Bound only after both rows exist, since the addRow calls above create the fields and
    // buttons.
    groups_.Bind(NumRyhmasta, SBRyhmasta, NumRyhmaan, SBRyhmaan);

    SBMyyja->OnClick = [this](QObject*) { SBMyyjaClick(); };
    MenuF5->OnClick = [this](QObject*) { MenuF5Click(); };
    // Qt emits this on Enter and again when the field loses focus, so the handler must cope with
    // repeated calls for the same text.
    connect(EditMyyja, &QLineEdit::editingFinished, this, [this] { EditMyyjaExit(); });
    EditMyyja->setFocus();
    resize(360, 150);
}

int32_t TUIP3Asiaksuod::SellerId() const {
    // 0 stands for no chosen seller.
    return seller_ ? seller_->RecordId : 0;
}

int16_t TUIP3Asiaksuod::GroupFrom() const {
    return groups_.From();
}

int16_t TUIP3Asiaksuod::GroupTo() const {
    return groups_.To();
}

void TUIP3Asiaksuod::EditMyyjaEnter() {
    enteredText_ = EditMyyja->AsString();
}

void TUIP3Asiaksuod::EditMyyjaExit() {
    const std::string text = EditMyyja->AsString();
    if (text == enteredText_) return;
    // Remembered before the lookup, so a second signal for the same text neither reads again nor
    // reopens the picker.
    enteredText_ = text;
    if (text.empty()) {
        seller_.reset();
        return;
    }
    if (std::unique_ptr<DO3Henkkunta> found = CF4DBReadUnq::ReadHenkkunta(text, 0)) {
        seller_ = std::move(found);
        // The field takes the stored spelling of the code, and enteredText_ must follow it, or the
        // next exit would look like a new entry.
        EditMyyja->SetAsString(seller_->TUNNUS);
        enteredText_ = seller_->TUNNUS;
        return;
    }
    SBMyyjaClick();
}

void TUIP3Asiaksuod::SBMyyjaClick() {
    // The typed text is passed on to the staff list; a picker that is already open is only shown
    // again.
    if (sellerPicker_.List() == nullptr)
        sellerPicker_.Hold(CreateHenkkuntaLookup(this, EditMyyja->AsString()),
                           Ckvl3formfactory::kHenkkuntaLookup);
    if (ui::TForm* list = sellerPicker_.List()) list->show();
}

void TUIP3Asiaksuod::MenuF5Click() {
    // F5 goes to the group picker when groups_ accepts the focused field, otherwise to the seller
    // list.
    if (!groups_.OpenForFocused()) SBMyyjaClick();
}

void TUIP3Asiaksuod::OnLookupAccepted(ui::TMessage& message) {
    if (auto* staff = dynamic_cast<TKVL4Tableform*>(sellerPicker_.Accepted(message))) {
        std::unique_ptr<DA3QuorvObj> selected = staff->SelectedObject();
        if (auto* person = dynamic_cast<DO3Henkkunta*>(selected.get())) {
            // Copied into a record of the dialog's own, because the selected object ends with this
            // block.
            seller_ = CreateRecord<DO3Henkkunta>();
            seller_->Assign(person);
            seller_->RecordId = person->RecordId;
            EditMyyja->SetAsString(seller_->TUNNUS);
            enteredText_ = seller_->TUNNUS;
            EditMyyja->setFocus();
        }
        // The picker is freed even when the selection held no person; the seller then stays as it
        // was.
        sellerPicker_.Free();
        return;
    }
    groups_.Accepted(message);
}

void TUIP3Asiaksuod::OnChildClosed(ui::TMessage& message) {
    // Closed tells whether the message concerned the seller picker; only otherwise is it passed to
    // the group picker.
    if (!sellerPicker_.Closed(message)) groups_.Closed(message);
}
