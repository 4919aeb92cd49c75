#include "finance/CBS1Mylatiliointi.h"

#include <cmath>
#include <exception>
#include <map>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CF4DBReadKey.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "reportframework/DO3Raportti.h"
#include "sales/BC1Myynrivi.h"

namespace cbs1mylatiliointi {

// VAT codes are small numbers; the charges' code is looked for among them.
constexpr int16_t kLargestVatCode = 99;

int32_t RateKey(double percent) {
    return static_cast<int32_t>(std::trunc(percent * 10));
}

// The VAT code of the rate: a product row's code of that rate, else the first
// code of the table with it; -1 when there is none.
int16_t VatCodeOfRate(double percent, const std::vector<SalesInvoiceLine>& rows) {
    for (const SalesInvoiceLine& row : rows)
        if (RateKey(row.VatPercent) == RateKey(percent)) return row.VatCode;
    for (int16_t code = 0; code <= kLargestVatCode; ++code) {
        try {
            std::unique_ptr<DO3Alvkoodi> read = CF4DBReadUnq::ReadAlvkoodi(code, 0);
            if (read != nullptr && RateKey(read->ALVPROS) == RateKey(percent)) return code;
        } catch (const std::exception&) {
            // A code that cannot be read is not the one.
        }
    }
    return -1;
}

std::string NoVatCodeText(double percent) {
    return "Laskun alv-prosentille " + DotToComma(FormatFixed(percent, 1)) + " ei ole alv-koodia.";
}

bool ReadRows(int32_t list, double factor, std::vector<SalesInvoiceLine>& lines, double& gross) {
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
        gross += product.RowGross;
        lines.push_back(line);
    }
    rows.KVLTable->CancelRange();
    return read;
}

}  // namespace cbs1mylatiliointi

CBS1Mylatiliointi::CBS1Mylatiliointi() : CBS1Tilirivi(kSalesPostingTable) {}

bool CBS1Mylatiliointi::ReadInvoice(int32_t list, COB1Myyntila& header, std::vector<SalesInvoiceLine>& lines,
                                    std::string* reason, const int64_t* totalCents) {
    namespace m = cbs1mylatiliointi;
    TDB1AMyyntila headers(nullptr, true);
    if (!headers.FindKey(list) || headers.ReadCurrent(&header) != 0) return false;
    const double factor = EuroFactor(header.Valuutta, header.Laskutuskurssi);
    double gross = 0;
    if (!m::ReadRows(list, factor, lines, gross)) return false;

    // The invoice discounts take the same share of every row, VAT included.
    const double discount = header.Alennus1 + header.Alennus2;
    if (!IsZeroAtDecimals(discount, 2) && !IsZeroAtDecimals(gross, 2)) {
        const double share = (gross - discount) / gross;
        for (SalesInvoiceLine& line : lines) {
            line.Net *= share;
            line.Vat *= share;
        }
    }

    // The charges include VAT at the header's rate.
    const struct {
        double Amount;
        int32_t Account;
    } charges[] = {{header.Toimkulut, DeliveryCostsAccount},
                   {header.Laskutuslisa, SurchargeAccount},
                   {header.Kuljvaksumma, FreightInsuranceAccount}};
    const double rate = IsZeroAtDecimals(header.Alvpros, 2) ? 0 : header.Alvpros;
    const double share = 1 - 100 / (100 + rate);
    int16_t code = -1;
    for (const auto& charge : charges) {
        if (IsZeroAtDecimals(charge.Amount, 2)) continue;
        if (code < 0) code = m::VatCodeOfRate(rate, lines);
        if (code < 0) {
            if (reason != nullptr) *reason = m::NoVatCodeText(rate);
            return false;
        }
        SalesInvoiceLine line;
        line.Account = charge.Account;
        line.VatCode = code;
        line.VatPercent = rate;
        line.Vat = share * charge.Amount * factor;
        line.Net = charge.Amount * factor - line.Vat;
        lines.push_back(line);
    }

    const int64_t rounding = WholeCents(header.Pennipyor * factor);
    const int64_t total =
        (totalCents != nullptr ? *totalCents : WholeCents(header.Tilausyht * factor)) - rounding;
    std::string why;
    if (!RoundLines(lines, total, why)) {
        if (reason != nullptr) *reason = why;
        return false;
    }
    return true;
}

bool CBS1Mylatiliointi::Generate(const DO3Raportti& row, Amounts& amounts, std::string& reason) {
    COB1Myyntila header;
    std::vector<SalesInvoiceLine> lines;
    // The list's total in euros is the one the receivables carry.
    const int64_t total = WholeCents(row.LASKUSUMMA);
    if (!ReadInvoice(row.LISTA, header, lines, &reason, &total)) return false;
    std::map<int16_t, int64_t> vatByCode;
    int64_t credited = 0;
    for (const SalesInvoiceLine& line : lines) {
        amounts.Credit(line.Account, WholeCents(line.Net));
        vatByCode[line.VatCode] += WholeCents(line.Vat);
        credited += WholeCents(line.Net) + WholeCents(line.Vat);
    }
    for (const auto& [code, vat] : vatByCode) amounts.Credit(VatAccount(code, false), vat);
    const int64_t rounding =
        WholeCents(header.Pennipyor * EuroFactor(header.Valuutta, header.Laskutuskurssi));
    amounts.Credit(CashRoundingAccount, rounding);
    credited += rounding;
    if (total != credited) {
        reason = TotalMismatchText(total, credited);
        return false;
    }
    const bool cash = static_cast<int>(row.SUMMA5) == kInvoiceKindCash;
    amounts.Debit(cash ? CashAccount : ReceivablesAccount, total);
    return true;
}
