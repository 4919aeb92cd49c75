/*
 * Gives the reports a scratch table in the memory database, with one fixed set of columns, and the
 * means to fill, sort and total it. Init replaces any table of the same name and makes the row
 * object; a build then inserts or merges rows inside a BuildScope, and SetSortOrder indexes the
 * finished rows. The record maps and AmountField address columns by position, so they must change
 * together with kColumns. The walks over order and invoice tables hand what they find to virtual
 * hooks or a callback, where a derived report makes its rows.
 */
#include "reportframework/TDR3Raportti.h"

#include <QGuiApplication>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_set>
#include <vector>

#include "common/Ckvl3lib.h"
#include "data/CKVL3Istunto.h"
#include "data/TDB3Fields.h"
#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/components/TQDBTable.h"
#include "dbengine/core/TDataSession.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB1AOstokeyt.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TDB1AOstotila.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/ui/Application.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TFields.h"

namespace {

// One column of the scratch table. The size is the length of a text column, which ObjectToRecord
// compares with the byte length of the value; other types have 0.
struct Column {
    const char* name;
    vcl::TFieldType type;
    int size;
};

// The columns by field index: the record maps and GetAmount rely on the order.
constexpr std::array<Column, TDR3Raportti::kColumnCount> kColumns{{
    {"LISTA", vcl::ftInteger, 0},        {"RIVI", vcl::ftInteger, 0},    {"NIMI", vcl::ftString, 30},
    {"LASKUNO", vcl::ftInteger, 0},      {"LASKUPAIVA", vcl::ftDate, 0}, {"LASKUSUMMA", vcl::ftFloat, 0},
    {"LASKUTUSKURSSI", vcl::ftFloat, 0}, {"VALUUTTA", vcl::ftString, 3}, {"KERROIN", vcl::ftFloat, 0},
    {"ALVOSUUS", vcl::ftFloat, 0},       {"SUMMA1", vcl::ftFloat, 0},    {"SUMMA2", vcl::ftFloat, 0},
    {"SUMMA3", vcl::ftFloat, 0},         {"SUMMA4", vcl::ftFloat, 0},    {"SUMMA5", vcl::ftFloat, 0},
    {"SUMMA6", vcl::ftFloat, 0},         {"LUKU1", vcl::ftInteger, 0},   {"LUKU2", vcl::ftInteger, 0},
    {"LUKU3", vcl::ftInteger, 0},        {"TEKSTI1", vcl::ftString, 36}, {"TEKSTI2", vcl::ftString, 36},
    {"TEKSTI3", vcl::ftString, 36},      {"TEKSTI4", vcl::ftString, 36}, {"PAIVA1", vcl::ftDate, 0},
}};

// One way to sort the table: the code callers pass and the index built for it, with several fields
// separated by semicolons.
struct SortOrder {
    int32_t code;
    const char* fields;
    bool descending;
    bool caseInsensitive;
};

constexpr SortOrder kSortOrders[] = {
    {0, "NIMI;LASKUPAIVA", false, true}, {1, "NIMI;LASKUNO", false, true}, {2, "LASKUNO;LISTA", false, true},
    {110, "NIMI", false, true},          {111, "NIMI", true, true},        {112, "TEKSTI1", false, true},
    {113, "TEKSTI1", true, true},        {116, "TEKSTI3", false, true},    {170, "LASKUPAIVA", false, false},
    {171, "PAIVA1", false, false},       {180, "LASKUNO", false, false},   {181, "LASKUNO", true, false},
    {190, "LASKUSUMMA", false, false},   {191, "LASKUSUMMA", true, false}, {200, "SUMMA1", false, false},
    {201, "SUMMA1", true, false},        {202, "SUMMA2", false, false},    {203, "SUMMA2", true, false},
    {204, "SUMMA3", false, false},       {205, "SUMMA3", true, false},     {206, "SUMMA4", false, false},
    {207, "SUMMA4", true, false},        {208, "SUMMA5", false, false},    {209, "SUMMA5", true, false},
    {210, "SUMMA6", false, false},       {211, "SUMMA6", true, false},
};

const SortOrder* FindSortOrder(int32_t code) {
    for (const SortOrder& order : kSortOrders)
        if (order.code == code) return &order;
    // Null is a valid answer: SetSortOrder then leaves the table in the order of its primary key.
    return nullptr;
}

// SUMMA1 stands at index 10, so n = 1 gives 9 + 1 and n = 6 gives index 15. Any other n throws,
// which GetAmount passes on and SetAmount turns into its return value 1.
const char* AmountField(int n) {
    if (n < 1 || n > 6) throw vcl::Exception("SUMMA" + std::to_string(n) + " ei ole raportin sarake");
    return kColumns[9 + n].name;
}

}  // namespace

