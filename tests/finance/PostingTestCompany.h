// A company for the posting tests: a small chart of accounts, VAT codes 1 and 2
// with their posting accounts, and writers of sales and purchase invoices into
// the older generation's tables, with the invoice-list row that names each.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TDB1AOstotila.h"
#include "paradox/TDB1ATilirivi.h"
#include "reportframework/DO3Raportti.h"
#include "support/NewCompany.h"

namespace postingtest {

// One sales row. The price is per unit and without VAT, and the rate is in tenths of a percent:
// {3000, 1, 255, 100, 2} is 200.00 net at 25.5 %.
struct SalesLine {
    int32_t Account;
    int16_t VatCode;
    int16_t VatTenths;
    double Price;
    double Quantity;
};

// One purchase row. Unlike in SalesLine, the rate is in whole percent (25.5, not 255), and the row
// carries a VAT account of its own for codes that name none.
struct PurchaseLine {
    int32_t Account;
    int32_t VatAccount;
    int16_t VatCode;
    double VatPercent;
    double Price;
    double Quantity;
};

// Fixture that gives each test a company database of its own, as gtest builds a new fixture object
// for every test. The writers put an invoice in the tables and return the list row by which a
// generator finds it.
class PostingCompany : public ::testing::Test {
  protected:
    void SetUp() override {
        // Id and Number are different keys: the VAT codes below refer to an account by Id (9006),
        // while invoice rows and postings use the number (2939).
        const struct {
            int32_t Id, Number;
            const char* Name;
        } accounts[] = {
            {9001, 1700, "Myyntisaamiset"}, {9002, 2870, "Ostovelat"},        {9003, 1910, "Kassa"},
            {9004, 3000, "Myynti 25,5 %"},  {9005, 3010, "Myynti 13,5 %"},    {9006, 2939, "Alv-velka 25,5"},
            {9007, 2940, "Alv-velka 13,5"}, {9008, 4000, "Ostot 25,5 %"},     {9009, 4010, "Ostot 13,5 %"},
            {9010, 1763, "Alv-saaminen"},   {9011, 1764, "Alv-saaminen 13,5"}};
        for (const auto& a : accounts)
            company_.Exec("INSERT INTO KPTILI VALUES (" + std::to_string(a.Id) + ", 1, " +
                          std::to_string(a.Number) + ", 0, '" + a.Name + "', 0, 0, 0)");
        // Code 2 names no purchase account: its rows' own VAT account takes the VAT.
        company_.Exec("UPDATE ALVKOODI SET MYYNKPTILIID = 9006, OSTOKPTILIID = 9010 WHERE ALVTUNNUS = 1");
        // Sales VAT of code 2 goes to Id 9007, which is account 2940. The 0 is what sends its
        // purchase VAT to the account on the row.
        company_.Exec("UPDATE ALVKOODI SET MYYNKPTILIID = 9007, OSTOKPTILIID = 0 WHERE ALVTUNNUS = 2");
    }

    // The sales invoice of the list with its rows and one comment row; its list row.
    std::unique_ptr<DO3Raportti> SalesInvoice(int32_t list, int32_t number, int32_t day,
                                              const std::vector<SalesLine>& lines, double total,
                                              int kind = 0) {
        // The total is stored as the caller gives it and is not checked against the lines, so a
        // test can also write an invoice whose sums disagree.
        COB1Myyntila header;
        header.Myyntilista = list;
        header.Laskunumero = number;
        header.Laskupaiva = day;
        header.Laskunimi = "Asiakas " + std::to_string(number);
        header.Tilausyht = total;
        header.Valuutta = "EUR";
        header.Laskutuskurssi = 1;
        TDB1AMyyntila headers(nullptr, true);
        EXPECT_EQ(headers.AppendFromObject(&header), 0);
        TDB1AMyynrivi rows(nullptr, true);
        // Numbers the rows from 1 and runs on into the comment row: after three lines the comment
        // is row 4.
        int16_t position = 0;
        for (const SalesLine& line : lines) {
            COB1Myynrivi row;
            row.Lista = list;
            row.Rivi = ++position;
            row.Tuotenimi = "Tuote";
            row.Kptili = line.Account;
            row.Alvkoodi = line.VatCode;
            row.Maksalvpros = line.VatTenths;
            row.Sisalvpros = 0;
            row.Hinta = line.Price;
            row.Maara = line.Quantity;
            EXPECT_EQ(rows.AppendFromObject(&row), 0);
        }
        // Comments live in a table of their own but share the row numbering. Every invoice gets
        // one, so the tests also show that such a row yields no posting.
        TDB1AMyynkomm comments(nullptr, true);
        COB1Kommrivi comment;
        comment.Lista = list;
        comment.Rivi = ++position;
        comment.Teksti = "Toimitus viikolla 12";
        EXPECT_EQ(comments.AppendFromObject(&comment), 0);
        // The kind goes only to the list row; the header written above does not hold it.
        return ListRow(list, number, day, total, kind);
    }

