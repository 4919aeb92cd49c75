// The product reports' company: the suppliers and purchases of the supplier
// reports, four products in three stock groups (one code holds a quote), sales
// invoices in April 2024 in both invoiced phases (a product twice on one
// invoice, a delivery customer other than the billed one, a quantity below
// 0.005), a not yet invoiced order, open sales orders in three phases, till
// receipts (a product sold only at the till), goods arrivals with and without
// dates, purchases awaiting invoice, processed and in no phase, a received row,
// and comment rows holding serial numbers.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "SalesInvoiceFixture.h"
#include "TDR3ToimtuoteFixture.h"
#include "paradox/TDB1AKassa.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1AFRQuery.h"
#include "platform/legacydb/TQuery.h"

namespace product_reports_test {

using supplier_reports_test::Day;
using supplier_reports_test::kKirja;
using supplier_reports_test::kRauta;

// Markka to one euro: the sales price 59.46 divided by it is about 10.00 euro.
inline constexpr double kMarkka = 5.94573;

struct ProductData {
    int32_t id;
    const char* group;
    const char* number;
    const char* name;
    double stock;
    int16_t deliveryDays;
    double factoryPrice;
};

// Ids 31 to 33 are those of the base fixture's orders, so purchases and sales meet on the same
// products. Product 34 is in a group whose code holds a quote, which a report must cope with when
// it selects by group. Just product 31 has stock and a delivery time.
inline const std::vector<ProductData> kProducts = {
    {31, "AB", "RUUVI", "Ruuvi", 20, 5, 4.5},
    {32, "AB", "MUTTERI", "Mutteri", 0, 0, 1.25},
    {33, "KK", "KIRJA", "Kirja", 0, 0, 30},
    {34, "A'B", "KUMMA", "Kumma", 0, 0, 2},
};

// Each group code used in kProducts needs a row here, or the product has no group name.
inline const std::vector<std::pair<const char*, const char*>> kGroups = {
    {"A'B", "Heittomerkki"}, {"AB", "Rautatavara"}, {"KK", "Kirjat"}};

struct SalesRowData {
    // Must be the list number of one of InvoiceDocuments(), from which the row takes its day.
    int32_t list;
    int32_t product;
    double quantity;
    double markka;  // unit price
};

// Invoiced in April 2024 unless said.
inline std::vector<salesinvoicefixture::Document> InvoiceDocuments() {
    // The third value is the phase. Document 7004 has an April day but another phase, so just the
    // phase can keep it out of an April report; 7005 is in an invoiced phase, so just its June day
    // can. In 7003 alone the two customer numbers differ, 101 and 105.
    return {
        {7001, 9701, 200, 101, 101, 0, double(Day(2024, 4, 2)), 0, 0, 0, 0},
        {7002, 9702, 210, 102, 102, 1, double(Day(2024, 4, 10)), 0, 0, 0, 0},
        {7003, 9703, 200, 101, 105, 0, double(Day(2024, 4, 20)), 0, 0, 0, 0},
        {7004, 0, 40, 102, 102, 0, double(Day(2024, 4, 5)), 0, 0, 0, 0},      // being invoiced
        {7005, 9705, 200, 101, 101, 0, double(Day(2024, 6, 1)), 0, 0, 0, 0},  // June
    };
}

// Product 31 in the April invoices comes to 2 + 3 + 1 + 5 = 11 pieces. The 0.004 is below the
// counting limit, the 7 of list 7004 are not yet invoiced and the 1 of list 7005 is in June.
inline const std::vector<SalesRowData> kInvoiceRows = {
    {7001, 31, 2, 59.46},     {7001, 33, 1, 178.37}, {7001, 31, 3, 59.46},
    {7002, 31, 1, 65},        {7002, 34, 4, 11.89},  {7003, 31, 5, 59.46},
    {7003, 31, 0.004, 59.46}, {7004, 31, 7, 59.46},  {7005, 31, 1, 59.46},
};

struct TillRowData {
    int32_t receipt;
    int32_t product;
    double quantity;
    double price;  // euro, without VAT
};

// Product 32 has no row in kInvoiceRows, so its sales come from the till alone: 10 in April and 3
// in May.
inline const std::vector<TillRowData> kTillRows = {{1, 31, 1, 12.40}, {1, 32, 10, 0.50}, {2, 32, 3, 0.50}};

// The added 0.5 is noon, so the moment is greater than the bare number of its day; a comparison
// with a whole day must allow for that. Any receipt other than 1 gets the May moment.
inline double TillMoment(int32_t receipt) {
    return receipt == 1 ? Day(2024, 4, 3) + 0.5 : Day(2024, 5, 3) + 0.5;
}

// Open sales orders of product 31: list, phase, row day (0: the order's), order day, quantity.
struct OpenOrderData {
    int32_t list;
    int phase;
    int32_t rowDay;
    int32_t orderDelivery;
    double quantity;
};

// Order 7102 has no row day and must fall back on the order's 5.6, which puts it before the two of
// 10.6. Together the three orders hold 4 + 2 + 1 = 7 pieces.
inline const std::vector<OpenOrderData> kOpenOrders = {
    {7101, kPhaseDeliveryApproval, Day(2024, 6, 10), 0, 4},
    {7102, kPhaseBackorder, 0, Day(2024, 6, 5), 2},
    {7103, kPhaseSamples, Day(2024, 6, 10), 0, 1},
};

// Goods-arrival rows of product 31: list, delivery day, order day, quantity, supplier.
struct ArrivalData {
    int32_t list;
    int32_t delivery;
    int32_t ordered;
    double quantity;
    int32_t supplier;
};

// One arrival has a delivery day, one just the day it was ordered, and one neither day nor
// supplier, so a report meets each degree of missing data.
inline const std::vector<ArrivalData> kArrivals = {
    {901, Day(2024, 6, 10), 0, 6, kRauta},
    {902, 0, Day(2024, 6, 1), 5, kRauta},
    {903, 0, 0, 3, 0},
};

class ProductReports : public supplier_reports_test::SupplierReports {
  protected:
    void SetUp() override {
        // The base comes first: it stores the suppliers and their purchases, to which the steps
        // below add, and saves the settings that the inherited TearDown restores.
        supplier_reports_test::SupplierReports::SetUp();
        salesinvoicefixture::AddCustomers(company_);
        AddProducts();
        AddInvoices();
        AddTill();
        AddOpenOrders();
        AddArrivals();
        AddPurchases();
        AddComments();
    }

