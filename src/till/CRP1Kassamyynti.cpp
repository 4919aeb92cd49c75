/*
 * Adds cash sales to a report that is built up in report_. CollectSales() walks the filtered
 * receipts and their rows, turns each row into a report line, and passes it to the method for the
 * requested report. Those methods look up the line by LISTA and RIVI, add to it if it exists and
 * insert it if not, so the report holds sums and not single sales. Month and group reports also
 * add to the running totals of report_.
 */
#include "till/CRP1Kassamyynti.h"

#include <cmath>

#include "common/Ckvl3lib.h"
#include "paradox/TDB1AKassa.h"
#include "platform/vcl/SysUtils.h"

namespace {

// Cuts to whole hundredths and flips the sign, so ascending order puts the largest amount first:
// 12.50 gives -1250 and -3.50 gives 350. The value must stay within about 21.4 million to fit the
// integer.
int32_t NegatedHundredths(double value) {
    return -int32_t(std::trunc(value * 100));
}

}  // namespace

// The caller gets its own copy, so changes reach the report only through Update().
std::unique_ptr<DO3Raportti> CRP1Kassamyynti::FindRow(int32_t lista, int32_t rivi) {
    if (!report_->LocateKeys({vcl::Variant(lista), vcl::Variant(rivi)}, 2)) return nullptr;
    auto found = std::make_unique<DO3Raportti>();
    if (report_->ReadInto(found.get()) != 0) return nullptr;
    return found;
}

bool CRP1Kassamyynti::CollectSales(const std::string& receiptFilter, const std::string& rowFilter,
                                   int32_t windowId, int16_t previousYear) {
    bool result = true;
    TDB1AKassmyyn headers(nullptr, false);
    TDB1AKassrivi rows(nullptr, false);
    try {
        headers.Open();
        rows.Open();
        // An empty filter text means no limit. The two filters work independently: a receipt can
        // pass while none of its rows do.
        if (!rowFilter.empty()) rows.SetFilter(rowFilter);
        if (!receiptFilter.empty()) headers.SetFilter(receiptFilter);
        TDR3Raportti::BuildScope quiet(*report_);
        COB1Kassmyyn header;
        COB1Kassrivi row;
        DO3Raportti line;
        for (headers.KVLTable->First(); !headers.KVLTable->Eof(); headers.KVLTable->Next()) {
            if (headers.ReadCurrent(&header) != 0) continue;
            int year = 0, month = 0, day = 0;
            vcl::DecodeDate(header.Myyntihetki, year, month, day);
            rows.SetRangeInt(header.Kasslist);
            for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
                if (rows.ReadCurrent(&row) != 0) continue;
                // The same line object serves every row, so it is emptied first to keep one sale's
                // values out of the next.
                line.Clear();
                line.FromCashSale(row);
                switch (windowId) {
                    case kReportProductMonths:
                    case kReportGroupMonths:
                        // Shifting the year lets two years share a line: with previousYear 1, a
                        // sale from May 2023 lands on list 2024, row 5, beside the sales of May
                        // 2024.
                        line.LISTA = year + previousYear;
                        line.RIVI = month;
                        AddMonthRow(line, previousYear, windowId);
                        break;
                    case kReportGroupProducts:
                    case kReportBestProducts:
                        line.LISTA = row.TuoteID;
                        line.NIMI = row.Tuotenumero;
                        line.TEKSTI1 = row.Tuotenimi;
                        if (windowId == kReportGroupProducts) {
                            AddGroupProductRow(line);
                        } else {
                            line.VALUUTTA = "EUR";
                            AddBestProductRow(line);
                        }
                        break;
                    default:
                        break;
                }
            }
            rows.KVLTable->CancelRange();
        }
    } catch (const std::exception&) {
        result = false;
    }
    try {
        // Leaves the report on its first line, also when collecting stopped early; lines added
        // before an error stay.
        if (report_->KVLTable) report_->KVLTable->First();
    } catch (const std::exception&) {
        result = false;
    }
    try {
        rows.ClearFilter();
        headers.ClearFilter();
    } catch (const std::exception&) {
    }
    return result;
}

