/*
 * Edits the name of one mailing list: ObjectToControls fills the field from the record,
 * ControlsToObject writes it back, and both do nothing when the record is of another type.
 */
#include "parties/TUIE3Postlista.h"

#include <QFormLayout>

#include "data/DO3Postlista.h"

TUIE3Postlista::TUIE3Postlista(ui::TForm* owner, DA3QuorvObj* object, uint8_t addFlag)
    : TKVL3Editdb(owner, object, addFlag) {
    PageForm->setTabText(0, QString::fromUtf8("Postituslista"));
    auto* layout = new QFormLayout(TabSivu1);
    EditNimi = new ui::TEntryField(TabSivu1, ui::TEntryDataType::String, &ControllerForm);
    EditNimi->SetMaxLength(30);
    layout->addRow("Postituslista", EditNimi);
    QObject::connect(EditNimi, &QLineEdit::editingFinished, this, [this] { UpdateCaption(); });
    ClearIf(1);
    FocusFirstField();
    FitFormToControls(*BtnApua, *BtnEdel, 30, 50);
}

TUIE3Postlista::~TUIE3Postlista() {
    // Leaving the field during teardown would emit editingFinished and run UpdateCaption on a
    // window that is already partly destroyed.
    QObject::disconnect(EditNimi, nullptr, this, nullptr);
}

bool TUIE3Postlista::IsModified() {
    return EditNimi->Modified();
}

int TUIE3Postlista::IsValid() {
    // The name is required: 0 for an empty field, 1 otherwise.
    return EditNimi->AsString().empty() ? 0 : 1;
}

void TUIE3Postlista::ClearModified() {
    EditNimi->ClearModified();
}

void TUIE3Postlista::FocusFirstField() {
    EditNimi->setFocus();
}

void TUIE3Postlista::UpdateCaption() {
    std::string caption = "Postituslista : ";
    if (!EditNimi->AsString().empty()) caption += EditNimi->AsString();
    SetCaption(caption);
}

void TUIE3Postlista::ObjectToControls() {
    if (auto* list = dynamic_cast<DO3Postlista*>(RecordObject)) EditNimi->SetAsString(list->POSTLISTANIMI);
}

void TUIE3Postlista::ControlsToObject() {
    auto* list = dynamic_cast<DO3Postlista*>(RecordObject);
    if (!list) return;
    // Moving the focus on makes the field finish its editing before its text is read.
    focusNextChild();
    list->POSTLISTANIMI = EditNimi->AsString();
}
