/*
 * Takes a product group of up to four characters, typed or copied from a list window that
 * GroupLookup holds. The button and F5 share SBMyyntitiliClick, so both reach the same window.
 * Accepting a row there leads to OnLookupAccepted, which writes the group's Ryhmaindex into
 * EditRyhma and frees the list.
 */
#include "sales/editor/TUIP3Toisryhm.h"

#include <QGridLayout>
#include <memory>

#include "forms/AreaWindowKinds.h"
#include "forms/ListWindowBase.h"
#include "paradox/TDB1ATuoteryhma.h"

TUIP3Toisryhm::TUIP3Toisryhm(ui::TForm* owner, TKVL1Database* module) : TKVL3OK(owner), module_(module) {
    SetCaption("Valitse ryhmä");
    auto* grid = new QGridLayout(PanelForm);
    grid->addWidget(new ui::TLabel(PanelForm, "Laskutettava ryhmä"), 0, 0);
    EditRyhma = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    EditRyhma->SetMaxLength(4);
    grid->addWidget(EditRyhma, 0, 1);
    SBMyyntitili = new ui::TButton(PanelForm, "...");
    SBMyyntitili->setFixedWidth(28);
    // Without a focus policy a click on the button does not take the keyboard focus from the entry
    // field.
    SBMyyntitili->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(SBMyyntitili, 0, 2);
    SBMyyntitili->OnClick = [this](QObject*) { SBMyyntitiliClick(); };
    MenuF5->OnClick = [this](QObject*) { SBMyyntitiliClick(); };
    EditRyhma->setFocus();
}

void TUIP3Toisryhm::SBMyyntitiliClick() {
    if (GroupLookup.List() == nullptr)
        GroupLookup.Hold(
            Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kProductGroupLookup, this, module_),
            Ckvl3formfactory::kTuoteryhmaLookup);
    if (ui::TForm* list = GroupLookup.List()) list->Show();
}

void TUIP3Toisryhm::OnLookupAccepted(ui::TMessage& message) {
    auto* list = dynamic_cast<ListWindowBase*>(GroupLookup.Accepted(message));
    if (list == nullptr) return;
    // When no group comes back, the text already in the field stays; the list is freed in either
    // case.
    if (std::unique_ptr<COB1Tuoteryhma> group =
            Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kChosenProductGroup, *list))
        EditRyhma->SetAsString(group->Ryhmaindex);
    list->CloseOnDeactivate = 0;
    GroupLookup.Free();
}

void TUIP3Toisryhm::OnChildClosed(ui::TMessage& message) {
    // The result is not needed, because closing the list changes nothing in the entry field.
    GroupLookup.Closed(message);
}
