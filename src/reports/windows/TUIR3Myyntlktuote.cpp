/*
 * Lists the rows of the order stock by product, itemised or summed, and serves as the base of a
 * narrower window. The dialog sets the phases, the row kind and the sort choice, which Build
 * passes to the module together with OrderFilter. SetupColumns records the field of each column it
 * adds, and TotalColumns turns those records into the positions that print and export need.
 * Columns must therefore be defined before either output is asked for totals.
 */
#include "reports/windows/TUIR3Myyntlktuote.h"

#include <algorithm>
#include <memory>

#include "common/Ckvl4struc.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Myyntlktilaus.h"
#include "reportframework/TUIP3TilkanLaj.h"

// The period menu and the footer are added here and not in the shared constructor, so a derived
// window has to add its own. Until AddPeriodMenu runs, MenuVAikavali stays null.
TUIR3Myyntlktuote::TUIR3Myyntlktuote(ui::TForm* owner)
    : TUIR3Myyntlktuote(owner, kWindowId, "Tilauskanta tuotteittain : ", "Tilauskanta_tuotteittain", true) {
    AddPeriodMenu("A&ikaväli");
    SetFooter("TEKSTI3", {{"SUMMA4", &Module->Total5}});
}

TUIR3Myyntlktuote::TUIR3Myyntlktuote(ui::TForm* owner, int32_t windowId, const std::string& title,
                                     const std::string& fileName, bool groupColumn)
    : TKVL3Rapoform(owner), windowId_(windowId), groupColumn_(groupColumn), fileName_(fileName) {
    auto module = std::make_unique<TDR3Myyntlktuote>(nullptr);
    Module = module.get();
    InitReport(windowId, title, std::move(module));
    Period.Create(PanelRapo, groupColumn ? "Tilauskanta aikavälillä" : "Tilauskanta aikav.",
                  groupColumn ? "Aikaväli" : "Näytä asiakkaat");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuLajit = MenuForm.Add("&Lajittelu");
    MenuLajit->OnClick = [this](QObject*) { MenuLajitClick(); };
    // Subtitle is virtual and is called at the click, not during construction, so a derived
    // window's override is the one used.
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        ExportReport(sender, TotalColumns(), Subtitle(), ExportFileName(fileName_));
    };
}

