/*
 * Compares one supplier's purchases over twelve months with the same months a year earlier. The
 * supplier comes from the shared Criterion and its lookup window, the start date from the date
 * dialog, and Build does nothing until both are there. Build widens the date to whole months, lays
 * out the month rows and then has the module read the two years in turn. The footer shows the
 * module's two totals and a change percent worked out from them.
 */
#include "reports/windows/TUIR3Toimosto.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QIcon>

#include "common/Ckvl3lib.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/TDR3Toimosto.h"

TUIR3Toimosto::TUIR3Toimosto(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Toimosto>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Ostot toimittajalta alkaen ", std::move(module));
    auto* row = new QHBoxLayout(PanelRapo);
    row->setContentsMargins(6, 2, 6, 2);
    LblAikavali = new ui::TLabel(PanelRapo, "Alkaen päivästä");
    SBAikavali = new ui::TToolButton(PanelRapo, 0, "Alkupäivä");
    SBAikavali->setIcon(QIcon());
    SBAikavali->setText("...");
    SBAikavali->setToolButtonStyle(Qt::ToolButtonTextOnly);
    DateAlku = new ui::TEntryField(PanelRapo, ui::TEntryDataType::Date);
    DateAlku->SetMaxLength(10);
    DateAlku->setFixedWidth(96);
    DateAlku->setEnabled(false);
    row->addWidget(LblAikavali);
    row->addWidget(SBAikavali);
    row->addWidget(DateAlku);
    row->addStretch(1);
    // Criterion inserts its controls at the front of the row, so the supplier stands left of the
    // date although it is created after it.
    Criterion.Create(PanelRapo, row);

    MenuVToimitta = MenuValitse->Add("&Toimittaja", QKeySequence(Qt::Key_F5));
    MenuVN1 = MenuValitse->AddSeparator();
    MenuVAlkupaiva = MenuValitse->Add("&Alkupäivä", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVToimitta->OnClick = [this](QObject*) { MenuVToimittaClick(); };
    Criterion.SBToimittaja->OnClick = [this](QObject*) { MenuVToimittaClick(); };
    MenuVAlkupaiva->OnClick = [this](QObject*) { MenuVAlkupaivaClick(); };
    SBAikavali->OnClick = [this](QObject*) { MenuVAlkupaivaClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) { MenuTSahkoinenClick(sender); };
    SetFooter("LISTA", {{"LASKUSUMMA", &Module->PurchasesTotal}, {"SUMMA4", &Module->PreviousYearTotal}});
    // The change under its column comes from the two totals, not from the rows.
    auto totals = GridForm->DBGrid->OnGetFooterText;
    GridForm->DBGrid->OnGetFooterText = [this, totals](int column, vcl::TField* field, std::string& text,
                                                       Qt::Alignment& alignment) {
        // The earlier handler fills the text first and the change column is then overwritten; for
        // the other columns its result stands.
        totals(column, field, text, alignment);
        if (field != nullptr && field->FieldName() == kToimostoChangeField && GridVisible())
            text = ChangeFooterText();
    };
    UpdateTitle();
}

void TUIR3Toimosto::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Toimosto::UpdateTitle() {
    Criterion.Show();
    // An unset start date adds nothing to the title, and the date field is cleared instead of
    // showing day zero.
    SetCaption(Title + (StartDate != 0 ? vcl::DateToStr(StartDate) : std::string()));
    if (StartDate != 0)
        DateAlku->SetAsDateTime(StartDate);
    else
        DateAlku->clear();
}

void TUIR3Toimosto::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LISTA", 1, "Vuosi", 60);
        AddGridColumn("RIVI", 1, "Kk", 20);
        AddGridColumn("LASKUSUMMA", 0, "Ostot", 90);
        AddGridColumn("VALUUTTA", 1, "Val.", 30);
        AddGridColumn("SUMMA4", 0, "Ed. vuoden ostot", 90);
        AddGridColumn(kToimostoChangeField, 0, "Muutos %", 55);
        // A blank title: an empty one would show the field's name.
        AddGridColumn("TEKSTI1", 1, " ", 150);
    });
}

// Monthly percents cannot be averaged into this figure. Purchases of 20 against 10 and 1000
// against 1000 change by 100 % and 0 %, an average of 50 %, while the totals 1020 against 1010
// differ by about 1 %.
std::string TUIR3Toimosto::ChangeFooterText() const {
    double percent = 0;
    if (!TDR3Toimosto::ChangePercent(Module->PurchasesTotal, Module->PreviousYearTotal, percent)) return {};
    return FooterNumber(percent, 2);
}

void TUIR3Toimosto::Build() {
    // Twelve zero months of nobody would read as a real report.
    if (!HasPeriod() || Criterion.SupplierId() == 0) return;
    RunBuild([this] {
        vcl::TDateTime start = StartDate;
        vcl::TDateTime end = EndDate;
        // Works on copies that are then written back, so a start date in mid-March makes the
        // report run from March to the next February.
        TwelveMonthPeriod(start, end);
        StartDate = start;
        EndDate = end;
        // Called after the dates are written back, so that the caption and the date field show the
        // start really used.
        UpdateTitle();
        // The month rows are laid out before the purchases are read, so a month without purchases
        // still has its row. They need the adjusted StartDate.
        Module->AddMonthRows(12, StartDate);
        const int32_t id = Criterion.SupplierId();
        Module->Build(SupplierInvoiceFilter(id, StartDate, EndDate), 0);
        // The earlier year is read as pass 1, with both dates moved back, and only when pass 0 has
        // left the module built.
        if (Module->Built == 1)
            Module->Build(SupplierInvoiceFilter(id, YearEarlier(StartDate), YearEarlier(EndDate)), 1);
    });
}

std::string TUIR3Toimosto::SupplierCaption() const {
    return "Toimittaja : " + Criterion.ViewNimi->AsString();
}

void TUIR3Toimosto::MenuVToimittaClick() {
    Criterion.OpenLookup(*this);
}

void TUIR3Toimosto::MenuVAlkupaivaClick() {
    if (AskDate() && GridVisible()) Build();
}

void TUIR3Toimosto::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, {3, 5, 0, 0, 0, 0}, SupplierCaption());
}

void TUIR3Toimosto::MenuTSahkoinenClick(QObject* sender) {
    ExportReport(sender, {3, 5, 0, 0, 0, 0}, SupplierCaption(), ExportFileName("Toimittajalta_ostot"));
}

void TUIR3Toimosto::OnChildClosed(ui::TMessage& message) {
    LookupChildClosed(message, Criterion.Lookup);
}

void TUIR3Toimosto::OnLookupAccepted(ui::TMessage& message) {
    LookupChildAccepted(message, Criterion.Lookup, [this] { return Criterion.TakeFromLookup(); });
}
