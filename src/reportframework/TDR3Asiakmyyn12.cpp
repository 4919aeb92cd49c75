/*
 * Sums invoices by month and adds the sums to month rows that are already in the table. Build
 * first collects the amounts in a map, then reads which months the table has, and last writes the
 * matching ones, adding to Total1 what was stored.
 */
#include "reportframework/TDR3Asiakmyyn12.h"

#include <exception>
#include <map>
#include <set>
#include <utility>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "paradox/TDB1AMyyntila.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TFields.h"

// Rounds once, after the subtraction and the conversion. DO3Raportti::FromSalesInvoice rounds the
// gross and the VAT separately, so the two can differ by a cent.
double TDR3Asiakmyyn12::InvoiceAmount(const COB1Myyntila& header) {
    return RoundTo((header.Tilausyht * header.Laskutuskurssi - header.Alvosuus * header.Laskutuskurssi) *
                       MarkkaToEuroFactor(),
                   2);
}

void TDR3Asiakmyyn12::Build(const std::string& phaseFilter, TKVL1Database* module) {
    if (phaseFilter.empty()) return;
    Total1 = 0;
    std::map<std::pair<int32_t, int32_t>, double> months;
    try {
        ForEachInvoice(phaseFilter, module, [&](int32_t, const COB1Myyntila& header) {
            int year = 0, month = 0, day = 0;
            vcl::DecodeDate(header.Laskupaiva, year, month, day);
            // FirstMonth is compared as year times 100 plus month: March 2024 is 202403, which
            // sorts after December 2023, 202312.
            if (year * 100 + month < FirstMonth) return;
            months[{year, month}] += InvoiceAmount(header);
        });
        // Only the months laid out by the caller; a later invoice is left out.
        std::set<std::pair<int32_t, int32_t>> laidOut;
        // LISTA holds the year and RIVI the month, the same pair that keys the map.
        for (KVLTable->First(); !KVLTable->Eof(); KVLTable->Next())
            laidOut.insert(
                {KVLTable->FieldByName("LISTA")->AsInteger(), KVLTable->FieldByName("RIVI")->AsInteger()});
        BuildScope scope(*this);
        for (const auto& [key, amount] : months) {
            if (laidOut.count(key) == 0) continue;
            DO3Raportti row;
            row.Clear();
            row.LISTA = key.first;
            row.RIVI = key.second;
            row.LASKUSUMMA = amount;
            // An amount counts in Total1 only when the call returns 0, which keeps the total in
            // line with the rows.
            if (AddIntoRow(row, raportti::AddLaskusumma) == 0) Total1 += amount;
        }
        SetDecimals({{"LASKUSUMMA", 2}});
        Built = 1;
    } catch (const std::exception& error) {
        if (*error.what() != '\0') ShowError(0, error.what());
        Built = 0;
    }
    if (KVLTable->Active()) KVLTable->First();
}
