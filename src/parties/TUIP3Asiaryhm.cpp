/*
 * Builds the two code fields and their buttons, and keeps at most one group picker open for both.
 * Buttons and F5 both end in SBRyhmaClick, which moves the focus before opening the picker. The
 * focus is the only record of which field is being filled, and OnLookupAccepted reads it when a
 * group comes back.
 */
#include "parties/TUIP3Asiaryhm.h"

#include <QGridLayout>
#include <memory>
#include <tuple>

#include "data/CDAO3Sidoslaji.h"
#include "data/CKVL3Business.h"
#include "data/DO3Sidoslaji.h"
#include "parties/PartyGroupWindows.h"

TUIP3Asiaryhm::TUIP3Asiaryhm(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("Valitse asiakasryhmät");
    auto* layout = new QGridLayout(PanelForm);
    NumRyhmasta = new ui::TEntryField(PanelForm, ui::TEntryDataType::Numeric, &ControllerOK);
    NumRyhmaan = new ui::TEntryField(PanelForm, ui::TEntryDataType::Numeric, &ControllerOK);
    SBRyhmasta = new ui::TButton(PanelForm, "...");
    SBRyhmaan = new ui::TButton(PanelForm, "...");
    int row = 0;
    for (auto [caption, field, button] : {std::tuple{"Asiakasryhmästä", NumRyhmasta, SBRyhmasta},
                                          std::tuple{"Asiakasryhmään", NumRyhmaan, SBRyhmaan}}) {
        field->SetPictureMask("iii");
        button->SetHint("Selaa asiakasryhmiä");
        // A click must not move the focus to the button, because the focused field decides where
        // the picked group goes.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(new ui::TLabel(PanelForm, caption), row, 0);
        layout->addWidget(field, row, 1);
        layout->addWidget(button, row, 2);
        ++row;
    }
    SBRyhmasta->OnClick = [this](QObject*) { SBRyhmaClick(1); };
    SBRyhmaan->OnClick = [this](QObject*) { SBRyhmaClick(2); };
    MenuF5->OnClick = [this](QObject*) { MenuF5Click(); };
    NumRyhmasta->setFocus();
}

TUIP3Asiaryhm::~TUIP3Asiaryhm() {
    picker_.Free();
}

void TUIP3Asiaryhm::SBRyhmaClick(int tag) {
    ui::TEntryField* field = tag == 1 ? NumRyhmasta : NumRyhmaan;
    field->setFocus();
    // With a picker already open only the focus changes. If it was opened for the first field and
    // the second button is then clicked, the accepted group goes into NumRyhmaan.
    if (picker_.List()) return;
    TUIL3Asiaryhm* list = CreateAsiaryhmLookup(this, int16_t(field->AsInteger()));
    picker_.Hold(list, Ckvl3formfactory::kAsiaryhmLookup);
    if (list) list->show();
}

void TUIP3Asiaryhm::MenuF5Click() {
    if (focusWidget() == NumRyhmasta) SBRyhmaClick(1);
    if (focusWidget() == NumRyhmaan) SBRyhmaClick(2);
}

void TUIP3Asiaryhm::OnLookupAccepted(ui::TMessage& message) {
    auto* list = dynamic_cast<PartyGroupList*>(picker_.Accepted(message));
    if (!list) return;
    auto* dao = dynamic_cast<CDAO3Sidoslaji*>(list->Business()->Dao());
    std::unique_ptr<DO3Sidoslaji> group = dao ? dao->ReadCurrent() : nullptr;
    if (group) {
        // Any focus other than NumRyhmaan counts as the first field.
        ui::TEntryField* field = focusWidget() == NumRyhmaan ? NumRyhmaan : NumRyhmasta;
        field->SetAsString(std::to_string(group->SIDOSLAJITUNNUS));
    }
    // Released last, since the list and its data access object are used above. This also happens
    // when no current group could be read, and the field then keeps its text.
    picker_.Free();
}

void TUIP3Asiaryhm::OnChildClosed(ui::TMessage& message) {
    picker_.Closed(message);
}
