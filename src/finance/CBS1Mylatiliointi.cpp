#include "finance/CBS1Mylatiliointi.h"

#include <map>

#include "app/Ckvl4struc.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "reports/framework/DO3Raportti.h"
#include "sales/BC1Myynrivi.h"

CBS1Mylatiliointi::CBS1Mylatiliointi() : CBS1Tilirivi(kSalesPostingTable) {}

bool CBS1Mylatiliointi::ReadInvoice(int32_t list, COB1Myyntila& header,
                                    std::vector<SalesInvoiceLine>& lines) {
    TDB1AMyyntila headers(nullptr, true);
    if (!headers.FindKey(list) || headers.ReadCurrent(&header) != 0) return false;
    const double factor = EuroFactor(header.Valuutta, header.Laskutuskurssi);
    TDB1AMyynrivi rows(nullptr, true);
    rows.SetRangeInt(list);
    bool read = true;
    for (rows.KVLTable->First(); read && !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
        COB1Myynrivi stored;
        if (rows.ReadCurrent(&stored) != 0) {
            read = false;
            break;
        }
        BC1Myynrivi product(&stored);
        product.CalcRowTotals();
        SalesInvoiceLine line;
        line.Account = product.Kptili;
        line.VatCode = product.Alvkoodi;
        line.VatPercent = product.PayableRate();
        line.Net = product.RowNet * factor;
        line.Vat = product.RowVat * factor;
        lines.push_back(line);
    }
    rows.KVLTable->CancelRange();
    return read;
}

bool CBS1Mylatiliointi::Generate(const DO3Raportti& row, Amounts& amounts) {
    COB1Myyntila header;
    std::vector<SalesInvoiceLine> lines;
    if (!ReadInvoice(row.LISTA, header, lines)) return false;
    std::map<int16_t, double> vatByCode;
    for (const SalesInvoiceLine& line : lines) {
        amounts.Credit(line.Account, PostingCents(line.Net));
        vatByCode[line.VatCode] += line.Vat;
    }
    for (const auto& [code, vat] : vatByCode) amounts.Credit(VatAccount(code, false), PostingCents(vat));
    const bool cash = static_cast<int>(row.SUMMA5) == kInvoiceKindCash;
    amounts.Debit(cash ? CashAccount : ReceivablesAccount, PostingCents(row.LASKUSUMMA));
    return true;
}
