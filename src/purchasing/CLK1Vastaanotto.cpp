#include "purchasing/CLK1Vastaanotto.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/CDAO3Numesarj.h"
#include "dbengine/components/TQDBDatabase.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/TDB1AOstokeyt.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TDB1AOstotila.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/legacydb/TSession.h"
#include "platform/legacydb/TTable.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/RecordingPrompter.h"
#include "purchasing/CLK1Ostotilaus.h"

namespace {

int vastaanottoFailStockAt = 0;

// A failure whose message has been shown already.
struct VastaanottoShown {};

// Raises when the nth stock write of this receipt is the one a test asked to fail.
void VastaanottoCountStockWrite(int& writes) {
    ++writes;
    if (vastaanottoFailStockAt == 0 || writes != vastaanottoFailStockAt) return;
    vastaanottoFailStockAt = 0;
    throw std::runtime_error("Varastoon kirjaus keskeytyi");
}

std::string VastaanottoTrimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string VastaanottoAmountText(double value) {
    return FormatFixed(value, 2);
}

// The purchase tables a receipt or an invoice writes, in one transaction; the products in another.
class VastaanottoTables {
  public:
    VastaanottoTables()
        : headers_(nullptr, true),
          rows_(nullptr, true),
          comments_(nullptr, true),
          waiting_(nullptr, true, PurchasePhaseTable(kPurchaseAwaitingDelivery)),
          backOrders_(nullptr, true, PurchasePhaseTable(kPurchaseBackorder)),
          toInvoice_(nullptr, true, PurchasePhaseTable(kPurchaseAwaitingInvoice)),
          payables_(nullptr, true, PurchasePhaseTable(kPurchasePayable)),
          arrivals_(nullptr, true),
          productFrame_(nullptr, true),
          purchases_(PurchaseTables(true), {kSeriesTable}),
          stock_(PurchaseTables(false)),
          products_(&productFrame_) {}

    void Commit() {
        purchases_.Commit();
        stock_.Commit();
    }
    CDAO1Tuotteet& Products() { return products_; }
    TDB1ATilatriv& Arrivals() { return arrivals_; }
    // The database whose transaction also holds the number series, for numbers taken inside it.
    qdb::TQDBDatabase& Numbers() { return *purchases_.Database(); }

  private:
    // When the products lie in the purchases' directory (under the same alias or another), they
    // share its engine directory and so its transaction, which must then name them too.
    std::vector<legacydb::TTable*> PurchaseTables(bool purchases) {
        std::vector<legacydb::TTable*> tables{headers_.KVLTable,  rows_.KVLTable,       comments_.KVLTable,
                                              waiting_.KVLTable,  backOrders_.KVLTable, toInvoice_.KVLTable,
                                              payables_.KVLTable, arrivals_.KVLTable};
        const bool shared = productFrame_.KVLTable->Database().Handle().Handle() ==
                            headers_.KVLTable->Database().Handle().Handle();
        if (purchases) {
            if (shared) tables.push_back(productFrame_.KVLTable);
            return tables;
        }
        if (shared) return {};
        return {productFrame_.KVLTable};
    }

