/*
 * Runs a stock count for one product group. LoadGroup copies the products and their count records
 * into a work table, the edit window changes the count in SUMMA3 through SetCount, and UpdateStock
 * writes the counts to the product and count tables. StockUpdated ties these steps together: a
 * changed count clears it, a completed update sets it, and printing and export are refused while
 * it is false. The grid starts with three entry columns and changes to eight result columns when
 * results are first needed.
 */
#include "products/TUIL3InventFrom.h"

#include <QHBoxLayout>
#include <QLayout>
#include <exception>
#include <memory>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Business.h"
#include "data/CKVL3Istunto.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/Ckvl3printfactory.h"
#include "forms/DocumentFile.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/TDB1AInventar.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/vcl/SysUtils.h"
#include "products/CBUS3Raportti.h"
#include "products/ProductKeys.h"
#include "products/TUIE3InventFrom.h"
#include "products/TUIL3InventTo.h"

namespace tuil3inventfrom {

constexpr int kStockNotUpdatedError = 45;
constexpr int kCountSortByProductNumber = 110;
constexpr int kCountColumnWidth = 75;
constexpr uint8_t kCountSearchAnyCharacters = 1;
// The print and export totals: "Hävikkisumma" and "Varastoarvo".
constexpr int kShrinkageValueColumn = 6;
// Both numbers count from 1 in the order ResultColumns adds its columns: SUMMA6 is the sixth and
// LASKUSUMMA the eighth. Reordering columns there means changing these too.
constexpr int kStockValueColumn = 8;

std::string ProductLine(const DO3Raportti& row) {
    return row.NIMI + " " + row.TEKSTI1;
}

}  // namespace tuil3inventfrom

// The first four characters cover the longest group code: "AB12 Tools" is cut to "AB12". A shorter
// code brings part of the name along, as "10 Tools" gives "10 T".
std::string CountResultFileName(const std::string& groupLine) {
    return WorkDir + "\\Inventaariolista_" + forms::DocumentFileToken(Utf8Cut(groupLine, 4)) + ".xls";
}

TUIL3InventFrom::TUIL3InventFrom(ui::TForm* owner) : TKVL3Tablelist(owner) {
    using namespace tuil3inventfrom;
    SetCaption("Inventaariolista");
    Rows = std::make_unique<TDV3InventFrom>(nullptr);
    Rows->Init("RAP" + std::to_string(kWindowId), 1);
    Rows->CreateTable();
    Rows->Reset();
    Rows->SetSortOrder(kCountSortByProductNumber);
    ShowTwoDecimals();
    auto* strip = new QWidget(ClientArea());
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(4, 2, 4, 2);
    LblRyhma = new ui::TLabel(strip, "Varastoryhmä");
    ViewRyhma = new ui::TEntryField(strip, ui::TEntryDataType::String);
    ViewRyhma->setReadOnly(true);
    ViewRyhma->setFocusPolicy(Qt::NoFocus);
    ViewRyhma->setFixedWidth(300);
    row->addWidget(LblRyhma);
    row->addWidget(ViewRyhma);
    row->addStretch(1);
    ClientArea()->layout()->addWidget(strip);
    GridForm = new TKVL3Grid(ClientArea());
    ClientArea()->layout()->addWidget(GridForm);
    Grid = GridForm;
    GridForm->KVLSource.SetDataSet(Rows->KVLTable.get());
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    // Fills both width members, which EntryColumns and ResultColumns read, so it must come first.
    InventoryNameColumnWidths(ProductNumberLength, numberWidth_, nameWidth_);
    EntryColumns();

    MenuTPaivsald = MenuTiedosto->Add("&Päivitä varastosaldot", QKeySequence(Qt::Key_F2));
    MenuTPaivsald->OnClick = [this](QObject*) { UpdateStock(); };
    MenuTSahkoinen = MenuTiedosto->Add("Tulosta sä&hköinen");
    MenuTSahkoinen->OnClick = [this](QObject*) { MenuTSahkoinenClick(); };
    // LoadGroup makes the rows, so adding and deleting are taken away and the user changes only
    // counts.
    MenuMLisaa->SetEnabled(false);
    MenuMLisaa->SetVisible(false);
    MenuMPoista->SetEnabled(false);
    MenuMPoista->SetVisible(false);
}

TUIL3InventFrom::~TUIL3InventFrom() {
    ReleaseBusiness();  // its data object reads the rows table, a member of this window
    // Rows is destroyed after this body, so the grid and navigator must let go of its table now.
    GridForm->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
}

