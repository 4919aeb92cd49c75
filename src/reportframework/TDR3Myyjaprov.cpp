/*
 * Lists the sales lines behind a salesperson's commission and then works the commission out.
 * BuildInvoiceRows and AddCashSales write one row per invoice or receipt line, with the sales
 * value in SUMMA1, the cost in SUMMA5 and any percent already known in SUMMA3. ApplyCommission
 * walks the finished rows, picks a percent for each and stores the commission in SUMMA4, so it has
 * to run after them. The salesperson's LASKENTATAPA steers which invoices count, whether VAT stays
 * in the price and what the percent is taken of.
 */
#include "reportframework/TDR3Myyjaprov.h"

#include <cmath>
#include <exception>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Henkkunta.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/Ckvl1calc.h"
#include "paradox/TDB1AKassa.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Istunto.h"

namespace tdr3myyjaprov {

// Row numbers from 10000 up are shown less 10000.
int32_t ShownRowNumber(int32_t row) {
    // Row 10003 is shown as 3, while row 12 stays 12.
    return row > 10000 ? row - 10000 : row;
}

// Methods 1 and 4 reckon on prices with VAT, the others on prices without it.
bool WithVat(int16_t method) {
    return method == 1 || method == 4;
}

}  // namespace tdr3myyjaprov

TDR3Myyjaprov::TDR3Myyjaprov(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Myyjaprov::BuildInvoiceRows(const std::string& filter, const DO3Henkkunta& salesperson,
                                     TKVL1Database* module) {
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    // Opened ahead of the try block, because First at the end needs an open table after a failure
    // as well.
    OpenIfClosed();
    try {
        BuildScope scope(*this);
        TDB1AMyynrivi rows(module, true);
        TDB1AMyyntila headers(module, true);
        // Methods below 3 count open receivables as well as paid invoices; from 3 up only paid
        // invoices give rows.
        if (salesperson.LASKENTATAPA < 3) {
            TDB1AMyynsaat receivables(module, true);
            receivables.SetFilter(filter);
            AddInvoiceRows(receivables, headers, rows, salesperson.LASKENTATAPA);
            receivables.ClearFilter();
        }
        TDB1AMyynmaks paid(module, true);
        paid.SetFilter(filter);
        AddInvoiceRows(paid, headers, rows, salesperson.LASKENTATAPA);
        paid.ClearFilter();
        Built = 1;
    } catch (const std::exception&) {
        Built = 0;
    }
    KVLTable->First();
}

// Writes a row for each line of each order in the phase table. Phases without a readable order
// header are left out, as the header supplies the commission percent and the euro flag.
void TDR3Myyjaprov::AddInvoiceRows(TDB1AMyynkeyt& phases, TDB1AMyyntila& headers, TDB1AMyynrivi& rows,
                                   int16_t method) {
    COB1Myynkeyt phase;
    COB1Myyntila header;
    COB1Myynrivi line;
    DO3Raportti& row = *RowObject;
    for (phases.KVLTable->First(); !phases.KVLTable->Eof(); phases.KVLTable->Next()) {
        if (phases.ReadCurrent(&phase) != 0) continue;
        if (!headers.FindKey(phase.Lista) || headers.ReadCurrent(&header) != 0) continue;
        rows.SetRangeInt(phase.Lista);
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            if (rows.ReadCurrent(&line) != 0 || line.Lista != phase.Lista) continue;
            // A line with zero quantity or zero price has no sales value and gets no row.
            if (IsZeroAtDecimals(line.Maara, 2) || IsZeroAtDecimals(line.Hinta, SalesPriceDecimals)) continue;
            // The sign is negative when quantity or price is, and the conversion factor is folded
            // into it. Whatever is multiplied by sign below is therefore made euro and signed in
            // one step, after fabs has removed its own sign.
            const double sign = (line.Maara < 0 || line.Hinta < 0 ? -1.0 : 1.0) * MarkkaToEuroFactor();
            row.Clear();
            row.LISTA = phase.Lista;
            // Counter runs on over orders and receipts alike and is not reset here, so an invoice
            // and a receipt with the same number still get different keys. The line's own number
            // is kept in LUKU3 for showing.
            row.RIVI = ++Counter;
            row.LUKU3 = tdr3myyjaprov::ShownRowNumber(line.Rivi);
            row.LASKUNO = phase.Lasku;
            row.LASKUPAIVA = phase.Laskupaiva;
            row.NIMI = phase.Laskunimi;
            row.TEKSTI1 = line.Ryhma;
            row.TEKSTI2 = line.Tuotenumero;
            row.TEKSTI3 = line.Tuotenimi;
            row.LUKU1 = phase.Laskuasnum;
            row.LUKU2 = line.Tuoteindex;
            double price = line.Hinta;
            // The rates are in tenths of a percent, so 240 means 24 percent. Without VAT, a price
            // of 124 at that rate becomes 100. With VAT, a price that includes none is raised by
            // Maksalvpros instead, 100 to 124.
            if (!tdr3myyjaprov::WithVat(method))
                price = price / (1 + line.Sisalvpros / 1000.0);
            else if (line.Sisalvpros == 0)
                price = price * (1 + line.Maksalvpros / 1000.0);
            // The discount is reckoned after the VAT step, on the price as the method sees it.
            price -= DiscountAmount(price, line.Alennus);
            price *= line.Kerroin;
            // The recycling fee earns no commission and comes off per unit, before the quantity.
            // Working on absolute values makes it shrink a negative price too. A price of 100 with
            // Kerroin 1, a fee of 2 and a quantity of 3 gives 98 * 3 = 294.
            price = std::fabs(price) - std::fabs(line.Kerroin) * line.Kiermaksu;
            price *= line.Maara;
            row.SUMMA1 = std::fabs(RoundTo(price, SalesPriceDecimals)) * sign;
            row.SUMMA2 = line.Sisalvpros / 10.0;
            // The order's own percent. When it is not zero, ApplyCommission uses it before looking
            // at product, group or salesperson.
            row.SUMMA3 = RoundTo(header.Provisiopros, 2);
            const double cost = line.Ostohinta * line.Maara;
            // Without the euro flag the cost is in markka like the prices.
            row.SUMMA5 = header.Lippu200 ? cost : std::fabs(RoundTo(cost, 2)) * sign;
            row.SUMMA6 = line.Maara;
            Insert(&row);
        }
    }
}

