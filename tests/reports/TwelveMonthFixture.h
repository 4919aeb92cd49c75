// Twenty-five months of sales, February 2023 to February 2025, for the
// twelve-month reports: two invoices a month in both invoiced phases (customer
// 101 by Matti, customer 102 by Anna), a credit note with a credit row, an
// invoice in dollars, one on the leap day, one still being invoiced, months
// without a party's sales; product 7 (group R1) and 8 (R2) on the rows; till
// receipts of product 7 including one at 23:59 on 28.2.2025 and one a minute
// after. Expected month sums come from SQL GROUP BY year, month over the
// stored tables.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "SalesInvoiceFixture.h"
#include "TDR3ToimtuoteFixture.h"
#include "common/Ckvl4struc.h"
#include "paradox/TDB1AKassa.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TKVL1AFRQuery.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TFields.h"
#include "reportframework/ReportFilters.h"

namespace twelvemonthfixture {

using salesinvoicefixture::Document;

inline double Day(int y, int m, int d) {
    return vcl::EncodeDate(y, m, d);
}

inline int DaysIn(int y, int m) {
    return int(Day(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 1) - Day(y, m, 1));
}

// The period of the windows started on 15.3.2024 and the twelve months before it.
inline const double kStart = Day(2024, 3, 1), kEnd = Day(2025, 2, 28);
inline const double kEarlierStart = Day(2023, 3, 1), kEarlierEnd = Day(2024, 2, 29);

struct Line {
    int32_t lista;
    int32_t product;
    double quantity;
    double markka;  // unit price
    double day;
};

struct Receipt {
    int32_t receipt;
    double moment;
    int32_t product;
    double quantity;
};

// One month's sums: this year's, then the year before's (quantity, sales, margin).
using MonthSums = std::array<double, 6>;
using Months = std::map<std::pair<int, int>, MonthSums>;

class TwelveMonthSales : public supplier_reports_test::SupplierReports {
  protected:
    void SetUp() override {
        supplier_reports_test::SupplierReports::SetUp();
        salesinvoicefixture::AddCustomers(company_);
        for (int i = 0; i < 25; ++i) {
            const int y = 2023 + (1 + i) / 12, m = 1 + (1 + i) % 12;
            // Customer 101 mid-month (the leap day in February 2024), 102 on the last day.
            const double a = y == 2024 && m == 2 ? Day(2024, 2, 29) : Day(y, m, 3 + i % 20);
            documents_.push_back({6000 + 2 * i, 16000 + 2 * i, int16_t(i % 3 == 0 ? 210 : 200), 101, 101, 0,
                                  a, 100.0 + 7 * i, 24.0 + 1.68 * i, 20.0 + i, 0});
            lines_.push_back({6000 + 2 * i, m == 8 && y == 2024 ? 8 : 7, 1.0 + i % 3, 50.0 + i, a});
            // Anna sells nothing in November of either year.
            if (m == 11) continue;
            const double b = Day(y, m, DaysIn(y, m));
            documents_.push_back(
                {6001 + 2 * i, 16001 + 2 * i, 200, 102, 102, 1, b, 150.0 + 3 * i, 36.0 + 0.72 * i, 30, 0});
            lines_.push_back({6001 + 2 * i, 8, 2, 40.0 + i, b});
            if (i % 4 == 0) lines_.push_back({6001 + 2 * i, 7, 1, 61, b});
        }
        // A credit note with its credit row, dollars, and an invoice still being made.
        documents_.push_back({6100, 16100, 200, 102, 102, 1, Day(2024, 6, 12), -150, -36, -40, 0});
        lines_.push_back({6100, 7, -2, 75, Day(2024, 6, 12)});
        documents_.push_back({6101, 16101, 210, 101, 101, 0, Day(2024, 10, 9), 300, 0, 60, 0, 5.5, "USD"});
        lines_.push_back({6101, 7, 3, 55, Day(2024, 10, 9)});
        documents_.push_back({6102, 0, 40, 101, 101, 0, Day(2024, 9, 9), 500, 120, 90, 0});
        lines_.push_back({6102, 7, 9, 80, Day(2024, 9, 9)});
        for (const Document& d : documents_) salesinvoicefixture::AddDocument(d);

        TDB1ATuoteryhma groups(nullptr, true);
        for (const char* code : {"R1", "R2"}) {
            COB1Tuoteryhma group;
            group.Ryhmaindex = group.Ryhma = code;
            group.Ryhmanimi = std::string("Ryhmä ") + code;
            ASSERT_EQ(groups.AppendFromObject(&group), 0);
        }
        TDB1AMyynrivi rows(nullptr, true);
        std::map<int32_t, int16_t> positions;
        for (const Line& l : lines_) {
            COB1Myynrivi row;
            row.Lista = l.lista;
            row.Rivi = ++positions[l.lista];
            row.Paiva = int32_t(l.day);
            row.Tuoteindex = l.product;
            row.Ryhma = l.product == 7 ? "R1" : "R2";
            row.Tuotenumero = "P-" + std::to_string(l.product);
            row.Tuotenimi = "Tuote " + std::to_string(l.product);
            row.Maara = l.quantity;
            row.Yksikko = "kpl";
            row.Hinta = l.markka;
            row.Ostohinta = 30;
            row.Kerroin = 1;
            ASSERT_EQ(rows.AppendFromObject(&row), 0);
        }

        const std::vector<Receipt> receipts = {
            {1, kEnd + (23 * 60 + 59) / 1440.0, 7, 2}, {2, kEnd + 1 + 1 / 1440.0, 7, 5},
            {3, Day(2024, 5, 10) + 0.5, 7, 1},         {3, Day(2024, 5, 10) + 0.5, 8, 4},
            {4, Day(2023, 6, 1) + 0.5, 7, -1},         {5, Day(2024, 8, 20) + 0.25, 7, 6}};
        TDB1AKassmyyn heads(nullptr, true);
        TDB1AKassrivi tillRows(nullptr, true);
        int32_t last = 0;
        int16_t position = 0;
        for (const Receipt& r : receipts) {
            if (r.receipt != last) {
                COB1Kassmyyn head;
                head.Kasslist = r.receipt;
                head.Myyntihetki = r.moment;
                ASSERT_EQ(heads.AppendFromObject(&head), 0);
                last = r.receipt;
                position = 0;
            }
            COB1Kassrivi row;
            row.Kasslist = r.receipt;
            row.Kassrivi = ++position;
            row.TuoteID = r.product;
            row.Ryhma = r.product == 7 ? "R1" : "R2";
            row.Tuotenumero = "P-" + std::to_string(r.product);
            row.Tuotenimi = "Tuote " + std::to_string(r.product);
            row.Maara = r.quantity;
            row.Hinta = 12.5;
            row.Ostohinta = 6;
            row.Kerroin = 1;
            ASSERT_EQ(tillRows.AppendFromObject(&row), 0);
        }
    }