    TDB1AOstotila headers_;
    TDB1AOstorivi rows_;
    TDB1AOstokomm comments_;
    TDB1AOstokeyt waiting_, backOrders_, toInvoice_, payables_;
    TDB1ATilatriv arrivals_;
    TDB1ATuotteet productFrame_;
    LegacyTransaction purchases_;
    LegacyTransaction stock_;
    CDAO1Tuotteet products_;
};

// Loads the order of the phase row. Loading names what the order's related records lack (an
// order without a payment term, say), which the editor shows; a receipt needs none of them, so
// those notes are kept back and become the reason only when the load fails.
void VastaanottoLoadQuietly(CLK1Ostotilaus& order, const COB1Ostokeyt& phaseRow) {
    ui::RecordingPrompter notes;
    int result = 1;
    {
        ui::ScopedPrompter quiet(notes);
        result = order.LoadOrder(phaseRow);
    }
    if (result == 0) return;
    std::string reason;
    for (const ui::Message& note : notes.Messages()) reason += (reason.empty() ? "" : "\n") + note.Text;
    throw std::runtime_error(reason.empty() ? std::string("Ostotilausta ei voitu lukea") : reason);
}

// The stored order of the list in one of the given states, loaded; raises otherwise.
int VastaanottoLoad(CLK1Ostotilaus& order, int32_t list, std::initializer_list<int> states,
                    const char* notThere) {
    for (int state : states) {
        COB1Ostokeyt phaseRow;
        if (!CLK1Vastaanotto::FindPhaseRow(list, state, phaseRow)) continue;
        VastaanottoLoadQuietly(order, phaseRow);
        return state;
    }
    throw std::runtime_error(std::string(notThere) + "\nLista " + std::to_string(list));
}

bool VastaanottoIsProductRow(const COB1Ostorivi& row) {
    return !row.Kommenttirivi && (row.TuoteID != 0 || !row.Tuotenumero.empty());
}

// Which rows came and how much, checked against the order; empty arrivals: every product row whole.
std::map<int16_t, double> VastaanottoQuantities(CLK1Ostotilaus& order,
                                                const std::vector<CLK1Vastaanotto::Arrival>& arrivals) {
    std::map<int16_t, const COB1Ostorivi*> rows;
    for (int i = 0; i < order.RowCount(); ++i)
        if (VastaanottoIsProductRow(*order.Row(i))) rows[order.Row(i)->Ostorivi] = order.Row(i);
    std::map<int16_t, double> came;
    if (arrivals.empty()) {
        for (const auto& [number, row] : rows)
            if (!IsZeroAtDecimals(row->Maara, 4)) came[number] = row->Maara;
    }
    for (const CLK1Vastaanotto::Arrival& arrival : arrivals) {
        auto found = rows.find(arrival.Row);
        // Rows are numbered again when a part delivery files the rest as a back order, so an
        // arrival that names its product finds its row by the product when the number moved.
        if (arrival.TuoteID != 0 && (found == rows.end() || found->second->TuoteID != arrival.TuoteID)) {
            found = rows.end();
            for (auto it = rows.begin(); it != rows.end(); ++it) {
                if (it->second->TuoteID != arrival.TuoteID) continue;
                if (found != rows.end())
                    throw std::runtime_error("Tuote on ostotilauksella usealla rivillä: anna rivin numero");
                found = it;
            }
        }
        if (found == rows.end())
            throw std::runtime_error("Ostotilauksella ei ole riviä " + std::to_string(arrival.Row));
        if (IsZeroAtDecimals(arrival.Quantity, 4)) continue;
        const COB1Ostorivi& row = *found->second;
        if (!std::isfinite(arrival.Quantity) || arrival.Quantity < 0 ||
            arrival.Quantity > row.Maara + 0.00005)
            throw std::runtime_error("Rivin " + std::to_string(found->first) + " (" + row.Tuotenumero +
                                     ") saapunut määrä " + FormatFixed(arrival.Quantity, 2) +
                                     " ei voi olla yli tilatun " + FormatFixed(row.Maara, 2));
        came[found->first] += arrival.Quantity;
        if (came[found->first] > row.Maara + 0.00005)
            throw std::runtime_error("Rivin " + std::to_string(found->first) +
                                     " saapunut määrä on yli tilatun");
    }
    if (came.empty()) throw std::runtime_error("Saapuneita määriä ei ole annettu");
    return came;
}

// The supplier's sum must be the order's total to the cent: the posting credits the payables by
// the invoice and debits the rows, so any other sum would post a voucher that does not balance.
void VastaanottoCheckSum(CLK1Ostotilaus& order, double sum) {
    order.CalcTotals();
    const double total = order.Header().Tilausyht;
    if (std::fabs(RoundTo(sum, 2) - total) >= 0.005)
        throw std::runtime_error("Laskun summa " + VastaanottoAmountText(sum) +
                                 " ei vastaa ostotilauksen summaa " + VastaanottoAmountText(total) +
                                 ".\nKorjaa tilauksen rivit ennen laskun kirjausta.");
}

// True when every product row of the order came whole.
bool VastaanottoIsWhole(CLK1Ostotilaus& order, const std::map<int16_t, double>& came) {
    for (int i = 0; i < order.RowCount(); ++i) {
        const COB1Ostorivi& row = *order.Row(i);
        if (!VastaanottoIsProductRow(row)) continue;
        const auto found = came.find(row.Ostorivi);
        if (!IsZeroAtDecimals(row.Maara - (found == came.end() ? 0 : found->second), 4)) return false;
    }
    return true;
}

// Drops every row of the order for which keep answers false (the last place stays an empty row).
void VastaanottoKeepRows(CLK1Ostotilaus& order, const std::function<bool(COB1Ostorivi&)>& keep) {
    for (int i = order.RowCount() - 1; i >= 0; --i) {
        if (keep(*order.Row(i))) continue;
        order.GotoRow(i);
        order.DeleteCurrentRow();
    }
}

// Runs one receipt or invoice entry: 0 when it went through, else 1 with its failure shown under the title.
int VastaanottoRun(const char* title, const std::function<void()>& work) {
    try {
        work();
        return 0;
    } catch (const VastaanottoShown&) {
        ShowError(0, title);
    } catch (const std::exception& error) {
        ShowError(0, std::string(title) + "\n" + error.what());
    }
    return 1;
}

}  // namespace

