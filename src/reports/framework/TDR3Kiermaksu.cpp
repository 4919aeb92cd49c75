/*
 * Totals a fee per product over the sales rows whose order number appears in either of two phase
 * tables, and writes one report row per product. Build first gathers the order numbers into a set,
 * then passes the matching sales rows to AddRow, which sums them in products_ and FeeTotal.
 * WriteRows moves the sums from memory to the report table and empties the map, and only then are
 * the sort order and display formats set.
 */
#include "reports/framework/TDR3Kiermaksu.h"

#include <exception>
#include <unordered_set>

#include "app/CKVL3Istunto.h"
#include "app/Ckvl3lib.h"
#include "app/Ckvl3virhe.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "platform/vcl/TFields.h"

namespace {

// The order numbers of one phase table, read once per build so that each sales
// row is checked in constant time.
void CollectKiermaksuOrders(TDB1AMyynkeyt& phase, std::unordered_set<int32_t>& orders) {
    phase.Open();
    legacydb::TTable& table = *phase.KVLTable;
    // The field object is looked up once; AsInteger then reads whichever record the cursor stands
    // on.
    vcl::TField* lista = table.FieldByName("Lista");
    for (table.First(); !table.Eof(); table.Next()) orders.insert(lista->AsInteger());
}

}  // namespace

TDR3Kiermaksu::TDR3Kiermaksu(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Kiermaksu::ApplyDisplayFormats() {
    if (!KVLTable->Active()) return;
    for (const char* name : {"SUMMA1", "SUMMA2"})
        if (auto* field = dynamic_cast<vcl::TNumericField*>(KVLTable->FindField(name)))
            field->DisplayFormat = DecimalFormat(2);
}

void TDR3Kiermaksu::AddRow(const COB1Myynrivi& row) {
    // A fee that is zero at two decimals drops the row whole, so its quantity is missing from
    // SUMMA1 too.
    if (row.Tuoteindex == 0 || IsZeroAtDecimals(row.Kiermaksu, 2)) return;
    const double fee = row.Maara * row.Kiermaksu;
    FeeTotal += fee;
    // Only the first row of a product fills the texts and keys; later ones just add. Rows of 3 and
    // 2 pieces at a fee of 0.50 give SUMMA1 5 and SUMMA2 2.50.
    auto [at, added] = products_.try_emplace(row.Tuoteindex);
    DO3Raportti& product = at->second;
    if (added) {
        product.LISTA = row.Tuoteindex;
        product.RIVI = 0;
        product.NIMI = row.Tuotenumero;
        product.TEKSTI1 = row.Tuotenimi;
        product.VALUUTTA = "EUR";
    }
    product.SUMMA1 += row.Maara;
    product.SUMMA2 += fee;
}

void TDR3Kiermaksu::WriteRows() {
    OpenIfClosed();
    BuildScope scope(*this);
    for (auto& [id, product] : products_) Insert(&product);
    products_.clear();
}

void TDR3Kiermaksu::Build(const std::string& rowFilter, TKVL1Database* module) {
    FeeTotal = 0;
    products_.clear();
    if (module == nullptr) module = CKVL3Istunto::Current().ReportDatabase();
    try {
        std::unordered_set<int32_t> invoiced;
        {
            TDB1AMyynsaat receivables(module, false);
            CollectKiermaksuOrders(receivables, invoiced);
            TDB1AMyynmaks paid(module, false);
            // Both tables feed one set, so an order found in both still lets its sales rows count
            // once.
            CollectKiermaksuOrders(paid, invoiced);
        }
        TDB1AMyynrivi rows(module, false);
        rows.Open();
        rows.SetFilter(rowFilter);
        COB1Myynrivi row;
        legacydb::TTable& table = *rows.KVLTable;
        vcl::TField* lista = table.FieldByName("Lista");
        for (table.First(); !table.Eof(); table.Next()) {
            // The order number alone decides; the rest is read only for the rows taken.
            if (invoiced.count(lista->AsInteger()) == 0) continue;
            // An unreadable row ends the pass by exception instead of being skipped, so Built
            // cannot become 1 on partial sums.
            if (rows.ReadCurrent(&row) != 0) throw vcl::Exception("");
            AddRow(row);
        }
        rows.ClearFilter();
        WriteRows();
        SetSortOrder(110);
        ApplyDisplayFormats();
        Built = 1;
    } catch (const std::exception& error) {
        // An empty message was shown already by the table frame.
        if (*error.what() != '\0') ShowError(0, error.what());
        Built = 0;
    }
    try {
        // Products are left here when the build threw before WriteRows cleared them. The sums
        // reached so far are still written, but Built stays 0.
        if (!products_.empty()) WriteRows();
        if (KVLTable->Active()) KVLTable->First();
    } catch (const std::exception&) {
        Built = 0;
    }
}
