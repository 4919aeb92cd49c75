/*
 * Ranks customers by sales and margin for a period and a range of customer groups, and can make
 * the listed customers the active ones in the register. New dates or groups rebuild a visible
 * report, while a new ranking just reorders its table. The register update goes from
 * MenuPAktiiviClick to ActivateListed, which runs in one transaction: it marks all customers not
 * active, then marks the listed ones and those billed through them active.
 */
#include "reports/windows/TUIR3Asiakparas.h"

#include <exception>
#include <memory>

#include "common/Ckvl3virhe.h"
#include "data/DA3QuorvDbObj.h"
#include "data/DO3Asiakas.h"
#include "data/TDB3Asiakas.h"
#include "data/TDB3Sidosdet.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/TFields.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Asiakparas.h"
#include "reportframework/TUIP3AsparasLaj.h"

namespace tuir3asiakparas {

// Compared with the number of customers activated so far. A negative value never matches, so the
// run goes through; 2 makes the third customer found fail.
int failActivationAfter = -1;

constexpr const char* kActivationQuestion =
    "Vain raportin asiakkaat merkitään aktiivisiksi, kaikki muut asiakkaat ei-aktiivisiksi. Jatketaanko?";
constexpr const char* kActivationEmpty = "Raportissa ei ole asiakkaita, aktiivisia ei päivitetty.";
constexpr const char* kActivationFailed =
    "Asiakkaiden aktivointi epäonnistui, asiakasrekisteri on ennallaan.";
constexpr const char* kActivationStopped = "Asiakkaiden aktivointi keskeytettiin";

// The current ASIAKAS row of the module gets the marker (true = not active).
int MarkCustomer(TDB3Asiakas& module, DO3Asiakas& scratch, bool notActive) {
    // The whole row is read for update first, so the write changes nothing but the marker.
    // Afterwards scratch holds this customer, and ActivateListed takes its RecordId from there. A
    // nonzero result means failure.
    if (module.ReadIntoForUpdate(&scratch) != 0) return 1;
    scratch.AKTIIVI = notActive;
    return module.Update(&scratch, false);
}

}  // namespace tuir3asiakparas

TUIR3Asiakparas::TUIR3Asiakparas(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Asiakparas>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Paras asiakas : ", std::move(module));
    Period.Create(PanelRapo, "Aikaväli", "Näytä asiakkaat");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    Groups.Create(PanelRapo, "Asiakasryhmät");
    Groups.SBAsryhma->OnClick = [this](QObject*) { MenuVAsiaryhmClick(); };
    MenuVAsiaryhm = MenuValitse->Add("A&siakasryhmät", QKeySequence(Qt::Key_F5));
    MenuVAsiaryhm->OnClick = [this](QObject*) { MenuVAsiaryhmClick(); };
    MenuVN1 = MenuValitse->AddSeparator();
    MenuVAikavali = MenuValitse->Add("Ai&kaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuLajittelu = MenuForm.Add("&Lajittelu");
    MenuLajittelu->OnClick = [this](QObject*) { MenuLajitteluClick(); };
    MenuPaivitys = MenuForm.Add("&Päivitys");
    MenuPAktiivi = MenuPaivitys->Add("&Päivitä aktiivinen");
    MenuPAktiivi->OnClick = [this](QObject*) { MenuPAktiiviClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        ExportReport(sender, {0, 0, 0, 0, 0, 0}, GroupCaption(), ExportFileName("Asiakas_paras"));
    };
    // Comes after Period and Groups have been created, because UpdateTitle shows both.
    UpdateTitle();
}

TUIR3Asiakparas::~TUIR3Asiakparas() = default;

void TUIR3Asiakparas::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Asiakparas::UpdateTitle() {
    SetCaption(Title + PeriodCaption(1));
    Period.Show(StartDate, EndDate);
    Groups.Show();
}

void TUIR3Asiakparas::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LUKU2", 0, "Asiakasno", 60);
        AddGridColumn("NIMI", 1, "Asiakas", 217);
        AddGridColumn("LASKUSUMMA", 0, "Myynti", 80);
        AddGridColumn("SUMMA1", 0, "Kate", 80);
        AddGridColumn("SUMMA2", 0, "Kate %", 50);
    });
}

std::string TUIR3Asiakparas::InvoiceFilter() const {
    return reportfilters::DayRangeFilter("Laskupaiva", StartDate, EndDate);
}

int32_t TUIR3Asiakparas::SortCode() const {
    static constexpr int32_t kCodes[] = {190, 200, 202};
    // An index out of range gives -1 instead of a read past the table. Ranking 1 with direction 1
    // gives 200 + 1 = 201.
    if (Ranking < 0 || Ranking > 2 || Direction < 0 || Direction > 1) return -1;
    return kCodes[Ranking] + Direction;
}

std::string TUIR3Asiakparas::GroupCaption() const {
    std::string caption;
    // A zero bound is left out of the text. From 10 and To 20 give "Asiakasryhmästä 10
    // Asiakasryhmään 20", and both zero give an empty caption.
    if (Groups.From != 0) caption += "Asiakasryhmästä " + std::to_string(Groups.From);
    if (Groups.From != 0 && Groups.To != 0) caption += " ";
    if (Groups.To != 0) caption += "Asiakasryhmään " + std::to_string(Groups.To);
    return caption;
}

void TUIR3Asiakparas::Build() {
    // The group bounds go to the module as numbers of their own; the filter text holds the invoice
    // dates alone.
    RunBuild([this] { Module->Build(InvoiceFilter(), SortCode(), Groups.From, Groups.To); });
}

void TUIR3Asiakparas::MenuTTulostaClick(QObject* sender) {
    PrintGrid(sender, 1, GroupCaption());
}

