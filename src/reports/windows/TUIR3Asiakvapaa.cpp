/*
 * Adds a salesperson choice and an inactive-customer tick to a customer report whose columns the
 * user picks. The button and F5 both open the staff list; the row accepted there is copied into
 * Myyja and its name shown. Choosing or clearing the salesperson and turning the tick all end in
 * CriteriaChangedRebuild, and BuildStatement passes the chosen columns, Myyja and the tick on to
 * TableForm.
 */
#include "reports/windows/TUIR3Asiakvapaa.h"

#include <QHBoxLayout>
#include <QIcon>

#include "data/DO3Henkkunta.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Tableform.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/TDR3Asiakvapaa.h"
#include "settings/CodeTableWindows.h"

namespace tuir3asiakvapaa {

// The staff member's surname, a blank and the first names.
std::string FullName(const DO3Henkkunta& staff) {
    return staff.SUKUNIMI + " " + staff.ETUNIMET;
}

}  // namespace tuir3asiakvapaa

TUIR3Asiakvapaa::TUIR3Asiakvapaa(ui::TForm* owner)
    : FreeFormReportWindow(owner),
      TableForm(std::make_unique<TDR3Asiakvapaa>(nullptr)),
      Myyja(std::make_unique<DO3Henkkunta>()) {
    // The base gets TableForm by reference while this window owns it, so the object must exist
    // before this call.
    InitFreeForm({kWindowId, "Asiakas vapaamuotoinen", "Valitse kentät vapaaseen asiakasraporttiin",
                  "Asiakasvapaamuotoinen", false},
                 *TableForm, TDR3Asiakvapaa::MakeCatalogue());

    auto* row = new QHBoxLayout(PanelRapo);
    row->setContentsMargins(6, 2, 6, 2);
    LblMyyja = new ui::TLabel(PanelRapo, "Myyjä");
    SBMyyja = new ui::TToolButton(PanelRapo, 0, "Näytä asiakkaat");
    SBMyyja->setIcon(QIcon());
    SBMyyja->setText("...");
    SBMyyja->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ViewNimi = new ui::TEntryField(PanelRapo, ui::TEntryDataType::String);
    ViewNimi->SetMaxLength(60);
    ViewNimi->setFixedWidth(300);
    ViewNimi->setEnabled(false);
    row->addWidget(LblMyyja);
    row->addWidget(SBMyyja);
    row->addWidget(ViewNimi);
    row->addStretch(1);
    SBMyyja->OnClick = [this](QObject*) { MenuVMyyjaClick(); };

    MenuVN1 = MenuValitse->AddSeparator();
    MenuVMyyja = MenuValitse->Add("&Myyjä", QKeySequence(Qt::Key_F5));
    MenuVMyyja->OnClick = [this](QObject*) { MenuVMyyjaClick(); };
    MenuVTyhjenna = MenuValitse->Add("&Tyhjennä myyjä valinta");
    MenuVTyhjenna->OnClick = [this](QObject*) { MenuVTyhjennaClick(); };
    MenuVN2 = MenuValitse->AddSeparator();
    MenuVEiakt = MenuValitse->Add("Myös ei aktiiviset asiakkaat");
    MenuVEiakt->SetChecked(false);
    // The tick item has turned its tick when its handler runs.
    MenuVEiakt->OnClick = [this](QObject*) { CriteriaChangedRebuild(); };
}

TUIR3Asiakvapaa::~TUIR3Asiakvapaa() {
    // This body runs before the members are destroyed, so the query is let go while TableForm
    // still exists. In the base destructor it would be too late, because TableForm is gone by
    // then.
    ReleaseQuery();
}

void TUIR3Asiakvapaa::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Asiakvapaa::BuildStatement() {
    TableForm->BuildQuery(Chosen, *Myyja, MenuVEiakt->Checked());
}

void TUIR3Asiakvapaa::MenuVMyyjaClick() {
    // A list that is already open is shown again instead of a second one being created. The test
    // after it covers a creation that gave no list.
    if (MyyjaLookup.List() == nullptr)
        MyyjaLookup.Hold(CreateHenkkuntaLookup(this, Myyja->TUNNUS), Ckvl3formfactory::kHenkkuntaLookup);
    if (ui::TForm* list = MyyjaLookup.List()) list->Show();
}

void TUIR3Asiakvapaa::MenuVTyhjennaClick() {
    ViewNimi->SetAsString("");
    Myyja->Clear();
    Myyja->RecordId = 0;
    CriteriaChangedRebuild();
}

void TUIR3Asiakvapaa::MenuVEiaktClick() {
    MenuVEiakt->Click();
}

void TUIR3Asiakvapaa::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = MyyjaLookup.Accepted(message);
    if (list == nullptr) return;
    if (auto* table = dynamic_cast<TKVL4Tableform*>(list)) {
        std::unique_ptr<DA3QuorvObj> chosen = table->SelectedObject();
        if (auto* staff = dynamic_cast<DO3Henkkunta*>(chosen.get())) {
            // The object in chosen dies with the enclosing block, so its data is copied into
            // Myyja. With no staff row selected the cast gives null and the earlier salesperson
            // stays.
            Myyja->Assign(staff);
            ViewNimi->SetAsString(tuir3asiakvapaa::FullName(*Myyja));
        }
    }
    // Freed only after the selection has been read, since table points to the list form itself.
    MyyjaLookup.Free();
    CriteriaChangedRebuild();
}

void TUIR3Asiakvapaa::OnChildClosed(ui::TMessage& message) {
    // Closed stands first so that the lookup is told of the close even when no query is open; only
    // the focus move depends on the query.
    if (MyyjaLookup.Closed(message) && QueryOpen()) GridForm->DBGrid->setFocus();
}
