// The application benchmarks' company data, made fast: products of one stock
// group, customers with their details, and invoices (headers and receivable or
// paid phase rows), each row a function of its number so that a peer can
// build the same rows. Tables are written through their frames or components
// directly, the large ones opened exclusively, never through the business
// classes (a transaction and a taken id per row would take minutes).
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/Ckvl1calc.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1AFRTable.h"
#include "platform/legacydb/TTable.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TField.h"

namespace benchsales {

// Products: ids 1.., numbers in id order.
inline std::string ProductNumber(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "T%06d", i);
    return text;
}
inline std::string ProductName(int i) {
    static const char* const parts[] = {"Ruuvi", "Mutteri", "Aluslevy", "Naula", "Tappi", "Sokka"};
    return std::string(parts[i % 6]) + " " + std::to_string(i % 977);
}
inline double ProductStock(int i) {
    return i % 50;
}
inline double ProductPrice(int i) {
    return 1 + (i % 300) * 0.25;
}
inline constexpr double kProductReserved = 1;

// Appends count products of the group to the open product table.
inline void AppendProducts(legacydb::TTable& table, int count, const std::string& group) {
    for (int i = 0; i < count; ++i) {
        table.Append();
        table.FieldByName("TuoteID")->SetAsFloat(i + 1);
        table.FieldByName("Tuoteindex")->SetAsString(ProductNumber(i));
        table.FieldByName("Ryhmaindex")->SetAsString(group);
        table.FieldByName("Tuotenumero")->SetAsString(ProductNumber(i));
        table.FieldByName("Tuotenimi")->SetAsString(ProductName(i));
        table.FieldByName("Hinta 1")->SetAsFloat(ProductPrice(i));
        table.FieldByName("Varastossa")->SetAsFloat(ProductStock(i));
        table.FieldByName("Varattu")->SetAsFloat(kProductReserved);
        table.Post();
    }
    table.FlushBuffers();
}

// Customers: SIDOSID and ASIAKASNO 1.., keys in the order of their numbers so
// that the key index pages in number order.
inline std::string CustomerKey(int i) {
    return "ASIAKAS " + std::to_string(100000 + i);
}
inline std::string CustomerName(int i) {
    static const char* const parts[] = {"Kone", "Rakennus", "Kauppa", "Kuljetus", "Palvelu", "Metalli"};
    return std::string(parts[i % 6]) + " " + std::to_string(i) + " Oy";
}
inline std::string CustomerDepartment(int i) {
    return i % 3 == 0 ? "" : "Osasto " + std::to_string(i % 17);
}
inline std::string CustomerPhone(int i) {
    return "0" + std::to_string(2 + i % 8) + "-" + std::to_string(100000 + i % 900000);
}
inline std::string CustomerFax(int i) {
    return i % 4 == 0 ? CustomerPhone(i + 1) : "";
}

// Appends count customers to ASIAKAS and their details to SIDOSDET.
inline void AppendCustomers(TKVL3Database& db, int count) {
    qdb::TQDBTable customers, details;
    for (auto* table : {&customers, &details}) {
        table->SetSessionName(db.KVLDB->SessionName());
        table->SetDatabaseName(db.KVLDB->DatabaseName());
    }
    customers.SetTableName("ASIAKAS");
    details.SetTableName("SIDOSDET");
    customers.Open();
    details.Open();
    for (int i = 0; i < count; ++i) {
        customers.Append();
        customers.FieldByName("SIDOSID")->SetAsInteger(i + 1);
        customers.FieldByName("AAKKOSID")->SetAsString(CustomerKey(i));
        customers.FieldByName("ASIAKASNO")->SetAsInteger(i + 1);
        customers.FieldByName("POSTINO")->SetAsInteger(100 + i % 99000);
        customers.FieldByName("AKTIIVI")->SetAsInteger(0);
        customers.FieldByName("TILA")->SetAsInteger(0);
        customers.FieldByName("TAPAHTUMA")->SetAsInteger(1);
        customers.Post();
        details.Append();
        details.FieldByName("SIDOSID")->SetAsInteger(i + 1);
        details.FieldByName("SIDOSTYYPPI")->SetAsInteger(1);
        details.FieldByName("NIMI")->SetAsString(CustomerName(i));
        details.FieldByName("NIMI2")->SetAsString(CustomerDepartment(i));
        details.FieldByName("LAHIOSOITE")->SetAsString("Katu " + std::to_string(i % 200));
        details.FieldByName("POSTIOSOITE")->SetAsString("00100 HELSINKI");
        details.FieldByName("PUHELIN")->SetAsString(CustomerPhone(i));
        details.FieldByName("FAKSI")->SetAsString(CustomerFax(i));
        details.FieldByName("TAPAHTUMA")->SetAsInteger(1);
        details.Post();
    }
    customers.FlushBuffers();
    details.FlushBuffers();
    customers.Close();
    details.Close();
}