    static void AddProducts() {
        TDB1ATuoteryhma groups(nullptr, true);
        for (const auto& [code, name] : kGroups) {
            COB1Tuoteryhma group;
            // The index field and the visible code get the same value; products refer to the group
            // by this code.
            group.Ryhmaindex = group.Ryhma = code;
            group.Ryhmanimi = name;
            ASSERT_EQ(groups.AppendFromObject(&group), 0);
        }
        TDB1ATuotteet products(nullptr, true);
        for (const ProductData& p : kProducts) {
            COB1Tuotteet product;
            product.TuoteID = p.id;
            product.Tuoteindex = product.Tuotenumero = p.number;
            product.Ryhmaindex = p.group;
            product.Tuotenimi = p.name;
            product.Varastossa = p.stock;
            product.Toimitusaikapv = p.deliveryDays;
            product.Tehdashinta = p.factoryPrice;
            ASSERT_EQ(products.AppendFromObject(&product), 0);
        }
    }

    // An unknown id gets the first product's details, so the rows written for it would carry
    // RUUVI's group, number and name beside the unknown id. The reference points into kProducts
    // and stays valid.
    static const ProductData& Product(int32_t id) {
        for (const ProductData& p : kProducts)
            if (p.id == id) return p;
        return kProducts.front();
    }

    // Fills a line for both invoices and open orders. The group, number and name are copied from
    // the product, because a sales line holds its own copy of them.
    static void SalesLine(COB1Myynrivi& line, int32_t list, int16_t position, int32_t day, int32_t product,
                          double quantity, double markka) {
        const ProductData& p = Product(product);
        line.Lista = list;
        line.Rivi = position;
        line.Paiva = day;
        // Despite its name this field takes the product's numeric id, not its number text.
        line.Tuoteindex = product;
        line.Ryhma = p.group;
        line.Tuotenumero = p.number;
        line.Tuotenimi = p.name;
        line.Maara = quantity;
        line.Yksikko = "kpl";
        line.Hinta = markka;
        // The same purchase price for each product, so a margin is the sale price less 2 per
        // piece.
        line.Ostohinta = 2;
        line.Kerroin = 1;
    }

