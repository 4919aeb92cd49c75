/*
 * Runs the shared pass over invoiced sales rows and totals them per product group. BuildSales
 * gathers the orders from the two phase tables, finds the header of each order, walks its rows and
 * hands them to the virtual AddSalesRow; ClearTotals runs before the pass and SetColumnDecimals
 * after it, so a derived report changes what is stored without touching the walk. The version of
 * AddSalesRow here looks up the product group through a cache, then inserts or updates that
 * group's row and adds to the totals.
 */
#include "reportframework/TDR3AsiakryhmaA.h"

#include <cmath>
#include <exception>
#include <unordered_map>
#include <unordered_set>

#include "common/Ckvl3lib.h"
#include "data/CKVL3Istunto.h"
#include "data/TDB3Asiakas.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TKVL1Istunto.h"

namespace tdr3asiakryhmaa {

// The group code of the customer of a party id; none when it is not in the register.
class BilledCustomerGroups {
  public:
    // None is kept apart from code 0: BuildSales drops a customer that is not in the register even
    // when the wanted group code is 0.
    std::optional<int32_t> Of(int32_t customerId) {
        auto known = codes_.find(customerId);
        if (known != codes_.end()) return known->second;
        std::optional<int32_t> code;
        if (customers_.FindById(customerId)) code = customers_.GetFieldInt("SIDOSLAJITUNNUS");
        codes_.emplace(customerId, code);
        return code;
    }

  private:
    TDB3Asiakas customers_{SessionDatabase(), 1};
    std::unordered_map<int32_t, std::optional<int32_t>> codes_;
};

}  // namespace tdr3asiakryhmaa

TDR3AsiakryhmaA::TDR3AsiakryhmaA(vcl::TComponent* owner) : TDR3Raportti(owner) {}

TDR3AsiakryhmaA::~TDR3AsiakryhmaA() = default;

void TDR3AsiakryhmaA::ClearTotals() {
    Total1 = Total6 = Total7 = 0;
}

void TDR3AsiakryhmaA::SetColumnDecimals() {
    SetDecimals({{"LASKUSUMMA", 2}, {"SUMMA5", 2}, {"SUMMA6", 1}});
}

// The cache is keyed by the upper-case code, so "ab" and "AB" share one entry, and a code that was
// not found is kept as well and not searched again. The returned pointer stays valid while more
// codes are added, because a std::map does not move its entries; it ends when BuildSales clears
// the cache. BuildSales must set groupModule_ first, since the table is opened from it on a miss.
const TDR3AsiakryhmaA::ProductGroup* TDR3AsiakryhmaA::GroupOf(const std::string& code) {
    const std::string key = UpperText(code);
    auto known = groups_.find(key);
    if (known == groups_.end()) {
        std::optional<ProductGroup> found;
        TDB1ATuoteryhma table(groupModule_, true);
        COB1Tuoteryhma group;
        if (!key.empty() && table.FindKeyStr(key) && table.ReadCurrent(&group) == 0)
            found = ProductGroup{group.RyhmaID, group.Ryhma, group.Ryhmanimi};
        known = groups_.emplace(key, found).first;
    }
    return known->second ? &*known->second : nullptr;
}