// The fields of an opened table are new: the display formats go with every reopening.
void TUIL3InventFrom::ShowTwoDecimals() {
    // SUMMA4 has no format here, as neither column set shows it.
    Rows->SetDecimals(
        {{"SUMMA1", 2}, {"SUMMA2", 2}, {"SUMMA3", 2}, {"SUMMA5", 2}, {"SUMMA6", 2}, {"LASKUSUMMA", 2}});
}

void TUIL3InventFrom::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Tablelist::InitWindowState();
}

std::unique_ptr<CKVL3Business> TUIL3InventFrom::CreateBusiness() {
    return std::make_unique<CBUS3Raportti>(Rows.get());
}

std::unique_ptr<ui::TForm> TUIL3InventFrom::CreateEditForm(uint8_t addFlag) {
    // The editor works directly on editRow_: LoadEditForm fills it and StoreEditForm reads the
    // count back from it.
    return std::unique_ptr<ui::TForm>(ui::CreateForm<TUIE3InventFrom>(this, addFlag, &editRow_));
}

void TUIL3InventFrom::DefineGridColumns() {
    EntryColumns();
}

void TUIL3InventFrom::EntryColumns() {
    // Reached from both the constructor and DefineGridColumns; the flag keeps the columns from
    // being added twice.
    if (ColumnsAdded == 1) return;
    AddGridColumn("NIMI", 1, numberWidth_, "Tuotenumero");
    AddGridColumn("TEKSTI1", 1, nameWidth_, "Tuotenimi");
    AddGridColumn("SUMMA3", 0, tuil3inventfrom::kCountColumnWidth, "Inventoitu");
    ColumnsAdded = 1;
}

void TUIL3InventFrom::ResultColumns() {
    using tuil3inventfrom::kCountColumnWidth;
    // The change is made once, and later calls leave the grid alone.
    if (resultShown_) return;
    GridForm->DBGrid->ClearColumns();
    AddGridColumn("NIMI", 1, numberWidth_, "Tuotenumero");
    AddGridColumn("TEKSTI1", 1, nameWidth_, "Tuotenimi");
    AddGridColumn("SUMMA1", 0, kCountColumnWidth, "Varastossa");
    AddGridColumn("SUMMA3", 0, kCountColumnWidth, "Inventoitu");
    AddGridColumn("SUMMA5", 0, kCountColumnWidth, "Hävikkimäärä");
    AddGridColumn("SUMMA6", 0, kCountColumnWidth, "Hävikkisumma");
    AddGridColumn("SUMMA2", 0, kCountColumnWidth, "Keskihinta");
    AddGridColumn("LASKUSUMMA", 0, kCountColumnWidth, "Varastoarvo");
    resultShown_ = true;
}

// The search may stop at a row that does not match, so the result is checked: true means the
// current number starts with the text, ignoring case. "ab1" accepts "AB100" but not "AC100".
bool TUIL3InventFrom::LocateProduct(const std::string& text) {
    if (text.empty()) return false;
    Rows->LocatePartial("NIMI", UpperText(text));
    return UpperText(Rows->KVLTable->FieldByName("NIMI")->AsString()).rfind(UpperText(text), 0) == 0;
}

void TUIL3InventFrom::SearchProduct(const std::string& typed) {
    std::string text = typed;
    auto search = std::unique_ptr<TKVL4Search>(
        ui::CreateForm<TKVL4Search>(this, tuil3inventfrom::kCountSearchAnyCharacters, text,
                                    ProductNumberLength, "Anna tuotenumero", "Haetaan tuotenumerolla"));
    if (search->ShowModal() == ui::mrOk && !text.empty()) LocateProduct(text);
}

