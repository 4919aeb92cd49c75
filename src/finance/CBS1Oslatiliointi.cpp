#include "finance/CBS1Oslatiliointi.h"

#include <map>

#include "app/Ckvl4struc.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TDB1AOstotila.h"
#include "reports/framework/DO3Raportti.h"

CBS1Oslatiliointi::CBS1Oslatiliointi() : CBS1Tilirivi(kPurchasePostingTable) {}

bool CBS1Oslatiliointi::Generate(const DO3Raportti& row, Amounts& amounts) {
    COB1Ostotila header;
    TDB1AOstotila headers(nullptr, true);
    if (!headers.FindKey(row.LISTA) || headers.ReadCurrent(&header) != 0) return false;
    const double factor = EuroFactor(header.Valuutta, header.Laskutuskurssi);

    struct Vat {
        double Amount = 0;
        int32_t RowAccount = 0;
    };
    std::map<int16_t, Vat> vatByCode;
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
        amounts.Debit(product.Kptili, PostingCents(product.Riviyht * factor));
        Vat& vat = vatByCode[product.Alvkoodi];
        vat.Amount += product.Rivialv * factor;
        if (vat.RowAccount == 0) vat.RowAccount = product.Kpalvtili;
    }
    rows.KVLTable->CancelRange();
    for (const auto& [code, vat] : vatByCode) {
        const int32_t account = VatAccount(code, true);
        amounts.Debit(account != 0 ? account : vat.RowAccount, PostingCents(vat.Amount));
    }
    const bool cash = static_cast<int>(row.SUMMA5) == kInvoiceKindCash;
    amounts.Credit(cash ? CashAccount : PayablesAccount, PostingCents(row.LASKUSUMMA));
    return true;
}