TDR3Raportti::TDR3Raportti(vcl::TComponent* owner) : TKVL3Table(owner) {
    KVLTable->SetDatabaseName(qdb::kMemoryDatabaseName);
    // A duplicate key inside a build is the module's to handle, without a box.
    KVLTable->OnPostError = [this](vcl::TDataSet* d, vcl::EDatabaseError& e, vcl::TDataAction& a) {
        if (!building_) KVLTablePostError(d, e, a);
    };
    SetupNames(1);
}

TDR3Raportti::~TDR3Raportti() {
    // Any value but 1 leaves the table in the memory database after this object is gone.
    if (DropOnDestroy != 1) return;
    try {
        if (KVLTable->Active()) {
            ClearFilter();
            KVLTable->Close();
        }
        if (TableExists()) KVLTable->DeleteTable();
    } catch (const std::exception&) {
        // The scratch table lives in memory: the session's end drops it anyway.
    }
}

void TDR3Raportti::SetupNames(int flag) {
    // Read before ResetNames so that a name given earlier can be put back; RAPORTTI is used only
    // when there was none. With a flag other than 1 the names are just reset.
    const std::string name = TableName();
    ResetNames();
    if (flag != 1) return;
    SetIdField("LISTA;RIVI");
    SetCaption("Raportti");
    SetTableName(name.empty() ? "RAPORTTI" : name);
}

std::unique_ptr<DA3QuorvObj> TDR3Raportti::CreateObject() {
    return std::make_unique<DO3Raportti>();
}

// The maps go by field index, as the columns are fixed.
namespace {

// A null date becomes day 0 and a time of day is cut off, so 45000.75 gives 45000.
int32_t DayOf(const vcl::TField& field) {
    return field.IsNull() ? 0 : int32_t(std::trunc(field.AsDateTime()));
}

// The reverse of DayOf: day 0 is stored as null, so an unset date survives a write and a read.
void SetDayOf(vcl::TField& field, int32_t day) {
    if (day == 0)
        field.Clear();
    else
        field.SetAsDateTime(double(day));
}

}  // namespace

void TDR3Raportti::RecordToObject(DA3QuorvObj* object) {
    // An object of another record class makes the reference cast throw std::bad_cast before any
    // field is read.
    auto& o = dynamic_cast<DO3Raportti&>(*object);
    const vcl::TFields& f = KVLTable->Fields();
    o.LISTA = f[0]->AsInteger();
    o.RIVI = f[1]->AsInteger();
    o.NIMI = f[2]->AsString();
    // The detour through a double loses nothing, as a double holds every 32-bit integer exactly.
    o.LASKUNO = static_cast<int32_t>(f[3]->AsFloat());
    o.LASKUPAIVA = DayOf(*f[4]);
    o.LASKUSUMMA = f[5]->AsFloat();
    o.LASKUTUSKURSSI = f[6]->AsFloat();
    o.VALUUTTA = f[7]->AsString();
    o.KERROIN = f[8]->AsFloat();
    o.ALVOSUUS = f[9]->AsFloat();
    double* sums[] = {&o.SUMMA1, &o.SUMMA2, &o.SUMMA3, &o.SUMMA4, &o.SUMMA5, &o.SUMMA6};
    for (int n = 0; n < 6; ++n) *sums[n] = f[10 + n]->AsFloat();
    o.LUKU1 = f[16]->AsInteger();
    o.LUKU2 = f[17]->AsInteger();
    o.LUKU3 = f[18]->AsInteger();
    std::string* texts[] = {&o.TEKSTI1, &o.TEKSTI2, &o.TEKSTI3, &o.TEKSTI4};
    for (int n = 0; n < 4; ++n) *texts[n] = f[19 + n]->AsString();
    o.PAIVA1 = DayOf(*f[23]);
}