// Replaces the work table with the rows of the given group. Products without a readable count
// record are skipped.
void TUIL3InventFrom::LoadGroup(const COB1Tuoteryhma& group) {
    if (Rows->KVLTable->Active()) Rows->KVLTable->Close();
    Rows->Reset();
    ShowTwoDecimals();
    GroupLine = group.Ryhma + " " + group.Ryhmanimi;
    ViewRyhma->SetAsString(GroupLine);
    vcl::TDataSet& table = *Rows->KVLTable;
    // Keeps the grid from following each insert. EnableControls must be reached on the failure
    // path too, which is why the exception waits until the end.
    table.DisableControls();
    bool stored = true;
    {
        TDB1ATuotteet products(nullptr, true);
        TDB1AInventar counts(nullptr, true);
        COB1Tuotteet product;
        COB1Inventar counted;
        DO3Raportti& row = *Rows->RowObject;
        int32_t number = 1;
        products.SetFilter(productkeys::GroupFilterText(group.Ryhmaindex));
        legacydb::TTable& walk = *products.KVLTable;
        for (walk.First(); !walk.Eof() && stored; walk.Next()) {
            // A product another workstation holds is left out.
            const bool held = products.EditAndRead(&product) != 0;
            CancelPendingEdit(&walk);
            if (held) continue;
            if (!counts.FindKey(product.TuoteID) || counts.ReadCurrent(&counted) != 0) continue;
            row.Clear();
            // The number advances only for rows that are built, so LISTA runs without gaps past
            // skipped products.
            row.LISTA = number++;
            row.NIMI = product.Tuotenumero;
            row.TEKSTI1 = product.Tuotenimi;
            row.SUMMA1 = counted.Varmaara;
            row.SUMMA2 = counted.Keskihinta;
            row.SUMMA3 = counted.Valiarvo;
            row.SUMMA4 = counted.Invmaara;
            // With Varmaara 10, Invmaara 8 and Keskihinta 2.50, SUMMA5 is -2, SUMMA6 is -5.00 and
            // LASKUSUMMA is 20.00. SUMMA6 uses the difference already rounded.
            row.SUMMA5 = RoundTo(counted.Invmaara - counted.Varmaara, 2);
            row.SUMMA6 = RoundTo(counted.Keskihinta * row.SUMMA5, 2);
            row.LASKUSUMMA = RoundTo(counted.Keskihinta * counted.Invmaara, 2);
            // The key by which ChangedSinceList and UpdateStock find the product again.
            row.LUKU1 = product.TuoteID;
            stored = Rows->Insert(&row) == 0;
        }
        products.ClearFilter();
    }
    // A new list has no changed counts yet, so it may be printed until SetCount stores one.
    StockUpdated = true;
    table.First();
    table.EnableControls();
    if (!stored) throw vcl::Exception("");
}

// Returns 0 when stored and 1 on failure. StockUpdated is cleared only after the row is written;
// the difference and value columns wait for UpdateStock.
int TUIL3InventFrom::SetCount(double counted) {
    DO3Raportti row;
    if (Rows->ReadIntoForUpdate(&row) != 0) return 1;
    row.SUMMA3 = counted;
    if (Rows->Update(&row, false) != 0) return 1;
    StockUpdated = false;
    return 0;
}

int TUIL3InventFrom::LoadEditForm() {
    auto* editor = dynamic_cast<TUIE3InventFrom*>(EditForm());
    if (editor == nullptr || Rows->KVLTable->IsEmpty()) return 1;
    editRow_.Clear();
    if (Rows->ReadInto(&editRow_) != 0) return 1;
    editor->ObjectToControls();
    editor->ClearIf(0);
    // Comes after the controls are filled, so that loading a product does not count as an edit.
    editor->ClearModified();
    editor->UpdateCaption();
    return 0;
}

int TUIL3InventFrom::StoreEditForm() {
    auto* editor = dynamic_cast<TUIE3InventFrom*>(EditForm());
    if (editor == nullptr) return 1;
    editor->ControlsToObject();
    // The count goes to the current row of the work table, which must still be the row
    // LoadEditForm read.
    return SetCount(editRow_.SUMMA3);
}

// Lists products whose stock differs from SUMMA4 at two decimals: 12 at listing and 9 now is
// reported. Rows or products that cannot be read are passed over here; UpdateStock stops at them.
std::vector<std::string> TUIL3InventFrom::ChangedSinceList() {
    std::vector<std::string> changed;
    TDB1ATuotteet products(nullptr, true);
    COB1Tuotteet product;
    DO3Raportti row;
    vcl::TDataSet& table = *Rows->KVLTable;
    table.DisableControls();
    for (table.First(); !table.Eof(); table.Next()) {
        if (Rows->ReadInto(&row) != 0 || !products.FindKey(row.LUKU1) || products.ReadCurrent(&product) != 0)
            continue;
        // SUMMA4 is the stock the count last saw: the list's, or the last update's.
        if (!IsZeroAtDecimals(product.Varastossa - row.SUMMA4, 2))
            changed.push_back(tuil3inventfrom::ProductLine(row));
    }
    table.First();
    table.EnableControls();
    return changed;
}

