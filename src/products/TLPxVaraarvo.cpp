/*
 * Computes the stock value of the product groups into a private work table and shows it beside the
 * value stored earlier, with the difference and the totals. PrepareTable has to create that table
 * before Compute can fill it, group by group, from the products and the reference table.
 * StoreValues walks the finished list and writes the new values into the reference table, where
 * the next Compute reads them as the old ones. That happens at closing, if the user answers yes;
 * the destructor then deletes the work table.
 */
#include "products/TLPxVaraarvo.h"

#include <unistd.h>

#include <QApplication>
#include <QHBoxLayout>
#include <cstring>
#include <memory>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "forms/Ckvl3printfactory.h"
#include "forms/TKVL3Slider.h"
#include "forms/TKVL4Search.h"
#include "paradox/PackedText.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TDB1AVaraarvo.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TSession.h"
#include "platform/ui/Controls.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TIndexDefs.h"
#include "products/ProductKeys.h"

namespace tlpxvaraarvo {

constexpr int16_t kLabourPriceListKind = 3;
constexpr int kQuestionStoreStockValue = 23;
constexpr int kAnswerYes = 6;
// The same length as the Index and Ryhma fields that PrepareTable defines.
constexpr int kStockGroupCodeLength = 4;
// Appended directly to WorkDir, hence the separator at the start.
constexpr const char* kStockValueFile = "\\Varastoarvo.xls";
constexpr const char* kTotalPicture = "#######.##";

// A work-table name no other window, here or on another workstation, uses.
std::string PrivateListName() {
    // The process id separates programs running at once, and the counter separates windows of one
    // program: process 4120 gets Varaarvo_4120_1 and then Varaarvo_4120_2.
    static int counter = 0;
    return "Varaarvo_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

// The size comes from the array's type, so a slot cannot be packed with a wrong length; a plain
// pointer does not compile here.
template <size_t N>
void PackSlot(char (&slot)[N], const std::string& text) {
    PackText(slot, N, text);
}

// The reference table, made when the stock directory has none yet.
std::unique_ptr<TDB1AVaraarvo> OpenReference() {
    // Compute and StoreValues both open the table through here, so neither depends on the other
    // having run first.
    auto frame = std::make_unique<TDB1AVaraarvo>(nullptr, false);
    frame->CreateTable();
    frame->Open();
    return frame;
}

}  // namespace tlpxvaraarvo

// The average price is used unless it is zero at the given decimals; then the purchase price
// stands in. With average 0, purchase price 12.50 and 3 in stock the value is 37.50.
double StockValueOfProduct(const COB1Tuotteet& product, int purchaseDecimals) {
    const double unit =
        IsZeroAtDecimals(product.Keskihinta, purchaseDecimals) ? product.Ostohinta : product.Keskihinta;
    const double value = RoundTo(unit * product.Varastossa, 2);
    // A negative stock counts as nothing, so it does not reduce the value of the group's other
    // products: -2 pieces at 10.00 give 0 and not -20.00.
    return value < 0 ? 0 : value;
}

TLPxVaraarvo::TLPxVaraarvo(ui::TForm* owner, TKVL1Database* module)
    : TKVLPXGrid(owner, kWindowId, module, WorkAlias) {
    using namespace tlpxvaraarvo;
    SetCaption("Varastoarvo");
    GridForm->AddColumn("Ryhma", "Ryhmä", 45, vcl::TAlignment::taLeftJustify);
    GridForm->AddColumn("Ryhmanimi", "Ryhmänimi", 170, vcl::TAlignment::taLeftJustify);
    GridForm->AddColumn("Uusiarvo", "Uusiarvo", 80, vcl::TAlignment::taRightJustify).DisplayFormat = "0.00";
    GridForm->AddColumn("Vanhaarvo", "Vanhaarvo", 75, vcl::TAlignment::taRightJustify).DisplayFormat = "0.00";
    GridForm->AddColumn("Erotus", "Muutos", 75, vcl::TAlignment::taRightJustify).DisplayFormat = "0.00";
    GridForm->LayoutChanged();

    PanelTotal = new ui::TPanel(ClientArea(), ui::TBevelCut::bvNone, ui::TBevelCut::bvNone);
    auto* row = new QHBoxLayout(PanelTotal);
    row->addWidget(new ui::TLabel(PanelTotal, "Yhteensä"));
    // The fields are read-only and stand in the order they are made: new, old and difference, like
    // the grid's columns.
    auto makeTotal = [this, row] {
        auto* field = new ui::TEntryField(PanelTotal, ui::TEntryDataType::Numeric);
        field->SetPictureMask(kTotalPicture);
        field->setReadOnly(true);
        field->setAlignment(Qt::AlignRight);
        row->addWidget(field);
        return field;
    };
    ViewUusisumma = makeTotal();
    ViewVanhasumma = makeTotal();
    ViewErotus = makeTotal();
    row->addStretch();
    ClientArea()->layout()->addWidget(PanelTotal);

    MenuTSahkoinen = MenuTiedosto->Add("Tulosta sä&hköinen");
    QMenu* file = MenuTiedosto->Menu();
    // Add has already placed the item in the menu, so it is taken out and put back before the
    // MenuTN1 item.
    file->removeAction(MenuTSahkoinen->Action());
    file->insertAction(MenuTN1->Action(), MenuTSahkoinen->Action());
    MenuTSahkoinen->SetVisible(true);
    MenuTSahkoinen->OnClick = [this](QObject* sender) { MenuTSahkoinenClick(sender); };
    // The rows are computed and not edited, so the edit menu and the add and change buttons are
    // put away.
    MenuMuokkaa->SetEnabled(false);
    MenuMuokkaa->SetVisible(false);
    ToolBarForm->SetButtonVisible(TBLisaa, false);
    ToolBarForm->SetButtonVisible(TBMuuta, false);
    MenuHHae->SetCaption("&Varastoryhmä");
    OnCloseQuery = [this](ui::TForm*, bool& canClose) { FormCloseQuery(canClose); };
}

TLPxVaraarvo::~TLPxVaraarvo() {
    // The grid's data source is detached first, so nothing shown still refers to the table while
    // it is closed and deleted.
    DtsrcForm.SetDataSet(nullptr);
    DropListTable();
}

// Called from the destructor, so no exception may leave it.
void TLPxVaraarvo::DropListTable() noexcept {
    try {
        if (TableForm->Active()) TableForm->Close();
        // An empty name means that PrepareTable has not yet named a table, and then nothing may be
        // deleted.
        if (!listName_.empty() && TableForm->Exists()) TableForm->DeleteTable();
    } catch (const std::exception&) {
        // A list that cannot be deleted now is only a leftover in the work directory.
    }
}

// Makes the work table anew under a private name; the name passed in is not used. The table is
// closed before it is renamed, and the field objects are made after the stored fields are defined.
void TLPxVaraarvo::PrepareTable(const std::string&) {
    listName_ = tlpxvaraarvo::PrivateListName();
    TKVL1Database* module = DatabaseModule != nullptr ? DatabaseModule : DataModule();
    TableForm->SetSessionName(module->Session().SessionName());
    TableForm->SetDatabaseName(WorkAlias);
    if (TableForm->Active()) TableForm->Close();
    TableForm->SetTableName(listName_);
    auto& defs = TableForm->FieldDefs();
    defs.Clear();
    defs.Add("Index", vcl::ftString, 4);
    defs.Add("Ryhma", vcl::ftString, 4);
    defs.Add("Ryhmanimi", vcl::ftString, 24);
    defs.Add("Uusiarvo", vcl::ftFloat);
    defs.Add("Vanhaarvo", vcl::ftFloat);
    TableForm->IndexDefs().Clear();
    // The unique key allows one row for each group.
    TableForm->IndexDefs().Add("VaraarvoIndex", "Index", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
    // Process ids come round again, so a list left by an earlier run may have the same name.
    if (TableForm->Exists()) TableForm->DeleteTable();
    TableForm->CreateTable();
    // Persistent fields for the stored ones and the difference after them.
    for (int i = 0; i < defs.Count(); ++i) defs.Items(i)->CreateField(TableForm.get());
    // A VCL data set with field objects of its own makes no default ones. Adding only this
    // calculated field would hide the stored fields, which is why those were created above.
    auto* difference = new vcl::TFloatField(TableForm.get());
    difference->SetFieldName("Erotus");
    difference->SetCalculated(true);
    difference->DisplayFormat = "0.00";
    difference->SetDataSet(TableForm.get());
    for (const char* name : {"Uusiarvo", "Vanhaarvo"})
        if (auto* field = dynamic_cast<vcl::TFloatField*>(TableForm->FindField(name)))
            field->DisplayFormat = "0.00";
    // Erotus is not stored but worked out for each row: new 150.25 and old 100.10 give 50.15.
    // Rounding removes the tail that binary subtraction can leave.
    TableForm->OnCalcFields = [](vcl::TDataSet* data) {
        data->FieldByName("Erotus")->SetAsFloat(
            RoundTo(data->FieldByName("Uusiarvo")->AsFloat() - data->FieldByName("Vanhaarvo")->AsFloat(), 2));
    };
}

// Returns true when the user cancelled. The list and the totals are shown in either case.
bool TLPxVaraarvo::Compute() {
    using namespace tlpxvaraarvo;
    bool cancelled = false;
    totalNew_ = totalOld_ = 0;
    // A computation starts from an empty list: no group is ever counted twice.
    TableForm->Close();
    TableForm->EmptyTable();
    TableForm->Open();
    {
        auto slider = std::unique_ptr<TKVL3Slider>(ui::CreateForm<TKVL3Slider>(this));
        slider->Show();
        TDB1ATuotteet products(nullptr, true);
        TDB1ATuoteryhma groups(nullptr, true);
        std::unique_ptr<TDB1AVaraarvo> reference = OpenReference();
        TDB1AVaraarvo list(TableForm.get());
        legacydb::TTable& groupTable = *groups.KVLTable;
        for (groupTable.First(); !groupTable.Eof() && !cancelled; groupTable.Next()) {
            VaraarvoRec record;
            // Zeroing gives both values their start at 0, so the sum can be added to directly and
            // a group without a reference row has the old value 0.
            std::memset(&record, 0, sizeof record);
            COB1Tuoteryhma group;
            // Groups that cannot be read and those of the labour price list kind get no row and
            // add nothing to the totals.
            if (groups.ReadCurrent(&group) != 0 || group.Varastolaji == kLabourPriceListKind) continue;
            PackSlot(record.Index, group.Ryhmaindex);
            PackSlot(record.Ryhma, group.Ryhma);
            PackSlot(record.Ryhmanimi, group.Ryhmanimi);
            slider->OvcMeter1->SetPercent(0);
            slider->SetCaption("Lasketaan ryhmä " + group.Ryhma);
            products.SetFilter(productkeys::GroupFilterText(group.Ryhmaindex));
            legacydb::TTable& productTable = *products.KVLTable;
            {
                // The inner block ends the span before the filter is changed for the next group.
                legacydb::TTableReadSpan span(productTable);
                const int count = productTable.RecordCount();
                int done = 0;
                for (productTable.First(); !productTable.Eof(); productTable.Next()) {
                    span.Step();
                    ++done;
                    COB1Tuotteet product;
                    if (products.ReadCurrent(&product) == 0) {
                        // Whole-number percentage: 5 of 8 products gives 62. The test for 0 avoids
                        // a division by zero if the count does not agree with the walk.
                        slider->OvcMeter1->SetPercent(count > 0 ? done * 100 / count : 100);
                        // Lets the window repaint and take the cancel click; without it Cancelled
                        // could not change during the loop.
                        QApplication::processEvents();
                        record.Uusiarvo += StockValueOfProduct(product, PurchasePriceDecimals);
                    }
                    // Called before the cancel test, so a cancel made in the hook takes effect on
                    // the same product.
                    if (AfterProduct) AfterProduct(*slider);
                    if (slider->Cancelled()) {
                        cancelled = true;
                        // Leaves only the product loop; the group loop stops on the cancelled flag
                        // in its own condition.
                        break;
                    }
                }
            }
            if (reference->FindKeyStr(group.Ryhmaindex)) {
                VaraarvoRec stored;
                std::memset(&stored, 0, sizeof stored);
                if (reference->ReadRec(&stored, 0) == 0) record.Vanhaarvo = stored.Vanhaarvo;
            }
            // Rounded before adding, so the totals agree with the two-decimal values in the rows.
            totalNew_ += RoundTo(record.Uusiarvo, 2);
            totalOld_ += RoundTo(record.Vanhaarvo, 2);
            // A list lacking a group would show wrong totals, so a failed write ends the
            // computation with an exception before ShowTotals.
            if (list.WriteRec(&record, 0) != 0)
                throw std::runtime_error("Ryhmän " + group.Ryhma + " arvoa ei voitu kirjoittaa listaan");
        }
    }
    TableForm->First();
    UpdateMenus();
    ShowTotals();
    return cancelled;
}

void TLPxVaraarvo::ShowTotals() {
    // Sums of decimals gather binary error, such as 0.1 + 0.2 giving slightly over 0.3, so the
    // totals are rounded once more for display.
    ViewUusisumma->SetAsFloat(RoundTo(totalNew_, 2));
    ViewVanhasumma->SetAsFloat(RoundTo(totalOld_, 2));
    ViewErotus->SetAsFloat(RoundTo(totalNew_ - totalOld_, 2));
}

// Makes the computed values the old values of the next computation. Groups that are not in the
// list keep what the reference table has.
void TLPxVaraarvo::StoreValues() {
    using namespace tlpxvaraarvo;
    if (!TableForm->Active()) return;
    auto slider = std::unique_ptr<TKVL3Slider>(ui::CreateForm<TKVL3Slider>(this));
    slider->Show();
    std::unique_ptr<TDB1AVaraarvo> reference = OpenReference();
    TDB1AVaraarvo list(TableForm.get());
    const int count = TableForm->RecordCount();
    int done = 0;
    for (TableForm->First(); !TableForm->Eof(); TableForm->Next()) {
        ++done;
        slider->OvcMeter1->SetPercent(count > 0 ? done * 100 / count : 100);
        QApplication::processEvents();
        VaraarvoRec row;
        std::memset(&row, 0, sizeof row);
        if (list.ReadRec(&row, 0) != 0) continue;
        const std::string index = UnpackText(row.Index, sizeof row.Index);
        // Another workstation may add the group's row between the look-up and the
        // append: then the row it added is updated instead.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // An existing row is read first and only its Vanhaarvo is changed, so its other fields
            // stay as stored.
            if (reference->FindKeyStr(index)) {
                VaraarvoRec stored;
                std::memset(&stored, 0, sizeof stored);
                if (reference->ReadRec(&stored, 1) == 0) {
                    stored.Vanhaarvo = row.Uusiarvo;
                    // A failed write leaves the row in edit, and the cancel releases it.
                    if (reference->WriteRec(&stored, 1) != 0) reference->KVLTable->Cancel();
                }
                break;
            }
            VaraarvoRec added = row;
            // The reference row carries its value in Vanhaarvo alone, so the new row's Uusiarvo is
            // cleared.
            added.Uusiarvo = 0;
            added.Vanhaarvo = row.Uusiarvo;
            if (reference->WriteRec(&added, 0) == 0) break;
            // The append was refused, so the table is read again: the second attempt can then find
            // the row that another workstation added and update it.
            reference->KVLTable->Refresh();
        }
    }
    TableForm->First();
}

// The answer decides only whether the values are stored; the window closes either way.
void TLPxVaraarvo::FormCloseQuery(bool& canClose) {
    canClose = true;
    if (ShowQuestion(tlpxvaraarvo::kQuestionStoreStockValue, "") == tlpxvaraarvo::kAnswerYes) StoreValues();
}

void TLPxVaraarvo::SearchGroup() {
    std::string text = SearchChar;
    auto prompt = std::unique_ptr<TKVL4Search>(ui::CreateForm<TKVL4Search>(
        this, 1, text, tlpxvaraarvo::kStockGroupCodeLength, "Anna varastoryhma", "Haetaan varasroryhmä"));
    // The text is tested after the dialog, so accepting an empty field searches for nothing.
    if (prompt->ShowModal() != ui::mrOk || text.empty()) return;
    LocateText("Index", text, 5);
}

void TLPxVaraarvo::MenuTTulostaClick(QObject* sender) {
    // Without a computed list there is nothing to print, and no report is started.
    if (!TableForm->Active() || TableForm->IsEmpty()) return;
    PrintSumReport(this, sender, *GridForm, *TableForm, Caption(), 3, 4, 5, 0, 0, 0, "", 0, false);
}

// Sends the same list and sum arguments as the printed report, but to a file in the work
// directory.
void TLPxVaraarvo::MenuTSahkoinenClick(QObject* sender) {
    if (!TableForm->Active() || TableForm->IsEmpty()) return;
    ExportReportToExcel(this, sender, *GridForm, *TableForm, Caption(), 3, 4, 5, 0, 0, 0, "",
                        WorkDir + tlpxvaraarvo::kStockValueFile, false);
}
