#include "parties/TUIM3Asiakas.h"

#include <QHBoxLayout>

#include "app/CKVL3Business.h"
#include "app/Ckvl3virhe.h"
#include "data/CDAO3Asiakas.h"
#include "data/CKVL3Dao.h"
#include "data/TKVL3Table.h"
#include "parties/CBUS3Sidoskom.h"
#include "parties/TUIL3Asiakas.h"

TUIM3Asiakas::TUIM3Asiakas(ui::TForm* owner) : TKVL3Memo(owner) {
    windowId_ = kAsiakasMemoWindowId;
    SetCaption("Asiakkaan muistio");
    auto* heading = new QHBoxLayout(PanelMemo);
    heading->addWidget(new ui::TLabel(PanelMemo, "Asiakas"));
    ViewNimi = new ui::TEntryField(PanelMemo, ui::TEntryDataType::String, &ControllerForm);
    ViewNimi->SetMaxLength(61);
    ViewNimi->setReadOnly(true);
    ViewNimi->setFocusPolicy(Qt::NoFocus);
    heading->addWidget(ViewNimi, 1);
    heading->addWidget(new ui::TLabel(PanelMemo, "Näyttöön"));
    CBNayttoon = new ui::TCheckBox(PanelMemo, "Näytä avattaessa myyntitilaus");
    heading->addWidget(CBNayttoon);
    memoBusiness_ = std::make_unique<CBUS3Sidoskom>();
}

TUIM3Asiakas::~TUIM3Asiakas() = default;

void TUIM3Asiakas::InitWindowState() {
    windowId_ = kAsiakasMemoWindowId;
    TKVL3Memo::InitWindowState();
}

DO3Sidoskom* TUIM3Asiakas::Memo() {
    return dynamic_cast<DO3Sidoskom*>(memoBusiness_->Dao()->Obj());
}

int TUIM3Asiakas::SetCustomer(const DO3Asiakas* customer) {
    if (!customer) return 0;
    try {
        customer_ = CreateRecord<DO3Asiakas>();
        customer_->Assign(customer);
        customer_->RecordId = customer->RecordId;
        ViewNimi->SetAsString(customer_->NIMI + " " + customer_->NIMI2);
        storedFlag_ = customer_->Muistio;
        CBNayttoon->SetChecked(storedFlag_);
        memoExists_ = memoBusiness_->Dao()->Table()->FindById(customer_->RecordId);
        Memo()->Clear();
        if (memoExists_ && memoBusiness_->Read() != 0) return 1;
        EditMemo->SetText(Memo()->MUISTIO);
        EditMemo->setFocus();
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

int TUIM3Asiakas::IsChangedExtra() {
    return CBNayttoon->Checked() != storedFlag_ ? 1 : 0;
}

int TUIM3Asiakas::SaveMemo() {
    if (!customer_) return 1;
    int result = 1;
    try {
        DO3Sidoskom* memo = Memo();
        memo->SIDOSID = customer_->RecordId;
        memo->RecordId = customer_->RecordId;
        memo->MUISTIO = EditMemo->Text();
        result = memoBusiness_->Save(!memoExists_);
        if (result == 0) {
            memoExists_ = true;
            // A later save updates the row: it is read (and held) again.
            if (memoBusiness_->Dao()->Table()->FindById(customer_->RecordId)) memoBusiness_->Read();
            memo->MUISTIO = EditMemo->Text();
        }
        const bool flag = CBNayttoon->Checked();
        if (result == 0 && flag != storedFlag_) result = CDAO3Asiakas::SetMemoFlag(customer_->RecordId, flag);
    } catch (const std::exception&) {
        result = 1;
    }
    if (result != 0) {
        ShowError(0, kAsiakasMemoSaveFailedText);
        return result;
    }
    EditMemo->SetModified(false);
    storedFlag_ = CBNayttoon->Checked();
    customer_->Muistio = storedFlag_;
    Close();
    return 0;
}