void TUIR3Asiakparas::ChooseRanking(int ranking, int direction) {
    Ranking = ranking;
    Direction = direction;
    // The choice is stored even when no grid is visible, and the next Build picks it up through
    // SortCode.
    if (!GridVisible()) return;
    Module->SetSortOrder(SortCode());
    // Sorting alone is enough here, with no new build; the cursor then moves to the row that is
    // now first.
    Module->KVLTable->First();
}

void TUIR3Asiakparas::MenuLajitteluClick() {
    std::unique_ptr<TUIP3AsparasLaj> dialog(ui::CreateForm<TUIP3AsparasLaj>(this));
    dialog->RGAsparas->SetItemIndex(Ranking);
    dialog->RGLajittelu->SetItemIndex(Direction);
    if (dialog->ShowModal() != ui::mrOk) return;
    ChooseRanking(dialog->RGAsparas->ItemIndex(), dialog->RGLajittelu->ItemIndex());
}

void TUIR3Asiakparas::MenuVAsiaryhmClick() {
    if (Groups.Ask(this) && GridVisible()) Build();
}

void TUIR3Asiakparas::MenuVAikavaliClick() {
    if (AskDateRange() && GridVisible()) Build();
}

int TUIR3Asiakparas::MenuPAktiiviClick() {
    vcl::TDataSet& report = *Module->KVLTable;
    // An empty report must stop here: ActivateListed begins by marking all customers not active,
    // and with nothing listed none would be marked active again.
    if (!Module->Built || !report.Active() || report.IsEmpty()) {
        ShowInfo(0, tuir3asiakparas::kActivationEmpty);
        return 1;
    }
    if (ShowQuestion(0, tuir3asiakparas::kActivationQuestion) != IDYES) return 1;
    const int result = ActivateListed();
    // Result 2 is left without a message, since the user was told of the stop while the run was
    // going on.
    if (result == 1) ShowError(0, tuir3asiakparas::kActivationFailed);
    return result;
}

void TUIR3Asiakparas::FailActivationAfterForTest(int count) {
    tuir3asiakparas::failActivationAfter = count;
}

int TUIR3Asiakparas::ActivateListed() {
    TKVL3Database* database = SessionDatabase();
    TDB3Asiakas customers(database, 1);
    // A second module for the linked customers, so that finding them does not move the row of the
    // first one.
    TDB3Asiakas billedThrough(database, 1);
    TDB3Sidosdet details(database, 1);
    auto scratch = CreateRecord<DO3Asiakas>();
    vcl::TDataSet& report = *Module->KVLTable;
    // Returns before the controls are disabled, so a transaction that does not start leaves
    // nothing to undo.
    if (!database->StartTransaction()) return 1;
    int result = 1;
    bool stopped = false;
    // Keeps the grid from following the loop through the report. EnableControls below is its pair
    // and is reached after a caught exception too.
    report.DisableControls();
    try {
        result = [&] {
            vcl::TDataSet& all = *customers.KVLTable;
            // The first pass marks the whole register not active, so a customer outside the report
            // ends up not active without being looked for.
            for (all.First(); !all.Eof(); all.Next())
                if (tuir3asiakparas::MarkCustomer(customers, *scratch, true) != 0) return 1;
            int failures = 0;
            int activated = 0;
            vcl::TField* number = report.FieldByName("LUKU2");
            for (report.First(); !report.Eof(); report.Next()) {
                const int32_t asiakasno = number->AsInteger();
                // A number missing from the register is reported and skipped. When the count
                // reaches kMaxActivationFailures, the whole run ends and earlier marks are undone
                // with it.
                if (!customers.LocateInt("ASIAKASNO", asiakasno)) {
                    ShowInfo(0, "Asiakasta " + std::to_string(asiakasno) + " ei aktivoitu");
                    if (++failures >= kMaxActivationFailures) {
                        ShowInfo(0, tuir3asiakparas::kActivationStopped);
                        // Tells this end from other failures: the transaction is ended with 1 in
                        // both cases, but the caller gets 2.
                        stopped = true;
                        return 1;
                    }
                    continue;
                }
                if (activated++ == tuir3asiakparas::failActivationAfter) return 1;
                if (tuir3asiakparas::MarkCustomer(customers, *scratch, false) != 0) return 1;
                // Here scratch still holds the listed customer, so its id picks the customers
                // billed through it. The id must be read before the loop below reuses scratch for
                // them.
                details.FilterEquals("LASKUSIDOSID", scratch->RecordId);
                // The first failed write ends the loop through step; a SIDOSID without a customer
                // row is passed over and step stays 0.
                int step = 0;
                for (details.KVLTable->First(); step == 0 && !details.KVLTable->Eof();
                     details.KVLTable->Next())
                    if (billedThrough.FindById(details.GetFieldInt("SIDOSID")))
                        step = tuir3asiakparas::MarkCustomer(billedThrough, *scratch, false);
                // Cleared before step is checked, so the filter comes off after a failed write as
                // well.
                details.ClearFilter();
                if (step != 0) return 1;
            }
            return 0;
        }();
    } catch (const std::exception&) {
        result = 1;
    }
    try {
        // Zero commits and any other result rolls back, so the marks of both passes are kept or
        // dropped together.
        database->EndTransaction(result);
    } catch (const std::exception&) {
        // A commit that failed leaves nothing written.
        database->EndTransaction(1);
        result = 1;
    }
    // Done once the transaction has ended, whether it was committed or rolled back.
    customers.FlushIfWritten();
    billedThrough.FlushIfWritten();
    // The loop left the report somewhere past its start, so it returns to the first row before the
    // grid follows it again.
    report.First();
    report.EnableControls();
    // The stop was told already; the register is as it was.
    if (stopped) return 2;
    return result;
}