// Adds the till's sales to the same table, whatever the method. Rows already there stay, and the
// numbering goes on from them.
void TDR3Myyjaprov::AddCashSales(const std::string& filter, const DO3Henkkunta& salesperson,
                                 TKVL1Database* module) {
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    OpenIfClosed();
    try {
        BuildScope scope(*this);
        TDB1AKassmyyn receipts(module, true);
        TDB1AKassrivi rows(module, true);
        CDAO3Asiakas customers;
        receipts.SetFilter(filter);
        AddReceiptRows(receipts, rows, customers, salesperson.LASKENTATAPA);
        receipts.ClearFilter();
        Built = 1;
    } catch (const std::exception&) {
        Built = 0;
    }
    KVLTable->First();
}

void TDR3Myyjaprov::AddReceiptRows(TDB1AKassmyyn& receipts, TDB1AKassrivi& rows, CDAO3Asiakas& customers,
                                   int16_t method) {
    COB1Kassmyyn receipt;
    COB1Kassrivi line;
    DO3Raportti& row = *RowObject;
    for (receipts.KVLTable->First(); !receipts.KVLTable->Eof(); receipts.KVLTable->Next()) {
        if (receipts.ReadCurrent(&receipt) != 0) continue;
        // Declared inside the loop so that no receipt inherits the customer of the one before it.
        DO3Asiakas customer;
        bool hasCustomer = false;
        // Zero means that the receipt names no customer. Without a customer, or with one whose
        // name is empty, the row is labelled "Kuitti" and the receipt number; LUKU1 is 0 when no
        // customer was read.
        if (receipt.Myynlist != 0 && customers.Table()->FindById(receipt.Myynlist))
            hasCustomer = customers.ReadCurrentInto(&customer) == 0;
        rows.SetRangeInt(receipt.Kasslist);
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            if (rows.ReadCurrent(&line) != 0 || line.Kasslist != receipt.Kasslist) continue;
            if (IsZeroAtDecimals(line.Maara, 2) || IsZeroAtDecimals(line.Hinta, SalesPriceDecimals)) continue;
            // Unlike the invoice lines, receipt lines carry no conversion factor, only the sign.
            const double sign = line.Maara < 0 || line.Hinta < 0 ? -1.0 : 1.0;
            row.Clear();
            row.LISTA = receipt.Kasslist;
            row.RIVI = ++Counter;
            row.LUKU3 = tdr3myyjaprov::ShownRowNumber(line.Kassrivi);
            row.LASKUNO = receipt.Kasslist;
            row.LASKUPAIVA = int32_t(std::floor(receipt.Myyntihetki));
            row.NIMI = hasCustomer && !customer.NIMI.empty() ? customer.NIMI
                                                             : "Kuitti " + std::to_string(receipt.Kasslist);
            row.TEKSTI1 = line.Ryhma;
            row.TEKSTI2 = line.Tuotenumero;
            row.TEKSTI3 = line.Tuotenimi;
            row.LUKU1 = hasCustomer ? customer.ASIAKASNO : 0;
            row.LUKU2 = line.TuoteID;
            // The till keeps its VAT rate as a percent.
            double price = line.Hinta;
            // Here 24 percent is stored as 24, not 240: a price of 12.40 becomes 10.00. The
            // divisor differs from the one for invoice lines and the two must not be mixed.
            if (!tdr3myyjaprov::WithVat(method)) price = price / (1 + line.Alvpros / 100.0);
            price -= DiscountAmount(price, line.Alennus);
            price *= line.Kerroin;
            price *= line.Maara;
            row.SUMMA1 = std::fabs(RoundTo(price, SalesPriceDecimals)) * sign;
            row.SUMMA2 = line.Alvpros;
            // A receipt has no percent of its own, so ApplyCommission goes on to the product, the
            // group and the salesperson.
            row.SUMMA3 = 0;
            row.SUMMA5 = line.Ostohinta * line.Maara;
            row.SUMMA6 = line.Maara;
            Insert(&row);
        }
    }
}

