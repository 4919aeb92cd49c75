/*
 * Lists open offers by two optional criteria, a salesperson and a date range, with a check box
 * that decides which date the range applies to. A new salesperson, a new range or a mouse click on
 * the box reruns Build when a report is showing. The salesperson arrives indirectly:
 * MenuVMyyjaClick opens the staff list, OnLookupAccepted takes the choice into Salesperson, and
 * Build passes its RecordId on.
 */
#include "reports/windows/TUIR3TarjousAvoimet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QObject>
#include <memory>

#include "data/DO3Henkkunta.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/TDR3TarjousAvoimet.h"
#include "reports/windows/ReportCriterion.h"

namespace {

constexpr int32_t kTarjousAvoimetByOfferDate = 170;
constexpr int32_t kTarjousAvoimetByFollowUpDate = 171;

// Marks a mouse press on the check box, so that its click can tell a mouse
// toggle from a keyboard one.
class TarjousAvoimetMouseWatch : public QObject {
  public:
    // pressed refers to a flag of the window, so it must stay valid as long as this filter. Being
    // a child of the check box, the filter is deleted with it.
    TarjousAvoimetMouseWatch(QObject* parent, bool& pressed) : QObject(parent), pressed_(pressed) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) pressed_ = true;
        // A press released outside the box gives no click and leaves the flag set. Clearing it
        // here keeps a following space key from being taken for the mouse.
        if (event->type() == QEvent::KeyPress) pressed_ = false;
        // The base filter returns false, so the event still reaches the check box and toggles it.
        return QObject::eventFilter(watched, event);
    }

  private:
    bool& pressed_;
};

}  // namespace

TUIR3TarjousAvoimet::TUIR3TarjousAvoimet(ui::TForm* owner)
    : TKVL3Rapoform(owner), Salesperson(std::make_unique<DO3Henkkunta>()) {
    auto module = std::make_unique<TDR3TarjousAvoimet>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Avoimet tarjoukset : ", std::move(module));
    Period.Create(PanelRapo, "Tarjoukset aikavälillä", "Näytä asiakkaat");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    LblMyyja = new ui::TLabel(PanelRapo, "Myyjä");
    SBMyyja = reportcriterion::NewChooseButton(PanelRapo, "Näytä asiakkaat");
    SBMyyja->OnClick = [this](QObject*) { MenuVMyyjaClick(); };
    ViewNimi = reportcriterion::NewNameField(PanelRapo, 200, 60);
    CBSeurantapaiva = new ui::TCheckBox(PanelRapo, "Käytä seurantapäivää");
    CBSeurantapaiva->installEventFilter(new TarjousAvoimetMouseWatch(CBSeurantapaiva, mouseOnCheckBox_));
    CBSeurantapaiva->OnClick = [this](QObject*) { SeurantapaivaClicked(); };
    reportcriterion::PutFirstOnRow(PanelRapo, LblMyyja, SBMyyja, ViewNimi);
    // The cast is unchecked: the panel's layout has to be a QHBoxLayout by now. The check box goes
    // to the end of that row, after the salesperson and period controls.
    auto* row = static_cast<QHBoxLayout*>(PanelRapo->layout());
    row->addSpacing(16);
    row->addWidget(CBSeurantapaiva);
    MenuVMyyja = MenuValitse->Add("&Myyjä", QKeySequence(Qt::Key_F5));
    MenuVMyyja->OnClick = [this](QObject*) { MenuVMyyjaClick(); };
    MenuVAikavali = MenuValitse->Add("&Aikavälillä", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        ExportReport(sender, {6, 0, 0, 0, 0, 0}, Subtitle(), ExportFileName(WorkbookName()));
    };
    SetFooter("TEKSTI4", {{"LASKUSUMMA", &Module->Total1}});
}

TUIR3TarjousAvoimet::~TUIR3TarjousAvoimet() {
    staffLookup_.Free();
}