void TDR3Raportti::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Raportti&>(*object);
    const vcl::TFields& f = KVLTable->Fields();
    // A text longer than its column is cut at a whole character.
    auto setText = [&](int index, const std::string& value) {
        if (value.size() <= size_t(kColumns[index].size))
            f[index]->SetAsString(value);
        else
            SetText(*this, kColumns[index].name, value);
    };
    f[0]->SetAsInteger(o.LISTA);
    f[1]->SetAsInteger(o.RIVI);
    setText(2, o.NIMI);
    f[3]->SetAsFloat(o.LASKUNO);
    SetDayOf(*f[4], o.LASKUPAIVA);
    f[5]->SetAsFloat(o.LASKUSUMMA);
    f[6]->SetAsFloat(o.LASKUTUSKURSSI);
    setText(7, o.VALUUTTA);
    f[8]->SetAsFloat(o.KERROIN);
    f[9]->SetAsFloat(o.ALVOSUUS);
    const double sums[] = {o.SUMMA1, o.SUMMA2, o.SUMMA3, o.SUMMA4, o.SUMMA5, o.SUMMA6};
    for (int n = 0; n < 6; ++n) f[10 + n]->SetAsFloat(sums[n]);
    f[16]->SetAsInteger(o.LUKU1);
    f[17]->SetAsInteger(o.LUKU2);
    f[18]->SetAsInteger(o.LUKU3);
    const std::string* texts[] = {&o.TEKSTI1, &o.TEKSTI2, &o.TEKSTI3, &o.TEKSTI4};
    for (int n = 0; n < 4; ++n) setText(19 + n, *texts[n]);
    SetDayOf(*f[23], o.PAIVA1);
}

// Scopes may nest, as when a report calls ForEachInvoice inside its own build. Only the outermost,
// which finds building_ false, takes the table and gives it back; an inner one restores the flag
// to true and leaves the table alone.
TDR3Raportti::BuildScope::BuildScope(TDR3Raportti& table) : table_(table), was_(table.building_) {
    table.building_ = true;
    if (!was_) table.HoldForBuild();
}

TDR3Raportti::BuildScope::~BuildScope() {
    if (!was_) table_.ShareAfterBuild();
    table_.building_ = was_;
}

void TDR3Raportti::HoldForBuild() {
    // A closed table or one already exclusive is left as it is, and heldForBuild_ stays false, so
    // ShareAfterBuild does not touch it either.
    if (!KVLTable->Active() || KVLTable->Exclusive()) return;
    // Exclusive use can only be changed while the table is closed. Reopening may make the fields
    // anew, so field pointers taken before the scope must not be used inside it.
    KVLTable->Close();
    KVLTable->SetExclusive(true);
    try {
        KVLTable->Open();
        heldForBuild_ = true;
    } catch (const vcl::Exception&) {
        // Another cursor reads the table: the build writes through as usual.
        KVLTable->SetExclusive(false);
        KVLTable->Open();
    }
}

void TDR3Raportti::ShareAfterBuild() noexcept {
    if (!heldForBuild_) return;
    // Cleared before the attempt, so a failed reopening is not tried again. This runs from a
    // destructor, possibly while a failed build unwinds, so the error must not leave the method.
    heldForBuild_ = false;
    try {
        KVLTable->Close();
        KVLTable->SetExclusive(false);
        KVLTable->Open();
    } catch (const vcl::Exception&) {
        // Left closed; the next use reports the engine's error.
        KVLTable->SetExclusive(false);
    }
}

