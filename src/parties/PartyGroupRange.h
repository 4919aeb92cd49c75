// The group range of a party list's filter dialog: two group-code fields
// ("from" and "to"), each with a picker button. The group list opens as a
// picker positioned at the field's code; the group it answers with goes into
// whichever of the two fields has the focus (the one it was opened for when
// neither has). One picker at a time. GUI thread only.
#pragma once

#include <QGridLayout>
#include <cstdint>
#include <functional>
#include <utility>

#include "forms/Ckvl3formfactory.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EntryFields.h"

class PartyGroupRange {
  public:
    using PickerCreator = std::function<ui::TForm*(ui::TForm* owner, int16_t code)>;

    PartyGroupRange(ui::TForm* dialog, int32_t lookupId, PickerCreator create)
        : dialog_(dialog), lookupId_(lookupId), create_(std::move(create)) {}

    // A labelled field with its picker button on the next row of the grid.
    static std::pair<ui::TEntryField*, ui::TButton*> AddRow(QGridLayout* grid, QWidget* panel,
                                                            const ui::TEntryController* controller,
                                                            const char* caption, ui::TEntryDataType type,
                                                            const char* hint);
    // The two code fields (picture "iii"/"999") and their buttons.
    void Bind(ui::TEntryField* from, ui::TButton* fromButton, ui::TEntryField* to, ui::TButton* toButton);

    // The picker for the field, which takes the focus.
    void Open(ui::TEntryField* field);
    // F5: the picker of the focused field; false when neither has the focus.
    bool OpenForFocused();
    // The picker's lookup-accepted message: the group's code goes into the field; true when it was the
    // picker's.
    bool Accepted(const ui::TMessage& message);
    // The picker's child-closed message; true when it was the picker's.
    bool Closed(const ui::TMessage& message) { return picker_.Closed(message); }

    ui::TForm* Picker() const { return picker_.List(); }
    int16_t From() const;
    int16_t To() const;

  private:
    ui::TEntryField* FocusedField() const;

    ui::TForm* dialog_;
    int32_t lookupId_;
    PickerCreator create_;
    ui::TEntryField* from_ = nullptr;
    ui::TEntryField* to_ = nullptr;
    ui::TEntryField* openedFor_ = nullptr;
    LookupChild picker_;
};
