/*
 * Builds the memo window, fills it with one party's memo and choice, and writes both back.
 * LoadMemo leaves behind the party id, the stored choice and whether a memo row exists, and
 * SaveMemo needs all three, so a load has to come first.
 */
#include "parties/PartyMemo.h"

#include <QHBoxLayout>
#include <exception>

#include "common/Ckvl3virhe.h"
#include "data/CKVL3Business.h"
#include "data/CKVL3Dao.h"
#include "data/TKVL3Table.h"
#include "parties/CBUS3Sidoskom.h"

PartyMemo::PartyMemo(ui::TForm* owner, int32_t windowId, const std::string& caption,
                     const std::string& partyLabel, const std::string& choice)
    : TKVL3Memo(owner) {
    windowId_ = windowId;
    SetCaption(caption);
    auto* heading = new QHBoxLayout(PanelMemo);
    heading->addWidget(new ui::TLabel(PanelMemo, partyLabel));
    ViewNimi = new ui::TEntryField(PanelMemo, ui::TEntryDataType::String, &ControllerForm);
    ViewNimi->SetMaxLength(61);
    ViewNimi->setReadOnly(true);
    ViewNimi->setFocusPolicy(Qt::NoFocus);
    heading->addWidget(ViewNimi, 1);
    heading->addWidget(new ui::TLabel(PanelMemo, "Näyttöön"));
    CBNayttoon = new ui::TCheckBox(PanelMemo, choice);
    heading->addWidget(CBNayttoon);
    memoBusiness_ = std::make_unique<CBUS3Sidoskom>();
}

PartyMemo::~PartyMemo() = default;

DO3Sidoskom* PartyMemo::Memo() {
    return dynamic_cast<DO3Sidoskom*>(memoBusiness_->Dao()->Obj());
}

int PartyMemo::LoadMemo(int32_t sidosId, const std::string& name, bool shown) {
    try {
        sidosId_ = sidosId;
        ViewNimi->SetAsString(name);
        storedFlag_ = shown;
        CBNayttoon->SetChecked(storedFlag_);
        memoExists_ = memoBusiness_->Dao()->Table()->FindById(sidosId_);
        // Emptied before the read, so a party without a memo row does not show the text of the one
        // loaded before.
        Memo()->Clear();
        if (memoExists_ && memoBusiness_->Read() != 0) return 1;
        EditMemo->SetText(Memo()->MUISTIO);
        EditMemo->setFocus();
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

int PartyMemo::IsChangedExtra() {
    return CBNayttoon->Checked() != storedFlag_ ? 1 : 0;
}

int PartyMemo::SaveMemo() {
    // Id 0 means that no party has been loaded; nothing is written and no message is shown.
    if (sidosId_ == 0) return 1;
    int result = 1;
    try {
        DO3Sidoskom* memo = Memo();
        memo->SIDOSID = sidosId_;
        memo->RecordId = sidosId_;
        memo->MUISTIO = EditMemo->Text();
        result = memoBusiness_->Save(!memoExists_);
        if (result == 0) {
            memoExists_ = true;
            // A later save updates the row: it is read (and held) again.
            if (memoBusiness_->Dao()->Table()->FindById(sidosId_)) memoBusiness_->Read();
            // The read above fills the record from the row, so the editor's text is put back.
            memo->MUISTIO = EditMemo->Text();
        }
        const bool flag = CBNayttoon->Checked();
        // If this fails the memo row is already stored. memoExists_ is then true and storedFlag_
        // still old, so a second try updates the row and writes the choice again.
        if (result == 0 && flag != storedFlag_) result = WriteChoice(sidosId_, flag);
    } catch (const std::exception&) {
        result = 1;
    }
    if (result != 0) {
        ShowError(0, kPartyMemoSaveFailedText);
        return result;
    }
    EditMemo->SetModified(false);
    storedFlag_ = CBNayttoon->Checked();
    ChoiceSaved(storedFlag_);
    Close();
    return 0;
}
