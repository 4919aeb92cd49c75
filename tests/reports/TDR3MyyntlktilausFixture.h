// Sales orders waiting in each phase before invoicing, a sample and an invoiced
// order, with product rows, free rows and a row of a nearly zero quantity.
#pragma once

#include <string>
#include <vector>

#include "SalesInvoiceFixture.h"

namespace orderstockfixture {

using namespace salesinvoicefixture;

// One order row in euro. A free row has product 0 and so gets no product number; a day of 0 means
// the row has no date of its own.
struct StockLine {
    int32_t product;  // 0: a free row
    double quantity;
    double price;  // euro without VAT
    double cost;   // euro
    int32_t day = 0;
};

struct StockOrder {
    int32_t lista;
    int16_t phase;
    int32_t customer;
    int seller;
    double day;
    std::vector<StockLine> lines;
    int32_t delivery = 0;  // delivery customer number; 0: the billed one
};

// The row of 0.001 pieces still counts in the order's sums: 7001 has net 30 + 5 + 0.099 = 35.099.
// Orders 7005 and 7006 are in phases that no mask of the tests brings in.
inline std::vector<StockOrder> StockOrders() {
    return {
        {7001, 10, 101, 0, Jan(5), {{7, 3, 10, 6}, {0, 1, 5, 2}, {8, 0.001, 99, 1}}},
        {7002, 20, 102, 1, Jan(6), {{7, 2, 12.5, 6}, {8, 1, 20, 15, int32_t(Jan(2))}}},
        {7003, 30, 101, 1, Jan(7), {{8, 4, 20, 15}, {0, 2, 7, 3}}},
        {7004, 40, 102, 0, Jan(8), {{7, 1, 10, 6}}},
        {7005, 70, 101, 0, Jan(9), {{7, 9, 10, 6}}},
        {7006, 200, 101, 0, Jan(9), {{7, 9, 10, 6}}},
    };
}

// Writes the header, the phase row and the product rows under one list number. It returns void
// because ASSERT_EQ can't be used in a function that returns a value.
inline void AddStockOrder(const StockOrder& o) {
    Document d{o.lista, 0, o.phase, o.customer, o.delivery != 0 ? o.delivery : o.customer, o.seller, o.day,
               0,       0, 0,       0};
    double net = 0, margin = 0;
    for (const StockLine& l : o.lines) {
        net += l.quantity * l.price;
        margin += l.quantity * (l.price - l.cost);
    }
    d.net = net;
    d.vat = net * 0.24;
    d.margin = margin;
    COB1Myyntila header;
    FillHeader(header, d);
    // Ten days after the order, so a report row showing the delivery date can't be confused with
    // one showing the order date.
    header.Toimpaiva = int32_t(o.day) + 10;
    header.Lahnumero = o.lista + 100;
    {
        TDB1AMyyntila headers(nullptr, true);
        ASSERT_EQ(headers.AppendFromObject(&header), 0);
    }
    {
        // The phase chooses the table the row goes to, which is how an order comes to be waiting
        // in that phase.
        TDB1AMyynkeyt phase(nullptr, true, SalesPhaseTable(o.phase));
        AddPhaseRow(phase, d);
    }
    TDB1AMyynrivi lines(nullptr, true);
    int16_t n = 0;
    for (const StockLine& l : o.lines) {
        COB1Myynrivi line;
        line.Lista = o.lista;
        line.Rivi = ++n;
        line.Tuoteindex = l.product;
        line.Tuotenumero = l.product != 0 ? "P-" + std::to_string(l.product) : "";
        line.Tuotenimi = l.product != 0 ? "Tuote " + std::to_string(l.product) : "Vapaa rivi";
        line.Ryhma = l.product == 7 ? "R1" : "";
        line.Maara = l.quantity;
        line.Yksikko = "kpl";
        // The price is stored in markka but the purchase price on the next line in euro, so a
        // margin calculated from the row must convert only the price.
        line.Hinta = l.price * kMarkka;
        line.Ostohinta = l.cost;
        line.Kerroin = 1;
        line.Paiva = l.day;
        ASSERT_EQ(lines.AppendFromObject(&line), 0);
    }
}

inline void AddStockOrders() {
    for (const StockOrder& o : StockOrders()) AddStockOrder(o);
}

}  // namespace orderstockfixture
