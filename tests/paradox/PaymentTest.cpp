/*
 * Checks the frames over the payment table and the paid invoices table, each test on new tables in
 * the fixture's temporary directory. Rows go in through an object or a packed record, and the
 * tests then look at the stored fields, at the values read back and at what the list frame shows.
 * Much of it concerns fields that hold two values in one number and have to come apart again
 * without loss.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "ParadoxTestSupport.h"
#include "common/Ckvl4struc.h"
#include "paradox/TDB1AMyynsuor.h"
#include "platform/vcl/TField.h"

namespace paradoxtest {
namespace {

class paradoxPayments : public ParadoxTest {
  protected:
    // The base SetUp has to run first, since it points the sales alias at the temporary directory
    // where the two tables are then made. The bank account is a global, so its old number is kept
    // for TearDown. A payment of kind 2 shows this number in the list without spaces and cut to 15
    // characters.
    void SetUp() override {
        ParadoxTest::SetUp();
        savedIban_ = BankAccounts[2].Iban;
        BankAccounts[2].Iban = "FI21 1234 5600 0007 85";
        ASSERT_EQ(TDB1AMyynsuor(nullptr, false).CreateTable(), 0);
        ASSERT_EQ(TDB1ALaskmaks(nullptr, false).CreateTable(), 0);
    }
    void TearDown() override {
        BankAccounts[2].Iban = savedIban_;
        ParadoxTest::TearDown();
    }
    std::string savedIban_;
};

// The stored number is the kind plus 256 times the euro flag: kind 2 with the flag gives 258, and
// 260 comes apart into kind 4 and flag 1. The list does the same split to choose its account text
// and currency.
TEST_F(paradoxPayments, TheAccountKindAndTheEuroFlagShareOneField) {
    struct Case {
        int16_t kind, euro;
        int stored;
        const char* account;
        const char* currency;
    };
    const Case cases[] = {
        {2, 1, 258, "FI2112345600000", "EUR"},
        {5, 0, 5, "Luottotappiot", "FIM"},
        {4, 1, 260, "Kassa", "EUR"},
        {6, 0, 6, "Muu kirjaustili", "FIM"},
        {9, 0, 9, "", "FIM"},
    };
    TDB1AMyynsuor payments(nullptr, true);
    int voucher = 0;
    for (const Case& c : cases) {
        COB1Myynsuor payment;
        payment.Tosite = ++voucher;
        payment.Pankkitili = c.kind;
        payment.Euro = c.euro;
        payment.Maksettu = 100.5;
        ASSERT_EQ(payments.AppendFromObject(&payment), 0);
        EXPECT_EQ(payment.Pankkitili, c.kind) << "the object is not changed";
        EXPECT_EQ(payments.GetInt("Pankkitili"), c.stored);
        COB1Myynsuor read;
        ASSERT_EQ(payments.ReadCurrent(&read), 0);
        EXPECT_EQ(read.Pankkitili, c.kind);
        EXPECT_EQ(read.Euro, c.euro);
    }
    TDV1AMyynsuor list(nullptr, true);
    // Counting starts again so that the list is asked for the same vouchers, 1 to 5, that the
    // first loop wrote.
    voucher = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(list.FindKey(++voucher));
        EXPECT_EQ(list.GetString("Tilino"), c.account) << c.stored;
        EXPECT_EQ(list.GetString("Valuutta"), c.currency) << c.stored;
    }
}

// The shown number is the voucher modulo 1,000,000, so 1000005 shows as 5, while FindKey still
// takes the full voucher.
TEST_F(paradoxPayments, TheListShowsTheVouchersLastSixDigits) {
    TDB1AMyynsuor payments(nullptr, true);
    const std::pair<int, int> cases[] = {{123456789, 456789}, {1000005, 5}, {999999, 999999}};
    for (auto [voucher, shown] : cases) {
        COB1Myynsuor payment;
        payment.Tosite = voucher;
        // Day 45000 counted from 30 December 1899 is 15 March 2023, the date expected from the
        // list below.
        payment.Maksupaiva = 45000;
        ASSERT_EQ(payments.AppendFromObject(&payment), 0);
        EXPECT_TRUE(payments.KVLTable->FieldByName("Kirjauspaiva")->IsNull())
            << "no booking date stays empty";
    }
    TDV1AMyynsuor list(nullptr, true);
    for (auto [voucher, shown] : cases) {
        ASSERT_TRUE(list.FindKey(voucher));
        EXPECT_EQ(list.GetInt("Tositeno"), shown);
        // "/" is the date separator of the format.
        EXPECT_EQ(list.KVLTable->FieldByName("Maksupaiva")->DisplayText(), "15.03.2023");
    }
}

// The low byte holds the cash days and the high byte the reminders, read as a signed byte: 0x030E
// gives 14 and 3, 0x8005 gives 5 and -128.
TEST_F(paradoxPayments, TheWorkingRecordSplitsCashDaysAndReminders) {
    struct Case {
        int stored;
        int16_t days, reminders;
    };
    const Case cases[] = {{0x030E, 14, 3}, {0x000E, 14, 0}, {int16_t(0x8005), 5, -128}};
    TDB1ALaskmaks invoices(nullptr, true);
    int voucher = 0;
    for (const Case& c : cases) {
        invoices.KVLTable->Append();
        invoices.SetInt("Tosite", ++voucher);
        invoices.SetInt("Kassapaivia", c.stored);
        invoices.KVLTable->Post();
        LaskmaksRecord record;
        // The non-zero filling exposes a field that ReadRec leaves alone, which could otherwise
        // pass for 0 or an empty text.
        std::memset(&record, 0x5A, sizeof record);
        ASSERT_EQ(invoices.ReadRec(record, 2), 0);
        // Unary plus hands the macro a promoted copy, so a byte-sized field is compared and
        // printed as a number.
        EXPECT_EQ(+record.Kassapaivia, c.days) << c.stored;
        EXPECT_EQ(+record.Maksumuistutuksia, c.reminders) << c.stored;
        EXPECT_EQ(+record.Kassapaiva, 0) << "an empty date reads 0";
        EXPECT_STREQ(record.Pankkiviite, "");
        ASSERT_EQ(invoices.ReadRec(record, 1), 0);
        ASSERT_EQ(invoices.WriteRec(record, 1), 0);
        EXPECT_EQ(int16_t(invoices.GetInt("Kassapaivia")), int16_t(c.stored)) << "written back unchanged";
    }
}

// Mode 3 fills the fields of the row under edit and stops before the post, so Cancel brings back
// 12.5 in place of the 0 just written.
TEST_F(paradoxPayments, AWorkingRowWrittenWithMode3StaysUnposted) {
    TDB1ALaskmaks invoices(nullptr, true);
    LaskmaksRecord record;
    std::memset(&record, 0, sizeof record);
    record.Tosite = 1;
    std::strcpy(record.Asiakasnimi, "Oy Asiakas Ab");
    record.Nettopaiva = 45010;
    record.Avoimena = 12.5;
    ASSERT_EQ(invoices.WriteRec(record, 0), 0);
    ASSERT_EQ(invoices.ReadRec(record, 1), 0);
    record.Avoimena = 0;
    ASSERT_EQ(invoices.WriteRec(record, 3), 0);
    EXPECT_EQ(invoices.KVLTable->State(), vcl::dsEdit);
    EXPECT_EQ(invoices.GetFloat("Avoimena"), 0);
    invoices.KVLTable->Cancel();
    EXPECT_EQ(invoices.GetFloat("Avoimena"), 12.5);
    EXPECT_EQ(invoices.GetString("Asiakasnimi"), "Oy Asiakas Ab");
    // A second row with the same voucher is refused and leaves no row behind.
    EXPECT_EQ(invoices.WriteRec(record, 0), 1);
    EXPECT_EQ(invoices.KVLTable->RecordCount(), 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Maksettu lasku on jo olemassa !!!"});
}

}  // namespace
}  // namespace paradoxtest