void TDR3Raportti::Init(const std::string& tableName, int dropOnDestroy) {
    FirstMonth = 0;
    Built = 0;
    DropOnDestroy = dropOnDestroy;
    Total1 = Total2 = Total3 = Total4 = Total5 = Total6 = Total7 = 0;
    Counter = 0;
    SetTableName(tableName);
    if (KVLTable->Active()) KVLTable->Close();
    // CreateTable keeps a table that exists already, so one left under this name has to go first;
    // otherwise its old rows would stay. KVLTable is closed afterwards, and a build opens it.
    if (TableExists()) KVLTable->DeleteTable();
    CreateTable();
    // The former row object is destroyed here, so a reference to it must not be kept across Init.
    RowObject = std::make_unique<DO3Raportti>();
}

void TDR3Raportti::CreateTable() {
    // A separate table object on the same database and session does the creating. Fields are added
    // in the order of kColumns, which the maps by index depend on.
    qdb::TQDBTable table;
    table.SetDatabaseName(KVLTable->DatabaseName());
    table.SetSessionName(KVLTable->SessionName());
    table.SetTableName(TableName());
    table.SetExclusive(true);
    table.QDBFieldDefs().Clear();
    for (const Column& column : kColumns)
        table.QDBFieldDefs().Add(column.name, column.type, column.size, false);
    table.IndexDefs().Clear();
    // The unique key LISTA;RIVI makes the engine refuse a second row with the same pair. Reports
    // rely on this to list an order once.
    table.IndexDefs().Add("", IdField(), vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique}, "", qdb::icFull);
    if (!table.GetExists()) table.CreateTable(0, 4, 8, false, "", "", 4096, 512, 0, "", nullptr, "", "");
}

void TDR3Raportti::DropSortIndex() {
    std::vector<std::string> names;
    KVLTable->GetIndexNames(names);
    // The primary index counts as one name, so more than one means kSortIndex exists. An index
    // added under another name would break this test. Callers close the table first.
    if (names.size() <= 1) return;
    // The index must not be the one in use when it is deleted.
    KVLTable->SetIndexName("");
    KVLTable->DeleteIndex(kSortIndex);
    KVLTable->UpdateIndexDefs();
}

// Leaves the table empty, open, unfiltered and in key order; a missing table is not created. Built
// and the totals keep their values, so the caller clears those it needs.
void TDR3Raportti::Reset() {
    if (!TableExists()) return;
    if (KVLTable->Active()) {
        ClearFilter();
        KVLTable->Close();
    }
    DropSortIndex();
    EmptyTable();
    KVLTable->Open();
}

void TDR3Raportti::SetSortOrder(int32_t code) {
    // Reopening makes the fields anew: the decimals the report gave its columns go with them.
    std::vector<std::pair<std::string, std::string>> formats;
    if (KVLTable->Active())
        for (int i = 0; i < KVLTable->FieldCount(); ++i)
            if (auto* field = dynamic_cast<vcl::TNumericField*>(KVLTable->Fields()[i]))
                if (!field->DisplayFormat.empty())
                    formats.emplace_back(field->FieldName(), field->DisplayFormat);
    if (KVLTable->Active()) KVLTable->Close();
    DropSortIndex();
    const SortOrder* order = FindSortOrder(code);
    if (order != nullptr) {
        // A non-maintained index is built once from the rows present and does not follow later
        // writes, so a report sorts after its rows are stored. Code 191, for example, gives
        // LASKUSUMMA with the largest first.
        vcl::TIndexOptions options{vcl::ixNonMaintained};
        if (order->caseInsensitive) options.Include(vcl::ixCaseInsensitive);
        if (order->descending) options.Include(vcl::ixDescending);
        KVLTable->AddIndex(kSortIndex, order->fields, options, "", qdb::icFull, false);
    }
    KVLTable->SetIndexName(order != nullptr ? kSortIndex : "");
    KVLTable->Open();
    // Fields are found again by name, since the pointers from before the closing are no longer
    // valid.
    for (const auto& [name, format] : formats)
        if (auto* field = dynamic_cast<vcl::TNumericField*>(KVLTable->FindField(name)))
            field->DisplayFormat = format;
    KVLTable->First();
}