    void AddInvoices() {
        for (const auto& d : InvoiceDocuments()) salesinvoicefixture::AddDocument(d);
        TDB1AMyynrivi lines(nullptr, true);
        // Counts the rows of each list separately. A missing key starts at 0 and is raised before
        // use, so list 7001 gets rows 1, 2 and 3 with product 31 on the first and the last.
        std::map<int32_t, int16_t> positions;
        for (const SalesRowData& r : kInvoiceRows) {
            // The line's day is copied from its document; a list without a document would keep 0.
            int32_t day = 0;
            for (const auto& d : InvoiceDocuments())
                if (d.lista == r.list) day = int32_t(d.day);
            COB1Myynrivi line;
            SalesLine(line, r.list, ++positions[r.list], day, r.product, r.quantity, r.markka);
            ASSERT_EQ(lines.AppendFromObject(&line), 0);
        }
    }

    static void AddTill() {
        TDB1AKassmyyn receipts(nullptr, true);
        TDB1AKassrivi rows(nullptr, true);
        // Must cover each receipt number in kTillRows, or a row would have no receipt and so no
        // moment of sale.
        for (int32_t receipt : {1, 2}) {
            COB1Kassmyyn header;
            header.Kasslist = receipt;
            header.Myyntihetki = TillMoment(receipt);
            ASSERT_EQ(receipts.AppendFromObject(&header), 0);
        }
        std::map<int32_t, int16_t> positions;
        for (const TillRowData& t : kTillRows) {
            const ProductData& p = Product(t.product);
            COB1Kassrivi row;
            row.Kasslist = t.receipt;
            // Numbered from 1 within each receipt: receipt 1 has rows 1 and 2, receipt 2 has row
            // 1.
            row.Kassrivi = ++positions[t.receipt];
            row.TuoteID = t.product;
            row.Ryhma = p.group;
            row.Tuotenumero = p.number;
            row.Tuotenimi = p.name;
            row.Maara = t.quantity;
            row.Hinta = t.price;
            // With a VAT rate of zero the price is the same with and without tax.
            row.Alvpros = 0;
            row.Ostohinta = 0.2;
            row.Kerroin = 1;
            ASSERT_EQ(rows.AppendFromObject(&row), 0);
        }
    }

    static void AddOpenOrders() {
        TDB1AMyyntila headers(nullptr, true);
        TDB1AMyynrivi lines(nullptr, true);
        for (const OpenOrderData& o : kOpenOrders) {
            // All three orders are dated 20.5.2024; the delivery days come from the header and the
            // line below.
            salesinvoicefixture::Document d{
                o.list, 0, int16_t(o.phase), 101, 101, 0, double(Day(2024, 5, 20)), 0, 0, 0, 0};
            COB1Myyntila header;
            salesinvoicefixture::FillHeader(header, d);
            // Set after FillHeader, so that the filling cannot overwrite it. For 7101 and 7103 it
            // is 0, as the day is on their lines.
            header.Toimpaiva = o.orderDelivery;
            ASSERT_EQ(headers.AppendFromObject(&header), 0);
            // Each order is in a different phase and so goes into a different table, which is why
            // the table is opened inside the loop.
            TDB1AMyynkeyt phase(nullptr, true, SalesPhaseTable(o.phase));
            salesinvoicefixture::AddPhaseRow(phase, d);
            COB1Myynrivi line;
            // The row day goes into the line as it is, so that of order 7102 stays 0 and leaves
            // the day to the header.
            SalesLine(line, o.list, 1, o.rowDay, 31, o.quantity, 59.46);
            ASSERT_EQ(lines.AppendFromObject(&line), 0);
        }
    }

    static void AddArrivals() {
        // Arrivals use the same row object as purchase rows but are kept in a table of their own.
        TDB1ATilatriv arrivals(nullptr, true);
        // Runs on across the lists instead of starting again: 901 gets row 1, 902 row 2 and 903
        // row 3.
        int16_t position = 0;
        for (const ArrivalData& a : kArrivals) {
            COB1Ostorivi row;
            row.Ostolista = a.list;
            row.Ostorivi = ++position;
            row.TuoteID = 31;
            row.Maara = a.quantity;
            row.Toimpaiva = a.delivery;
            row.Tilauspaiva = a.ordered;
            row.ToimID = a.supplier;
            ASSERT_EQ(arrivals.AppendFromObject(&row), 0);
        }
    }

