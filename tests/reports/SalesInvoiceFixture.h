// A company with invoiced sales documents over January and February 2025 for
// the sales and invoicing reports: domestic, EU and foreign customers in the
// groups 1, 2 and 300 (a code wider than a byte), a customer billed through
// another party, two salespersons, one invoice in US dollars, a credit note,
// freight with VAT, a document in phase 100 and one still being invoiced, an
// order standing in both invoiced phases and a phase row without its header.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "common/Ckvl4struc.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/TDR3Raportti.h"
#include "support/NewCompany.h"

namespace salesinvoicefixture {

inline constexpr double kMarkka = 5.94573;

struct Customer {
    int32_t number;
    const char* name;
    int group;
    int32_t billTo;  // customer number billed instead, 0 for none
};

inline const std::vector<Customer> kCustomers = {
    {101, "Aalto Oy", 1, 0},           {102, "Berg Ab", 1, 0},
    {201, "Clausen GmbH", 2, 0},       {301, "Dover Inc", 300, 0},
    {105, "Aalto Oy Tampere", 1, 101},
};

inline int32_t PartyId(int32_t customerNumber) {
    return customerNumber + 70000;
}

struct Staff {
    int32_t id;
    const char* code;
    const char* last;
    const char* first;
};

inline const std::vector<Staff> kStaff = {{11, "MV", "Virtanen", "Matti"}, {12, "AK", "Koski", "Anna"}};

struct Document {
    int32_t lista;
    int32_t invoice;
    int16_t phase;  // 200 receivables, 210 paid, others: the header's phase only
    int32_t customer;
    int32_t delivery;  // delivery customer number
    int seller;        // index into kStaff
    double day;
    double net, vat, margin;  // in the document's currency (margin in euro)
    double freight;           // with VAT at 24 %
    double rate = kMarkka;    // markka per currency unit
    const char* currency = "EUR";
};

inline double Jan(int day) {
    return vcl::EncodeDate(2025, 1, day);
}
inline double Feb(int day) {
    return vcl::EncodeDate(2025, 2, day);
}

// The special documents; MakeDocuments adds the ordinary ones.
inline std::vector<Document> SpecialDocuments() {
    return {
        {5101, 9101, 200, 102, 102, 0, Jan(20), -500, -120, -100, 0},                 // credit note
        {5102, 9102, 210, 301, 301, 1, Feb(10), 1000, 240, 150, 124, 5.5, "USD"},     // dollars
        {5103, 9103, 200, 201, 201, 0, Jan(15), 1100, 0, 250, 124},                   // EU, freight
        {5104, 9104, 200, 101, 101, 1, Feb(12), 0, 0, 30, 0},                         // zero sales
        {5105, 9105, 210, 102, 102, 0, Feb(14), 100, 24, 10, 124},                    // net = freight
        {5106, 0, 100, 101, 101, 0, Jan(10), 300, 72, 60, 0},                         // processed
        {5107, 0, 40, 102, 102, 1, Jan(11), 400, 96, 80, 0},                          // invoicing
        {5108, 9108, 200, 201, 201, 1, Feb(20), 200, 0, 40, 0},                       // in both phases
        {5110, 9110, 210, 999, 999, 0, Jan(25), 50, 12, 5, 0},                        // no such customer
        {5111, 9111, 200, 101, 101, 0, vcl::EncodeDate(2025, 3, 3), 70, 16.8, 7, 0},  // March
        {5112, 9112, 200, 101, 105, 1, Feb(3), 250, 60, 50, 0},                       // billed via 101
    };
}

inline std::vector<Document> MakeDocuments() {
    std::vector<Document> documents;
    const int32_t customers[] = {101, 102, 201, 301, 101, 102};
    for (int i = 0; i < 24; ++i) {
        Document d{};
        d.lista = 5001 + i;
        d.invoice = 9001 + i;
        d.phase = i % 3 == 0 ? 210 : 200;
        d.customer = d.delivery = customers[i % 6];
        d.seller = i % 2;
        d.day = i < 12 ? Jan(2 + 2 * i) : Feb(1 + 2 * (i - 12));
        d.net = 100 + 10 * i;
        d.vat = d.customer == 101 || d.customer == 102 ? d.net * 0.24 : 0;
        d.margin = 20 + i;
        d.freight = i % 4 == 0 ? 12.40 : 0;
        d.rate = kMarkka;
        d.currency = "EUR";
        documents.push_back(d);
    }
    for (const Document& d : SpecialDocuments()) documents.push_back(d);
    return documents;
}

inline const Customer* FindCustomer(int32_t number) {
    for (const Customer& c : kCustomers)
        if (c.number == number) return &c;
    return nullptr;
}

// The customer's sort key: its name's first five letters upper-cased and its number.
inline std::string SortKey(const Customer& c) {
    std::string key = std::string(c.name).substr(0, 5);
    for (char& ch : key) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return key + std::to_string(c.number);
}

inline void AddCustomers(testsupport::NewCompany& company) {
    for (const Customer& c : kCustomers) {
        const std::string id = std::to_string(PartyId(c.number));
        company.Exec(
            "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, POSTINO, POSTITOIMI, HENKKUNTAID, "
            "SIDOSLAJITUNNUS, VALINNAT, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
            id + ", '" + SortKey(c) + "', " + std::to_string(c.number) + ", 100, 'HELSINKI', 0, " +
            std::to_string(c.group) + ", 0, 0, 0, 1)");
        company.Exec(
            "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, "
            "PUHELIN, FAKSI, EMAIL, LASKUSIDOSID, VERSIO, TAPAHTUMA) VALUES (" +
            id + ", 1, '" + c.name + "', 'Myynti', 'Katu 1', '00100 HELSINKI', 'Suomi', '', '', '', " +
            std::to_string(c.billTo == 0 ? 0 : PartyId(c.billTo)) + ", 0, 1)");
    }
    for (const Staff& s : kStaff)
        company.Exec(
            "INSERT INTO HENKKUNTA (HENKKUNTAID, TUNNUS, SUKUNIMI, ETUNIMET, TILA, TAPAHTUMA) VALUES (" +
            std::to_string(s.id) + ", '" + s.code + "', '" + s.last + "', '" + s.first + "', 0, 1)");
}

inline void FillHeader(COB1Myyntila& h, const Document& d) {
    const Customer* billed = FindCustomer(d.customer);
    const Customer* delivered = FindCustomer(d.delivery);
    h.Myyntilista = d.lista;
    h.Tila = d.phase;
    h.Myyja = kStaff[d.seller].code;
    h.Laskuasnum = d.customer;
    h.Laskunimi = billed != nullptr ? billed->name : "Tuntematon";
    h.Toimasnum = d.delivery;
    h.Toimnimi = delivered != nullptr ? delivered->name : "Tuntematon";
    h.Tilauspaiva = int32_t(d.day) - 2;
    h.Laskupaiva = d.invoice != 0 ? int32_t(d.day) : 0;
    h.Laskunumero = d.invoice;
    h.Toimkulut = d.freight;
    h.Alvpros = 24;
    h.Alvosuus = d.vat;
    h.Tilausyht = d.net + d.vat;
    h.Laskutuskurssi = d.rate;
    h.Valuutta = d.currency;
    h.Katemk = d.margin * kMarkka;
}

inline void AddPhaseRow(TDB1AMyynkeyt& phase, const Document& d) {
    COB1Myynkeyt row;
    row.Index = d.lista;
    row.Tilapaiva = int32_t(d.day);
    row.Lista = d.lista;
    row.Lasku = d.invoice;
    row.LaskuasID = PartyId(d.customer);
    row.ToimasID = PartyId(d.delivery);
    row.Laskupaiva = int32_t(d.day);
    row.Laskuasnum = d.customer;
    row.Toimasnum = d.delivery;
    row.MyyjaID = kStaff[d.seller].id;
    ASSERT_EQ(phase.AppendFromObject(&row), 0);
}

inline void AddDocument(const Document& d, bool twice = false) {
    TDB1AMyyntila headers(nullptr, true);
    COB1Myyntila header;
    FillHeader(header, d);
    ASSERT_EQ(headers.AppendFromObject(&header), 0);
    TDB1AMyynsaat receivables(nullptr, true);
    TDB1AMyynmaks paid(nullptr, true);
    TDB1AMyynkeyt invoicing(nullptr, true, "LASKUTUS");
    if (d.phase == 200 || twice) AddPhaseRow(receivables, d);
    if (d.phase == 210 || twice) AddPhaseRow(paid, d);
    if (d.phase == 40) AddPhaseRow(invoicing, d);
}

inline void AddDocuments(const std::vector<Document>& documents) {
    for (const Document& d : documents) AddDocument(d, d.lista == 5108);
    // A phase row whose document is gone.
    TDB1AMyynsaat receivables(nullptr, true);
    AddPhaseRow(receivables, Document{5109, 9109, 200, 101, 101, 0, Jan(9), 10, 0, 1, 0});
}

// One sales row per document, so that the wide export writes a block for each.
inline void AddOneLineEach(const std::vector<Document>& documents) {
    TDB1AMyynrivi lines(nullptr, true);
    for (const Document& d : documents) {
        COB1Myynrivi line;
        line.Lista = d.lista;
        line.Rivi = 1;
        line.Tuoteindex = 7;
        line.Tuotenumero = "P-7";
        line.Tuotenimi = "Tuote 7";
        line.Maara = 1;
        line.Yksikko = "kpl";
        line.Hinta = d.net * kMarkka;
        line.Kerroin = 1;
        ASSERT_EQ(lines.AppendFromObject(&line), 0);
    }
}

// A report row as plain values.
struct Row {
    int32_t LISTA = 0, RIVI = 0, LASKUNO = 0, LASKUPAIVA = 0, LUKU1 = 0, LUKU2 = 0;
    std::string NIMI, TEKSTI1, VALUUTTA;
    double LASKUSUMMA = 0, SUMMA1 = 0, SUMMA2 = 0, SUMMA3 = 0, SUMMA4 = 0, SUMMA5 = 0;
};

inline std::vector<Row> Rows(TDR3Raportti& report) {
    std::vector<Row> rows;
    auto& t = *report.KVLTable;
    DO3Raportti o;
    for (t.First(); !t.Eof(); t.Next()) {
        EXPECT_EQ(report.ReadInto(&o), 0);
        rows.push_back(Row{o.LISTA, o.RIVI, o.LASKUNO, o.LASKUPAIVA, o.LUKU1, o.LUKU2, o.NIMI, o.TEKSTI1,
                           o.VALUUTTA, o.LASKUSUMMA, o.SUMMA1, o.SUMMA2, o.SUMMA3, o.SUMMA4, o.SUMMA5});
    }
    if (t.Active()) t.First();
    return rows;
}

inline const Row* Find(const std::vector<Row>& rows, int32_t lista) {
    for (const Row& row : rows)
        if (row.LISTA == lista) return &row;
    return nullptr;
}

// Euro of an amount in the document's currency, as the reports turn it.
inline double Euro(const Document& d, double amount) {
    const double v = amount * d.rate / kMarkka;
    return std::round(v * 100) / 100;
}
inline double NetEuro(const Document& d) {
    return Euro(d, d.net + d.vat) - Euro(d, d.vat);
}

}  // namespace salesinvoicefixture