// Bit 1 sums LASKUSUMMA into Total1, bit 4 SUMMA1 into Total2 and bit 16 SUMMA3 into Total4, so
// mask 5 gives the first two. Total1 and Total2 are zeroed whatever the mask, Total4 only when its
// bit is set.
void TDR3Raportti::SumColumns(int32_t mask) {
    std::optional<ui::TBusyCursor> busy;
    // The busy cursor needs a Qt application, so it is left out when none is running. The optional
    // restores the cursor on every way out.
    if (QGuiApplication::instance() != nullptr) busy.emplace();
    KVLTable->DisableControls();
    try {
        Total1 = 0;
        Total2 = 0;
        if (mask & 16) Total4 = 0;
        vcl::TField* sum = KVLTable->FieldByName("LASKUSUMMA");
        vcl::TField* first = KVLTable->FieldByName("SUMMA1");
        vcl::TField* third = KVLTable->FieldByName("SUMMA3");
        for (KVLTable->First(); !KVLTable->Eof(); KVLTable->Next()) {
            // Each value is rounded before it is added, so the total agrees with the printed rows:
            // three rows of 0.334 give 0.99, not 1.00.
            if (mask & 1) Total1 += RoundTo(sum->AsFloat(), 2);
            if (mask & 4) Total2 += RoundTo(first->AsFloat(), 2);
            if (mask & 16) Total4 += RoundTo(third->AsFloat(), 2);
        }
        KVLTable->First();
    } catch (...) {
        // Disabling is counted, so each way out has to enable the controls once, or the views
        // would stay frozen.
        KVLTable->EnableControls();
        throw;
    }
    KVLTable->EnableControls();
}

// Stores one row per month with the year in LISTA and the month in RIVI. Three rows from November
// 2023 are 2023/11, 2023/12 and 2024/1, and FirstMonth is 202311. A count of 0 stores no rows but
// still sets FirstMonth.
void TDR3Raportti::AddMonthRows(int32_t count, double startDate) {
    int year = 0, month = 0, day = 0;
    vcl::DecodeDate(startDate, year, month, day);
    DO3Raportti row;
    row.VALUUTTA = "EUR";
    FirstMonth = year * 100 + month;
    for (int32_t i = 0; i < count; ++i) {
        row.LISTA = year;
        row.RIVI = month;
        Insert(&row);
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
}

void TDR3Raportti::AddMonthRowsToNow(int32_t count) {
    AddMonthRowsToNow(count, vcl::Date());
}

void TDR3Raportti::AddMonthRowsToNow(int32_t count, double today) {
    int year = 0, month = 0, day = 0;
    vcl::DecodeDate(today, year, month, day);
    // Goes back whole years only: 24 rows in May 2024 run from May 2022 to April 2024. Day 1
    // exists in every month, so a start on 29 February cannot yield an invalid date.
    AddMonthRows(count, vcl::EncodeDate(year - count / 12, month, 1));
}

// Walks the orders of one phase table, and for each the order rows limited to its list number,
// passing those of the product to OnSalesOrderRow. The row and header objects are reused, so an
// override copies what it wants to keep.
void TDR3Raportti::AddSalesOrderRows(int32_t productId, TDB1AMyynkeyt& phases, TDB1AMyyntila& headers,
                                     TDB1AMyynrivi& rows) {
    COB1Myynkeyt phase;
    COB1Myynrivi row;
    COB1Myyntila header;
    for (phases.KVLTable->First(); !phases.KVLTable->Eof(); phases.KVLTable->Next()) {
        if (phases.ReadCurrent(&phase) != 0) continue;
        const int16_t flag = phases.HasFlag200() ? 1 : 0;
        rows.SetRangeInt(phase.Lista);
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            if (rows.ReadCurrent(&row) != 0 || row.Tuoteindex != productId) continue;
            // A quantity that rounds to 0.00, such as 0.004, is passed over. The header is looked
            // up only after these tests, sparing a search for rows that do not count.
            if (IsZeroAtDecimals(row.Maara, 2)) continue;
            if (!headers.FindKey(phase.Lista) || headers.ReadCurrent(&header) != 0) continue;
            OnSalesOrderRow(row, header, flag);
        }
    }
}

