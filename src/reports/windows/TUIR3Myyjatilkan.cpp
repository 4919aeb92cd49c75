#include "reports/windows/TUIR3Myyjatilkan.h"

#include <QHBoxLayout>

#include "data/DO3Henkkunta.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Tableform.h"
#include "platform/ui/TDBGrid.h"
#include "reports/framework/TDR3Myyntlktilaus.h"
#include "reports/windows/ReportFilters.h"
#include "settings/CodeTableWindows.h"
#include "till/terminal/TUIP3Kassmyynhenk.h"

TUIR3Myyjatilkan::TUIR3Myyjatilkan(ui::TForm* owner)
    : TUIR3Myyntlktuote(owner, kWindowId, "Myyjän tilauskanta : ", "Myyjän_tilauskanta", false),
      Salesperson(std::make_unique<DO3Henkkunta>()) {
    LblMyyja = new ui::TLabel(PanelRapo, "Myyjä");
    SBMyyja = new ui::TToolButton(PanelRapo, 0, "Näytä asiakkaat");
    SBMyyja->setText("...");
    SBMyyja->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SBMyyja->OnClick = [this](QObject*) { MenuVMyyjaClick(); };
    ViewNimi = new ui::TEntryField(PanelRapo, ui::TEntryDataType::String);
    ViewNimi->setFixedWidth(200);
    ViewNimi->setReadOnly(true);
    ViewNimi->setFocusPolicy(Qt::NoFocus);
    auto* row = static_cast<QHBoxLayout*>(PanelRapo->layout());
    row->insertWidget(0, LblMyyja);
    row->insertWidget(1, SBMyyja);
    row->insertWidget(2, ViewNimi);
    row->insertSpacing(3, 16);
    MenuVMyyja = MenuValitse->Add("&Myyjä", QKeySequence(Qt::Key_F5));
    MenuVMyyja->OnClick = [this](QObject*) { MenuVMyyjaClick(); };
    MenuVN1 = MenuValitse->AddSeparator();
    AddPeriodMenu("&Aikaväli");
    TotalledFields = {"SUMMA4", "SUMMA5"};
    SetFooter("NIMI",
              {{"SUMMA4", &Module->Total5}, {"SUMMA5", &Module->Total6}, {"SUMMA6", &Module->Total7}});
}

TUIR3Myyjatilkan::~TUIR3Myyjatilkan() {
    staffLookup_.Free();
}

std::string TUIR3Myyjatilkan::OrderFilter() const {
    std::string filter = "(Myyjaid = " + std::to_string(Salesperson->RecordId) + ")";
    const std::string period = TUIR3Myyntlktuote::OrderFilter();
    if (!period.empty()) filter += " AND " + period;
    return filter;
}

bool TUIR3Myyjatilkan::CanBuild() const {
    return HasPeriod() && Salesperson->RecordId != 0;
}

std::string TUIR3Myyjatilkan::Subtitle() const {
    return "Myyjä : " + ViewNimi->AsString();
}

void TUIR3Myyjatilkan::MenuVMyyjaClick() {
    if (staffLookup_.List() == nullptr)
        staffLookup_.Hold(CreateHenkkuntaLookup(this, Salesperson->TUNNUS),
                          Ckvl3formfactory::kHenkkuntaLookup);
    if (ui::TForm* list = staffLookup_.List()) list->show();
}

void TUIR3Myyjatilkan::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = staffLookup_.Accepted(message);
    if (list == nullptr) return;
    if (auto* table = dynamic_cast<TKVL4Tableform*>(list))
        if (std::unique_ptr<DA3QuorvObj> chosen = table->SelectedObject();
            auto* staff = dynamic_cast<DO3Henkkunta*>(chosen.get())) {
            Salesperson->Assign(staff);
            Salesperson->RecordId = staff->RecordId;
            ViewNimi->SetAsString(StaffFullName(*Salesperson));
        }
    staffLookup_.Free();
    if (GridVisible()) Build();
}

void TUIR3Myyjatilkan::OnChildClosed(ui::TMessage& message) {
    if (staffLookup_.Closed(message) && Module->Built == 1) SetActiveControl(GridForm->DBGrid);
}
