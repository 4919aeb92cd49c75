// Card payments, purchase-invoice payments and the product-material links:
// their records, and what their modules do beyond copying columns.
#include <gtest/gtest.h>

#include <functional>

#include "OfferTableTestSupport.h"
#include "data/CDAO3Kassamaksu.h"
#include "data/CDAO3Ostolama.h"
#include "data/CDAO3Ostosuor.h"
#include "data/DO3Kassamaksu.h"
#include "data/DO3Ostolama.h"
#include "platform/vcl/SysUtils.h"
#include "products/DO3Tuotemate.h"

namespace datatest {
namespace paymentrecords {

// Assign has to give the copy lists of its own. The equality checks show that the lines came over;
// the address check and the late push on the source show that the two records do not share one
// list.
TEST(PaymentRecords, ACardPaymentCopiesItsReceiptsIntoItsOwnLists) {
    auto source = CreateRecord<DO3Kassamaksu>();
    source->RecordId = 9001;
    source->KORTTINIMI = "VISA";
    source->SUMMA = 12.5;
    source->CustomerReceipt() = {"rivi 1", "rivi 2"};
    source->MerchantReceipt() = {"kauppias"};
    source->AuditLines() = {"audit"};
    auto copy = CreateRecord<DO3Kassamaksu>();
    copy->Assign(source.get());
    EXPECT_EQ(copy->RecordId, 9001);
    EXPECT_EQ(copy->KORTTINIMI, "VISA");
    EXPECT_DOUBLE_EQ(copy->SUMMA, 12.5);
    EXPECT_EQ(copy->CustomerReceipt(), source->CustomerReceipt());
    EXPECT_EQ(copy->MerchantReceipt(), source->MerchantReceipt());
    EXPECT_EQ(copy->AuditLines(), source->AuditLines());
    // Equal contents would also pass if both records held the same list. With separate lists, the
    // line pushed onto the source below leaves the copy at its 2 lines.
    EXPECT_NE(&copy->CustomerReceipt(), &source->CustomerReceipt());
    source->CustomerReceipt().push_back("myöhemmin");
    EXPECT_EQ(copy->CustomerReceipt().size(), 2u);

    copy->Clear();
    // The null check comes before CustomerReceipt() is called again, because that call returns a
    // reference and so has to have a list to give.
    EXPECT_EQ(copy->CustomerReceiptIfAny(), nullptr) << "cleared lists are freed";
    EXPECT_TRUE(copy->CustomerReceipt().empty()) << "and come back empty, not with the last sale's lines";
    EXPECT_TRUE(copy->MerchantReceipt().empty());
    EXPECT_TRUE(copy->AuditLines().empty());
    EXPECT_EQ(copy->KORTTINIMI, "");
}

// CreateRecord hands out a record whose numbers can be read at once. Day fields are whole numbers,
// and 0 in them means no date; the next test shows what becomes of such a 0 in the table.
TEST(PaymentRecords, ANewPaymentHasNoAmountsDatesOrMessage) {
    auto payment = CreateRecord<DO3Ostolama>();
    for (double amount :
         {payment->MAKSETTU, payment->OSTOVELKA, payment->KASSAALEN, payment->KORKO, payment->KURSSIERO,
          payment->PERINTAKULUT, payment->MUUDEBETSUMMA, payment->LASKUSUMMA, payment->LASKUKASSAALEN,
          payment->MAKSETTAVA, payment->EROTUS, payment->AVOIMENA, payment->KASSAPROS})
        EXPECT_EQ(amount, 0);
    for (int32_t day : {payment->MAKSUPAIVA, payment->LASKUPAIVA, payment->KASSAPAIVA, payment->NETTOPAIVA})
        EXPECT_EQ(day, 0);
    // Joined, the two message texts are empty just when both are, so one check covers the pair.
    EXPECT_EQ(payment->VIESTI1 + payment->VIESTI2, "");
    EXPECT_EQ(payment->Lisatieto, 0);
}

// Adds nothing to the shared fixture, which supplies Database() and company_; it gives these tests
// a suite name of their own.
class PaymentTables : public OfferPaymentTables {};

// Writes through the table module and then looks at the columns with plain SQL, so a conversion
// that is undone on reading cannot hide what is really stored.
TEST_F(PaymentTables, ThePaymentColumnsKeepTheirStoredForms) {
    TDB3Ostolama proposals(&Database(), 1);
    auto invoice = CreateRecord<DO3Ostolama>();
    invoice->OMALASKUNO = 7001;
    invoice->TOSITE = 1;
    invoice->KASSAPROS = 2;
    ASSERT_EQ(proposals.Insert(invoice.get()), 0);
    // The record holds the percentage as 2 and the column holds it in hundredths, 2 * 100 = 200.
    // Code that reads the column by SQL must divide by 100.
    EXPECT_EQ(company_.Value("SELECT KASSAPROS FROM OSTOLAMA WHERE OMALASKUNO = 7001"), 200);
    // MAKSUPAIVA was left at 0, which is written as NULL. The count covers the whole table and is
    // 1 because a single row has been stored so far.
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM OSTOLAMA WHERE MAKSUPAIVA IS NULL"), 1)
        << "no payment date is stored as none";

    // The same record object is used again with just its number changed. The AUTOINDEX values
    // still differ, so they do not come from anything set here.
    invoice->OMALASKUNO = 7002;
    ASSERT_EQ(proposals.Insert(invoice.get()), 0);
    const int32_t first = company_.Value("SELECT AUTOINDEX FROM OSTOLAMA WHERE OMALASKUNO = 7001");
    const int32_t second = company_.Value("SELECT AUTOINDEX FROM OSTOLAMA WHERE OMALASKUNO = 7002");
    EXPECT_NE(first, second) << "the engine numbers the rows";
    EXPECT_NE(second, 0);

    // Nothing has changed since 7002 was stored, so this insert repeats its key. Insert reports
    // the refusal with 1 and a message instead of throwing.
    EXPECT_EQ(proposals.Insert(invoice.get()), 1);
    // Fatal on purpose: back() on an empty list is undefined, so the test must stop here if no
    // message was shown.
    ASSERT_FALSE(company_.MessageTexts().empty());
    EXPECT_EQ(company_.MessageTexts().back(), "Ostolaskun maksu on jo olemassa !!!");
}

// The fractions tell truncation from its neighbours: rounding would give 1911 and -8501, and
// rounding down would give -8501 for the second. LISATIETO 6 is binary 110, so its bit 0 is clear.
TEST_F(PaymentTables, AccountNumbersInFloatColumnsReadAsWholeNumbers) {
    company_.Exec(
        "INSERT INTO OSTOSUOR (KPKAUSI, TOSITE, MUUKREDITTILI, MUUDEBETTILI, LISATIETO) "
        "VALUES (2026, 1, 1910.9, -8500.7, 6)");
    TDB3Ostosuor payments(&Database(), 1);
    ASSERT_TRUE(payments.LocateKeys({vcl::Variant(int32_t(2026)), vcl::Variant(int32_t(1))}, 2));
    auto payment = CreateRecord<DO3Ostosuor>();
    ASSERT_EQ(payments.ReadInto(payment.get()), 0);
    EXPECT_EQ(payment->MUUKREDITTILI, 1910);
    EXPECT_EQ(payment->MUUDEBETTILI, -8500) << "toward zero";
    EXPECT_EQ(payment->Lisatieto, 0) << "bit 0 clear: the mark stays as it was";
    // A single read could not tell a mark left alone from one set to 0, so the same row is read
    // again with the mark at 1. ReadInto sets the mark but does not clear it, so a record used for
    // several rows can carry it over from an earlier one.
    payment->Lisatieto = 1;
    ASSERT_EQ(payments.ReadInto(payment.get()), 0);
    EXPECT_EQ(payment->Lisatieto, 1);
}

// The stored 7 is binary 111. Reading keeps bit 0 and gives 1, and writing puts that 1 back, so an
// update drops bits 1 and 2 even when nobody changed the record.
TEST_F(PaymentTables, TheExtraInformationWordIsWrittenBackAsBitZeroOnly) {
    company_.Exec("INSERT INTO OSTOSUOR (KPKAUSI, TOSITE, LISATIETO) VALUES (2026, 2, 7)");
    TDB3Ostosuor payments(&Database(), 1);
    ASSERT_TRUE(payments.LocateKeys({vcl::Variant(int32_t(2026)), vcl::Variant(int32_t(2))}, 2));
    std::unique_ptr<DA3QuorvObj> read = payments.ReadForUpdate();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(dynamic_cast<DO3Ostosuor&>(*read).Lisatieto, 1);
    // The record goes back exactly as it was read; the column still changes from 7 to 1.
    ASSERT_EQ(payments.Update(read.get(), false), 0);
    EXPECT_EQ(company_.Value("SELECT LISATIETO FROM OSTOSUOR WHERE TOSITE = 2"), 1);
}

// Pins the line rules of the customer receipt: LF ends a line, a CR just before that LF goes with
// it, and a CR at the very end of the text stays. A closing LF starts no further line, so
// "A\n\nC\n" gives three entries, not four.
TEST_F(PaymentTables, TheCustomerReceiptIsSplitIntoAtMostTwelveLines) {
    struct Case {
        std::string name;
        std::string stored;
        DO3Kassamaksu::Lines customer;
    };
    std::string fourteen;
    DO3Kassamaksu::Lines twelve;
    // Builds L1 to L14, each ended by LF, and the expected L1 to L12. The last two lines are
    // dropped, not joined onto the twelfth.
    for (int i = 1; i <= 14; ++i) {
        fourteen += "L" + std::to_string(i) + "\n";
        if (i <= 12) twelve.push_back("L" + std::to_string(i));
    }
    const Case cases[] = {
        {"CR LF and LF end lines", "A\r\nB\nC", {"A", "B", "C"}},
        {"a last line without LF is whole", "A\nB\r", {"A", "B\r"}},
        {"an empty line in between stays", "A\n\nC\n", {"A", "", "C"}},
        {"fourteen lines keep twelve", fourteen, twelve},
        {"an empty receipt has no lines", "", {}},
    };
    // Gives each case a row of its own: RIVI is 10 throughout, so the sale number is what keeps
    // the keys apart.
    int32_t sale = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto payment = CreateRecord<DO3Kassamaksu>();
        payment->RecordId = sale;
        payment->RIVI = 10;
        TDB3Kassamaksuex table(&Database(), 1);
        ASSERT_EQ(table.Insert(payment.get()), 0);
        ASSERT_TRUE(table.LocateKeys({vcl::Variant(sale), vcl::Variant(int32_t(10))}, 2));
        // The text is set on the fields directly, past the record's lists, so the column holds
        // exactly the bytes of the case. Edit has to come before the assignments, and Post before
        // ReadNew.
        table.KVLTable->Edit();
        table.KVLTable->FieldByName("ASIAKASKUITTI")->SetAsString(c.stored);
        table.KVLTable->FieldByName("KAUPPIASKUITTI")->SetAsString("M1\r\nM2");
        table.KVLTable->Post();
        std::unique_ptr<DA3QuorvObj> read = table.ReadNew();
        auto& back = dynamic_cast<DO3Kassamaksu&>(*read);
        EXPECT_EQ(back.CustomerReceipt(), c.customer);
        EXPECT_EQ(back.MerchantReceipt(), DO3Kassamaksu::Lines{"M1\r\nM2"}) << "one entry, as stored";
        ++sale;
    }
}

// The two audit lines are joined with CR LF and cut at 128 characters: 100 + 2 + 26. The other 74
// letters b are lost without an error, since Insert still returns 0. Reading gives one entry, with
// the line break inside it.
TEST_F(PaymentTables, AReceiptLongerThanItsColumnIsCut) {
    auto payment = CreateRecord<DO3Kassamaksu>();
    payment->RecordId = 1;
    payment->RIVI = 20;
    payment->AuditLines() = {std::string(100, 'a'), std::string(100, 'b')};
    TDB3Kassamaksuex table(&Database(), 1);
    ASSERT_EQ(table.Insert(payment.get()), 0);
    ASSERT_TRUE(table.LocateKeys({vcl::Variant(int32_t(1)), vcl::Variant(int32_t(20))}, 2));
    std::unique_ptr<DA3QuorvObj> read = table.ReadNew();
    auto& back = dynamic_cast<DO3Kassamaksu&>(*read);
    EXPECT_EQ(back.AuditLines(), DO3Kassamaksu::Lines{std::string(100, 'a') + "\r\n" + std::string(26, 'b')});
}

// Each refused insert differs from a good one in a single respect: 801 is a new id with the old
// pair 77/78, and the last has the new pair 77/79 but id 0. So each message has one possible
// cause.
TEST_F(PaymentTables, AProductIsLinkedToAMaterialOnceAndNeverWithoutId) {
    TDB3Tuotemate links(&Database(), 1);
    auto link = CreateRecord<DO3Tuotemate>();
    link->RecordId = 800;
    link->Tuote->TuoteID = 77;
    link->Materiaali->RecordId = 78;
    ASSERT_EQ(links.Insert(link.get()), 0);
    link->RecordId = 801;
    EXPECT_EQ(links.Insert(link.get()), 1) << "the same pair again";
    link->RecordId = 0;
    link->Materiaali->RecordId = 79;
    EXPECT_EQ(links.Insert(link.get()), 1) << "a link without id";
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM TUOTEMATE"), 1);
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as a
    // separator between macro arguments.
    EXPECT_EQ(company_.MessageTexts(),
              (std::vector<std::string>{"Tuotemateriaali on jo olemassa !!!", kNoIdText}));
}

// Runs one round trip for three access objects: fill the writer's record, write it in a
// transaction, find the row with a second object, read and compare. A new payment table needs just
// another case with its own fill, find and check.
TEST_F(PaymentTables, ThePaymentAccessObjectsWriteAndReadTheirRecords) {
    struct Case {
        std::string table;
        std::function<std::unique_ptr<CKVL3Dao>()> dao;
        std::function<void(DA3QuorvDbObj&)> fill;
        std::function<bool(CKVL3Dao&)> find;
        std::function<void(const DA3QuorvDbObj&)> check;
    };
    TKVL3Database* database = &Database();
    const Case cases[] = {
        {"OSTOLAMA", [&] { return std::make_unique<CDAO3Ostolama>(new TDB3Ostolama(database, 1)); },
         [](DA3QuorvDbObj& o) {
             auto& invoice = dynamic_cast<DO3Ostolama&>(o);
             invoice.OMALASKUNO = 7001;
             invoice.TOSITE = 3;
             invoice.MAKSETTAVA = 99.5;
         },
         [](CKVL3Dao& dao) { return dao.LocateInt("OMALASKUNO", 7001); },
         [](const DA3QuorvDbObj& o) {
             EXPECT_DOUBLE_EQ(dynamic_cast<const DO3Ostolama&>(o).MAKSETTAVA, 99.5);
         }},
        {"OSTOSUOR", [&] { return std::make_unique<CDAO3Ostosuor>(database); },
         [](DA3QuorvDbObj& o) {
             auto& payment = dynamic_cast<DO3Ostosuor&>(o);
             payment.KPKAUSI = 2026;
             payment.TOSITE = 4;
             payment.MAKSETTU = 12.25;
         },
         [](CKVL3Dao& dao) { return dao.LocateKeys2(2026, 4); },
         [](const DA3QuorvDbObj& o) {
             EXPECT_DOUBLE_EQ(dynamic_cast<const DO3Ostosuor&>(o).MAKSETTU, 12.25);
         }},
        {"KASSAMAKSUEX", [] { return std::make_unique<CDAO3Kassamaksu>(); },
         [](DA3QuorvDbObj& o) {
             auto& card = dynamic_cast<DO3Kassamaksu&>(o);
             card.RecordId = 9001;
             card.RIVI = 20;
             card.SUMMA = 5;
         },
         [](CKVL3Dao& dao) { return dao.LocateKeys2(9001, 20); },
         [](const DA3QuorvDbObj& o) { EXPECT_DOUBLE_EQ(dynamic_cast<const DO3Kassamaksu&>(o).SUMMA, 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        std::unique_ptr<CKVL3Dao> writer = c.dao();
        // The record must exist before anything is read, as fill writes straight into it.
        ASSERT_NE(writer->Obj(), nullptr);
        c.fill(*writer->Obj());
        ASSERT_TRUE(Database().StartTransaction());
        const int result = writer->Write(true);
        // EndTransaction is told how the write went, and it comes before the assertion on result.
        // A failing ASSERT leaves the test at once and would otherwise leave the transaction open.
        Database().EndTransaction(result);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(writer->Table()->TableName(), c.table);

        // A fresh access object has a record of its own, so the values checked must have come from
        // the table and not from the writer's memory.
        std::unique_ptr<CKVL3Dao> reader = c.dao();
        ASSERT_TRUE(c.find(*reader));
        ASSERT_EQ(reader->Read(), 0);
        c.check(*reader->Obj());
        // Drops any edit that Read left pending on the row, so the reader stores nothing.
        reader->Table()->KVLTable->Cancel();
    }
}

}  // namespace paymentrecords
}  // namespace datatest
