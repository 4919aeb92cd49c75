/*
 * Sums the recycling fee of invoiced sales rows per product. Build first collects the order
 * numbers of both phase tables, then GatherRows picks the matching sales rows in file order,
 * AddTakenRows sorts and sums them into products_, and WriteRows inserts one report row per
 * product. The three containers are members so that a failed build can still write what it had
 * gathered; the steps depend on this order, as each one empties what the step before it filled.
 */
#include "reportframework/TDR3Kiermaksu.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/CKVL3Istunto.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TFields.h"

namespace {

// The index of the row ids: ids grow as rows are appended, so its order
// follows the file and a walk in it reads each block once.
constexpr const char* kKiermaksuFileOrderIndex = "MyynriviID";

// The order numbers of one phase table, read once per build so that each sales
// row is checked in constant time.
void CollectKiermaksuOrders(TDB1AMyynkeyt& phase, std::unordered_set<int32_t>& orders) {
    // The table must be open before its field is looked up; the field is then reused for every
    // record instead of being searched by name each time. The set drops duplicates, so an order
    // standing in both phases is held once.
    phase.Open();
    legacydb::TTable& table = *phase.KVLTable;
    vcl::TField* lista = table.FieldByName("Lista");
    legacydb::TTableReadSpan span(table);
    for (table.First(); !table.Eof(); table.Next(), span.Step()) orders.insert(lista->AsInteger());
}

// Compares in upper case on both sides, so the index is found however the table spells its name.
bool HasKiermaksuIndex(legacydb::TTable& table, const std::string& name) {
    std::vector<std::string> names;
    table.GetIndexNames(names);
    const std::string wanted = vcl::UpperCase(name);
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& each) { return vcl::UpperCase(each) == wanted; });
}

}  // namespace

