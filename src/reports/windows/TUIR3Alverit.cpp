/*
 * Groups sales invoices by VAT rate and sums them in whole cents. Fill reads each invoice's lines,
 * gathers them per rate, adds one item to each rate's group and ends with the grand total.
 * RateGroup creates a group when its rate first occurs and places it in rate order. The groups and
 * the skip count are not cleared between calls, so a view is meant to be filled once.
 */
#include "reports/windows/TUIR3Alverit.h"

#include <QTreeWidgetItem>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "data/CKVL3Oblist.h"
#include "finance/CBS1Mylatiliointi.h"
#include "paradox/TDB1AMyyntila.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/DO3Raportti.h"

// The number is padded to four characters: 24 gives "24.0%" and 0 gives " 0.0%".
std::string VatPercentText(double percent) {
    char text[32];
    std::snprintf(text, sizeof text, "%4.1lf%%", percent);
    return text;
}

std::string ViewDateText(double day) {
    if (day == 0) return std::string();
    return vcl::FormatDateTime("dd.mm.yyyy", vcl::TDateTime(day));
}

TUIR3Alverit::TUIR3Alverit(ui::TForm* owner) : TKVL3ReportView(owner) {
    SetCaption("Laskuluettelo alv-erittelyllä");
    SetColumns({{"Alv / Laskuno", 110, false},
                {"Laskupäivä", 80, false},
                {"Laskutusnimi", 200, false},
                {"Veroton", 95, true},
                {"Alv", 90, true},
                {"Verollinen", 95, true}});
}

// The map is ordered by rate and each entry has one top-level row, so an entry's position in the
// map is also its row index. With 0 and 240 present, a new 140 goes to index 1. This holds only
// while no other top-level rows stand before or among the groups. The returned reference stays
// valid when more rates are added.
TUIR3Alverit::Group& TUIR3Alverit::RateGroup(int32_t rateTenths) {
    auto [found, added] = rates_.try_emplace(rateTenths);
    if (added) {
        const int index = static_cast<int>(std::distance(rates_.begin(), found));
        found->second.Row = AddTopLevel({"Alv " + VatPercentText(rateTenths / 10.0)}, index);
        MakeBold(found->second.Row);
    }
    return found->second;
}

void TUIR3Alverit::Fill(const CKVL3Oblist& rows) {
    Sums all;
    for (int i = 0; i < rows.Count(); ++i) {
        const auto* row = dynamic_cast<const DO3Raportti*>(rows.Items(i));
        // Entries of another type are passed over and do not count as skipped invoices.
        if (row == nullptr) continue;
        COB1Myyntila header;
        std::vector<SalesInvoiceLine> lines;
        bool read = false;
        try {
            read = CBS1Mylatiliointi::ReadInvoice(row->LISTA, header, lines);
        } catch (const std::exception&) {
            // A read error is treated like an invoice that was not found, so one bad invoice does
            // not stop the report.
            read = false;
        }
        if (!read) {
            ++skipped_;
            continue;
        }
        // Each row's net in whole cents, the VAT summed per rate first: the
        // amounts the invoice prints and the postings carry.
        std::map<int32_t, std::pair<int64_t, double>> byRate;
        for (const SalesInvoiceLine& line : lines) {
            // Keyed by whole tenths of a percent, 25.5 becoming 255, so tiny floating-point
            // differences cannot split a rate into two groups.
            auto& amounts = byRate[static_cast<int32_t>(std::lround(line.VatPercent * 10))];
            amounts.first += PostingCents(line.Net);
            // Left unrounded until the rate's sum is complete. Three lines with 0.333 of VAT give
            // 0.999, or 100 cents; rounding each line would give 99.
            amounts.second += line.Vat;
        }
        for (const auto& [rate, amounts] : byRate) {
            const int64_t net = amounts.first;
            const int64_t vat = PostingCents(amounts.second);
            Group& group = RateGroup(rate);
            AddItem(group.Row, {std::to_string(row->LASKUNO), ViewDateText(row->LASKUPAIVA), row->NIMI,
                                CentsText(net, false), CentsText(vat, false), CentsText(net + vat, false)});
            group.Total.Net += net;
            group.Total.Vat += vat;
            // The group's row is rewritten after each invoice, so its last state holds the final
            // sums.
            SetCells(group.Row, {"Alv " + VatPercentText(rate / 10.0), "", "",
                                 CentsText(group.Total.Net, false), CentsText(group.Total.Vat, false),
                                 CentsText(group.Total.Net + group.Total.Vat, false)});
            all.Net += net;
            all.Vat += vat;
        }
    }
    MakeBold(AddTopLevel({"Yhteensä", "", "", CentsText(all.Net, false), CentsText(all.Vat, false),
                          CentsText(all.Net + all.Vat, false)}));
}