void TUIR3TarjousAvoimet::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3TarjousAvoimet::UpdateTitle() {
    SetCaption(reportcriterion::PeriodTitle(Title, HasPeriod(), StartDate, EndDate));
    Period.Show(StartDate, EndDate);
}

void TUIR3TarjousAvoimet::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("TEKSTI4", 1, "Tarjousno", 80);
        AddGridColumn("LASKUPAIVA", 1, "Tarjouspäivä", 64);
        AddGridColumn("PAIVA1", 1, "Seurantapäivä", 64);
        AddGridColumn("NIMI", 1, "Asiakas", 197);
        AddGridColumn("TEKSTI1", 1, "Osasto", 197);
        AddGridColumn("LASKUSUMMA", 0, "Tarjoussumma", 80);
        AddGridColumn("SUMMA1", 0, "Alv %", 40);
        AddGridColumn("VALUUTTA", 1, "Val.", 30);
        AddGridColumn("TEKSTI2", 1, "Henkilö", 197);
        AddGridColumn("TEKSTI3", 1, "Käsittelijä", 197);
    });
}

void TUIR3TarjousAvoimet::Build() {
    UpdateTitle();
    const bool byFollowUp = CBSeurantapaiva->Checked();
    // The int32_t cast drops any time of day and leaves whole day numbers.
    const double from = double(int32_t(StartDate));
    const double to = double(int32_t(EndDate));
    RunBuild([&] {
        // The range fills either the offer date pair or the follow-up pair, and the other pair
        // gets zeros. With days 45000 to 45030 and the box ticked, the module receives 0, 0,
        // 45000, 45030.
        Module->Build(Salesperson->RecordId, byFollowUp ? 0 : from, byFollowUp ? 0 : to,
                      byFollowUp ? from : 0, byFollowUp ? to : 0);
    });
    // The rows are sorted by the same date the range applies to, but only if the build left the
    // table open. First comes after the sort, so that the cursor stands on the top row of the new
    // order.
    if (Module->KVLTable->Active()) {
        Module->SetSortOrder(byFollowUp ? kTarjousAvoimetByFollowUpDate : kTarjousAvoimetByOfferDate);
        Module->KVLTable->First();
    }
}

std::string TUIR3TarjousAvoimet::WorkbookName() const {
    return "TarjousAvoin" + (Salesperson->RecordId != 0 ? Salesperson->TUNNUS : std::string());
}

std::string TUIR3TarjousAvoimet::Subtitle() const {
    return "Myyjä : " + ViewNimi->AsString();
}

void TUIR3TarjousAvoimet::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, {6, 0, 0, 0, 0, 0}, Subtitle());
}

void TUIR3TarjousAvoimet::MenuVMyyjaClick() {
    reportcriterion::ShowStaffList(staffLookup_, this, Salesperson->TUNNUS);
}

void TUIR3TarjousAvoimet::MenuVAikavaliClick() {
    if (AskDateRange() && GridVisible()) Build();
}

void TUIR3TarjousAvoimet::SeurantapaivaClicked() {
    const bool byMouse = mouseOnCheckBox_;
    // Cleared before the grid is tested, so a click made while no report is showing does not count
    // for a later keyboard toggle.
    mouseOnCheckBox_ = false;
    if (byMouse && GridVisible()) Build();
}

void TUIR3TarjousAvoimet::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = staffLookup_.Accepted(message);
    if (list == nullptr) return;
    // The choice is read out of the list, so this has to come before Free. A shown report is
    // rebuilt even when no staff record comes back.
    if (std::unique_ptr<DO3Henkkunta> staff = reportcriterion::ChosenStaff(list))
        reportcriterion::TakeSalesperson(*Salesperson, *staff, *ViewNimi);
    staffLookup_.Free();
    if (GridVisible()) Build();
}

void TUIR3TarjousAvoimet::OnChildClosed(ui::TMessage& message) {
    staffLookup_.Closed(message);
}
