/*
 * Turns cash receipts into report rows, one for each receipt that can be read, and sums the
 * payment kinds on the way. Build zeroes the totals, opens and filters the receipt table, hands it
 * to AddReceipts and then formats the amount columns. AddReceipts only adds to the totals and
 * never clears them, so a direct call counts on top of what is already there.
 */
#include "reportframework/TDR3Kassamyynti.h"

#include <cmath>
#include <exception>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/CKVL3Istunto.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AKassa.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TFields.h"

TDR3Kassamyynti::TDR3Kassamyynti(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Kassamyynti::AddReceipts(TDB1AKassmyyn& receipts) {
    OpenIfClosed();
    BuildScope scope(*this);
    COB1Kassmyyn receipt;
    DO3Raportti row;
    legacydb::TTable& table = *receipts.KVLTable;
    for (table.First(); !table.Eof(); table.Next()) {
        // The loop header does the Next, so skipping an unreadable receipt still moves on.
        if (receipts.ReadCurrent(&receipt) != 0) continue;
        row.Clear();
        row.LISTA = receipt.Kasslist;
        row.RIVI = 0;
        row.LASKUNO = receipt.Kasslist;
        // The whole part of the sale moment is its day and the fraction its time: 45000.75 gives
        // day 45000. The time survives only in TEKSTI1.
        row.LASKUPAIVA = static_cast<int32_t>(std::floor(receipt.Myyntihetki));
        row.TEKSTI1 = vcl::FormatDateTime("dd.mm.yyyy hh:nn", receipt.Myyntihetki);
        // The total takes the amount before rounding, the row after it. Two receipts of 10.004
        // show as 10.00 each while Total7 holds 20.008.
        Total7 += receipt.Myyntiyht;
        row.LASKUSUMMA = RoundTo(receipt.Myyntiyht, 2);
        row.SUMMA1 = receipt.Kateinen;
        row.SUMMA2 = receipt.Pankkikortti;
        row.SUMMA3 = receipt.Luottokortti;
        row.SUMMA4 = receipt.Lounasseteli;
        Total2 += row.SUMMA1;
        Total3 += row.SUMMA2;
        Total4 += row.SUMMA3;
        Total5 += row.SUMMA4;
        row.VALUUTTA = "EUR";
        Insert(&row);
    }
}

void TDR3Kassamyynti::Build(const std::string& receiptFilter, TKVL1Database* module) {
    Built = 1;
    Total7 = Total2 = Total3 = Total4 = Total5 = 0;
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    TDB1AKassmyyn receipts(module, false);
    try {
        receipts.Open();
        receipts.SetFilter(receiptFilter);
        AddReceipts(receipts);
        receipts.ClearFilter();
        if (KVLTable->Active()) {
            // The cast gives null for a column that is missing or not numeric, and such a column
            // is passed over.
            for (const char* name : {"LASKUSUMMA", "SUMMA1", "SUMMA2", "SUMMA3", "SUMMA4"})
                if (auto* field = dynamic_cast<vcl::TNumericField*>(KVLTable->FindField(name)))
                    field->DisplayFormat = DecimalFormat(2);
            KVLTable->First();
        }
    } catch (const std::exception& error) {
        // An empty message was shown already by the table frame.
        if (*error.what() != '\0') ShowError(0, error.what());
        Built = 0;
    }
}