void CRP1Kassamyynti::AddMonthRow(DO3Raportti& row, int16_t previousYear, int32_t windowId) {
    if (previousYear == 0) {
        row.SUMMA2 = row.SUMMA4;
        row.SUMMA3 = row.SUMMA5;
        row.SUMMA4 = row.SUMMA5 = row.SUMMA6 = 0;
    } else {
        // The order matters, as each sum is moved on before it is overwritten: SUMMA1, 4 and 5 of
        // 10, 20 and 30 end up in SUMMA4, 5 and 6. With previousYear 0 the same three end up in
        // SUMMA1, 2 and 3, so the two years never mix.
        row.SUMMA6 = row.SUMMA5;
        row.SUMMA5 = row.SUMMA4;
        row.SUMMA4 = row.SUMMA1;
        row.SUMMA1 = row.SUMMA2 = row.SUMMA3 = 0;
    }
    // The month reports total SUMMA1-SUMMA6 in Total2-Total7, as their invoice pass does.
    if (windowId == kReportProductMonths || windowId == kReportGroupMonths) {
        report_->Total2 += row.SUMMA1;
        report_->Total3 += row.SUMMA2;
        report_->Total4 += row.SUMMA3;
        report_->Total5 += row.SUMMA4;
        report_->Total6 += row.SUMMA5;
        report_->Total7 += row.SUMMA6;
    }
    using namespace raportti;
    if (std::unique_ptr<DO3Raportti> existing = FindRow(row.LISTA, row.RIVI)) {
        existing->AddFrom(&row, AddSumma1 | AddSumma2 | AddSumma3 | AddSumma4 | AddSumma5 | AddSumma6);
        report_->Update(existing.get(), true);
    } else {
        row.VALUUTTA = "EUR";
        report_->Insert(&row);
    }
}

void CRP1Kassamyynti::AddGroupProductRow(DO3Raportti& row) {
    report_->Total1 += row.SUMMA4;
    report_->Total2 += row.SUMMA5;
    using namespace raportti;
    // One line per product: LISTA is the product id and the row part of the key is fixed at 0.
    if (std::unique_ptr<DO3Raportti> existing = FindRow(row.LISTA, 0)) {
        existing->AddFrom(&row, AddSumma1 | AddSumma4 | AddSumma5);
        report_->Update(existing.get(), true);
    } else {
        row.VALUUTTA = "EUR";
        report_->Insert(&row);
    }
}

void CRP1Kassamyynti::AddBestProductRow(DO3Raportti& row) {
    using namespace raportti;
    std::unique_ptr<DO3Raportti> existing = FindRow(row.LISTA, row.RIVI);
    if (existing) existing->AddFrom(&row, AddSumma1 | AddSumma4 | AddSumma5);
    // The figures below are worked out from the merged sums, so they must follow AddFrom() and be
    // redone for each sale.
    DO3Raportti& target = existing ? *existing : row;
    target.LUKU1 = NegatedHundredths(target.SUMMA1);
    target.LUKU2 = NegatedHundredths(target.SUMMA4);
    target.LUKU3 = NegatedHundredths(target.SUMMA5);
    // SUMMA5 as a percentage of SUMMA4: 30 of 120 gives 25. Dividing by the absolute value keeps
    // the sign of SUMMA5, so -30 of -120 gives -25. A SUMMA4 that rounds to zero skips the
    // division.
    if (!IsZeroAtDecimals(target.SUMMA4, 2)) target.SUMMA6 = target.SUMMA5 / std::fabs(target.SUMMA4) * 100;
    target.SUMMA3 = -target.SUMMA6;
    if (existing)
        report_->Update(existing.get(), true);
    else
        report_->Insert(&row);
}
