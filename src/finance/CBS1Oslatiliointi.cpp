#include "finance/CBS1Oslatiliointi.h"

#include <map>
#include <string>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TDB1AOstotila.h"
#include "reportframework/DO3Raportti.h"

CBS1Oslatiliointi::CBS1Oslatiliointi() : CBS1Tilirivi(kPurchasePostingTable) {}

bool CBS1Oslatiliointi::Generate(const DO3Raportti& row, Amounts& amounts, std::string& reason) {
    COB1Ostotila header;
    TDB1AOstotila headers(nullptr, true);
    if (!headers.FindKey(row.LISTA) || headers.ReadCurrent(&header) != 0) return false;
    const double factor = EuroFactor(header.Valuutta, header.Laskutuskurssi);

    std::vector<InvoiceLine> lines;
    std::map<int16_t, int32_t> rowVatAccount;
    TDB1AOstorivi rows(nullptr, true);
    rows.SetRangeInt(row.LISTA);
    for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
        COB1Ostorivi product;
        if (rows.ReadCurrent(&product) != 0) {
            rows.KVLTable->CancelRange();
            return false;
        }
        if (product.Kommenttirivi) continue;
        product.CalcTotals();
        InvoiceLine line;
        line.Account = product.Kptili;
        line.VatCode = product.Alvkoodi;
        line.VatPercent = product.Hyvalvpros;
        line.Net = product.Riviyht * factor;
        line.Vat = product.Rivialv * factor;
        lines.push_back(line);
        int32_t& account = rowVatAccount[product.Alvkoodi];
        if (account == 0) account = product.Kpalvtili;
    }
    rows.KVLTable->CancelRange();
    // The list's total in euros is the one the payables carry.
    const int64_t total = WholeCents(row.LASKUSUMMA);
    if (!RoundLines(lines, total, reason)) return false;

    std::map<int16_t, int64_t> vatByCode;
    int64_t debited = 0;
    for (const InvoiceLine& line : lines) {
        amounts.Debit(line.Account, WholeCents(line.Net));
        vatByCode[line.VatCode] += WholeCents(line.Vat);
        debited += WholeCents(line.Net) + WholeCents(line.Vat);
    }
    for (const auto& [code, vat] : vatByCode) {
        const int32_t account = VatAccount(code, true);
        amounts.Debit(account != 0 ? account : rowVatAccount[code], vat);
    }
    if (total != debited) {
        reason = TotalMismatchText(total, debited);
        return false;
    }
    const bool cash = static_cast<int>(row.SUMMA5) == kInvoiceKindCash;
    amounts.Credit(cash ? CashAccount : PayablesAccount, total);
    return true;
}