    // Product 31 bought once more awaiting invoice (701), processed (702), in
    // no phase (703, its supplier unknown, a second row of quantity 0.001) and
    // received without a price (801).
    void AddPurchases() {
        TDB1AOstotila headers(nullptr, true);
        TDB1AOstorivi rows(nullptr, true);
        using supplier_reports_test::PurchaseOrderData;
        // AddOrder does not count these two phases as open, so both orders are stored like
        // invoices, with 25.3.2024 as their invoice day and their list number in OstotilaID.
        for (const auto& [list, state] : std::vector<std::pair<int32_t, int>>{{701, kPurchaseAwaitingInvoice},
                                                                              {702, kPurchaseProcessed}}) {
            PurchaseOrderData order{list,  kRauta,
                                    state, Day(2024, 3, 25),
                                    true,  "EUR",
                                    0,     0,
                                    0,     {{31, "AB", "RUUVI", "Ruuvi", 1, 10, 1, Day(2024, 3, 25)}}};
            AddOrder(order, headers, rows);
        }
        // Just rows are written for 703, with neither header nor phase record, so a query that
        // starts from a phase table cannot reach them. The second quantity, 0.001, is below the
        // counting limit.
        for (auto [position, quantity] : std::vector<std::pair<int16_t, double>>{{1, 2}, {2, 0.001}}) {
            COB1Ostorivi row;
            row.Ostolista = 703;
            row.Ostorivi = position;
            row.TuoteID = 31;
            row.Maara = quantity;
            row.Hinta = 11;
            row.Kerroin = 1;
            // Matches neither of the two suppliers stored by the base fixture, so looking up a
            // name for it finds none of theirs.
            row.ToimID = 99999;
            ASSERT_EQ(rows.AppendFromObject(&row), 0);
        }
        // Received rows have a table of their own, so list 801 is found in none of the order,
        // header or phase tables filled above.
        TDB1ASapeihin received(nullptr, true);
        COB1Ostorivi row;
        row.Ostolista = 801;
        row.Ostorivi = 1;
        row.TuoteID = 31;
        row.Maara = 2;
        row.Yksikko = "kpl";
        // Three decimals, one more than the PurchasePriceDecimals set in the base SetUp, so
        // rounding can show.
        row.Hinta = 9.456;
        row.Kerroin = 1;
        row.Sisalvpros = 24;
        row.Alennus = "5";
        row.ToimID = kKirja;
        row.Toimpaiva = Day(2024, 3, 5);
        ASSERT_EQ(received.AppendFromObject(&row), 0);
    }

    static void AddComments() {
        TDB1AMyynkomm comments(nullptr, true);
        // A search for SN-1234 meets the text alone, after another word, inside a longer word and
        // in lower case. Invoice 7001 matches twice, which shows whether it is listed once or
        // twice. List 7004 matches but is not yet invoiced, and 7005 holds another number.
        const std::vector<std::tuple<int32_t, int16_t, const char*>> texts = {
            {7001, 1, "SN-1234"},       {7001, 2, "toinen SN-1234"}, {7002, 1, "xxSN-1234yy"},
            {7003, 1, "laite sn-1234"}, {7004, 1, "SN-1234"},        {7005, 1, "SN-9999"},
        };
        for (const auto& [list, position, text] : texts) {
            COB1Kommrivi comment;
            comment.Lista = list;
            comment.Rivi = position;
            comment.Teksti = text;
            ASSERT_EQ(comments.AppendFromObject(&comment), 0);
        }
    }

    // Rows of a SQL statement over the older-generation tables, fields joined by "|".
    std::vector<std::vector<double>> LegacyRows(const std::string& sql) {
        TKVL1AFRQuery query(&company_.LegacyModule());
        query.KVLQuery->SetDatabaseName(SalesAlias);
        query.KVLQuery->SQL().Add(sql);
        query.KVLQuery->Open();
        std::vector<std::vector<double>> rows;
        // Each field is read as a number, so the statement should select numeric columns. A result
        // without records gives an empty list.
        for (query.KVLQuery->First(); !query.KVLQuery->Eof(); query.KVLQuery->Next()) {
            std::vector<double> row;
            for (int i = 0; i < query.KVLQuery->Fields().Count(); ++i)
                row.push_back(query.KVLQuery->Fields()[i]->AsFloat());
            rows.push_back(row);
        }
        query.KVLQuery->Close();
        return rows;
    }
};

}  // namespace product_reports_test