// Returns true only when each row was written. Declining the warning returns before anything is
// changed.
bool TUIL3InventFrom::UpdateStock() {
    using tuil3inventfrom::ProductLine;
    const std::vector<std::string> changed = ChangedSinceList();
    if (!changed.empty()) {
        std::string text = "Näiden tuotteiden saldo on muuttunut inventaariolistan teon jälkeen:";
        for (const std::string& line : changed) text += "\n" + line;
        text += "\n\nInventoitu määrä korvaa nykyisen saldon. Jatketaanko?";
        if (ShowWarning(0, text) != IDYES) return false;
    }
    vcl::TDataSet& table = *Rows->KVLTable;
    table.DisableControls();
    std::string failed;
    {
        TDB1ATuotteet products(nullptr, true);
        TDB1AInventar counts(nullptr, true);
        COB1Tuotteet product;
        COB1Inventar counted;
        DO3Raportti row;
        // Stops at the first failure and leaves earlier products updated. Running it again is
        // possible because it writes the same counts, not differences.
        for (table.First(); !table.Eof() && failed.empty(); table.Next()) {
            if (Rows->ReadInto(&row) != 0) {
                // The row could not be read, so there is no product to name in the message.
                failed = "?";
                break;
            }
            bool done = false;
            // Both records are opened for editing before either is written, so a record held
            // elsewhere stops this product with nothing changed.
            if (counts.FindKey(row.LUKU1) && counts.EditAndRead(&counted) == 0) {
                if (products.FindKey(row.LUKU1) && products.EditAndRead(&product) == 0) {
                    product.Varastossa = row.SUMMA3;
                    product.Inventaario = 0;
                    if (products.UpdateFromObject(&product, false) == 0) {
                        counted.Valiarvo = row.SUMMA3;
                        counted.Invmaara = row.SUMMA3;
                        done = counts.UpdateFromObject(&counted, false) == 0;
                    }
                }
                // Reached on success and failure alike, to drop an edit still open when a step
                // above did not complete.
                CancelPendingEdit(products.KVLTable);
                CancelPendingEdit(counts.KVLTable);
            }
            if (done) {
                DO3Raportti stored;
                done = Rows->ReadIntoForUpdate(&stored) == 0;
                if (done) {
                    // The count is now the stock, so it becomes the new comparison value and the
                    // next update does not report this product as changed by this one.
                    stored.SUMMA4 = stored.SUMMA3;
                    // Recomputed as in LoadGroup, with the new count. Count 7 against Varmaara 10
                    // at price 2.00 gives -3, -6.00 and a value of 14.00.
                    stored.SUMMA5 = RoundTo(counted.Invmaara - counted.Varmaara, 2);
                    stored.SUMMA6 = RoundTo(counted.Keskihinta * stored.SUMMA5, 2);
                    stored.LASKUSUMMA = RoundTo(counted.Keskihinta * counted.Invmaara, 2);
                    done = Rows->Update(&stored, false) == 0;
                }
            }
            if (!done) failed = ProductLine(row);
        }
    }
    // The grid is restored before the error is shown, so it is live again on both outcomes.
    table.First();
    table.EnableControls();
    if (!failed.empty()) {
        ShowError(0,
                  "Varastosaldoa ei voitu päivittää tuotteelle " + failed +
                      ".\nTätä ennen olevat tuotteet on päivitetty; päivitä uudelleen, kun tuote on vapaa.");
        return false;
    }
    StockUpdated = true;
    ResultColumns();
    return true;
}

void TUIL3InventFrom::MenuTTulostaClick(QObject* sender) {
    using namespace tuil3inventfrom;
    if (!StockUpdated) {
        ShowError(kStockNotUpdatedError, "");
        return;
    }
    // The total column numbers passed below fit the result columns. A list just loaded may still
    // show the three entry columns, which have no sixth or eighth.
    ResultColumns();
    PrintSumReport(this, sender, *GridForm->DBGrid, *Rows->KVLTable, Caption(), kShrinkageValueColumn,
                   kStockValueColumn, 0, 0, 0, 0, GroupLine, 0, false);
}

// Follows the same rule and column change as printing, but writes to a file named after the group.
void TUIL3InventFrom::MenuTSahkoinenClick() {
    using namespace tuil3inventfrom;
    if (!StockUpdated) {
        ShowError(kStockNotUpdatedError, "");
        return;
    }
    ResultColumns();
    ExportReportToExcel(this, nullptr, *GridForm->DBGrid, *Rows->KVLTable, Caption(), kShrinkageValueColumn,
                        kStockValueColumn, 0, 0, 0, 0, "", CountResultFileName(GroupLine), false);
}
