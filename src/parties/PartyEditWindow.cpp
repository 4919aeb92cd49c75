/*
 * Keeps the coded entry fields of a party edit window in step with the records they link to. Each
 * link has a kind from 1 to linkKinds_, and 0 stands for none. A code typed in a field is resolved
 * when the focus leaves it: a match is stored in the party and shown, an unknown code opens a
 * picker, whose choice comes back through OnLookupAccepted. Both ways end in SetLink. Kinds with a
 * CodeLink are handled by partyedit, the others by the window's own link methods. BindLink and
 * SetPages must run before StartEditing.
 */
#include "parties/PartyEditWindow.h"

#include <QEvent>
#include <exception>
#include <utility>

#include "data/CDAO3Sidoslaji.h"
#include "data/CKVL3Business.h"
#include "data/CKVL3Dao.h"
#include "forms/TKVL4Tableform.h"
#include "parties/PartyEditSupport.h"
#include "parties/PartyGroupWindows.h"
#include "platform/ui/FindChildren.h"

PartyEditWindow::PartyEditWindow(ui::TForm* owner, DA3QuorvObj* object, uint8_t addFlag)
    : TKVL3Editdb(owner, object, addFlag) {}

PartyEditWindow::~PartyEditWindow() {
    // Closing the window moves the focus out of a field once more: nothing may
    // answer it while the window's members go.
    watching_ = false;
    // The fields may outlive this part of the object, so the filter is taken off while the window
    // can still answer for it.
    for (int kind = 1; kind <= linkKinds_; ++kind)
        if (links_[size_t(kind)].Field) links_[size_t(kind)].Field->removeEventFilter(this);
    if (name_) QObject::disconnect(name_, nullptr, this, nullptr);
    QObject::disconnect(PageForm, nullptr, this, nullptr);
    for (LookupChild& picker : pickers_) picker.Free();
}