// The purchase side of AddSalesOrderRows, with the same order of tests; the product is matched by
// TuoteID and the rows go to OnPurchaseOrderRow.
void TDR3Raportti::AddPurchaseOrderRows(int32_t productId, TDB1AOstokeyt& phases, TDB1AOstotila& headers,
                                        TDB1AOstorivi& rows) {
    COB1Ostokeyt phase;
    COB1Ostorivi row;
    COB1Ostotila header;
    for (phases.KVLTable->First(); !phases.KVLTable->Eof(); phases.KVLTable->Next()) {
        if (phases.ReadCurrent(&phase) != 0) continue;
        const int16_t flag = phases.HasFlag200() ? 1 : 0;
        rows.SetRangeInt(phase.Lista);
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            if (rows.ReadCurrent(&row) != 0 || row.TuoteID != productId) continue;
            if (IsZeroAtDecimals(row.Maara, 2)) continue;
            if (!headers.FindKey(phase.Lista) || headers.ReadCurrent(&header) != 0) continue;
            OnPurchaseOrderRow(row, header, flag);
        }
    }
}

double TDR3Raportti::GetAmount(int n) {
    return KVLTable->FieldByName(AmountField(n))->AsFloat();
}

int TDR3Raportti::SetAmount(int n, double value) {
    try {
        KVLTable->Edit();
        // The field is looked up after Edit, so a wrong n also ends in the catch below, which
        // cancels the edit.
        KVLTable->FieldByName(AmountField(n))->SetAsFloat(value);
        KVLTable->Post();
        return 0;
    } catch (const std::exception&) {
        // A failed write must not leave the row held in edit.
        try {
            if (KVLTable->State() == vcl::dsEdit) KVLTable->Cancel();
        } catch (const std::exception&) {
        }
        return 1;
    }
}

// Does nothing by default, so a report that never walks order rows need not override it.
void TDR3Raportti::OnSalesOrderRow(COB1Myynrivi&, COB1Myyntila&, int16_t) {}

void TDR3Raportti::OnPurchaseOrderRow(COB1Ostorivi&, COB1Ostotila&, int16_t) {}

// A new key stores the whole row whatever the mask; the mask matters only when a stored row is
// read back and added to. Returns 0 on success, so callers add to their totals only then.
int TDR3Raportti::AddIntoRow(const DO3Raportti& row, int32_t mask) {
    if (!LocateKeys({row.LISTA, row.RIVI}, 2)) return Insert(const_cast<DO3Raportti*>(&row));
    DO3Raportti stored;
    if (ReadIntoForUpdate(&stored) != 0) return 1;
    stored.AddFrom(&row, mask);
    return Update(&stored, false);
}

double TDR3Raportti::MarginPercent(double margin, double base) {
    // Dividing by the absolute base keeps the margin's sign: -20 on a base of -100 gives -20, not
    // 20. A base that rounds to 0.00 gives 0 instead of a division by zero.
    return IsZeroAtDecimals(base, 2) ? 0 : margin * 100 / std::fabs(base);
}

// Does nothing on a closed table and skips names that are missing or not numeric. The formats live
// in the field objects: SetSortOrder carries them over its reopening, Reset and BuildScope do not,
// so reports set them after the build.
void TDR3Raportti::SetDecimals(std::initializer_list<std::pair<const char*, int>> fields) {
    if (!KVLTable->Active()) return;
    for (const auto& [name, decimals] : fields)
        if (auto* field = dynamic_cast<vcl::TNumericField*>(KVLTable->FindField(name)))
            field->DisplayFormat = DecimalFormat(decimals);
}

namespace tdr3raportti {

// The list numbers of the phase rows the filter selects, each once, in the order met.
void CollectInvoiceLists(TDB1AMyynkeyt& phases, const std::string& filter, std::vector<int32_t>& lists,
                         std::unordered_set<int32_t>& seen) {
    phases.SetFilter(filter);
    vcl::TField* lista = phases.KVLTable->FieldByName("Lista");
    // The set is shared by the calls for both phase tables, so an invoice standing in both is kept
    // once.
    for (phases.KVLTable->First(); !phases.KVLTable->Eof(); phases.KVLTable->Next())
        if (seen.insert(lista->AsInteger()).second) lists.push_back(lista->AsInteger());
    phases.ClearFilter();
}

// A scan of the headers pays off over a lookup per invoice from this share of them on.
constexpr size_t kHeaderScanShare = 8;

}  // namespace tdr3raportti