TDR3Kiermaksu::TDR3Kiermaksu(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Kiermaksu::ApplyDisplayFormats() {
    // The fields are reached only while the table is open; a build that failed before opening it
    // has nothing to format.
    if (!KVLTable->Active()) return;
    for (const char* name : {"SUMMA1", "SUMMA2"})
        if (auto* field = dynamic_cast<vcl::TNumericField*>(KVLTable->FindField(name)))
            field->DisplayFormat = DecimalFormat(2);
}

void TDR3Kiermaksu::AddRow(const COB1Myynrivi& row) {
    if (row.Tuoteindex == 0 || IsZeroAtDecimals(row.Kiermaksu, 2)) return;
    AddFee(row.Tuoteindex, row.Maara, row.Kiermaksu, row.Tuotenumero, row.Tuotenimi);
}

// Adds one fee to the product's running row and to FeeTotal. A quantity of 3 at a fee of 0.15 adds
// 3 to SUMMA1 and 0.45 to SUMMA2. The number and name matter only on the product's first call;
// later calls leave them as they are.
void TDR3Kiermaksu::AddFee(int32_t product, double quantity, double fee, const std::string& number,
                           const std::string& name) {
    const double amount = quantity * fee;
    FeeTotal += amount;
    // try_emplace leaves an existing row untouched and tells through its flag whether the key
    // fields still need filling.
    auto [at, added] = products_.try_emplace(product);
    DO3Raportti& row = at->second;
    if (added) {
        row.LISTA = product;
        row.RIVI = 0;
        row.NIMI = number;
        row.TEKSTI1 = name;
        row.VALUUTTA = "EUR";
    }
    row.SUMMA1 += quantity;
    row.SUMMA2 += amount;
}

void TDR3Kiermaksu::GatherRows(TDB1AMyynrivi& rows, const std::unordered_set<int32_t>& invoiced) {
    legacydb::TTable& table = *rows.KVLTable;
    // Without this index the walk keeps the order the table already has. The result does not
    // change, because AddTakenRows sorts the rows before summing.
    if (HasKiermaksuIndex(table, kKiermaksuFileOrderIndex)) rows.SetIndexName(kKiermaksuFileOrderIndex);
    vcl::TField* lista = table.FieldByName("Lista");
    vcl::TField* rivi = table.FieldByName("Rivi");
    vcl::TField* product = table.FieldByName("Tuoteindex");
    vcl::TField* number = table.FieldByName("Tuotenumero");
    vcl::TField* name = table.FieldByName("Tuotenimi");
    vcl::TField* quantity = table.FieldByName("Maara");
    vcl::TField* fee = table.FieldByName("Kiermaksu");
    legacydb::TTableReadSpan span(table);
    for (table.First(); !table.Eof(); table.Next(), span.Step()) {
        // The order number alone decides; the rest is read only for the rows taken.
        const int32_t order = lista->AsInteger();
        if (invoiced.count(order) == 0) continue;
        TakenFeeRow row{order, rivi->AsInteger(), product->AsInteger(), quantity->AsFloat(), fee->AsFloat()};
        // The same test as in AddRow: no product, or a fee such as 0.004 that is zero at two
        // decimals, leaves no trace in the report.
        if (row.Tuoteindex == 0 || IsZeroAtDecimals(row.Kiermaksu, 2)) continue;
        taken_.push_back(row);
        auto [at, added] = firstRows_.try_emplace(row.Tuoteindex);
        FirstFeeRow& first = at->second;
        // Pairs compare by order first and row second, so the smallest key wins whatever the
        // reading order. If product 7 is met at order 20 row 1 and later at order 12 row 3, the
        // number and name of order 12 replace the earlier ones.
        if (added || std::pair(order, row.Rivi) < std::pair(first.Lista, first.Rivi)) {
            first.Lista = order;
            first.Rivi = row.Rivi;
            first.Tuotenumero = number->AsString();
            first.Tuotenimi = name->AsString();
        }
    }
}

void TDR3Kiermaksu::AddTakenRows() {
    // Floating-point sums depend on the order of adding, so the rows are brought into key order
    // before the first AddFee.
    std::sort(taken_.begin(), taken_.end(), [](const TakenFeeRow& a, const TakenFeeRow& b) {
        return std::pair(a.Lista, a.Rivi) < std::pair(b.Lista, b.Rivi);
    });
    for (const TakenFeeRow& row : taken_) {
        // GatherRows makes an entry in firstRows_ for each row it puts in taken_, so at() finds
        // one; the two must be filled and cleared together.
        const FirstFeeRow& first = firstRows_.at(row.Tuoteindex);
        AddFee(row.Tuoteindex, row.Maara, row.Kiermaksu, first.Tuotenumero, first.Tuotenimi);
    }
    taken_.clear();
    firstRows_.clear();
}

void TDR3Kiermaksu::WriteRows() {
    OpenIfClosed();
    BuildScope scope(*this);
    // The map is walked in product id order. It is emptied only after the last insert, which also
    // tells Build that nothing is left to write.
    for (auto& [id, product] : products_) Insert(&product);
    products_.clear();
}

void TDR3Kiermaksu::Build(const std::string& rowFilter, TKVL1Database* module) {
    FeeTotal = 0;
    products_.clear();
    taken_.clear();
    firstRows_.clear();
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    try {
        std::unordered_set<int32_t> invoiced;
        {
            // The inner block destroys both phase tables before the sales rows are opened; only
            // the set of order numbers is kept.
            TDB1AMyynsaat receivables(module, false);
            CollectKiermaksuOrders(receivables, invoiced);
            TDB1AMyynmaks paid(module, false);
            CollectKiermaksuOrders(paid, invoiced);
        }
        TDB1AMyynrivi rows(module, false);
        rows.Open();
        rows.SetFilter(rowFilter);
        GatherRows(rows, invoiced);
        rows.ClearFilter();
        AddTakenRows();
        WriteRows();
        SetSortOrder(110);
        ApplyDisplayFormats();
        Built = 1;
    } catch (const std::exception& error) {
        // An empty message was shown already by the table frame.
        if (*error.what() != '\0') ShowError(0, error.what());
        Built = 0;
    }
    // After a successful build both containers are empty and this only moves to the first row.
    // After a failure while reading, taken_ still holds rows, which are summed and written here,
    // and Built stays 0.
    try {
        // The rows read before a failure still show, in key order.
        if (!taken_.empty()) AddTakenRows();
        if (!products_.empty()) WriteRows();
        if (KVLTable->Active()) KVLTable->First();
    } catch (const std::exception&) {
        Built = 0;
    }
}
