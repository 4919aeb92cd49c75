/*
 * Shows one count-list row in three entry fields and writes the typed count back to the same
 * record object. The record belongs to the opener, which fills it, calls ObjectToControls, and
 * reads it again after ControlsToObject. Saving and moving on are requests sent to the owner
 * window, and its answers decide whether this window stays open.
 */
#include "products/TUIE3InventFrom.h"

#include <QFormLayout>

#include "common/Ckvl4struc.h"
#include "forms/OwnerMessages.h"
#include "platform/ui/WindowMessages.h"
#include "reportframework/DO3Raportti.h"

TUIE3InventFrom::TUIE3InventFrom(ui::TForm* owner, uint8_t addFlag, DA3QuorvObj* record)
    : TKVL3Editdb(owner, record, addFlag) {
    auto* layout = new QFormLayout(TabSivu1);
    EditTuotenumero = new ui::TEntryField(TabSivu1, ui::TEntryDataType::String, &ControllerForm);
    EditTuotenumero->SetMaxLength(ProductNumberLength);
    EditTuotenimi = new ui::TEntryField(TabSivu1, ui::TEntryDataType::String, &ControllerForm);
    EditTuotenimi->SetMaxLength(ProductNameLength);
    NumInventoitu = new ui::TEntryField(TabSivu1, ui::TEntryDataType::Numeric, &ControllerForm);
    NumInventoitu->SetPictureMask("#########.##");
    layout->addRow("Tuotenumero", EditTuotenumero);
    layout->addRow("Tuotenimi", EditTuotenimi);
    layout->addRow("Inventoitu määrä", NumInventoitu);
    BtnTalt->OnClick = [this](QObject*) { SaveAndNext(); };
    MenuF9->OnClick = [this](QObject*) { SaveAndNext(); };
    // The fields must exist before this call and the two after it, which work on them.
    ClearIf(1);
    FocusFirstField();
    FitFormToControls(*BtnTalt, *BtnEdel, 30, 50);
}

bool TUIE3InventFrom::IsModified() {
    return EditTuotenumero->Modified() || EditTuotenimi->Modified() || NumInventoitu->Modified();
}

void TUIE3InventFrom::ClearModified() {
    EditTuotenumero->ClearModified();
    EditTuotenimi->ClearModified();
    NumInventoitu->ClearModified();
}

void TUIE3InventFrom::FocusFirstField() {
    NumInventoitu->setFocus();
}

void TUIE3InventFrom::UpdateCaption() {
    SetCaption("Tuote : " + EditTuotenumero->AsString());
}

void TUIE3InventFrom::ObjectToControls() {
    auto* row = dynamic_cast<DO3Raportti*>(RecordObject);
    if (row == nullptr) return;
    EditTuotenumero->SetAsString(row->NIMI);
    EditTuotenimi->SetAsString(row->TEKSTI1);
    NumInventoitu->SetAsFloat(row->SUMMA3);
}

void TUIE3InventFrom::ControlsToObject() {
    auto* row = dynamic_cast<DO3Raportti*>(RecordObject);
    if (row == nullptr) return;
    // Moving the focus makes the field being typed in commit its text, so the count must be read
    // after this. Only SUMMA3 goes back; the record keeps its own number and name.
    focusNextChild();
    row->SUMMA3 = NumInventoitu->AsFloat();
}

void TUIE3InventFrom::SaveAndNext() {
    // A nonzero answer leaves the window on the same product, with that answer kept in AskOnClose.
    AskOnClose = static_cast<int32_t>(AskOwner(Owner(), ui::kMsgSaveRequest));
    if (AskOnClose != 0) return;
    // The next product at once; the last one closes the window.
    if (AskOwner(Owner(), ui::kMsgNextRecord) != 0) {
        Close();
        return;
    }
    // The save left AskOnClose at 0. The product now shown needs it at 1 again, while the closing
    // path above keeps the 0.
    AskOnClose = 1;
    FocusFirstField();
}