void TDR3Raportti::ForEachInvoice(
    const std::string& phaseFilter, TKVL1Database* module,
    const std::function<void(int32_t lista, const COB1Myyntila& header)>& each) {
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    std::vector<int32_t> lists;
    std::unordered_set<int32_t> seen;
    {
        TDB1AMyynsaat receivables(module, true);
        tdr3raportti::CollectInvoiceLists(receivables, phaseFilter, lists, seen);
        TDB1AMyynmaks paid(module, true);
        tdr3raportti::CollectInvoiceLists(paid, phaseFilter, lists, seen);
    }
    TDB1AMyyntila headers(module, true);
    OpenIfClosed();
    // The scope lasts while the callbacks run, so they can insert rows into this table without a
    // box for duplicates. The header they get is reused for the next invoice.
    BuildScope scope(*this);
    COB1Myyntila header;
    // With 4000 headers, 500 invoices reach the share (500 * 8 = 4000) and cause one scan, while
    // 499 are looked up singly. The scan calls back in header order, the lookups in the order
    // collected, so a callback must not depend on the order.
    if (lists.size() * tdr3raportti::kHeaderScanShare >= size_t(headers.KVLTable->RecordCount())) {
        vcl::TField* lista = headers.KVLTable->FieldByName("Myyntilista");
        for (headers.KVLTable->First(); !headers.KVLTable->Eof(); headers.KVLTable->Next()) {
            const int32_t number = lista->AsInteger();
            if (seen.count(number) != 0 && headers.ReadCurrent(&header) == 0) each(number, header);
        }
        return;
    }
    for (int32_t number : lists)
        if (headers.FindKey(number) && headers.ReadCurrent(&header) == 0) each(number, header);
}

// Maps each order number in the two invoice phase tables to 1 or 0 for its flag. Receivables are
// collected first and a number already present is not overwritten, so their flag wins for an order
// in both.
std::unordered_map<int32_t, int16_t> TDR3Raportti::InvoicedOrders(TKVL1Database* module) {
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    std::unordered_map<int32_t, int16_t> orders;
    auto collect = [&orders](TDB1AMyynkeyt& phases) {
        vcl::TField* lista = phases.KVLTable->FieldByName("Lista");
        for (phases.KVLTable->First(); !phases.KVLTable->Eof(); phases.KVLTable->Next()) {
            auto [at, added] = orders.try_emplace(lista->AsInteger(), 0);
            if (added) at->second = phases.HasFlag200() ? 1 : 0;
        }
    };
    {
        TDB1AMyynsaat receivables(module, true);
        collect(receivables);
    }
    TDB1AMyynmaks paid(module, true);
    collect(paid);
    return orders;
}

void TDR3Raportti::AddCalculatedFloatFields(std::initializer_list<const char*> names) {
    // The first name stands for all: when its field exists, an earlier call has added the set. An
    // empty list is tested first, as it has no first name.
    if (names.size() == 0 || KVLTable->FindField(*names.begin()) != nullptr) return;
    // Once a dataset has fields made by hand, opening it makes no others, so the stored columns
    // need theirs too. They come first to keep the indexes used by the record maps. The table must
    // be closed, as VCL fields can be attached only then.
    KVLTable->FieldDefs().Update();
    for (int i = 0; i < KVLTable->FieldDefs().Count(); ++i)
        KVLTable->FieldDefs().Items(i)->CreateField(KVLTable.get());
    for (const char* name : names) {
        // The table is passed as owner and frees the field with itself, so no delete belongs here.
        auto* field = new vcl::TFloatField(KVLTable.get());
        field->SetFieldName(name);
        field->SetCalculated(true);
        field->SetDataSet(KVLTable.get());
    }
}
