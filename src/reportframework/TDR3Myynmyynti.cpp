/*
 * Lists the order headers a filter selects, leaving out those in the processed phase, and holds
 * the customer group lookup that the invoicing report uses too. The lookup searches for customers
 * one at a time at first, then reads the whole customer table once too many different numbers have
 * been asked for, and from then on answers from memory. Build keeps one lookup for its whole run.
 */
#include "reportframework/TDR3Myynmyynti.h"

#include <exception>

#include "common/Ckvl3virhe.h"
#include "data/CDAO3Asiakas.h"
#include "data/CKVL3Istunto.h"
#include "data/TKVL3Table.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/vcl/TField.h"

CustomerGroupCodes::CustomerGroupCodes() : customers_(std::make_unique<CDAO3Asiakas>()) {}

// Defined here because unique_ptr needs the complete CDAO3Asiakas type to delete it.
CustomerGroupCodes::~CustomerGroupCodes() = default;

int32_t CustomerGroupCodes::Of(int32_t customerNumber) {
    const auto found = known_.find(customerNumber);
    if (found != known_.end()) return found->second;
    // After the full read a number not in the map has no customer row, so no search is made.
    if (readAll_) return 0;
    // Numbers already known have returned above, so this counts different numbers, not calls.
    if (++lookups_ > kLookupsBeforeReadingAll) {
        ReadAll();
        const auto read = known_.find(customerNumber);
        return read != known_.end() ? read->second : 0;
    }
    const int32_t code =
        customers_->LocateAsiakasno(customerNumber) ? customers_->CurrentSidoslajitunnus() : 0;
    // A missing customer is remembered as 0 too, and is not searched for again.
    known_.emplace(customerNumber, code);
    return code;
}

void CustomerGroupCodes::ReadAll() {
    // The rows a search by number finds: the same table, its order and filter,
    // the first row of a number kept. Codes found so far stay as they were.
    vcl::TDataSet& table = *customers_->Table()->KVLTable;
    vcl::TField* number = table.FieldByName("ASIAKASNO");
    vcl::TField* group = table.FieldByName("SIDOSLAJITUNNUS");
    // A null number would read as 0 and pass for a customer numbered 0.
    for (table.First(); !table.Eof(); table.Next())
        if (!number->IsNull()) known_.emplace(number->AsInteger(), int16_t(group->AsInteger()));
    // Set only after the loop, so a read broken off by an exception is tried again at the next
    // unknown number.
    readAll_ = true;
}

TDR3Myynmyynti::TDR3Myynmyynti(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Myynmyynti::Build(const std::string& headerFilter, TKVL1Database* module) {
    if (headerFilter.empty()) return;
    Built = 0;
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    try {
        CustomerGroupCodes groups;
        TDB1AMyyntila headers(module, true);
        headers.SetFilter(headerFilter);
        OpenIfClosed();
        {
            BuildScope scope(*this);
            COB1Myyntila header;
            DO3Raportti& row = *RowObject;
            for (headers.KVLTable->First(); !headers.KVLTable->Eof(); headers.KVLTable->Next()) {
                // Tila is looked at only when the read succeeded; otherwise header could still
                // hold the previous order.
                if (headers.ReadCurrent(&header) != 0 || header.Tila == kProcessedPhase) continue;
                row.Clear();
                row.LISTA = header.Myyntilista;
                row.LASKUPAIVA = header.Tilauspaiva;
                row.VALUUTTA = "EUR";
                row.LUKU2 = header.Laskuasnum;
                row.NIMI = header.Laskunimi;
                row.TEKSTI1 = header.Myyja;
                row.FromSalesInvoice(header);
                row.SUMMA2 = MarginPercent(row.SUMMA1, row.LASKUSUMMA);
                row.LUKU1 = groups.Of(header.Laskuasnum);
                Insert(&row);
            }
        }
        headers.ClearFilter();
        SetDecimals({{"LASKUSUMMA", 2}, {"SUMMA1", 2}, {"SUMMA2", 1}});
        Built = 1;
    } catch (const std::exception& error) {
        // An empty message was shown already by the table frame.
        if (*error.what() != '\0') ShowError(0, error.what());
        Built = 0;
    }
}
