/*
 * Fills two group-code fields from one shared picker. Bind stores the fields and wires their
 * buttons, so it has to run before Open, From or To. Open focuses a field, remembers it and
 * creates the picker if none is held; Accepted later reads the picker's current group, writes its
 * code into a field and frees the picker.
 */
#include "parties/PartyGroupRange.h"

#include <exception>
#include <memory>

#include "data/CDAO3Sidoslaji.h"
#include "data/CKVL3Business.h"
#include "data/CKVL3Dao.h"
#include "forms/TKVL3Tablelist.h"

std::pair<ui::TEntryField*, ui::TButton*> PartyGroupRange::AddRow(QGridLayout* grid, QWidget* panel,
                                                                  const ui::TEntryController* controller,
                                                                  const char* caption,
                                                                  ui::TEntryDataType type, const char* hint) {
    // Read once before the first addWidget, because adding a widget can raise the count and the
    // three cells must share a row.
    const int row = grid->rowCount();
    grid->addWidget(new ui::TLabel(panel, caption), row, 0);
    auto* field = new ui::TEntryField(panel, type, controller);
    grid->addWidget(field, row, 1);
    auto* button = new ui::TButton(panel, "...");
    button->SetHint(hint);
    // Clicking the button must not take the focus from a code field, since FocusedField decides
    // where the answer goes.
    button->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(button, row, 2);
    return {field, button};
}

void PartyGroupRange::Bind(ui::TEntryField* from, ui::TButton* fromButton, ui::TEntryField* to,
                           ui::TButton* toButton) {
    from_ = from;
    to_ = to;
    fromButton->Tag = 1;
    toButton->Tag = 2;
    fromButton->OnClick = [this](QObject*) { Open(from_); };
    toButton->OnClick = [this](QObject*) { Open(to_); };
}

int16_t PartyGroupRange::From() const {
    return static_cast<int16_t>(from_->AsInteger());
}

int16_t PartyGroupRange::To() const {
    return static_cast<int16_t>(to_->AsInteger());
}

ui::TEntryField* PartyGroupRange::FocusedField() const {
    // Qt's focusWidget gives the child that last had the focus in the dialog, so this still works
    // while the picker is the active window.
    QWidget* focused = dialog_->focusWidget();
    if (focused == from_) return from_;
    if (focused == to_) return to_;
    return nullptr;
}

void PartyGroupRange::Open(ui::TEntryField* field) {
    field->setFocus();
    openedFor_ = field;
    // A picker already open is only shown again: opened for code 5 and then asked for by a field
    // holding 20, it is not moved to 20.
    if (picker_.List() == nullptr)
        picker_.Hold(create_(dialog_, static_cast<int16_t>(field->AsInteger())), lookupId_);
    if (ui::TForm* list = picker_.List()) list->show();
}

bool PartyGroupRange::OpenForFocused() {
    ui::TEntryField* field = FocusedField();
    if (!field) return false;
    Open(field);
    return true;
}

bool PartyGroupRange::Accepted(const ui::TMessage& message) {
    auto* groups = dynamic_cast<TKVL3Tablelist*>(picker_.Accepted(message));
    if (!groups) return false;
    std::unique_ptr<DO3Sidoslaji> group;
    try {
        auto* dao = dynamic_cast<CDAO3Sidoslaji*>(groups->Business()->Dao());
        if (dao) group = dao->ReadCurrent();
    } catch (const std::exception&) {
        // When the row cannot be read the field keeps its content, but the picker is still freed
        // and the message counts as handled.
        group.reset();
    }
    ui::TEntryField* field = FocusedField();
    if (!field) field = openedFor_;
    if (group && field) field->SetAsFloat(group->SIDOSLAJITUNNUS);
    // Must come last, because groups points at the list the picker holds.
    picker_.Free();
    return true;
}
