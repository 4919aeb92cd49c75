#include "finance/CBS1Mylatiliointi.h"

#include <map>

#include "app/Ckvl4struc.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "reports/framework/DO3Raportti.h"
#include "sales/BC1Myynrivi.h"

CBS1Mylatiliointi::CBS1Mylatiliointi() : CBS1Tilirivi(kSalesPostingTable) {}

bool CBS1Mylatiliointi::Generate(const DO3Raportti& row, Amounts& amounts) {
    COB1Myyntila header;
    TDB1AMyyntila headers(nullptr, true);
    if (!headers.FindKey(row.LISTA) || headers.ReadCurrent(&header) != 0) return false;
    const double factor = EuroFactor(header.Valuutta, header.Laskutuskurssi);

    std::map<int16_t, double> vatByCode;
    TDB1AMyynrivi rows(nullptr, true);
    rows.SetRangeInt(row.LISTA);
    for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
        COB1Myynrivi stored;
        if (rows.ReadCurrent(&stored) != 0) {
            rows.KVLTable->CancelRange();
            return false;
        }
        BC1Myynrivi product(&stored);
        product.CalcRowTotals();
        amounts.Credit(product.Kptili, PostingCents(product.RowNet * factor));
        vatByCode[product.Alvkoodi] += product.RowVat * factor;
    }
    rows.KVLTable->CancelRange();
    for (const auto& [code, vat] : vatByCode) amounts.Credit(VatAccount(code, false), PostingCents(vat));
    const bool cash = static_cast<int>(row.SUMMA5) == kInvoiceKindCash;
    amounts.Debit(cash ? CashAccount : ReceivablesAccount, PostingCents(row.LASKUSUMMA));
    return true;
}
