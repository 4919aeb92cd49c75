/*
 * Sums the invoices that a filter selects into one stored row per invoicing customer and then
 * ranks the rows. Build walks the receivables and after them the paid phases, drops orders already
 * met, tests the customer's group when a bound is given, and hands the invoice header to
 * AddInvoice. That method looks for the customer's row in the report table itself, so the running
 * sums live there and not in memory. Sorting and decimals follow once the last invoice is in.
 */
#include "reportframework/TDR3Asiakparas.h"

#include <cmath>
#include <exception>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "common/Ckvl3lib.h"
#include "data/CKVL3Istunto.h"
#include "data/TDB3Asiakas.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Istunto.h"

namespace tdr3asiakparas {

// The group code of the customer of that party id; none when it is not in the register.
class CustomerGroups {
  public:
    // A customer missing from the register is remembered as none too, so a party id is searched at
    // most once per build.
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

}  // namespace tdr3asiakparas

TDR3Asiakparas::TDR3Asiakparas(vcl::TComponent* owner) : TDR3Raportti(owner) {}

// With bounds 10 and 20 the codes 10 and 20 pass and 21 fails; with 10 and 0 every code from 10 up
// passes.
bool TDR3Asiakparas::GroupInRange(int32_t code, int32_t groupFrom, int32_t groupTo) {
    if (groupFrom != 0 && code < groupFrom) return false;
    if (groupTo != 0 && code > groupTo) return false;
    return true;
}

void TDR3Asiakparas::AddInvoice(int32_t customerId, const COB1Myyntila& header) {
    DO3Raportti& row = *RowObject;
    row.Clear();
    row.LISTA = customerId;
    row.RIVI = 0;
    row.VALUUTTA = "EUR";
    row.NIMI = header.Laskunimi;
    row.LUKU2 = header.Laskuasnum;
    row.FromSalesInvoice(header);
    if (!LocateKeys({row.LISTA, row.RIVI}, 2)) {
        row.SUMMA2 = MarginPercent(row.SUMMA1, row.LASKUSUMMA);
        Insert(&row);
        return;
    }
    // Sales 1000 with margin 250 plus an invoice of 500 with margin 50 give 1500 and 300. The
    // percent is worked out again from these sums, since the percents of single invoices cannot be
    // added.
    DO3Raportti stored;
    if (ReadIntoForUpdate(&stored) != 0) return;
    stored.LASKUSUMMA += row.LASKUSUMMA;
    stored.SUMMA1 += row.SUMMA1;
    // A total that comes back to zero keeps the percent it had.
    if (!IsZeroAtDecimals(stored.LASKUSUMMA, 2))
        stored.SUMMA2 = MarginPercent(stored.SUMMA1, stored.LASKUSUMMA);
    Update(&stored, false);
}

void TDR3Asiakparas::Build(const std::string& phaseFilter, int32_t sortCode, int32_t groupFrom,
                           int32_t groupTo, TKVL1Database* module) {
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    Built = 0;
    try {
        const bool bounded = groupFrom != 0 || groupTo != 0;
        std::optional<tdr3asiakparas::CustomerGroups> groups;
        // The customer register is opened only when there is a bound to test.
        if (bounded) groups.emplace();
        TDB1AMyyntila headers(module, true);
        OpenIfClosed();
        std::optional<BuildScope> scope(std::in_place, *this);
        std::unordered_set<int32_t> seen;
        COB1Myynkeyt phase;
        COB1Myyntila header;
        auto addPhases = [&](TDB1AMyynkeyt& phases) {
            phases.SetFilter(phaseFilter);
            for (phases.KVLTable->First(); !phases.KVLTable->Eof(); phases.KVLTable->Next()) {
                if (phases.ReadCurrent(&phase) != 0) continue;
                // The set spans both phase tables and takes the number before the later tests, so
                // an order rejected once is not tried again from the paid invoices.
                if (!seen.insert(phase.Lista).second) continue;
                if (!headers.FindKey(phase.Lista) || headers.ReadCurrent(&header) != 0) continue;
                if (bounded) {
                    const std::optional<int32_t> code = groups->Of(phase.LaskuasID);
                    if (!code || !GroupInRange(*code, groupFrom, groupTo)) continue;
                }
                AddInvoice(phase.LaskuasID, header);
            }
            phases.ClearFilter();
        };
        {
            TDB1AMyynsaat receivables(module, true);
            addPhases(receivables);
        }
        {
            TDB1AMyynmaks paid(module, true);
            addPhases(paid);
        }
        // The sort index is made on the table shared again.
        scope.reset();
        SetSortOrder(sortCode);
        SetDecimals({{"LASKUSUMMA", 2}, {"SUMMA1", 2}, {"SUMMA2", 1}});
        Built = 1;
    } catch (const std::exception&) {
        Built = 0;
    }
    if (KVLTable->Active()) KVLTable->First();
}
