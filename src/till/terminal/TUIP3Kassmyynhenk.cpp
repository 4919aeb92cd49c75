/*
 * Keeps one staff record as the dialog's answer and lets two paths replace it: a typed code,
 * looked up when the field loses focus, and a row accepted in the lookup window. Both paths end in
 * RefreshDisplay, which rewrites the fields from the record, so a code that was not found does not
 * stay on show. The lookup window reports back through OnLookupAccepted and OnChildClosed.
 */
#include "till/terminal/TUIP3Kassmyynhenk.h"

#include <QEvent>
#include <QGridLayout>

#include "data/CF4DBReadKey.h"
#include "forms/TKVL4Tableform.h"
#include "platform/ui/EventHooks.h"
#include "settings/CodeTableWindows.h"

namespace {

class KassmyynhenkFocusHooks : public QObject {
  public:
    explicit KassmyynhenkFocusHooks(TUIP3Kassmyynhenk* dialog) : QObject(dialog), dialog_(dialog) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) dialog_->EditTunnusEnter();
        if (event->type() == QEvent::FocusOut) dialog_->EditTunnusExit();
        // The base result lets the event go on to the field, which needs it for its own caret and
        // focus handling.
        return QObject::eventFilter(watched, event);
    }

  private:
    TUIP3Kassmyynhenk* dialog_;
};

}  // namespace

TUIP3Kassmyynhenk::TUIP3Kassmyynhenk(ui::TForm* owner)
    : TKVL3OK(owner), staff_(CreateRecord<DO3Henkkunta>()) {
    SetCaption("Valitse myyjä kuitille");
    auto* grid = new QGridLayout(PanelForm);
    grid->addWidget(new ui::TLabel(PanelForm, "Myyjätunnus"), 0, 0);
    EditTunnus = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    EditTunnus->SetMaxLength(12);
    grid->addWidget(EditTunnus, 0, 1);
    SBMyynhenk = new ui::TButton(PanelForm, "...");
    grid->addWidget(SBMyynhenk, 0, 2);
    grid->addWidget(new ui::TLabel(PanelForm, "Myyjä"), 1, 0);
    ViewMyyja = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    ViewMyyja->SetMaxLength(30);
    ViewMyyja->setReadOnly(true);
    grid->addWidget(ViewMyyja, 1, 1, 1, 2);
    SBMyynhenk->OnClick = [this](QObject*) { SBMyynhenkClick(); };
    MenuF5->OnClick = [this](QObject*) { SBMyynhenkClick(); };
    EditTunnus->installEventFilter(new KassmyynhenkFocusHooks(this));
    EditTunnus->setFocus();
}

TUIP3Kassmyynhenk::~TUIP3Kassmyynhenk() {
    // Done while staff_ still exists: a focus event during the base class teardown would otherwise
    // reach EditTunnusExit with the record already destroyed.
    ui::DropEventHooks<KassmyynhenkFocusHooks>(*this);
}

void TUIP3Kassmyynhenk::EditTunnusEnter() {
    codeAtEntry_ = EditTunnus->AsString();
}

void TUIP3Kassmyynhenk::EditTunnusExit() {
    const std::string code = EditTunnus->AsString();
    // Leaving the field with its code unchanged costs no database read. With "12" held and an
    // unknown "99" typed, staff_ stays as it was and the field returns to "12".
    if (code != codeAtEntry_) {
        if (std::unique_ptr<DO3Henkkunta> found = CF4DBReadUnq::ReadHenkkunta(code, 1))
            staff_->Assign(found.get());
        codeAtEntry_ = staff_->TUNNUS;
    }
    RefreshDisplay();
}

void TUIP3Kassmyynhenk::RefreshDisplay() {
    EditTunnus->SetAsString(staff_->TUNNUS);
    ViewMyyja->SetAsString(StaffFullName(*staff_));
}

void TUIP3Kassmyynhenk::SBMyynhenkClick() {
    // A second press while the list is held shows that list again instead of creating another.
    if (!lookup_.List())
        lookup_.Hold(CreateHenkkuntaLookup(this, EditTunnus->AsString()), Ckvl3formfactory::kHenkkuntaLookup);
    if (ui::TForm* list = lookup_.List()) list->Show();
}

void TUIP3Kassmyynhenk::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = lookup_.Accepted(message);
    if (!list) return;
    if (auto* table = dynamic_cast<TKVL4Tableform*>(list))
        if (std::unique_ptr<DA3QuorvObj> chosen = table->SelectedObject()) staff_->Assign(chosen.get());
    // Refreshed before the focus moves, so that a focus-in stores the chosen code in codeAtEntry_
    // and leaving the field does no new lookup.
    RefreshDisplay();
    EditTunnus->setFocus();
    lookup_.Free();
}

void TUIP3Kassmyynhenk::OnChildClosed(ui::TMessage& message) {
    lookup_.Closed(message);
}
