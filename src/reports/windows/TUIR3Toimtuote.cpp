/*
 * Reports the products bought from a supplier, and holds the supplier choice and the invoice
 * filter that other supplier reports use too. SupplierReportCriterion keeps the chosen supplier
 * and its lookup window; the report adds a period and an optional product group chosen in the same
 * way. Accepting a lookup copies the chosen record into an object the window owns, so the choice
 * outlives the lookup. Build then passes supplier, period, group, sort code and product row choice
 * to the module. Here the period is part of the reading, so new dates need a new build.
 */
#include "reports/windows/TUIR3Toimtuote.h"

#include <QBoxLayout>
#include <QVBoxLayout>

#include "common/Ckvl4struc.h"
#include "data/CDAO3Toimitta.h"
#include "data/DO3Toimitta.h"
#include "forms/AreaLookups.h"
#include "forms/AreaWindowKinds.h"
#include "forms/Ckvl3formfactory.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TKVL1Database.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Toimtuote.h"

namespace {

ui::TEntryField* NewSupplierReportView(ui::TPanel* panel, int width) {
    auto* field = new ui::TEntryField(panel, ui::TEntryDataType::String);
    field->SetMaxLength(60);
    field->setFixedWidth(width);
    // Disabled because the field only displays a choice; the value is changed through the picker
    // button beside it.
    field->setEnabled(false);
    return field;
}

ui::TToolButton* NewSupplierReportButton(ui::TPanel* panel, const std::string& hint, const char* text) {
    auto* button = new ui::TToolButton(panel, 0, hint);
    // The icon is emptied and the style set to text only, so that the short text is what the
    // button shows.
    button->setIcon(QIcon());
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

}  // namespace

// ---------------------------------------------------------------------------

SupplierReportCriterion::SupplierReportCriterion() : Supplier(std::make_unique<DO3Toimitta>()) {}

// Defined here, where DO3Toimitta is a complete type; the header only declares it, and unique_ptr
// cannot delete an incomplete type.
SupplierReportCriterion::~SupplierReportCriterion() = default;

void SupplierReportCriterion::Create(ui::TPanel* panel, QBoxLayout* row) {
    LblToimittaja = new ui::TLabel(panel, "Toimittaja");
    SBToimittaja = NewSupplierReportButton(panel, "Näytä toimittajat", "...");
    ViewNimi = NewSupplierReportView(panel, 200);
    // Inserting at 0, 1 and 2 pushes what the row already holds to the right, and the gap at 3
    // parts it from the supplier controls. The row may thus be filled before this call.
    row->insertWidget(0, LblToimittaja);
    row->insertWidget(1, SBToimittaja);
    row->insertWidget(2, ViewNimi);
    row->insertSpacing(3, 12);
}

void SupplierReportCriterion::OpenLookup(ui::TForm& owner) {
    // An open list is shown again, not created twice. The cast gives null if the factory's window
    // is no ListWindowBase, and then nothing is shown.
    if (Lookup == nullptr)
        Lookup = dynamic_cast<ListWindowBase*>(Ckvl3formfactory::CreateAreaLookup(
            Ckvl3formfactory::kToimittaLookup, &owner, Supplier->AAKKOSID, 1));
    if (Lookup != nullptr) Lookup->Show();
}

bool SupplierReportCriterion::TakeFromLookup() {
    if (Lookup == nullptr) return false;
    const int32_t id = Ckvl3formfactory::AreaLookupChosenId(Ckvl3formfactory::kToimittaLookup, *Lookup);
    // Id 0 means no current row and is not read from the database. In that case, or when the
    // record is not found, the earlier supplier stays chosen.
    std::unique_ptr<DO3Toimitta> chosen = id != 0 ? CDAO3Toimitta::ReadById(id, false) : nullptr;
    if (!chosen) return false;
    // Copies into the object held since construction, so Supplier is never null and chosen can be
    // freed on return.
    Supplier->Assign(chosen.get());
    return true;
}

int32_t SupplierReportCriterion::SupplierId() const {
    return Supplier->RecordId;
}

std::string SupplierReportCriterion::FullName() const {
    // Without a supplier the result is truly empty, not the lone blank that joining two empty
    // names would give.
    if (SupplierId() == 0) return {};
    return Supplier->NIMI + " " + Supplier->NIMI2;
}

void SupplierReportCriterion::Show() {
    ViewNimi->SetAsString(FullName());
    // Puts the cursor at the start, so that a name longer than the field shows its beginning.
    ViewNimi->setCursorPosition(0);
}

std::string SupplierInvoiceFilter(int32_t supplierId, double start, double end) {
    // Built from the integer id alone: no text of the user's enters the filter.
    std::string filter = "(ToimitusID = " + std::to_string(supplierId) + ")";
    // Supplier 42 without a period gives "(ToimitusID = 42)"; with one, " AND " and the day range
    // follow. An empty range must not add a dangling AND.
    const std::string period = reportfilters::DayRangeFilter("Laskupaiva", start, end);
    if (!period.empty()) filter += " AND " + period;
    return filter;
}

// ---------------------------------------------------------------------------

TUIP3ToimtuoteLaj::TUIP3ToimtuoteLaj(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("Lajittelu");
    auto* layout = new QVBoxLayout(PanelForm);
    RGTuote = new ui::TRadioGroup(
        PanelForm, "Tuoterivien valinta",
        {"Varastotuotteet", "Varastotuotteet yht.", "Kaikki tuoterivit", "Kaikki tuoterivit yht."});
    // The item indexes are what the report stores as ProductRowChoice and SortChoice, so the
    // buttons' order must agree with the module's product row choices and with SortCode.
    RGTuote->SetItemIndex(0);
    RGLajittelu = new ui::TRadioGroup(PanelForm, "Lajittelu", {"Tuotenumeron mukaan", "Tuotenimen mukaan"});
    RGLajittelu->SetItemIndex(0);
    layout->addWidget(RGTuote);
    layout->addWidget(RGLajittelu);
}

// ---------------------------------------------------------------------------

TUIR3Toimtuote::TUIR3Toimtuote(ui::TForm* owner)
    : TKVL3Rapoform(owner), Group(std::make_unique<COB1Tuoteryhma>()) {
    auto module = std::make_unique<TDR3Toimtuote>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Toimittajan tuotteet : ", std::move(module));
    Period.Create(PanelRapo, "Tuotteet aikavälillä", "Näytä aikaväli");
    auto* row = static_cast<QBoxLayout*>(PanelRapo->layout());
    Criterion.Create(PanelRapo, row);
    LblRyhma = new ui::TLabel(PanelRapo, "Varastoryhmä");
    SBRyhma = NewSupplierReportButton(PanelRapo, "Varastoryhmät", "...");
    SBTuoteryhmaPois = NewSupplierReportButton(PanelRapo, "Varastoryhmä pois", "x");
    ViewRyhma = NewSupplierReportView(PanelRapo, 160);
    // Before the stretch that ends the period strip.
    const int at = row->count() - 1;
    // at is the index of the closing stretch. If the row has 9 items, at is 8: the gap goes to 8,
    // the controls to 9 through 12, and the stretch ends up at 13. Counted after Criterion.Create,
    // which adds four items of its own.
    row->insertSpacing(at, 12);
    row->insertWidget(at + 1, LblRyhma);
    row->insertWidget(at + 2, SBRyhma);
    row->insertWidget(at + 3, SBTuoteryhmaPois);
    row->insertWidget(at + 4, ViewRyhma);

    MenuVToimitta = MenuValitse->Add("&Toimittaja", QKeySequence(Qt::Key_F5));
    MenuVRyhma = MenuValitse->Add("&Varastoryhmä", QKeySequence(Qt::CTRL | Qt::Key_F5));
    MenuVN1 = MenuValitse->AddSeparator();
    MenuVAikavali = MenuValitse->Add("&Aikaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuLajittelu = MenuForm.Add("&Lajittelu");
    MenuVToimitta->OnClick = [this](QObject*) { MenuVToimittaClick(); };
    Criterion.SBToimittaja->OnClick = [this](QObject*) { MenuVToimittaClick(); };
    MenuVRyhma->OnClick = [this](QObject*) { MenuVRyhmaClick(); };
    SBRyhma->OnClick = [this](QObject*) { MenuVRyhmaClick(); };
    SBTuoteryhmaPois->OnClick = [this](QObject*) { SBTuoteryhmaPoisClick(); };
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuLajittelu->OnClick = [this](QObject*) { MenuLajitteluClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) { MenuTSahkoinenClick(sender); };
    // The address of the module's total is given, so the module must exist by now and outlive the
    // footer.
    SetFooter("NIMI", {{"SUMMA4", &Module->PurchaseTotal}});
    // Comes last, as it writes to the supplier, group and period controls created above.
    UpdateTitle();
}

TUIR3Toimtuote::~TUIR3Toimtuote() = default;

void TUIR3Toimtuote::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Toimtuote::UpdateTitle() {
    Criterion.Show();
    SetCaption(Title + Criterion.ViewNimi->AsString());
    // An empty group code stands for no group, here as in GroupCaption.
    ViewRyhma->SetAsString(Group->Ryhma.empty() ? "" : Group->Ryhma + " " + Group->Ryhmanimi);
    Period.Show(StartDate, EndDate);
}

void TUIR3Toimtuote::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("NIMI", 1, "Tuotenumero", ProductNumberColumnWidth(ProductNumberLength));
        AddGridColumn("TEKSTI1", 1, "Tuotenimi", ProductNameColumnWidth(ProductNumberLength));
        AddGridColumn("SUMMA1", 0, "Määrä", 70);
        AddGridColumn("SUMMA3", 0, "Keskihinta", 70);
        AddGridColumn("SUMMA4", 0, "Yhteensä", 70);
        AddGridColumn("VALUUTTA", 1, "Val.", 30);
        AddGridColumn("SUMMA6", 0, "Alv %", 35);
    });
}