    std::vector<std::vector<double>> Query(const std::string& sql) {
        TKVL1AFRQuery query(&company_.LegacyModule());
        query.KVLQuery->SetDatabaseName(SalesAlias);
        query.KVLQuery->SQL().Add(sql);
        query.KVLQuery->Open();
        std::vector<std::vector<double>> rows;
        for (query.KVLQuery->First(); !query.KVLQuery->Eof(); query.KVLQuery->Next()) {
            std::vector<double> row;
            for (int i = 0; i < query.KVLQuery->Fields().Count(); ++i)
                row.push_back(query.KVLQuery->Fields()[i]->AsFloat());
            rows.push_back(row);
        }
        query.KVLQuery->Close();
        return rows;
    }

    // Runs select (columns: year, month, then up to three sums) over the period
    // and over the year before, the latter landing one year later.
    Months ByMonth(const std::string& select, const std::function<std::string(double, double)>& range,
                   const std::string& groupBy) {
        Months months;
        const std::pair<double, double> periods[] = {{kStart, kEnd}, {kEarlierStart, kEarlierEnd}};
        for (int earlier = 0; earlier < 2; ++earlier) {
            const std::string sql = select + " AND " +
                                    range(periods[earlier].first, periods[earlier].second) + " GROUP BY " +
                                    groupBy;
            for (const std::vector<double>& row : Query(sql)) {
                MonthSums& sums = months[{int(row[0]) + earlier, int(row[1])}];
                for (size_t i = 2; i < row.size(); ++i) sums[3 * earlier + i - 2] += row[i];
            }
        }
        return months;
    }

    // Invoices of both invoiced phases (sales without VAT in euro, margin) of
    // the headers that where selects.
    Months InvoiceMonths(const std::string& where) {
        Months months = ByMonth(
            "SELECT EXTRACT(YEAR FROM (Laskupaiva)) AS Y, EXTRACT(MONTH FROM (Laskupaiva)) AS M, "
            "SUM((Tilausyht - Alvosuus) * Laskutuskurssi) / " +
                std::to_string(salesinvoicefixture::kMarkka) + ", SUM(Katemk) / " +
                std::to_string(salesinvoicefixture::kMarkka) +
                " FROM MYYNTILA WHERE Tila IN (200, 210) AND " + where,
            Days("Laskupaiva"), "Y, M");
        // Columns sales, margin: moved to the positions of sales and margin.
        for (auto& [key, s] : months) s = {0, s[0], s[1], 0, s[3], s[4]};
        return months;
    }

    static std::function<std::string(double, double)> Days(const std::string& field) {
        return [field](double start, double end) { return reportfilters::DayRangeFilter(field, start, end); };
    }

    // Invoiced rows and till rows that the conditions select (quantity, sales, margin).
    Months RowMonths(const std::string& rowWhere, const std::string& tillWhere) {
        const std::string markka = std::to_string(salesinvoicefixture::kMarkka);
        Months months = ByMonth(
            "SELECT EXTRACT(YEAR FROM (r.Paiva)) AS Y, EXTRACT(MONTH FROM (r.Paiva)) AS M, SUM(r.Maara), "
            "SUM(r.Maara * r.Hinta) / " +
                markka + ", SUM(r.Maara * (r.Hinta - r.Ostohinta)) / " + markka +
                " FROM MYYNRIVI r JOIN MYYNTILA h ON h.Myyntilista = r.Lista WHERE h.Tila IN (200, 210) "
                "AND " +
                rowWhere,
            Days("r.Paiva"), "Y, M");
        const Months till = ByMonth(
            "SELECT EXTRACT(YEAR FROM (h.Myyntihetki)) AS Y, EXTRACT(MONTH FROM (h.Myyntihetki)) AS M, "
            "SUM(r.Maara), "
            "SUM(r.Maara * r.Hinta), SUM(r.Maara * (r.Hinta - r.Ostohinta)) FROM KASSRIVI r JOIN KASSMYYN h "
            "ON h.Kasslist = r.Kasslist WHERE " +
                tillWhere,
            [](double start, double end) {
                return reportfilters::MomentRangeFilter("h.Myyntihetki", start, end);
            },
            "Y, M");
        for (const auto& [key, s] : till)
            for (int i = 0; i < 6; ++i) months[key][i] += s[i];
        return months;
    }

    std::vector<Document> documents_;
    std::vector<Line> lines_;
};

}  // namespace twelvemonthfixture