void CLK1Vastaanotto::FailStockWriteForTest(int n) {
    vastaanottoFailStockAt = n;
}

int CLK1Vastaanotto::LoadForReceipt(CLK1Ostotilaus& order, const COB1Ostokeyt& phaseRow) {
    try {
        VastaanottoLoadQuietly(order, phaseRow);
        return 0;
    } catch (const std::exception& error) {
        ShowError(0, error.what());
        return 1;
    }
}

bool CLK1Vastaanotto::FindPhaseRow(int32_t list, int state, COB1Ostokeyt& row) {
    TDB1AOstokeyt phases(nullptr, true, PurchasePhaseTable(state));
    phases.FilterEquals("Lista", list);
    phases.KVLTable->First();
    if (phases.KVLTable->Eof()) return false;
    return phases.ReadCurrent(&row) == 0;
}

int CLK1Vastaanotto::Receive(int32_t list, const std::vector<Arrival>& arrivals) {
    return VastaanottoRun(kReceiptFailedText, [&] {
        VastaanottoTables tables;
        CLK1Ostotilaus order(nullptr);
        order.Unattended = 1;
        const int state = VastaanottoLoad(order, list, {kPurchaseAwaitingDelivery, kPurchaseBackorder},
                                          "Ostotilaus ei odota toimitusta !!!");
        const std::map<int16_t, double> came = VastaanottoQuantities(order, arrivals);
        const double rate = order.Header().Ostokurssi;
        std::vector<std::unique_ptr<COB1Ostorivi>> intoStock;
        const bool whole = VastaanottoIsWhole(order, came);
        for (int i = 0; i < order.RowCount(); ++i) {
            COB1Ostorivi& row = *order.Row(i);
            if (!VastaanottoIsProductRow(row)) continue;
            const auto found = came.find(row.Ostorivi);
            const double quantity = found == came.end() ? 0 : found->second;
            if (found == came.end()) continue;
            intoStock.push_back(std::make_unique<COB1Ostorivi>(&row));
            intoStock.back()->Maara = quantity;
        }
        if (whole) {
            if (order.Save(state, kPurchaseAwaitingInvoice) != 0) throw VastaanottoShown{};
        } else {
            // What came is filed as an order of its own awaiting the invoice.
            CLK1Ostotilaus part(nullptr);
            part.Unattended = 1;
            COB1Ostokeyt phaseRow(&order.PhaseRow());
            VastaanottoLoadQuietly(part, phaseRow);
            VastaanottoKeepRows(part, [&](COB1Ostorivi& row) {
                const auto found = came.find(row.Ostorivi);
                if (!VastaanottoIsProductRow(row) || found == came.end()) return false;
                row.Maara = found->second;
                return true;
            });
            // The number is taken inside the transaction, so a receipt that fails gives it back.
            int32_t partNumber = 0;
            if (CDAO3Numesarj::TakeNextIn(tables.Numbers(), kPurchaseListSeries, partNumber) != 0 ||
                partNumber == 0)
                throw VastaanottoShown{};
            part.Header().Ostolista = partNumber;
            if (part.Save(0, kPurchaseAwaitingInvoice) != 0) throw VastaanottoShown{};
            // The rest waits as a back order, rows keeping their numbers.
            VastaanottoKeepRows(order, [&](COB1Ostorivi& row) {
                const auto found = came.find(row.Ostorivi);
                if (found == came.end() || !VastaanottoIsProductRow(row)) return true;
                row.Maara -= found->second;
                return !IsZeroAtDecimals(row.Maara, 4);
            });
            if (order.Save(state, kPurchaseBackorder) != 0) throw VastaanottoShown{};
        }
        int writes = 0;
        for (const auto& row : intoStock) {
            if (row->TuoteID == 0) continue;
            VastaanottoCountStockWrite(writes);
            if (tables.Products().ReceiveGoods(row.get(), 1, rate) != 0)
                throw std::runtime_error("Tuotetta " + row->Tuotenumero + " ei voitu kirjata varastoon");
        }
        tables.Commit();
    });
}

