// Interest receivables (KORKSAAT) on the order-editor company: customers 1001
// to 1003 and product P1; each receivable is written as the posting run leaves it.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "platform/vcl/SysUtils.h"
#include "sales/OrderEditorFixture.h"

namespace interesttest {

// An empty Name is filled in when the row is written, as "Asiakas 1001" for customer 1001.
struct Receivable {
    int32_t Customer;
    int32_t Invoice;
    double Amount;
    std::string Name = "";
};

class InterestCase : public ordertest::OrderEditorCase {
  protected:
    static constexpr int32_t kFirstDay = 45292;  // 1.1.2024
    static constexpr int32_t kLastDay = 45322;   // 31.1.2024

    // Returns void because ASSERT_EQ requires it. A failed write leaves this helper but not the
    // calling test, which carries on with the rows written so far.
    static void AddReceivables(const std::vector<Receivable>& receivables) {
        TDB1AMyynkeyt table(nullptr, false, "KORKSAAT");
        table.CreateTable();
        table.Open();
        int32_t running = 1;
        for (const Receivable& r : receivables) {
            // Zeroing the record also ends the name with a null, since strncpy below copies at
            // most one byte less than the field holds.
            MyynkeytRec rec{};
            rec.Index = rec.LaskuasID = r.Customer;
            rec.Laskuasnum = r.Customer;
            rec.Tilapaiva = kFirstDay;
            // Numbering starts from 1 on each call, so add all receivables of a test in one call
            // if their numbers must differ.
            rec.Lista = running++;
            rec.Lasku = r.Invoice;
            const std::string name = r.Name.empty() ? "Asiakas " + std::to_string(r.Customer) : r.Name;
            std::strncpy(rec.Laskunimi, name.c_str(), sizeof rec.Laskunimi - 1);
            // This field takes the day shifted by DateDelta, which counts from year 1, while
            // Tilapaiva above holds the unshifted day number.
            rec.MyyjaID = kLastDay + vcl::DateDelta;
            rec.Laskusumma = r.Amount;
            ASSERT_EQ(table.WriteRec(&rec, 0), 0);
        }
    }

    static std::vector<MyynkeytRec> Rows(const char* tableName) {
        TDB1AMyynkeyt frame(nullptr, false, tableName);
        frame.CreateTable();
        frame.Open();
        std::vector<MyynkeytRec> rows;
        for (frame.KVLTable->First(); !frame.KVLTable->Eof(); frame.KVLTable->Next()) {
            MyynkeytRec rec{};
            // A record that can't be read is left out, so a test sees it as a missing row.
            if (frame.ReadRec(&rec, 2) == 0) rows.push_back(rec);
        }
        return rows;
    }

    static std::vector<int32_t> CustomersOf(const char* tableName) {
        std::vector<int32_t> customers;
        // The unary plus makes a temporary copy, so push_back doesn't bind a reference to the
        // record's own field.
        for (const MyynkeytRec& rec : Rows(tableName)) customers.push_back(+rec.LaskuasID);
        return customers;
    }

    struct StoredRow {
        std::string Tuotenumero, Tuotenimi;
        double Maara, Hinta;
        int16_t Alvkoodi;
    };
    static std::vector<StoredRow> StoredRows(int32_t list) {
        TDB1AMyynrivi rows(nullptr, true);
        // Limits the walk to the rows of one list, so First and Eof below mean the ends of that
        // list and not of the table.
        rows.SetRangeInt(list);
        std::vector<StoredRow> stored;
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            COB1Myynrivi row;
            if (rows.ReadCurrent(&row) == 0)
                stored.push_back({row.Tuotenumero, row.Tuotenimi, row.Maara, row.Hinta, row.Alvkoodi});
        }
        return stored;
    }
};

}  // namespace interesttest
