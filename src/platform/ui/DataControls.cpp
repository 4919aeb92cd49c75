/*
 * Connects widgets to a dataset through data links, which turn the dataset's notices into
 * callbacks. A notice makes a control load its field again, while a user's change first asks the
 * link for edit state and then goes into the field: at once for the check box, on leaving or on
 * the dataset's request for the edit. Flags in the controls keep a load from being taken for
 * typing and a notice from overwriting typed text. The destructors detach the links first, while
 * the widgets they call back into still exist.
 */
#include "platform/ui/DataControls.h"

#include <QHBoxLayout>
#include <QKeyEvent>

#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WindowShortCuts.h"
#include "platform/vcl/TBooleanField.h"

namespace ui {

void TFieldDataLink::SetFieldName(const std::string& name) {
    fieldName_ = name;
    UpdateField();
}

// The field pointer is looked up again whenever the name or the active state changes, and is null
// while the link is inactive or has no name. OnDataChange runs in that case too, so the control
// can blank itself instead of showing an old value.
void TFieldDataLink::UpdateField() {
    field_ = Active() && !fieldName_.empty() ? DataSet()->FindField(fieldName_) : nullptr;
    if (OnDataChange) OnDataChange();
}

bool TFieldDataLink::CanModify() const {
    return !ReadOnly() && field_ != nullptr && field_->CanModify();
}

void TFieldDataLink::ActiveChanged() {
    // The lookup comes first, so an OnActiveChange handler already sees the new field.
    UpdateField();
    if (OnActiveChange) OnActiveChange();
}

// A null field means the record as a whole may have changed; a notice for some other field is
// ignored.
void TFieldDataLink::RecordChanged(vcl::TField* field) {
    if (field == nullptr || field == field_)
        if (OnDataChange) OnDataChange();
}

void TFieldDataLink::UpdateData() {
    if (OnUpdateData) OnUpdateData();
}

void TFieldDataLink::EditingChanged() {
    if (OnEditingChange) OnEditingChange();
}

// Forwards notices to the navigator: opening, moving and a change of edit state can each alter
// which buttons make sense.
class TDBNavigator::Link : public vcl::TDataLink {
  public:
    explicit Link(TDBNavigator& nav) : nav_(nav) {}

  protected:
    void ActiveChanged() override { nav_.UpdateButtons(); }
    void DataSetChanged() override { nav_.UpdateButtons(); }
    void EditingChanged() override { nav_.UpdateButtons(); }

  private:
    TDBNavigator& nav_;
};

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent), link_(std::make_unique<Link>(*this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    struct ButtonInfo {
        TNavigateBtn button;
        const char* glyph;
        const char* hint;
    };
    // Just these five buttons are built. The other entries of buttons_ stay null, which is why
    // UpdateButtons and Click test for null and Button can return it.
    const ButtonInfo buttons[] = {{nbFirst, "|◀", "Ensimmäinen"},
                                  {nbPrior, "◀", "Edellinen"},
                                  {nbNext, "▶", "Seuraava"},
                                  {nbLast, "▶|", "Viimeinen"},
                                  {nbRefresh, "↻", "Päivitä"}};
    for (const ButtonInfo& s : buttons) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(s.glyph));
        b->setToolTip(QString::fromUtf8(s.hint));
        b->setFixedSize(24, 22);
        // The button index is copied into the lambda, because the loop's variable is gone by the
        // time of a click.
        connect(b, &QToolButton::clicked, this,
                [this, btn = s.button] { RunHandler([this, btn] { Click(btn); }); });
        layout->addWidget(b);
        buttons_[s.button] = b;
    }
    UpdateButtons();
}

TDBNavigator::~TDBNavigator() {
    link_->SetDataSource(nullptr);
}

void TDBNavigator::SetDataSource(vcl::TDataSource* source) {
    link_->SetDataSource(source);
    UpdateButtons();
}

void TDBNavigator::UpdateButtons() {
    vcl::TDataSet* ds = link_->Active() ? link_->DataSet() : nullptr;
    // Moving is offered in browse state alone, so the buttons cannot leave a record in the middle
    // of an edit. Refresh needs no more than an active dataset.
    const bool browse = ds != nullptr && link_->DataSource()->State() == vcl::dsBrowse;
    const bool atStart = ds == nullptr || ds->Bof();
    const bool atEnd = ds == nullptr || ds->Eof();
    auto enable = [this](TNavigateBtn b, bool on) {
        if (buttons_[b] != nullptr) buttons_[b]->setEnabled(on);
    };
    enable(nbFirst, browse && !atStart);
    enable(nbPrior, browse && !atStart);
    enable(nbNext, browse && !atEnd);
    enable(nbLast, browse && !atEnd);
    enable(nbRefresh, ds != nullptr);
}

