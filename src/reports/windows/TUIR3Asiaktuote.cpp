/*
 * Lists the products invoiced to one customer, either row by row or totalled, in a chosen order.
 * The customer and the period form the filter, while the row and sort choices come from a dialog;
 * Build passes all of them to the module. Afterwards the columns are adjusted, because some of
 * them make sense only for single invoice rows. A change of the sort order alone re-sorts the
 * table without a new fill. The customer list works as a child window whose messages return here.
 */
#include "reports/windows/TUIR3Asiaktuote.h"

#include <memory>

#include "common/Ckvl4struc.h"
#include "data/DO3Asiakas.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Asiaktuote.h"
#include "reportframework/TUIP3TilkanLaj.h"
#include "reports/windows/ReportCriterion.h"

namespace tuir3asiaktuote {

// Grid columns of the invoice rows only, and the price column whose title changes.
constexpr int kPriceColumn = 4;
// Places in SetupColumns counted from 0: 6 is "Alen.", 7 "Nettohinta", 11 "Laskuno" and 12
// "Laskupäivä", and the price column 4 is "Bruttohinta". A column added or moved there shifts
// these numbers. The largest must stay last, as ShowRowColumns uses it for its bounds check.
constexpr int kRowOnlyColumns[] = {6, 7, 11, 12};

}  // namespace tuir3asiaktuote

TUIR3Asiaktuote::TUIR3Asiaktuote(ui::TForm* owner)
    : TKVL3Rapoform(owner), Customer(std::make_unique<DO3Asiakas>()) {
    auto module = std::make_unique<TDR3Asiaktuote>(nullptr);
    // Kept for use here only; InitReport receives the ownership on the next line.
    Module = module.get();
    InitReport(kWindowId, "Asiakkaan tuotteet : ", std::move(module));
    Period.Create(PanelRapo, "Tuotteet aikavälillä", "Aikaväli");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    LblAsiakas = new ui::TLabel(PanelRapo, "Asiakas");
    SBAsiakas = reportcriterion::NewChooseButton(PanelRapo, "Asiakas");
    SBAsiakas->OnClick = [this](QObject*) { MenuVAsiakasClick(); };
    ViewNimi = reportcriterion::NewNameField(PanelRapo, 240, 61);
    reportcriterion::PutFirstOnRow(PanelRapo, LblAsiakas, SBAsiakas, ViewNimi);
    MenuVAsiakas = MenuValitse->Add("&Asiakas", QKeySequence(Qt::Key_F5));
    MenuVAsiakas->OnClick = [this](QObject*) { MenuVAsiakasClick(); };
    MenuVAikavali = MenuValitse->Add("Ai&kaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuL = MenuForm.Add("&Lajittelu");
    MenuL->OnClick = [this](QObject*) { MenuLClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        ExportReport(sender, {4, 9, 0, 0, 0, 0}, PeriodCaption(1), ExportFileName("Asiakkaan_tuotteet"));
    };
    SetFooter("TEKSTI4",
              {{"SUMMA1", &Module->Total2}, {"SUMMA4", &Module->Total5}, {"SUMMA5", &Module->Total6}});
    // Comes last because it writes to ViewNimi and Period, which must have been created. No
    // customer is chosen yet, so the caption shows the bare title.
    UpdateTitle();
}

TUIR3Asiaktuote::~TUIR3Asiaktuote() {
    customerLookup_.Free();
}

void TUIR3Asiaktuote::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Asiaktuote::UpdateTitle() {
    // Without a customer the name is left wholly empty, not the single space that joining two
    // empty names would give.
    const std::string name = Customer->RecordId == 0 ? "" : Customer->NIMI + " " + Customer->NIMI2;
    ViewNimi->SetAsString(name);
    ViewNimi->setCursorPosition(0);
    SetCaption(Title + name);
    Period.Show(StartDate, EndDate);
}

void TUIR3Asiaktuote::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("TEKSTI4", 1, "Ryhmä", 50);
        AddGridColumn("NIMI", 1, "Tuotenumero", ProductNumberColumnWidth(ProductNumberLength));
        AddGridColumn("TEKSTI1", 1, "Tuotenimi", ProductNameColumnWidth(ProductNumberLength));
        AddGridColumn("SUMMA1", 0, "Määrä", 70);
        AddGridColumn("SUMMA2", 0, "Bruttohinta", 70);
        AddGridColumn("ALVOSUUS", 0, "Alv %", 40);
        AddGridColumn("TEKSTI2", 1, "Alen.", 40);
        AddGridColumn("SUMMA3", 0, "Nettohinta", 70);
        AddGridColumn("SUMMA4", 0, "Yhteensä", 70);
        AddGridColumn("SUMMA5", 0, "Katesumma", 70);
        AddGridColumn("SUMMA6", 0, "Kate %", 40);
        AddGridColumn("LASKUNO", 0, "Laskuno", 50);
        AddGridColumn("LASKUPAIVA", 1, "Laskupäivä", 64);
        AddGridColumn("TEKSTI3", 1, "Viivakoodi", 167);
    });
}