// Methods 2 and 5 pay on the margin, the others on the sales value. Sales of 100 with a cost of 60
// at 5 percent give 2.00 on the margin and 5.00 on the sales. The percent used is stored in the
// row, where a later ApplyCommission finds it first.
bool TDR3Myyjaprov::CalcRowCommission(DO3Raportti& row, int16_t method, double percent) {
    row.SUMMA3 = percent;
    const double base = method == 2 || method == 5 ? row.SUMMA1 - row.SUMMA5 : row.SUMMA1;
    row.SUMMA4 = base * percent * 0.01;
    return true;
}

// Tries four sources in turn: the row's own percent, the product, the product group and the
// salesperson. The first that is not zero at two decimals wins, and a zero passes the question on
// to the next.
void TDR3Myyjaprov::ApplyCommission(const DO3Henkkunta& salesperson, TKVL1Database* module) {
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    Total2 = Total5 = 0;
    OpenIfClosed();
    TDB1ATuotteet products(module, true);
    TDB1ATuoteryhma groups(module, true);
    // The last product and group percents found are remembered, so a run of rows with the same
    // product or group needs one lookup. The start values 0 and empty cannot match by accident,
    // because rows without a product or group skip that step.
    int32_t productId = 0;
    double productPercent = 0;
    std::string groupCode;
    double groupPercent = 0;
    const int16_t method = salesperson.LASKENTATAPA;
    COB1Tuotteet product;
    COB1Tuoteryhma group;
    DO3Raportti row;
    {
        BuildScope scope(*this);
        for (KVLTable->First(); !KVLTable->Eof(); KVLTable->Next()) {
            if (ReadInto(&row) != 0) continue;
            bool done = false;
            if (!IsZeroAtDecimals(row.SUMMA3, 2)) done = CalcRowCommission(row, method, row.SUMMA3);
            if (!done) {
                double percent = 0;
                if (row.LUKU2 != 0 && row.LUKU2 == productId) {
                    percent = productPercent;
                } else if (row.LUKU2 != 0 && products.FindKey(row.LUKU2) &&
                           products.ReadCurrent(&product) == 0 && product.Koodi[5] == "%") {
                    percent = RoundTo(product.Hinta[5], 2);
                    productId = row.LUKU2;
                    productPercent = percent;
                }
                if (!IsZeroAtDecimals(percent, 2)) done = CalcRowCommission(row, method, percent);
            }
            if (!done && !row.TEKSTI1.empty()) {
                double percent = 0;
                if (row.TEKSTI1 == groupCode) {
                    percent = groupPercent;
                } else if (groups.FindKeyStr(row.TEKSTI1) && groups.ReadCurrent(&group) == 0) {
                    percent = RoundTo(group.Provisio, 2);
                    groupCode = row.TEKSTI1;
                    groupPercent = percent;
                }
                if (!IsZeroAtDecimals(percent, 2)) done = CalcRowCommission(row, method, percent);
            }
            if (!done && !IsZeroAtDecimals(salesperson.PROVISIOPROS, 2))
                done = CalcRowCommission(row, method, salesperson.PROVISIOPROS);
            // Rows for which no percent was found are not written back, but their sales still
            // count in Total2.
            if (done) Update(&row, true);
            Total2 += row.SUMMA1;
            Total5 += row.SUMMA4;
        }
    }
    KVLTable->First();
    SetDecimals({{"SUMMA1", 2}, {"SUMMA4", 2}, {"SUMMA6", 2}});
}