    // The purchase counterpart of SalesInvoice, on the purchase tables. The number is stored as
    // Omalaskuno and becomes the voucher of the postings.
    std::unique_ptr<DO3Raportti> PurchaseInvoice(int32_t list, int32_t number, int32_t day,
                                                 const std::vector<PurchaseLine>& lines, double total,
                                                 int kind = 0) {
        COB1Ostotila header;
        header.Ostolista = list;
        header.Omalaskuno = number;
        header.Laskupaiva = day;
        header.Toimittajanimi = "Toimittaja " + std::to_string(number);
        header.Tilausyht = total;
        header.Valuutta = "EUR";
        TDB1AOstotila headers(nullptr, true);
        EXPECT_EQ(headers.AppendFromObject(&header), 0);
        TDB1AOstorivi rows(nullptr, true);
        int16_t position = 0;
        for (const PurchaseLine& line : lines) {
            COB1Ostorivi row;
            row.Ostolista = list;
            row.Ostorivi = ++position;
            row.Tuotenimi = "Osto";
            row.Kptili = line.Account;
            // Takes the VAT when the row's VAT code has no purchase account, as with code 2 and
            // account 1764.
            row.Kpalvtili = line.VatAccount;
            row.Alvkoodi = line.VatCode;
            row.Hyvalvpros = line.VatPercent;
            row.Hinta = line.Price;
            row.Maara = line.Quantity;
            EXPECT_EQ(rows.AppendFromObject(&row), 0);
        }
        TDB1AOstokomm comments(nullptr, true);
        COB1Kommrivi comment;
        comment.Lista = list;
        comment.Rivi = ++position;
        comment.Teksti = "Rahti sisältyy";
        EXPECT_EQ(comments.AppendFromObject(&comment), 0);
        return ListRow(list, number, day, total, kind);
    }

    // Builds the list row in memory and writes nothing to the database. Called on its own, it
    // gives a row whose invoice does not exist.
    static std::unique_ptr<DO3Raportti> ListRow(int32_t list, int32_t number, int32_t day, double total,
                                                int kind) {
        auto owned = std::make_unique<DO3Raportti>();
        DO3Raportti& row = *owned;
        row.LISTA = list;
        row.LASKUNO = number;
        row.LASKUPAIVA = day;
        row.NIMI = "Asiakas " + std::to_string(number);
        row.LASKUSUMMA = total;
        // The kind of invoice travels in this sum column as a number: 0 a debit invoice, 1 a cash
        // invoice, 2 a credit note.
        row.SUMMA5 = kind;
        row.VALUUTTA = "EUR";
        return owned;
    }

    // The stored rows of the table: {voucher, account, debit, credit}.
    struct Stored {
        int32_t Voucher, Account;
        double Debit, Credit;
        // Amounts are compared exactly, without a tolerance, so the stored values must already be
        // rounded to cents: 56.097 would not equal 56.10.
        bool operator==(const Stored& o) const {
            return Voucher == o.Voucher && Account == o.Account && Debit == o.Debit && Credit == o.Credit;
        }
        // gtest finds this by argument-dependent lookup and prints the row's values when a
        // comparison fails, instead of its raw bytes.
        friend void PrintTo(const Stored& s, std::ostream* out) {
            *out << "{" << s.Voucher << ", " << s.Account << ", " << s.Debit << ", " << s.Credit << "}";
        }
    };
    // Reads the whole table, whichever invoices the rows belong to, in the order the table gives
    // them. Expected lists must therefore be written in that order, by voucher and account.
    static std::vector<Stored> StoredRows(const char* table) {
        TDB1ATilirivi rows(nullptr, true, table);
        std::vector<Stored> all;
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            COB1Tilirivi row;
            EXPECT_EQ(rows.ReadCurrent(&row), 0);
            all.push_back({row.Tosite, row.Tilino, row.Debet, row.Kredit});
        }
        return all;
    }

    // Built before SetUp runs and destroyed after the test, so the tables are there for the
    // writers and the readers alike.
    testsupport::NewCompany company_;
};

}  // namespace postingtest
