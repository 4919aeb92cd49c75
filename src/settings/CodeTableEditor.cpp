/*
 * Runs a record editor from a list of bindings, each joining an entry field to a step that shows
 * the record's value and a step that takes it back. The derived constructor fills the list through
 * AddField, and showing, taking, modified checks and rights then loop over it. Other controls are
 * kept in a second list that serves only the rights, so their values and edits are left to the
 * derived class. Without a RecordObject, showing and taking do nothing.
 */
#include "settings/CodeTableEditor.h"

#include <QFormLayout>
#include <QLayout>
#include <QString>

#include "data/CKVL3Istunto.h"

// The length is counted in QString units, not UTF-8 bytes: with column 3, "Työaika" becomes "Työ",
// which is four bytes.
std::string CutToColumn(const std::string& text, int column) {
    const QString q = QString::fromStdString(text);
    return q.size() <= column ? text : q.left(column).toStdString();
}

CodeTableEditor::CodeTableEditor(ui::TForm* owner, uint8_t addFlag, std::string recordName)
    : TKVL4Editdb(owner, addFlag), recordName_(std::move(recordName)) {
    fieldArea_ = new QWidget(TabSivu1);
    new QFormLayout(fieldArea_);
    if (auto* layout = TabSivu1->layout())
        layout->addWidget(fieldArea_);
    else
        (new QVBoxLayout(TabSivu1))->addWidget(fieldArea_);
    PageForm->setTabText(0, QString::fromStdString(recordName_));
    // The handler already installed is copied first and called before the new steps; overwriting
    // OnCreate without the copy would lose it.
    auto created = OnCreate;
    OnCreate = [this, created](ui::TForm* form) {
        if (created) created(form);
        ClearIf(AddFlag);
        FocusFirstField();
    };
}

CodeTableEditor::~CodeTableEditor() = default;

ui::TEntryField* CodeTableEditor::AddField(const std::string& label, ui::TEntryDataType type,
                                           const std::string& mask, int maxLength,
                                           std::function<void(ui::TEntryField&)> show,
                                           std::function<void(ui::TEntryField&)> take, bool countsAsEdit) {
    auto* field = new ui::TEntryField(fieldArea_, type, &ControllerForm);
    if (!mask.empty()) field->SetPictureMask(mask);
    if (maxLength > 0) field->SetMaxLength(maxLength);
    // The cast relies on fieldArea_ having a QFormLayout, which the constructor and UsePage both
    // give it.
    static_cast<QFormLayout*>(fieldArea_->layout())->addRow(QString::fromStdString(label), field);
    // The order of adding is also the order in which fields are shown and taken, and the first one
    // gets the focus.
    fields_.push_back({field, std::move(show), std::move(take), countsAsEdit});
    return field;
}

void CodeTableEditor::AddControl(const std::string& label, QWidget* control) {
    control->setParent(fieldArea_);
    static_cast<QFormLayout*>(fieldArea_->layout())->addRow(QString::fromStdString(label), control);
    controls_.push_back(control);
}

void CodeTableEditor::UsePage(QWidget* page) {
    fieldArea_ = new QWidget(page);
    new QFormLayout(fieldArea_);
    (page->layout() ? page->layout() : new QVBoxLayout(page))->addWidget(fieldArea_);
}

void CodeTableEditor::RenewCaptionOnExit(ui::TEntryField* field) {
    QObject::connect(field, &QLineEdit::editingFinished, this, [this] { UpdateCaption(); });
}

void CodeTableEditor::SizeToButtons(QWidget* sizeControl, int extraWidth, int extraHeight) {
    FitFormToControls(*BtnTalt, *sizeControl, extraWidth, extraHeight);
}

bool CodeTableEditor::IsModified() {
    for (const Binding& b : fields_)
        if (b.Counts && b.Field->Modified()) return true;
    return OtherModified();
}

int CodeTableEditor::IsValid() {
    return RequiredFilled() ? 1 : 0;
}

void CodeTableEditor::ClearModified() {
    for (const Binding& b : fields_) b.Field->ClearModified();
}

void CodeTableEditor::FocusFirstField() {
    if (!fields_.empty() && fields_.front().Field->isEnabled()) fields_.front().Field->setFocus();
}

void CodeTableEditor::UpdateCaption() {
    std::string caption = recordName_ + " : ";
    if (RecordObject) caption += CaptionParts();
    SetCaption(caption);
}

void CodeTableEditor::ObjectToControls() {
    if (!RecordObject) return;
    for (const Binding& b : fields_) b.Show(*b.Field);
    // Cleared after the show steps, so that filling the fields does not leave edit marks on them.
    ClearModified();
}

void CodeTableEditor::ControlsToObject() {
    if (!RecordObject) return;
    // The field being edited hands over its value first.
    focusNextChild();
    for (const Binding& b : fields_) {
        // Each field is committed just before its take step, which reads the value from the field.
        b.Field->Commit();
        b.Take(*b.Field);
    }
}

void CodeTableEditor::ApplyRights() {
    // A user whose level equals RightsLevel may still edit; only a higher number is locked out.
    // The focus then goes to BtnPer, since the fields and BtnTalt are disabled.
    if (CKVL3Istunto::Current().UserLevel() <= RightsLevel) {
        FocusFirstField();
        return;
    }
    for (const Binding& b : fields_) b.Field->setEnabled(false);
    for (QWidget* control : controls_) control->setEnabled(false);
    BtnTalt->setEnabled(false);
    BtnPer->setFocus();
}