void TUIR3Myyntlktuote::AddPeriodMenu(const std::string& caption) {
    MenuVAikavali = MenuValitse->Add(caption, QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
}

void TUIR3Myyntlktuote::InitWindowState() {
    WindowId = windowId_;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Myyntlktuote::UpdateTitle() {
    SetCaption(Title + " " + PeriodCaption(0));
    Period.Show(StartDate, EndDate);
}

// columnsSummed_ remembers which layout the grid has now. Going from RowKind 0 to 1 drops the
// columns and defines them anew, while 1 to 3 keeps them, since both are summed.
void TUIR3Myyntlktuote::SetupColumns() {
    // The itemised and the summed listings show different columns.
    if (ColumnsDefined == 1 && columnsSummed_ != Summed()) {
        GridForm->DBGrid->ClearColumns();
        ColumnsDefined = 0;
    }
    SetupGrid([this] {
        columnsSummed_ = Summed();
        columns_.clear();
        const int lastWidth = 64;
        const bool summed = columnsSummed_;
        // Each field is recorded in the same step as its grid column, so columns_[i] is always
        // grid column i + 1. A column added past this helper would shift the totals.
        auto add = [this](const char* field, uint8_t left, const char* title, int width) {
            AddGridColumn(field, left, title, width);
            columns_.push_back(field);
        };
        if (groupColumn_) add("TEKSTI3", 1, "Ryhmä", 50);
        add("NIMI", 1, "Tuotenumero", ProductNumberColumnWidth(ProductNumberLength));
        add("TEKSTI1", 1, "Tuotenimi", ProductNameColumnWidth(ProductNumberLength));
        add("SUMMA1", 0, "Määrä", 70);
        add("SUMMA2", 0, summed ? "Keskihinta" : "Bruttohinta", 70);
        add("ALVOSUUS", 0, "Alv %", 40);
        if (!summed) {
            add("TEKSTI2", 1, "Alen.", 40);
            add("SUMMA3", 0, "Nettohinta", 70);
        }
        add("SUMMA4", 0, "Yhteensä", 70);
        add("SUMMA5", 0, "Katesumma", 70);
        add("SUMMA6", 0, "Kate %", groupColumn_ ? 70 : 40);
        if (!summed) {
            add("VALUUTTA", 1, "Val.", 30);
            add("LASKUNO", 0, "Lista", 50);
            add("LASKUPAIVA", 1, "Toim.päivä", lastWidth);
        }
    });
}

// Finds each totalled field among the current columns. With the group column, SUMMA4 is column 9
// in the itemised listing and 7 in the summed one. A field that is not shown is skipped without
// leaving a gap, fields beyond six are dropped, and unused places stay 0.
std::array<int, 6> TUIR3Myyntlktuote::TotalColumns() const {
    std::array<int, 6> totals{};
    size_t n = 0;
    for (const std::string& field : TotalledFields) {
        auto at = std::find(columns_.begin(), columns_.end(), field);
        if (at != columns_.end() && n < totals.size()) totals[n++] = int(at - columns_.begin()) + 1;
    }
    return totals;
}

std::string TUIR3Myyntlktuote::OrderFilter() const {
    return reportfilters::DayRangeFilter("Tilapaiva", StartDate, EndDate);
}

int32_t TUIR3Myyntlktuote::SortCode() const {
    switch (SortChoice) {
        case 1:
            return 112;
        case 2:
            return 170;
        case 3:
            return 180;
        // Choice 0 and any value without a case of its own sort by product number.
        default:
            return 110;
    }
}

void TUIR3Myyntlktuote::Build() {
    // CanBuild and OrderFilter are the virtual points by which a derived window adds its criterion
    // without replacing Build.
    if (!CanBuild()) return;
    RunBuild([this] {
        Module->Build(OrderFilter(), Phases.Mask(), RowKind);
        if (Module->Built == 1) Module->SetSortOrder(SortCode());
    });
}

void TUIR3Myyntlktuote::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, TotalColumns(), Subtitle());
}

void TUIR3Myyntlktuote::MenuVAikavaliClick() {
    if (AskDateRange() && GridVisible()) Build();
}

void TUIR3Myyntlktuote::MenuLajitClick() {
    std::unique_ptr<TUIP3TilkanLaj> dialog(ui::CreateForm<TUIP3TilkanLaj>(this));
    ui::TCheckBox* boxes[] = {dialog->CBLahelupa, dialog->CBJalktoim, dialog->CBLasklupa, dialog->CBLaskutus};
    for (size_t i = 0; i < Phases.Flags.size(); ++i) boxes[i]->SetChecked(Phases.Flags[i]);
    dialog->RGTuote->SetItemIndex(RowKind);
    dialog->RGLajittelu->SetItemIndex(SortChoice);
    if (dialog->ShowModal() != ui::mrOk) return;
    // The old RowKind and flags are compared before they are overwritten below. A new sort choice
    // is left out, since it needs no new rows.
    bool changed = dialog->RGTuote->ItemIndex() != RowKind;
    for (size_t i = 0; i < Phases.Flags.size(); ++i) {
        changed = changed || boxes[i]->Checked() != Phases.Flags[i];
        Phases.Flags[i] = boxes[i]->Checked();
    }
    // A negative index, meaning no selection, is stored as 0.
    RowKind = std::max(0, dialog->RGTuote->ItemIndex());
    SortChoice = std::max(0, dialog->RGLajittelu->ItemIndex());
    if (changed) {
        Build();
    } else if (Module->Built == 1) {
        // Only the order can differ here, so the built rows are sorted again in place. Without a
        // finished build the choice just waits for Build, which applies SortCode itself.
        Module->SetSortOrder(SortCode());
        Module->KVLTable->First();
    }
}
