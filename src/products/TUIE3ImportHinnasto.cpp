/*
 * Imports an Excel price list into the products of one stock group. BtnOKClick drives a run: it
 * takes the current group, has ReadPriceList turn the whole sheet into rows, and hands these one
 * at a time to ImportRow. ImportRow updates the product it locates or inserts a new one, and both
 * branches fill the product through ApplyPriceListRow. LastImport is the shared state: ImportRow
 * counts in it, BtnOKClick notes the row where the run ended, and the stop and cancel texts are
 * built from it. Products already posted stay written when a later row stops the run.
 */
#include "products/TUIE3ImportHinnasto.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QVBoxLayout>
#include <cmath>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "forms/TKVL3Slider.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Database.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/ui/WindowMessages.h"
#include "products/ProductIds.h"
#include "products/ProductKeys.h"
#include "products/TKVL3ExcelFrame.h"
#include "products/TLPxVarryhmaVal.h"

namespace tuie3importhinnasto {

constexpr int kBarcodeLength = 24;
// Zero-based sheet columns, passed directly as the column index of a cell, so the order must
// follow the letters A to N.
enum Column { kA, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM, kN };

std::string Trimmed(const std::string& text) {
    // An all-blank text leaves here, so the search for the last character below must find one. "
    // AB 1 " has first 2 and last 5, which gives 4 characters, "AB 1".
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Trims before cutting, so blanks around the cell's text use up none of the field's length.
std::string CellString(const TKVL3ExcelFrame& sheet, int column, int row, int length) {
    return Utf8Cut(Trimmed(sheet.ExcelGrid.Cells(column, row)), size_t(length));
}

// A field whose text does not convert counts as 0, which for the discount means that prices stay
// as they are.
double FieldValue(const ui::TEntryField* field) {
    try {
        return field->AsFloat();
    } catch (const std::exception&) {
        return 0;
    }
}

// Drops the edit or insert a failed row left pending, so the table is not left in the middle of a
// change when the import stops.
void CancelRow(legacydb::TTable& table) {
    CancelPendingEdit(&table);
}

}  // namespace tuie3importhinnasto

// Converts all columns whether ticked or not; the ticks matter first in ApplyPriceListRow. Rows
// without a number are kept here too and passed over by BtnOKClick.
std::vector<PriceListRow> ReadPriceList(const TKVL3ExcelFrame& sheet, double discount) {
    using namespace tuie3importhinnasto;
    std::vector<PriceListRow> rows;
    const int32_t count = sheet.ExcelGrid.RowCount();
    rows.reserve(size_t(std::max(0, count)));
    for (int32_t r = 0; r < count; ++r) {
        PriceListRow row;
        row.SheetRow = r;
        row.Number = CellString(sheet, kA, r, ProductNumberLength);
        row.Name = CellString(sheet, kB, r, ProductNameLength);
        double price = sheet.CellText(kC, r);
        // A discount or price that is zero at two decimals skips the calculation. Otherwise a
        // price of 20 with a discount of 12.5 becomes 87.5 * 0.01 * 20 = 17.5, and rounding comes
        // last, on the reduced price.
        if (!IsZeroAtDecimals(discount, 2) && !IsZeroAtDecimals(price, 2))
            price = (100 - discount) * 0.01 * price;
        row.Purchase = RoundTo(price, PurchasePriceDecimals);
        row.Price[0] = sheet.CellText(kD, r);
        row.Margin = sheet.CellText(kE, r);
        // Price 1 is in D and the margin in E, so prices 2 to 6 start from F: level 2 reads F into
        // Price[1] and level 6 reads J into Price[5].
        for (int level = 2; level <= 6; ++level) row.Price[level - 1] = sheet.CellText(kF + level - 2, r);
        row.Barcode = CellString(sheet, kK, r, kBarcodeLength);
        row.Weight = sheet.CellText(kL, r);
        row.Volume = sheet.CellText(kM, r);
        // A class outside the field's range is no class.
        const double abc = std::trunc(sheet.CellText(kN, r));
        // The range is checked before the cast because converting an out-of-range double to
        // int16_t is undefined. 3.9 gives 3 and 40000 gives 0; a NaN fails the comparison and also
        // gives 0.
        row.Abc = std::fabs(abc) <= 32767 ? int16_t(abc) : int16_t(0);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Fields of unticked columns keep what the product already holds. A ticked column is written even
// when its cell was empty, so a number then becomes 0 and a text becomes empty.
void ApplyPriceListRow(COB1Tuotteet& product, const PriceListRow& row, const PriceListColumns& columns,
                       const std::string& mark) {
    // The cut comes after the mark is added, so name and mark together fit the field. With the
    // name column unticked the mark is not written either.
    if (columns.Name) product.Tuotenimi = Utf8Cut(row.Name + mark, size_t(ProductNameLength));
    if (columns.Purchase) product.Ostohinta = row.Purchase;
    if (columns.Price[0]) product.Hinta[0] = row.Price[0];
    if (columns.Margin) product.Katepros = row.Margin;
    for (int i = 1; i < 6; ++i)
        if (columns.Price[i]) product.Hinta[i] = row.Price[i];
    if (columns.Barcode) product.Viivakoodi = row.Barcode;
    if (columns.Weight) product.Yksikkopainokg = row.Weight;
    if (columns.Volume) product.YksikkotilDM3 = row.Volume;
    if (columns.Abc) product.ABCluokka = row.Abc;
}

// Sheet rows count from 0 and Excel's from 1, so StoppedAtRow 4 is shown as row 5.
std::string PriceListStoppedText(const PriceListImportResult& result, const std::string& number) {
    return "Hinnaston tuonti keskeytyi rivillä " + std::to_string(result.StoppedAtRow + 1) + " (tuote " +
           number + ").\nSitä ennen päivitettiin " + std::to_string(result.Updated) + " ja perustettiin " +
           std::to_string(result.Created) + " tuotetta.";
}

std::string PriceListCancelledText(const PriceListImportResult& result) {
    return "Hinnaston tuonti keskeytettiin rivin " + std::to_string(result.StoppedAtRow + 1) +
           " jälkeen.\nPäivitettiin " + std::to_string(result.Updated) + " ja perustettiin " +
           std::to_string(result.Created) + " tuotetta.";
}

TUIE3ImportHinnasto::TUIE3ImportHinnasto(ui::TForm* owner)
    : TKVL3Tilaus(owner, 0, 0, "Excel hinnaston luku") {
    PageControl->setTabText(PageControl->indexOf(TabSivu1), "Hintojen tuonti excel-tiedostosta");
    BtnOK->SetCaption("&Tuo hinnat");
    // The import leaves the window open for the next list.
    BtnOK->ModalResult = ui::mrNone;
    BtnOK->OnClick = [this](QObject*) { BtnOKClick(); };
    MenuTaltioi->OnClick = [this](QObject*) { BtnOKClick(); };
    auto* layout = new QGridLayout(TabSivu1);
    auto text = [&](const std::string& label, int length, int row) {
        auto* field = new ui::TEntryField(TabSivu1, ui::TEntryDataType::String, &ControllerEdit);
        field->SetMaxLength(length);
        layout->addWidget(new ui::TLabel(TabSivu1, label), row, 0);
        layout->addWidget(field, row, 1);
        return field;
    };
    ImportFile = text("Luettava Excel tiedosto", 255, 0);
    SBImportFile = new ui::TButton(TabSivu1, "...");
    SBImportFile->setFixedWidth(28);
    SBImportFile->OnClick = [this](QObject*) { SBImportFileClick(); };
    layout->addWidget(SBImportFile, 0, 2);
    ExcelSivu = text("Excel tiedoston sivun nimi", 30, 1);

    tblVarryhma = std::make_unique<legacydb::TTable>();
    // Session, database and table name have to be in place before Open. The session is the one of
    // the shared lookup database.
    tblVarryhma->SetSessionName(TKVL1Istunto::LookupDatabase()->Session().SessionName());
    tblVarryhma->SetDatabaseName(StockAlias);
    tblVarryhma->SetTableName("VARRYHMA.DB");
    tblVarryhma->Open();
    DtsVarryhma.SetDataSet(tblVarryhma.get());
    RyhmaGrid = new ui::TDBGrid(TabSivu1);
    RyhmaGrid->SetDataSource(&DtsVarryhma);
    RyhmaGrid->AddColumn("Ryhma", "Ryhmä", 60, vcl::TAlignment::taLeftJustify);
    RyhmaGrid->AddColumn("Ryhmanimi", "Ryhmänimi", 200, vcl::TAlignment::taLeftJustify);
    RyhmaGrid->LayoutChanged();
    // The group is chosen with the arrow keys; Tab goes on to the next field.
    RyhmaGrid->setTabKeyNavigation(false);
    layout->addWidget(new ui::TLabel(TabSivu1, "Hinnat viedään ryhmään"), 2, 0, Qt::AlignTop);
    layout->addWidget(RyhmaGrid, 2, 1);

    NumAlennus = new ui::TEntryField(TabSivu1, ui::TEntryDataType::Numeric, &ControllerEdit);
    NumAlennus->SetPictureMask("##.##");
    NumAlennus->setAlignment(Qt::AlignRight);
    layout->addWidget(new ui::TLabel(TabSivu1, "Alennus %"), 3, 0);
    layout->addWidget(NumAlennus, 3, 1);
    EditPaivtuote = text("Päivitetty tuote merkki", 3, 4);
    EditUusituote = text("Uusi tuote merkki", 3, 5);
    CBPerusta = new ui::TCheckBox(TabSivu1, "Perusta tuote, jos sitä ei löydy");
    CBPerusta->SetChecked(true);
    layout->addWidget(CBPerusta, 6, 1);

    auto* choices = new ui::TGroupBox(TabSivu1, "Valinnat");
    layout->addWidget(choices, 0, 3, 8, 1);
    auto* boxes = new QVBoxLayout(choices);
    auto box = [&](const std::string& caption) {
        auto* check = new ui::TCheckBox(choices, caption);
        boxes->addWidget(check);
        return check;
    };
    CBTuotenumero = box("Tuotenumero Excel sarakkeesta A");
    CBTuotenumero->SetChecked(true);
    // Column A is the key products are found by, so its box is shown ticked and cannot be changed.
    CBTuotenumero->setEnabled(false);
    CBTuotenimi = box("Tuotenimi Excel sarakkeesta B");
    CBOstohinta = box("Ostohinta Excel sarakkeesta C");
    CBHinta1 = box("Hinta 1 Excel sarakkeesta D");
    CBKate = box("Kate % Excel sarakkeesta E");
    const char letters[] = "FGHIJ";
    for (int i = 0; i < 5; ++i)
        CBHinta[i] =
            box("Hinta " + std::to_string(i + 2) + " Excel sarakkeesta " + std::string(1, letters[i]));
    CBTuotetieto = box("Viivakoodi Excel sarakkeesta K");
    CBPaino = box("Paino Excel sarakkeesta L");
    CBTilavuus = box("Tilavuus Excel sarakkeesta M");
    CBABC = box("ABC-luokka Excel sarakkeesta N");

    // The message tells the owner that the window in this slot has closed.
    OnClose = [this](ui::TForm*, ui::TCloseAction&) {
        if (Owner() != nullptr) ui::PostMessage(Owner(), ui::kMsgChildClosed, kSlot, 0);
    };
    SetActiveControl(ImportFile);
}

TUIE3ImportHinnasto::~TUIE3ImportHinnasto() {
    // The table and data source are members and are destroyed before the base class part of the
    // window, so the grid is detached first and cannot reach them afterwards.
    RyhmaGrid->SetDataSource(nullptr);
    DtsVarryhma.SetDataSet(nullptr);
}

void TUIE3ImportHinnasto::SBImportFileClick() {
    const QString file = QFileDialog::getOpenFileName(this, "Luettava Excel tiedosto", ImportFile->text(),
                                                      "Excel hinnasto (*.xls *.xlsx)");
    // A cancelled dialog returns an empty name, and the path already in the field is kept.
    if (!file.isEmpty()) ImportFile->SetAsString(file.toStdString());
}

PriceListColumns TUIE3ImportHinnasto::Columns() const {
    PriceListColumns columns;
    columns.Name = CBTuotenimi->Checked();
    columns.Purchase = CBOstohinta->Checked();
    columns.Price[0] = CBHinta1->Checked();
    columns.Margin = CBKate->Checked();
    // CBHinta[0] is the box of price 2, hence the shift by one: CBHinta[4] sets Price[5], price 6.
    for (int i = 0; i < 5; ++i) columns.Price[i + 1] = CBHinta[i]->Checked();
    columns.Barcode = CBTuotetieto->Checked();
    columns.Weight = CBPaino->Checked();
    columns.Volume = CBTilavuus->Checked();
    columns.Abc = CBABC->Checked();
    return columns;
}

// Draws ids until one is free among the products. It searches through a table of its own because
// the import's table is filtered to one group and may hold a pending new row. After kIdAttempts
// taken ids it throws, which ImportRow turns into a stopped import.
int32_t TUIE3ImportHinnasto::NextProductId() {
    TDB1ATuotteet all(nullptr, true);
    for (int attempt = 0; attempt < productids::kIdAttempts; ++attempt) {
        const int32_t id = TakeRowId();
        if (!all.FindKey(id)) return id;
    }
    throw vcl::Exception(kRowIdMissingText);
}

// True lets the import go on, also when a missing product is passed over. The products table must
// already be filtered to the group, since the search goes by number alone.
bool TUIE3ImportHinnasto::ImportRow(const PriceListRow& row, legacydb::TTable& products,
                                    const std::string& group, const PriceListColumns& columns) {
    TDB1ATuotteet frame(&products);
    const std::string index = productkeys::KeyOf(row.Number);
    if (frame.LocateText("Tuoteindex", index)) {
        // The lock is taken before the record is read, so another workstation cannot change the
        // row between the reading and the update.
        if (std::optional<std::string> locked = LockRowForChange(products, LockWaitMilliseconds)) {
            ShowError(0, ProductNotUpdatedText(row.Number, row.Name) + "\n" + *locked);
            return false;
        }
        COB1Tuotteet product;
        frame.RecordToObject(&product);
        ApplyPriceListRow(product, row, columns, EditPaivtuote->AsString());
        if (frame.UpdateFromObject(&product, false) != 0) {
            tuie3importhinnasto::CancelRow(products);
            return false;
        }
        ++LastImport.Updated;
        return true;
    }
    if (!CBPerusta->Checked()) {
        ++LastImport.Skipped;
        return true;
    }
    COB1Tuotteet product;
    try {
        product.TuoteID = NextProductId();
        product.Tuoteindex = index;
        // With the group and index set, the new row falls within the group's filter. A number that
        // appears twice in the sheet is therefore created by its first row and updated by its
        // second.
        product.Ryhmaindex = group;
        product.Tuotenumero = row.Number;
        ApplyPriceListRow(product, row, columns, EditUusituote->AsString());
        products.Append();
        frame.ObjectToRecord(&product);
        // The callback supplies another id if posting needs one.
        productids::PostNewProduct(products, [this] { return NextProductId(); });
    } catch (const std::exception& error) {
        // The flag is read before the pending row is cancelled; when it is set, no second message
        // is shown.
        const bool shown = frame.ErrorFlag();
        tuie3importhinnasto::CancelRow(products);
        if (!shown) ShowError(0, ProductNotUpdatedText(row.Number, row.Name) + "\n" + error.what());
        return false;
    }
    ++LastImport.Created;
    return true;
}

void TUIE3ImportHinnasto::BtnOKClick() {
    using namespace tuie3importhinnasto;
    const std::string path = ImportFile->AsString();
    const std::string sheetName = ExcelSivu->AsString();
    // Without a path, a sheet name or a group the click does nothing, and LastImport keeps the
    // result of the previous run.
    if (path.empty() || sheetName.empty() || !tblVarryhma->Active() || tblVarryhma->IsEmpty()) return;
    LastImport = {};
    TDB1ATuoteryhma groups(tblVarryhma.get());
    COB1Tuoteryhma group;
    // The group is read once, so moving in the grid while the import handles events does not
    // change where the products go.
    if (groups.ReadCurrent(&group) != 0) return;
    auto sheet = std::make_unique<TKVL3ExcelFrame>(this);
    auto slider = std::unique_ptr<TKVL3Slider>(ui::CreateForm<TKVL3Slider>(this));
    slider->SetCaption("Viedään ryhmään " + group.Ryhma);
    slider->OvcMeter1->SetPercent(0);
    slider->Show();
    QApplication::processEvents();
    std::vector<PriceListRow> rows;
    try {
        sheet->ExcelGrid.LoadFromXLSSheet(path, sheetName);
        rows = ReadPriceList(*sheet, FieldValue(NumAlennus));
    } catch (const std::exception& error) {
        // The progress window is closed before a message is shown. The pointer is null from then
        // on, so the code must leave before using the slider again.
        slider.reset();
        ShowError(0, error.what());
        return;
    }
    TDB1ATuotteet products(nullptr, true);
    products.SetFilter(productkeys::GroupFilterText(group.Ryhmaindex));
    const PriceListColumns columns = Columns();
    const int32_t count = int32_t(rows.size());
    for (const PriceListRow& row : rows) {
        // A row without a number does not reach ImportRow and is not counted as skipped.
        if (!row.Number.empty() && !ImportRow(row, *products.KVLTable, group.Ryhmaindex, columns)) {
            LastImport.StoppedAtRow = row.SheetRow;
            slider.reset();
            ShowError(0, PriceListStoppedText(LastImport, row.Number));
            break;
        }
        // With 200 rows, sheet row 49 shows 4900 / 200 = 24 percent.
        slider->OvcMeter1->SetPercent(count > 0 ? row.SheetRow * 100 / count : 100);
        if (AfterRow) AfterRow(*slider);
        QApplication::processEvents();
        // The cancel is looked at between rows, after the events that may have set it, so the row
        // in hand is finished and StoppedAtRow names the last one handled.
        if (slider->Cancelled()) {
            LastImport.Cancelled = true;
            LastImport.StoppedAtRow = row.SheetRow;
            slider.reset();
            ShowInfo(0, PriceListCancelledText(LastImport));
            break;
        }
    }
    // Reached after a full run, a stop and a cancel alike, since both leave the loop with break.
    products.ClearFilter();
}