void PartyEditWindow::StartEditing(ui::TEntryField* name, const std::string& clearCaption, QSize minimum) {
    name_ = name;
    MenuPopupN3 = PopupForm.AddSeparator();
    MenuF5 = PopupForm.Add("&Valitse kenttään", QKeySequence(Qt::Key_F5));
    MenuClearChoice = PopupForm.Add(clearCaption, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    MenuF5->OnClick = [this](QObject*) { MenuF5Click(); };
    MenuClearChoice->OnClick = [this](QObject*) { ClearChoice(); };
    QObject::connect(PageForm, &QTabWidget::currentChanged, this,
                     [this](int index) { PageFormChange(index); });
    QObject::connect(name, &QLineEdit::editingFinished, this, [this] { UpdateCaption(); });

    // Showing a link sets linkModified_, so the modified state is cleared only after this step.
    ClearIf(1);
    // An untouched new window closes without the unsaved-changes question.
    ClearModified();
    UpdateCaption();
    FocusFirstField();
    // Width and height are raised separately: a hint of 500 x 300 with a minimum of 640 x 200
    // gives 640 x 300.
    resize(sizeHint().expandedTo(minimum));
    PlaceBesideOwner();
}

// The kind is used as an index as it stands, so it must fit links_. The event filter is what makes
// leaving the field resolve its code; view and button may be null.
void PartyEditWindow::BindLink(int kind, ui::TEntryField* field, ui::TLabel* view, ui::TButton* button,
                               int32_t lookupId) {
    links_[size_t(kind)] = {field, view, lookupId};
    field->installEventFilter(this);
    if (button) QObject::connect(button, &QPushButton::clicked, this, [this, kind] { OpenPicker(kind); });
}

void PartyEditWindow::SetPages(std::initializer_list<QWidget*> pages) {
    pages_.assign(pages.begin(), pages.end());
}

// Looks at links, then choices, then the fields on the registered pages. A field on a page not
// passed to SetPages is not noticed.
bool PartyEditWindow::IsModified() {
    if (linkModified_ || ChoicesDifferFromRecord()) return true;
    for (QWidget* page : pages_)
        for (ui::TEntryField* field : ui::FindChildren<ui::TEntryField>(page))
            if (field->Modified()) return true;
    return false;
}

// Resets the flags only. If ChoicesDifferFromRecord still holds, IsModified stays true.
void PartyEditWindow::ClearModified() {
    for (QWidget* page : pages_)
        for (ui::TEntryField* field : ui::FindChildren<ui::TEntryField>(page)) field->ClearModified();
    linkModified_ = false;
}

int PartyEditWindow::KindOfField(const QWidget* field) const {
    for (int kind = 1; kind <= linkKinds_; ++kind)
        if (links_[size_t(kind)].Field == field) return kind;
    return 0;
}

// Pickers are held per slot, not per kind, so two kinds with the same slot get the same list. Null
// when none is open.
ui::TForm* PartyEditWindow::Picker(int kind) const {
    if (kind < 1 || kind > linkKinds_) return nullptr;
    return pickers_[size_t(PickerSlot(kind))].List();
}

std::string PartyEditWindow::FieldCode(int kind) const {
    return links_[size_t(kind)].Field->AsString();
}

// Text that cannot be read as a number gives 0, the same as an empty field, so callers need no
// handler of their own.
int32_t PartyEditWindow::FieldNumber(int kind) const {
    ui::TEntryField* field = links_[size_t(kind)].Field;
    if (field->DataType() != ui::TEntryDataType::Numeric) return 0;
    try {
        return field->AsInteger();
    } catch (const std::exception&) {
        return 0;
    }
}

bool PartyEditWindow::eventFilter(QObject* watched, QEvent* event) {
    const int kind = watching_ ? KindOfField(qobject_cast<QWidget*>(watched)) : 0;
    if (kind != 0 && event->type() == QEvent::FocusIn) {
        // The text at entry is kept so that leaving can tell an edited code from one merely passed
        // through.
        enteredKind_ = kind;
        enteredText_ = FieldCode(kind);
    } else if (kind != 0 && event->type() == QEvent::FocusOut && enteredKind_ == kind) {
        // Nothing may leave an event handler by exception.
        try {
            LeaveCodeField(kind);
        } catch (const std::exception& error) {
            partyedit::ShowMessage(error.what());
        }
    }
    // The event goes on to the base class in every case; this filter only watches and never
    // consumes it.
    return TKVL3Editdb::eventFilter(watched, event);
}

// Resolves the code while the focus may still be in the field. Unlike in eventFilter, an exception
// reaches the caller. A FocusOut that follows is not handled a second time, because enteredKind_
// is 0 by then.
void PartyEditWindow::LeaveEditedField() {
    if (enteredKind_ != 0) LeaveCodeField(enteredKind_);
}

void PartyEditWindow::LeaveCodeField(int kind) {
    // Cleared first, because ApplyCode can open a picker and move the focus, and a FocusOut during
    // that must not start the same work again.
    enteredKind_ = 0;
    if (!Typed(kind) || FieldCode(kind) == enteredText_) return;
    ApplyCode(kind);
}

DO3Sidosdet* PartyEditWindow::Party() const {
    return dynamic_cast<DO3Sidosdet*>(RecordObject);
}

std::unique_ptr<DA3QuorvDbObj> PartyEditWindow::ReadKindCode(int kind) {
    if (const auto link = CodeLinkOf(kind)) return partyedit::ReadCodeLink(*link, FieldCode(kind));
    return ReadCode(kind);
}

void PartyEditWindow::ApplyCode(int kind) {
    if (kind < 1 || kind > linkKinds_ || !Typed(kind)) return;
    ui::TEntryField* field = links_[size_t(kind)].Field;
    const bool numeric = field->DataType() == ui::TEntryDataType::Numeric;
    // An empty field, or 0 in a numeric one, means no link: it is cleared without a lookup, and
    // ShowLink then refreshes the texts.
    if (FieldCode(kind).empty() || (numeric && FieldNumber(kind) == 0)) {
        ClearLink(kind);
        ShowLink(kind);
        return;
    }
    std::unique_ptr<DA3QuorvDbObj> found;
    try {
        found = ReadKindCode(kind);
    } catch (const std::exception&) {
        // A failed read is treated like an unknown code, so the user gets the picker instead of an
        // error.
        found.reset();
    }
    if (found)
        SetLink(kind, std::move(found), false);
    else
        OpenPicker(kind);
}

// Changes the party but not the screen; the caller follows with ShowLink.
void PartyEditWindow::ClearLink(int kind) {
    if (kind < 1 || kind > linkKinds_) return;
    const auto link = CodeLinkOf(kind);
    if (!link)
        ResetLink(kind);
    else if (DO3Sidosdet* party = Party())
        partyedit::ResetCodeLink(*party, *link);
    linkModified_ = true;
}

// The record is only lent to the store step and is destroyed on return, so that step has to copy
// what it keeps. Null changes nothing.
void PartyEditWindow::SetLink(int kind, std::unique_ptr<DA3QuorvDbObj> record, bool focus) {
    if (!record || kind < 1 || kind > linkKinds_) return;
    const auto link = CodeLinkOf(kind);
    if (!link)
        StoreLink(kind, record.get());
    else if (DO3Sidosdet* party = Party())
        partyedit::StoreCodeLink(*party, *link, record.get());
    linkModified_ = true;
    if (focus) links_[size_t(kind)].Field->setFocus();
    ShowLink(kind);
}

// Kind 0 shows all links. Any call marks the window modified, even one that only displays, so a
// caller that is just loading has to call ClearModified afterwards.
void PartyEditWindow::ShowLink(int kind) {
    if (kind == 0) {
        for (int each = 1; each <= linkKinds_; ++each) ShowLink(each);
        linkModified_ = true;
        return;
    }
    if (kind < 1 || kind > linkKinds_) return;
    std::string code;
    std::string name;
    const auto codeLink = CodeLinkOf(kind);
    if (!codeLink)
        LinkText(kind, code, name);
    else if (const DO3Sidosdet* party = Party())
        partyedit::CodeLinkText(*party, *codeLink, code, name);
    LinkControls& link = links_[size_t(kind)];
    link.Field->SetAsString(code);
    if (link.View) link.View->SetCaption(name);
    // The new code becomes the text at entry. Otherwise leaving the field after a picker choice
    // would look like typing and resolve the code again.
    if (enteredKind_ == kind) enteredText_ = code;
    linkModified_ = true;
}

void PartyEditWindow::OpenPicker(int kind) {
    if (kind < 1 || kind > linkKinds_) return;
    // The focus goes to the field first, so that KindOfLookup can tell which kind the choice is
    // for.
    links_[size_t(kind)].Field->setFocus();
    const size_t slotIndex = size_t(PickerSlot(kind));
    openedFor_[slotIndex] = kind;
    LookupChild& slot = pickers_[slotIndex];
    // A list already held in the slot is shown again as it is; the field's code positions a code
    // list only when it is created.
    if (!slot.List()) {
        const auto link = CodeLinkOf(kind);
        slot.Hold(link ? partyedit::CreateCodeLinkPicker(*link, this, FieldCode(kind)) : CreatePicker(kind),
                  links_[size_t(kind)].LookupId);
    }
    if (slot.List()) slot.List()->show();
}

// Several kinds can share a lookup id, so the id alone does not decide. The focused field wins,
// then the kind the slot was last opened for, then the first kind with that id. If kinds 2 and 3
// share id and slot, and 3 was opened last, the answer is 3 even with the focus elsewhere.
int PartyEditWindow::KindOfLookup(int32_t lookupId) const {
    const int focused = KindOfField(focusWidget());
    if (focused != 0 && links_[size_t(focused)].LookupId == lookupId) return focused;
    for (int kind = 1; kind <= linkKinds_; ++kind) {
        if (links_[size_t(kind)].LookupId != lookupId) continue;
        const int opened = openedFor_[size_t(PickerSlot(kind))];
        return opened != 0 && links_[size_t(opened)].LookupId == lookupId ? opened : kind;
    }
    return 0;
}

std::unique_ptr<DA3QuorvDbObj> PartyEditWindow::ReadPicked(int, ui::TForm& list) {
    if (auto* groups = dynamic_cast<PartyGroupList*>(&list)) {
        if (auto* dao = dynamic_cast<CDAO3Sidoslaji*>(groups->Business()->Dao()))
            return partyedit::Generic(dao->ReadCurrent());
        return nullptr;
    }
    if (auto* codes = dynamic_cast<TKVL4Tableform*>(&list)) {
        std::unique_ptr<DA3QuorvObj> selected = codes->SelectedObject();
        if (auto* typed = dynamic_cast<DA3QuorvDbObj*>(selected.get())) {
            // Ownership is given up only after the cast has succeeded; an object of another type
            // stays with selected and is destroyed there.
            selected.release();
            return std::unique_ptr<DA3QuorvDbObj>(typed);
        }
    }
    return nullptr;
}

void PartyEditWindow::OnLookupAccepted(ui::TMessage& message) {
    const int kind = KindOfLookup(int32_t(message.WParam));
    if (kind < 1 || kind > linkKinds_) return;
    LookupChild& slot = pickers_[size_t(PickerSlot(kind))];
    ui::TForm* list = slot.Accepted(message);
    if (!list) return;
    std::unique_ptr<DA3QuorvDbObj> record;
    try {
        // The record has to be read while the list still exists, as the slot is freed below. A
        // failed read leaves the link unchanged, and the picker goes all the same.
        record = ReadPicked(kind, *list);
    } catch (const std::exception&) {
        record.reset();
    }
    if (record) SetLink(kind, std::move(record), true);
    slot.Free();
}

void PartyEditWindow::OnChildClosed(ui::TMessage& message) {
    // The message is offered to every slot, without working out a kind first.
    for (LookupChild& picker : pickers_) picker.Closed(message);
}

void PartyEditWindow::MenuF5Click() {
    // Does nothing when the focus is outside the link fields.
    const int kind = KindOfField(focusWidget());
    if (kind != 0) OpenPicker(kind);
}