int32_t TUIR3Toimtuote::SortCode() const {
    switch (SortChoice) {
        case 0:
            return 110;
        case 1:
            return 112;
        default:
            return -1;
    }
}

std::string TUIR3Toimtuote::GroupCaption() const {
    if (Group->Ryhma.empty()) return {};
    // The closing blank parts the group from the period caption that print and export append.
    return "Tuoteryhmä : " + Group->Ryhma + " " + Group->Ryhmanimi + " ";
}

void TUIR3Toimtuote::Build() {
    if (Criterion.SupplierId() == 0) return;
    RunBuild([this] {
        // An empty group code is passed on as it is when no group is chosen.
        Module->Build(SupplierInvoiceFilter(Criterion.SupplierId(), StartDate, EndDate), Group->Ryhma,
                      SortCode(), ProductRowChoice);
    });
}

void TUIR3Toimtuote::MenuVToimittaClick() {
    Criterion.OpenLookup(*this);
}

void TUIR3Toimtuote::MenuVRyhmaClick() {
    // On the module its frames are made on: the list cannot move to another one once open.
    if (GroupLookup == nullptr)
        GroupLookup = dynamic_cast<ListWindowBase*>(
            Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kProductGroupLookup, this, DataModule()));
    if (GroupLookup != nullptr) GroupLookup->Show();
}