void TDBNavigator::Click(TNavigateBtn button) {
    QToolButton* b = buttons_[button];
    // The enabled test gives a call from the program the same limits as a mouse click.
    if (b == nullptr || !b->isEnabled() || !link_->Active()) return;
    vcl::TDataSet* ds = link_->DataSet();
    switch (button) {
        case nbFirst:
            ds->First();
            break;
        case nbPrior:
            ds->Prior();
            break;
        case nbNext:
            ds->Next();
            break;
        case nbLast:
            ds->Last();
            break;
        case nbRefresh:
            ds->Refresh();
            break;
        default:
            break;
    }
    // The buttons are brought up to date before OnClick, so its handler sees the state after the
    // move, for example Next disabled once Last has run.
    UpdateButtons();
    if (OnClick) OnClick(this, button);
}

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent) {
    link_.OnDataChange = [this] { Load(); };
    link_.OnActiveChange = [this] { Load(); };
    // A change of edit state sets the read-only flag without a reload, which would discard the
    // typed text.
    link_.OnEditingChange = [this] { setReadOnly(!link_.CanModify()); };
    link_.OnUpdateData = [this] {
        // Written only if the user typed something, so passing through the edit or posting the
        // record does not rewrite an untouched field.
        if (changed_ && link_.Field() != nullptr) link_.Field()->SetText(FromQ(text()));
        changed_ = false;
    };
    connect(this, &QLineEdit::textEdited, this, [this] { RunHandler([this] { Typed(); }); });
}

// Runs after the line edit has already taken the key. If the dataset refuses edit state, Load puts
// the field's value back over it.
void TDBEdit::Typed() {
    {
        if (loading_) return;
        // The first key of a change puts the dataset into edit state; the record's
        // change notice that follows must not take back what was typed.
        if (!link_.Editing()) {
            // Edit can send change notices before it returns; while starting_ is set, Load ignores
            // them.
            starting_ = true;
            const bool editing = link_.Edit();
            starting_ = false;
            if (!editing) {
                Load();
                return;
            }
        }
        changed_ = true;
    }
}

TDBEdit::~TDBEdit() {
    link_.SetDataSource(nullptr);
}

// Shows the field's edit text while the dataset is being edited and its display text otherwise. It
// also clears changed_, so whatever was typed and not yet written is dropped.
void TDBEdit::Load() {
    if (starting_) return;
    loading_ = true;
    vcl::TField* f = link_.Field();
    setText(f != nullptr ? ToQ(link_.Editing() ? f->Text() : f->DisplayText()) : QString());
    if (f != nullptr && f->Size() > 0 && dynamic_cast<vcl::TBooleanField*>(f) == nullptr)
        setMaxLength(f->Size());
    // A value shown from the record shows its beginning; one being typed keeps its cursor. (The
    // length limit sets the text again, with the cursor at its end.)
    if (!hasFocus()) setCursorPosition(0);
    setReadOnly(!link_.CanModify());
    setEnabled(f != nullptr);
    changed_ = false;
    loading_ = false;
}

void TDBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // UpdateRecord comes back through OnUpdateData, which does the writing and clears changed_.
    if (changed_) link_.UpdateRecord();
}

bool TDBEdit::event(QEvent* event) {
    if (LeaveToWindowShortCut(*this, event)) return true;
    return QLineEdit::event(event);
}

void TDBEdit::keyPressEvent(QKeyEvent* event) {
    // Escape drops what was typed and shows the field again.
    if (event->key() == Qt::Key_Escape && changed_) {
        // The text goes back but the dataset keeps its edit state. Load has cleared changed_, so a
        // second Escape takes the normal path.
        Load();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// There is no OnUpdateData handler, because a click writes its value into the field straight away.
TDBCheckBox::TDBCheckBox(QWidget* parent, const std::string& caption) : QCheckBox(ToQ(caption), parent) {
    link_.OnDataChange = [this] { Load(); };
    link_.OnActiveChange = [this] { Load(); };
    connect(this, &QCheckBox::clicked, this,
            [this](bool checked) { RunHandler([this, checked] { Clicked(checked); }); });
}

// Qt has flipped the box before this runs, so a refused edit needs Load to flip it back. The new
// state comes as a parameter, so it survives a reload caused by Edit itself.
void TDBCheckBox::Clicked(bool checked) {
    {
        vcl::TField* f = link_.Field();
        if (loading_ || f == nullptr) return;
        if (!link_.Edit()) {
            Load();
            return;
        }
        if (dynamic_cast<vcl::TBooleanField*>(f) != nullptr)
            f->SetAsBoolean(checked);
        else
            f->SetAsString(checked ? ValueChecked : ValueUnchecked);
    }
}

TDBCheckBox::~TDBCheckBox() {
    link_.SetDataSource(nullptr);
}

void TDBCheckBox::Load() {
    loading_ = true;
    vcl::TField* f = link_.Field();
    bool on = false;
    // A null value shows as unchecked, and so does any text in a non-boolean field that is not
    // exactly ValueChecked.
    if (f != nullptr && !f->IsNull())
        on = dynamic_cast<vcl::TBooleanField*>(f) != nullptr ? f->AsBoolean() : f->AsString() == ValueChecked;
    setChecked(on);
    setEnabled(f != nullptr && link_.CanModify());
    loading_ = false;
}

}  // namespace ui