int CLK1Vastaanotto::EnterInvoice(int32_t list, const std::string& number, int32_t date, int32_t dueDate,
                                  double sum) {
    return VastaanottoRun(kInvoiceEntryFailedText, [&] {
        if (VastaanottoTrimmed(number).empty()) throw std::runtime_error("Laskun numero puuttuu !!!");
        if (number.size() > 12)
            throw std::runtime_error("Laskun numero on liian pitkä (enintään 12 merkkiä)");
        if (date == 0) throw std::runtime_error("Laskun päivämäärä puuttuu !!!");
        if (dueDate == 0) throw std::runtime_error("Laskun eräpäivä puuttuu !!!");
        if (dueDate < date) throw std::runtime_error("Laskun eräpäivä on ennen laskun päivää !!!");
        if (!std::isfinite(sum)) throw std::runtime_error("Laskun summa ei ole luku");
        VastaanottoTables tables;
        CLK1Ostotilaus order(nullptr);
        order.Unattended = 1;
        VastaanottoLoad(order, list, {kPurchaseAwaitingInvoice}, "Ostotilaus ei odota laskua !!!");
        VastaanottoCheckSum(order, sum);
        COV1Ostotila& header = order.Header();
        // The posting's voucher is the internal invoice number, taken inside the transaction:
        // an entry that fails gives it back.
        if (header.Omalaskuno == 0 &&
            (CDAO3Numesarj::TakeNextIn(tables.Numbers(), kPurchaseInvoiceSeries, header.Omalaskuno) != 0 ||
             header.Omalaskuno == 0))
            throw VastaanottoShown{};
        header.Laskunumero = VastaanottoTrimmed(number);
        header.Laskupaiva = date;
        header.Nettopaiva = dueDate;
        if (order.Save(kPurchaseAwaitingInvoice, kPurchasePayable) != 0) throw VastaanottoShown{};
        tables.Commit();
    });
}

int CLK1Vastaanotto::ReceiveArrivalRows(const std::vector<std::pair<int32_t, int16_t>>& keys) {
    return VastaanottoRun(kReceiptFailedText, [&] {
        VastaanottoTables tables;
        TDB1ATilatriv& arrivals = tables.Arrivals();
        int writes = 0;
        for (const auto& [list, rowNumber] : keys) {
            const vcl::Variant key[] = {vcl::Variant(list), vcl::Variant(int32_t(rowNumber))};
            if (!arrivals.LocateKey(key, 2)) throw std::runtime_error("Saapumislistan riviä ei löydy");
            COB1Ostorivi row;
            if (arrivals.ReadCurrent(&row) != 0) throw VastaanottoShown{};
            VastaanottoCountStockWrite(writes);
            if (row.TuoteID != 0 && tables.Products().ReceiveGoods(&row, 0, 1.0) != 0)
                throw std::runtime_error("Tuotetta " + row.Tuotenumero + " ei voitu kirjata varastoon");
            if (arrivals.DeleteCurrent() != 0) throw VastaanottoShown{};
        }
        tables.Commit();
    });
}