// Invoice i: list number i + 1, invoice number 100000 + i, a customer number
// 1..customers, a day of 2024; every 17th a credit note, every 4th with freight.
// Even invoices are receivable, odd ones paid.
struct Invoice {
    int lista, invoice, customer, day;
    double total, vat, marginMarkka, freight;
    std::string name, seller;
};

inline Invoice InvoiceAt(int i, int customers) {
    Invoice v;
    v.lista = 1 + i;
    v.invoice = 100000 + i;
    v.customer = 1 + (i * 7) % customers;
    v.day = int(vcl::EncodeDate(2024, 1, 1)) + i % 366;
    const double net = (i % 17 == 0 ? -1 : 1) * (50 + i % 900);
    v.vat = net * 0.24;
    v.total = net + v.vat;
    v.marginMarkka = net * 0.2 * MarkkaFactor;
    v.freight = i % 4 == 0 ? 12.40 : 0;
    v.name = "Asiakas " + std::to_string(v.customer);
    v.seller = i % 2 == 0 ? "MV" : "AK";
    return v;
}

inline void HoldAlone(TKVL1AFRTable& table) {
    table.KVLTable->Close();
    table.KVLTable->SetExclusive(true);
    table.KVLTable->Open();
}

// Appends the invoices' headers and phase rows through the data module's tables.
inline void AppendInvoices(int invoices, int customers) {
    TDB1AMyyntila headers(nullptr, true);
    TDB1AMyynsaat receivables(nullptr, true);
    TDB1AMyynmaks paid(nullptr, true);
    HoldAlone(headers);
    HoldAlone(receivables);
    HoldAlone(paid);
    COB1Myyntila header;
    COB1Myynkeyt phase;
    for (int i = 0; i < invoices; ++i) {
        const Invoice v = InvoiceAt(i, customers);
        header.Clear();
        header.Myyntilista = v.lista;
        header.Tila = i % 2 == 0 ? 200 : 210;
        header.Myyja = v.seller;
        header.Laskuasnum = v.customer;
        header.Laskunimi = v.name;
        header.Laskupaiva = v.day;
        header.Laskunumero = v.invoice;
        header.Toimkulut = v.freight;
        header.Alvpros = 24;
        header.Alvosuus = v.vat;
        header.Tilausyht = v.total;
        header.Laskutuskurssi = MarkkaFactor;
        header.Katemk = v.marginMarkka;
        if (headers.AppendFromObject(&header) != 0) throw std::runtime_error("header");
        phase.Clear();
        phase.Index = v.lista;
        phase.Tilapaiva = v.day;
        phase.Lista = v.lista;
        phase.Laskupaiva = v.day;
        phase.Laskuasnum = v.customer;
        TDB1AMyynkeyt& target = i % 2 == 0 ? static_cast<TDB1AMyynkeyt&>(receivables) : paid;
        if (target.AppendFromObject(&phase) != 0) throw std::runtime_error("phase");
    }
}

}  // namespace benchsales
