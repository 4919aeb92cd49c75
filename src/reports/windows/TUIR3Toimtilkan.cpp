/*
 * Lists a supplier's open deliveries and narrows them by period without reading them again. Build
 * reads the rows of the chosen supplier with no dates in the filter, and ApplyPeriodFilter then
 * filters the finished table. A new period therefore costs a refilter, a new sort order a re-sort,
 * and a new supplier or product row choice calls for a new build. The dialog class edits copies of
 * the two choices, which the report window keeps.
 */
#include "reports/windows/TUIR3Toimtilkan.h"

#include <QBoxLayout>
#include <QVBoxLayout>

#include "common/Ckvl4struc.h"
#include "data/DO3Toimitta.h"
#include "dbengine/components/TQDBTable.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Toimtilkan.h"

// The order of the buttons is a contract: the item index is stored as the report's choice, and
// SortCode maps the sort index to a code. The defaults 0 and 2 match the report's initial values.
TUIP3ToimtilkanLaj::TUIP3ToimtilkanLaj(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("Lajittelu");
    auto* layout = new QVBoxLayout(PanelForm);
    RGTuote = new ui::TRadioGroup(
        PanelForm, "Tuoterivien valinta",
        {"Varastotuotteet", "Varastotuotteet yht.", "Kaikki tuoterivit", "Kaikki tuoterivit yht."});
    RGTuote->SetItemIndex(0);
    RGLajittelu = new ui::TRadioGroup(PanelForm, "Lajittelu",
                                      {"Tuotenumeron mukaan", "Tuotenimen mukaan", "Toimituspäivän mukaan"});
    RGLajittelu->SetItemIndex(2);
    layout->addWidget(RGTuote);
    layout->addWidget(RGLajittelu);
}

TUIR3Toimtilkan::TUIR3Toimtilkan(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Toimtilkan>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Toimittajan avoimet toimitukset : ", std::move(module));
    Period.Create(PanelRapo, "Toimitukset aikavälillä", "Näytä aikaväli");
    // The cast is unchecked, so the panel must already have a box layout here; hence the period
    // strip is created first.
    Criterion.Create(PanelRapo, static_cast<QBoxLayout*>(PanelRapo->layout()));
    MenuVToimitta = MenuValitse->Add("&Toimittaja", QKeySequence(Qt::Key_F5));
    MenuVN1 = MenuValitse->AddSeparator();
    MenuVAikavali = MenuValitse->Add("&Aikaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuLajittelu = MenuForm.Add("&Lajittelu");
    MenuVToimitta->OnClick = [this](QObject*) { MenuVToimittaClick(); };
    Criterion.SBToimittaja->OnClick = [this](QObject*) { MenuVToimittaClick(); };
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuLajittelu->OnClick = [this](QObject*) { MenuLajitteluClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) { MenuTSahkoinenClick(sender); };
    UpdateTitle();
}

void TUIR3Toimtilkan::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Toimtilkan::UpdateTitle() {
    Criterion.Show();
    SetCaption(Title + Criterion.ViewNimi->AsString());
    Period.Show(StartDate, EndDate);
}

void TUIR3Toimtilkan::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("NIMI", 1, "Tuotenumero", ProductNumberColumnWidth(ProductNumberLength));
        AddGridColumn("TEKSTI1", 1, "Tuotenimi", ProductNameColumnWidth(ProductNumberLength));
        AddGridColumn("SUMMA1", 0, "Määrä", 80);
        AddGridColumn("LASKUPAIVA", 1, "Toim.päivä", 64);
        AddGridColumn("TEKSTI2", 1, "Tila", 100);
    });
    // Build takes the period filter off, and here it goes on again once the module is built.
    if (Module->Built == 1) ApplyPeriodFilter();
}

int32_t TUIR3Toimtilkan::SortCode() const {
    switch (SortChoice) {
        case 0:
            return 110;
        case 1:
            return 112;
        case 2:
            return 170;
        default:
            return -1;
    }
}

void TUIR3Toimtilkan::ApplyPeriodFilter() {
    const std::string filter = reportfilters::DayRangeFilter("LASKUPAIVA", StartDate, EndDate);
    // Without a period the filter is removed, as an earlier period's filter would otherwise go on
    // hiding rows.
    if (filter.empty())
        Module->ClearFilter();
    else
        Module->SetFilter(filter);
    if (Module->KVLTable->Active()) {
        // The current record may have been filtered out, so the table goes to its first visible
        // row. Outputs are switched off when the period leaves no rows and on again when a wider
        // one brings some back.
        Module->KVLTable->First();
        EnableOutputs(!Module->KVLTable->IsEmpty());
    }
}

void TUIR3Toimtilkan::Build() {
    if (Criterion.SupplierId() == 0) return;
    // The old table's period filter is removed before the module builds anew.
    if (Module->Built == 1) Module->ClearFilter();
    RunBuild([this] {
        // The zero dates keep the period out of the reading, so the table holds all the rows a
        // later period may ask for.
        Module->Build(SupplierInvoiceFilter(Criterion.SupplierId(), 0, 0), SortCode(), ProductRowChoice);
    });
}

void TUIR3Toimtilkan::MenuVToimittaClick() {
    Criterion.OpenLookup(*this);
}

void TUIR3Toimtilkan::MenuVAikavaliClick() {
    // Refilters the built table, with no new Build.
    if (AskDateRange() && GridVisible()) ApplyPeriodFilter();
}

void TUIR3Toimtilkan::MenuLajitteluClick() {
    std::unique_ptr<TUIP3ToimtilkanLaj> dialog(ui::CreateForm<TUIP3ToimtilkanLaj>(this));
    dialog->RGTuote->SetItemIndex(ProductRowChoice);
    dialog->RGLajittelu->SetItemIndex(SortChoice);
    if (dialog->ShowModal() != ui::mrOk) return;
    // The changes are worked out before the members are overwritten below; afterwards both
    // comparisons would always be equal.
    const bool rowsChanged = dialog->RGTuote->ItemIndex() != ProductRowChoice;
    const bool sortChanged = dialog->RGLajittelu->ItemIndex() != SortChoice;
    ProductRowChoice = dialog->RGTuote->ItemIndex();
    SortChoice = dialog->RGLajittelu->ItemIndex();
    if (!GridVisible()) return;
    // A rebuild already uses the new SortCode, so the separate re-sort is needed only when the
    // sort order alone changed. With no grid shown, the stored choices wait for the next Build.
    if (rowsChanged) {
        Build();
    } else if (sortChanged) {
        TableForm->SetSortOrder(SortCode());
        TableForm->KVLTable->First();
    }
}

void TUIR3Toimtilkan::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, {0, 0, 0, 0, 0, 0}, PeriodCaption(1));
}

void TUIR3Toimtilkan::MenuTSahkoinenClick(QObject* sender) {
    ExportReport(sender, {0, 0, 0, 0, 0, 0}, PeriodCaption(1), ExportFileName("Toimittajan_avoimet"));
}

void TUIR3Toimtilkan::OnChildClosed(ui::TMessage& message) {
    LookupChildClosed(message, Criterion.Lookup);
}

void TUIR3Toimtilkan::OnLookupAccepted(ui::TMessage& message) {
    LookupChildAccepted(message, Criterion.Lookup, [this] { return Criterion.TakeFromLookup(); });
}