void TUIR3Toimtuote::SBTuoteryhmaPoisClick() {
    // The object is emptied, not released, so that Group can be dereferenced everywhere without a
    // null check.
    Group->Clear();
    CriteriaChanged();
}

void TUIR3Toimtuote::MenuVAikavaliClick() {
    // Unlike a change of sort order, new dates change which purchases are read, so the report is
    // built again if it is on show.
    if (AskDateRange() && GridVisible()) Build();
}

void TUIR3Toimtuote::MenuLajitteluClick() {
    std::unique_ptr<TUIP3ToimtuoteLaj> dialog(ui::CreateForm<TUIP3ToimtuoteLaj>(this));
    dialog->RGTuote->SetItemIndex(ProductRowChoice);
    dialog->RGLajittelu->SetItemIndex(SortChoice);
    if (dialog->ShowModal() != ui::mrOk) return;
    // Compared before the members take the new values, which would hide the difference.
    const bool rowsChanged = dialog->RGTuote->ItemIndex() != ProductRowChoice;
    const bool sortChanged = dialog->RGLajittelu->ItemIndex() != SortChoice;
    ProductRowChoice = dialog->RGTuote->ItemIndex();
    SortChoice = dialog->RGLajittelu->ItemIndex();
    if (!GridVisible()) return;
    // Other product rows need a new reading, and Build applies the new sort order as well. A
    // changed order alone just re-sorts the finished table and returns to its first row.
    if (rowsChanged) {
        Build();
    } else if (sortChanged) {
        TableForm->SetSortOrder(SortCode());
        TableForm->KVLTable->First();
    }
}

void TUIR3Toimtuote::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, {5, 0, 0, 0, 0, 0}, GroupCaption() + PeriodCaption(1));
}

void TUIR3Toimtuote::MenuTSahkoinenClick(QObject* sender) {
    ExportReport(sender, {5, 0, 0, 0, 0, 0}, GroupCaption() + PeriodCaption(1),
                 ExportFileName("Toimittajan_tuotteet"));
}

void TUIR3Toimtuote::OnChildClosed(ui::TMessage& message) {
    // Both lookups can be open at once, so the message is offered for each of them.
    LookupChildClosed(message, Criterion.Lookup);
    LookupChildClosed(message, GroupLookup);
}

void TUIR3Toimtuote::OnLookupAccepted(ui::TMessage& message) {
    LookupChildAccepted(message, Criterion.Lookup, [this] { return Criterion.TakeFromLookup(); });
    LookupChildAccepted(message, GroupLookup, [this] {
        // With kChosenProductGroup the factory call returns the group chosen in the open list. It
        // dereferences GroupLookup, hence the null test.
        std::unique_ptr<COB1Tuoteryhma> chosen =
            GroupLookup
                ? Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kChosenProductGroup, *GroupLookup)
                : nullptr;
        // With no group chosen the earlier one stays, and false tells LookupChildAccepted that
        // nothing was taken.
        if (!chosen) return false;
        Group->Assign(chosen.get());
        return true;
    });
}