void TDR3AsiakryhmaA::AddSalesRow(const COB1Myynrivi& row, const COB1Myyntila& header) {
    const ProductGroup* group = GroupOf(row.Ryhma);
    if (group == nullptr) return;
    DO3Raportti& line = *RowObject;
    line.Clear();
    line.LISTA = group->id;
    line.RIVI = 0;
    line.NIMI = group->code;
    line.TEKSTI1 = group->name;
    line.FromSalesRow(row, header.Lippu200 ? 1 : 0);
    // The row's sales are copied to LASKUSUMMA, the column this report adds up and shows.
    line.LASKUSUMMA = line.SUMMA4;
    if (!LocateKeys({line.LISTA, 0}, 2)) {
        if (Insert(&line) != 0) return;
    } else {
        DO3Raportti stored;
        if (ReadIntoForUpdate(&stored) != 0) return;
        stored.AddFrom(&line, raportti::AddLaskusumma | raportti::AddSumma5);
        // The absolute value keeps the sign of the margin: credits with sales -200 and margin -50
        // give -25 percent, not 25. When the sales cancel out to zero the division is skipped and
        // the old percent stays.
        if (!IsZeroAtDecimals(stored.LASKUSUMMA, 2))
            stored.SUMMA6 = stored.SUMMA5 * 100 / std::fabs(stored.LASKUSUMMA);
        if (Update(&stored, false) != 0) return;
    }
    // Reached only after a successful insert or update, so a row that could not be stored does not
    // enter the totals.
    Total1 += line.LASKUSUMMA;
    Total6 += line.SUMMA5;
    Total7 = IsZeroAtDecimals(Total1, 2) ? 0 : Total6 * 100 / std::fabs(Total1);
}

// No groupCode means no limit by customer, while a given 0 is compared like any other code.
void TDR3AsiakryhmaA::BuildSales(const std::string& phaseFilter, std::optional<int32_t> groupCode,
                                 TKVL1Database* module) {
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    Built = 0;
    ClearTotals();
    groups_.clear();
    groupModule_ = module;
    try {
        std::optional<tdr3asiakryhmaa::BilledCustomerGroups> customerGroups;
        if (groupCode) customerGroups.emplace();
        TDB1AMyyntila headers(module, true);
        TDB1AMyynrivi rows(module, true);
        OpenIfClosed();
        {
            // The block ends the scope before SetSortOrder runs below; an exception ends it too,
            // before the handler sets Built.
            BuildScope scope(*this);
            std::unordered_set<int32_t> seen;
            COB1Myynkeyt phase;
            COB1Myyntila header;
            COB1Myynrivi row;
            auto addPhases = [&](TDB1AMyynkeyt& phases) {
                if (!phaseFilter.empty()) phases.SetFilter(phaseFilter);
                for (phases.KVLTable->First(); !phases.KVLTable->Eof(); phases.KVLTable->Next()) {
                    phase.Clear();
                    // One set serves both phase tables, so an order met among the receivables is
                    // passed over among the paid ones.
                    if (phases.ReadCurrent(&phase) != 0 || !seen.insert(phase.Lista).second) continue;
                    if (customerGroups) {
                        const std::optional<int32_t> code = customerGroups->Of(phase.LaskuasID);
                        if (!code || *code != *groupCode) continue;
                    }
                    // An order whose header cannot be found or read is skipped whole, and the pass
                    // goes on.
                    if (!headers.FindKey(phase.Lista) || headers.ReadCurrent(&header) != 0) continue;
                    rows.SetRangeInt(phase.Lista);
                    for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
                        row.Clear();
                        if (rows.ReadCurrent(&row) != 0 || IsZeroAtDecimals(row.Maara, 2)) continue;
                        AddSalesRow(row, header);
                    }
                    // The same row table serves the next order, so its range is lifted here.
                    rows.KVLTable->CancelRange();
                }
                if (!phaseFilter.empty()) phases.ClearFilter();
            };
            {
                TDB1AMyynsaat receivables(module, true);
                addPhases(receivables);
            }
            {
                TDB1AMyynmaks paid(module, true);
                addPhases(paid);
            }
        }
        Built = 1;
        SetSortOrder(110);
        SetColumnDecimals();
    } catch (const std::exception&) {
        Built = 0;
    }
    if (KVLTable->Active()) KVLTable->First();
}

void TDR3AsiakryhmaA::Build(const std::string& phaseFilter, TKVL1Database* module) {
    // Without this test BuildSales would take an empty filter as all invoices. Returning here also
    // leaves Built, the totals and the rows of an earlier build as they were.
    if (phaseFilter.empty()) return;
    BuildSales(phaseFilter, std::nullopt, module);
}