void TUIR3Asiaktuote::ShowRowColumns(bool perRow) {
    // GridForm is used unchecked, so the grid window must exist when this is called.
    ui::TDBGrid& grid = *GridForm->DBGrid;
    // The last index is 12, so at least 13 columns are needed. With fewer, the grid has not got
    // its full set and nothing is changed.
    if (grid.ColumnCount() <= tuir3asiaktuote::kRowOnlyColumns[3]) return;
    // The grid's own columns, changed in place and re-read by LayoutChanged.
    auto column = [&grid](int index) -> ui::TColumn& { return const_cast<ui::TColumn&>(grid.Column(index)); };
    // Totalled rows combine several invoice rows, so the same column is then headed as an average
    // price. Both titles are set here, so switching back restores the first one.
    column(tuir3asiaktuote::kPriceColumn).Title = perRow ? "Bruttohinta" : "Keskihinta";
    for (int index : tuir3asiaktuote::kRowOnlyColumns) column(index).Visible = perRow;
    grid.LayoutChanged();
}

std::string TUIR3Asiaktuote::InvoiceFilter() const {
    // With another paying party the customer is matched as the receiver of the delivery. Customer
    // 42 then gives "(Toimasid = 42)", otherwise "(Laskuasid = 42)".
    const bool billedElsewhere = DO3Sidos::IdOf(Customer->LaskuSidos.get()) != 0;
    std::string filter = std::string("(") + (billedElsewhere ? "Toimasid" : "Laskuasid") + " = " +
                         std::to_string(Customer->RecordId) + ")";
    const std::string period = reportfilters::DayRangeFilter("Laskupaiva", StartDate, EndDate);
    if (!period.empty()) filter += " AND " + period;
    return filter;
}

int32_t TUIR3Asiaktuote::SortCode() const {
    static constexpr int32_t kCodes[] = {110, 112, 170, 180};
    // The place in the table is the dialog's item number: choice 2, by invoice date, gives 170 and
    // choice 3, by invoice number, gives 180. A choice outside 0 to 3, such as -1, gives -1
    // instead of reading past the table.
    return SortChoice >= 0 && SortChoice <= 3 ? kCodes[SortChoice] : -1;
}

void TUIR3Asiaktuote::Build() {
    // Nothing is filled without a customer, and the columns of a shown report stay as they were.
    if (Customer->RecordId == 0) return;
    RunBuild([this] { Module->Build(InvoiceFilter(), SortCode(), ProductRowChoice); });
    // Done after the fill, when the grid's columns can be changed. It follows each build, so the
    // columns always match the row choice just used.
    ShowRowColumns(!TDR3Asiaktuote::Totalled(ProductRowChoice));
}

void TUIR3Asiaktuote::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, {4, 9, 0, 0, 0, 0}, PeriodCaption(1));
}

void TUIR3Asiaktuote::ChooseRows(int productRows, int sort) {
    // Both comparisons must be made before the members are overwritten below.
    const bool rowsChanged = productRows != ProductRowChoice;
    const bool sortChanged = sort != SortChoice;
    ProductRowChoice = productRows;
    SortChoice = sort;
    // Without a grid the choices are only stored, and the next Build uses them.
    if (!GridVisible()) return;
    if (rowsChanged) {
        // Covers a changed sort order too, since Build passes the new SortCode along.
        Build();
    } else if (sortChanged) {
        // The rows themselves are the same, so they are only put in a new order and the table is
        // moved to its first row. If neither choice changed, nothing happens.
        Module->SetSortOrder(SortCode());
        Module->KVLTable->First();
    }
}

void TUIR3Asiaktuote::MenuLClick() {
    // The pointer deletes the dialog on each way out, also after a cancel.
    std::unique_ptr<TUIP3TilkanLaj> dialog(ui::CreateForm<TUIP3TilkanLaj>(this));
    // The dialog is adapted to invoices: a group not used here is hidden, and items 2 and 3 get
    // texts that must agree with the places in SortCode's table.
    dialog->GroupTilauskanta->hide();
    dialog->RGTuote->SetItemIndex(ProductRowChoice);
    dialog->RGLajittelu->SetItemIndex(SortChoice);
    dialog->RGLajittelu->SetItem(2, "Laskutuspäivän mukaan");
    dialog->RGLajittelu->SetItem(3, "Laskunumeron mukaan");
    // Leaving the dialog in any other way than OK keeps both choices as they were.
    if (dialog->ShowModal() != ui::mrOk) return;
    ChooseRows(dialog->RGTuote->ItemIndex(), dialog->RGLajittelu->ItemIndex());
}

void TUIR3Asiaktuote::MenuVAsiakasClick() {
    reportcriterion::ShowCustomerList(customerLookup_, this, Customer->AAKKOSID);
}

void TUIR3Asiaktuote::MenuVAikavaliClick() {
    if (AskDateRange() && GridVisible()) Build();
}

void TUIR3Asiaktuote::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = customerLookup_.Accepted(message);
    if (list == nullptr) return;
    // The list must still exist while the choice is read, so it is freed only after this block.
    if (std::unique_ptr<DO3Asiakas> chosen = reportcriterion::ChosenCustomer(list)) {
        Customer = std::move(chosen);
        UpdateTitle();
    }
    customerLookup_.Free();
    // A shown report is refilled even if no customer was read, then with the earlier one.
    if (GridVisible()) Build();
}

void TUIR3Asiaktuote::OnChildClosed(ui::TMessage& message) {
    // The focus returns to the grid only after this window's own list has closed and while a grid
    // is shown.
    if (customerLookup_.Closed(message) && GridVisible()) SetActiveControl(GridForm->DBGrid);
}
