/*
 * Keeps a typed code and the chosen Person in step. Focus events on the code field lead to
 * EditHenkiloAfterEnter and EditHenkiloExit, which compare the text on leaving with textAtEntry_
 * and look the code up when it has changed. A found record and a pick from the list both end in
 * TakePerson, which sets the person, the field and the remembered text together.
 */
#include "sales/editor/TUIP3Henkvalinta.h"

#include <QEvent>
#include <QGridLayout>

#include "data/CF4DBReadKey.h"
#include "forms/TKVL4Tableform.h"
#include "platform/ui/EventHooks.h"
#include "settings/CodeTableWindows.h"

namespace henkvalinta_dialog {

// Forwards the field's focus changes to the dialog. It passes each event on to the base filter, so
// the field still handles its own focus.
class HenkvalintaFocusHooks : public QObject {
  public:
    explicit HenkvalintaFocusHooks(TUIP3Henkvalinta* dialog) : QObject(dialog), dialog_(dialog) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) dialog_->EditHenkiloAfterEnter();
        if (event->type() == QEvent::FocusOut) dialog_->EditHenkiloExit();
        return QObject::eventFilter(watched, event);
    }

  private:
    TUIP3Henkvalinta* dialog_;
};

}  // namespace henkvalinta_dialog

TUIP3Henkvalinta::TUIP3Henkvalinta(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("Henkilövalinta");
    auto* grid = new QGridLayout(PanelForm);
    grid->addWidget(new ui::TLabel(PanelForm, "Henkilö"), 0, 0);
    EditHenkilo = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    EditHenkilo->SetMaxLength(8);
    grid->addWidget(EditHenkilo, 0, 1);
    SBHenkilo = new ui::TButton(PanelForm, "...");
    SBHenkilo->setFixedWidth(28);
    // Without a focus policy the button takes no focus when clicked, so the click does not set off
    // EditHenkiloExit and its lookup first.
    SBHenkilo->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(SBHenkilo, 0, 2);
    SBHenkilo->OnClick = [this](QObject*) { SBHenkiloClick(); };
    MenuF5->OnClick = [this](QObject*) { SBHenkiloClick(); };
    EditHenkilo->installEventFilter(new henkvalinta_dialog::HenkvalintaFocusHooks(this));
    EditHenkilo->setFocus();
}

TUIP3Henkvalinta::~TUIP3Henkvalinta() {
    // The hooks are a child object and would otherwise outlive Person and textAtEntry_, which a
    // late focus event would still use through EditHenkiloExit.
    ui::DropEventHooks<henkvalinta_dialog::HenkvalintaFocusHooks>(*this);
}

void TUIP3Henkvalinta::SetPerson(const DO3Henkkunta& person) {
    TakePerson(person);
}

void TUIP3Henkvalinta::TakePerson(const DA3QuorvObj& person) {
    Person = CreateRecord<DO3Henkkunta>();
    Person->Assign(&person);
    EditHenkilo->SetAsString(Person->TUNNUS);
    // Leaving the field right after this sees no change, so the person just taken is not looked up
    // again.
    textAtEntry_ = Person->TUNNUS;
}

void TUIP3Henkvalinta::EditHenkiloAfterEnter() {
    textAtEntry_ = EditHenkilo->AsString();
}

void TUIP3Henkvalinta::EditHenkiloExit() {
    const std::string text = EditHenkilo->AsString();
    if (text == textAtEntry_) return;
    // Remembered before the lookup, so leaving the field again with the same unknown code does not
    // open the list a second time.
    textAtEntry_ = text;
    if (text.empty()) {
        Person.reset();
        return;
    }
    if (std::unique_ptr<DO3Henkkunta> found = CF4DBReadUnq::ReadHenkkunta(text, 0))
        TakePerson(*found);
    else
        SBHenkiloClick();
}

void TUIP3Henkvalinta::SBHenkiloClick() {
    // An open list is shown again rather than created twice.
    if (PersonLookup.List() == nullptr)
        PersonLookup.Hold(CreateHenkkuntaLookup(this, EditHenkilo->AsString()),
                          Ckvl3formfactory::kHenkkuntaLookup);
    if (ui::TForm* list = PersonLookup.List()) list->Show();
}

void TUIP3Henkvalinta::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = PersonLookup.Accepted(message);
    if (list == nullptr) return;
    // The chosen object is copied by TakePerson before the list is freed; no selection or another
    // record type leaves Person as it was.
    if (auto* table = dynamic_cast<TKVL4Tableform*>(list))
        if (std::unique_ptr<DA3QuorvObj> chosen = table->SelectedObject())
            if (dynamic_cast<DO3Henkkunta*>(chosen.get()) != nullptr) TakePerson(*chosen);
    EditHenkilo->setFocus();
    PersonLookup.Free();
}

void TUIP3Henkvalinta::OnChildClosed(ui::TMessage& message) {
    PersonLookup.Closed(message);
}
