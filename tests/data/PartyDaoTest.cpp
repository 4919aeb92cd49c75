// The party data access objects: a party read with its details, the balance
// and option-bit writers (which refuse to run inside another transaction and
// report a missing row), the searches among active rows and the replace-all
// of print-form choices.
#include <gtest/gtest.h>

#include "PartyTestSupport.h"
#include "data/CDAO3Asiakas.h"
#include "data/CDAO3Postlista.h"
#include "data/CDAO3Sidoshenk.h"
#include "data/CDAO3Sidoslaji.h"
#include "data/CDAO3Sidoslomake.h"
#include "data/CDAO3Sidostarra.h"
#include "data/CDAO3Toimitta.h"
#include "data/CKVL3Oblist.h"
#include "data/DO3Lomake.h"
#include "dbengine/components/TQDBTable.h"

namespace datatest {
namespace {

// Text of the balance as the tests compare it.
double Saldo(TestCompanyDatabase& company, int32_t sidosId) {
    // The query is tied by name to the session and database that the company has open. It reads
    // the first field without checking that a row came back, so callers pass an id that has a
    // details row. The result is a double because company.Value is compared with whole numbers
    // here, which would not show a balance such as 74.50.
    qdb::TQDBQuery query;
    query.SetSessionName(company.Database().KVLDB->SessionName());
    query.SetDatabaseName(company.Database().KVLDB->DatabaseName());
    query.SetSQL("SELECT SALDO FROM SIDOSDET WHERE SIDOSID = " + std::to_string(sidosId));
    query.Open();
    return query.Fields().Fields(0)->AsFloat();
}

// GoogleTest makes a new fixture object for each test, so every test starts from the five rows
// inserted in SetUp and must add further rows itself.
class PartyDao : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tables have to exist before Open. A failed ASSERT in SetUp also keeps the test body
        // from running, so no test works on a half-made company.
        ASSERT_TRUE(CreatePartyCompany(company));
        company.Open();
        // Party 42 is a complete customer with balance 100 and VALINNAT 7, party 43 has only its
        // customer row, and party 50 is a complete supplier with VALINNAT 0. Only 42 and 50
        // therefore have a row in SIDOSDET, a count that later tests rely on.
        company.Exec(DetailsRow(42, "Oy Ab", 100.0));
        company.Exec(CustomerRow(42, "OYAB", 1001, 7));
        company.Exec(CustomerRow(43, "ILMAN", 1002, 0));  // no details row
        company.Exec(DetailsRow(50, "Toimittaja Oy", 0, 2));
        company.Exec(SupplierRow(50, "TOIM", 7, 0));
    }
    TestCompanyDatabase company;
};

// A read needs both the role row and the details row. The last argument decides whether a failed
// read also leaves a message for the user.
TEST_F(PartyDao, CustomerIsReadWithItsDetailsOrNotAtAll) {
    std::unique_ptr<DO3Asiakas> customer = CDAO3Asiakas::ReadById(42, true);
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->AAKKOSID, "OYAB");
    EXPECT_EQ(customer->NIMI, "Oy Ab");
    EXPECT_DOUBLE_EQ(customer->SALDO, 100.0);
    EXPECT_TRUE(company.MessageTexts().empty());

    // This read fails with messages on and the next one, for 99, with messages off. That is why
    // exactly one message is expected after the two of them.
    EXPECT_EQ(CDAO3Asiakas::ReadById(43, true), nullptr) << "a role row without details";
    EXPECT_EQ(CDAO3Asiakas::ReadById(99, false), nullptr);
    ASSERT_EQ(company.MessageTexts().size(), 1u);
    EXPECT_NE(company.MessageTexts()[0].find("Asiakasta ei löydy ?"), std::string::npos);

    EXPECT_NE(CDAO3Toimitta::ReadById(50, true), nullptr);
    // Party 42 does have a details row but no supplier row, so the details alone do not make a
    // party readable in a role.
    EXPECT_EQ(CDAO3Toimitta::ReadById(42, true), nullptr);
    EXPECT_NE(company.MessageTexts().back().find("Toimittajaa ei löydy ?"), std::string::npos);
    EXPECT_EQ(CDAO3Sidosdet::ReadById(43, true), nullptr);
    EXPECT_EQ(company.MessageTexts().back(), "Tietoa ei löydy");
}

TEST_F(PartyDao, ReadWithoutDetailsFailsAndReleasesTheRow) {
    CDAO3Asiakas dao;
    // Customer number 1002 belongs to party 43, the one without details. Locating succeeds because
    // it needs only the customer row, and the failure comes first in Read.
    ASSERT_TRUE(dao.LocateAsiakasno(1002));
    EXPECT_EQ(dao.Read(), 1);
    // After the failed read the table must be back in browse state, since a row left in edit would
    // stay held by this object.
    EXPECT_EQ(dao.Table()->KVLTable->State(), vcl::dsBrowse);
    // The row itself holds ILMAN, so the empty field shows that a failed read leaves no
    // half-filled record behind.
    EXPECT_EQ(dynamic_cast<DO3Asiakas&>(*dao.Obj()).AAKKOSID, "");

    // The same object is used again on purpose: the earlier failure must not spoil the next
    // locate, read and write.
    ASSERT_TRUE(dao.LocateAsiakasno(1001));
    ASSERT_EQ(dao.Read(), 0);
    auto& customer = dynamic_cast<DO3Asiakas&>(*dao.Obj());
    EXPECT_EQ(customer.NIMI, "Oy Ab");
    customer.NIMI = "Oy Ab Uusi";
    TKVL3Database& database = company.Database();
    // Write runs inside a transaction that the caller opens. EndTransaction receives the result
    // and is called before the result is asserted, so a failed write cannot leave the transaction
    // open.
    ASSERT_TRUE(database.StartTransaction());
    const int result = dao.Write(false);
    database.EndTransaction(result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(CDAO3Asiakas::ReadById(42, false)->NIMI, "Oy Ab Uusi");

    // A current row read without a lock, into a new object and into a given one.
    ASSERT_TRUE(dao.LocateAsiakasno(1001));
    EXPECT_NE(dao.ReadCurrent(), nullptr);
    auto into = CreateRecord<DO3Asiakas>();
    EXPECT_EQ(dao.ReadCurrentInto(into.get()), 0);
    ASSERT_TRUE(dao.LocateAsiakasno(1002));
    EXPECT_EQ(dao.ReadCurrent(), nullptr);
    EXPECT_EQ(dao.ReadCurrentInto(into.get()), 1);
}

TEST_F(PartyDao, NewPartyInsertsBothRows) {
    CDAO3Toimitta dao;
    auto& supplier = dynamic_cast<DO3Toimitta&>(*dao.Obj());
    supplier.RecordId = 60;
    supplier.AAKKOSID = "UUSI";
    supplier.TOIMITTANO = 8;
    supplier.NIMI = "Uusi Oy";
    TKVL3Database& database = company.Database();
    ASSERT_TRUE(database.StartTransaction());
    // True asks for new rows where false, in the test above, updates the row that was read. One
    // call stores the name in the details table and the number in the supplier table, and ReadById
    // finds the party only if both rows are there.
    const int result = dao.Write(true);
    database.EndTransaction(result);
    ASSERT_EQ(result, 0);
    std::unique_ptr<DO3Toimitta> read = CDAO3Toimitta::ReadById(60, false);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->NIMI, "Uusi Oy");
    // The test never sets SIDOSTYYPPI: the 2 comes from the new supplier record itself.
    EXPECT_EQ(read->SIDOSTYYPPI, 2);
    EXPECT_TRUE(dao.LocateToimittano(8));
}

TEST_F(PartyDao, AddToSaldoChangesOnlyTheBalance) {
    // The amount is added to the stored balance and may be negative: 100.00 - 25.50 = 74.50.
    EXPECT_EQ(CDAO3Sidosdet::AddToSaldo(42, -25.50), 0);
    EXPECT_DOUBLE_EQ(Saldo(company, 42), 74.50);
    // The remaining columns must keep their stored values. A writer that saved a whole record
    // instead of the one column could overwrite what another workstation had changed meanwhile.
    EXPECT_EQ(company.Value("SELECT TAPAHTUMA FROM SIDOSDET WHERE SIDOSID = 42"), 7);
    EXPECT_EQ(company.Value("SELECT VERSIO FROM SIDOSDET WHERE SIDOSID = 42"), 3);
    std::unique_ptr<DO3Sidosdet> party = CDAO3Sidosdet::ReadById(42, false);
    EXPECT_EQ(party->PUHELIN, "09-123");
    EXPECT_EQ(party->NIMI, "Oy Ab");
    // The writer opens and ends its own transaction, so none may be left open after it returns.
    EXPECT_FALSE(company.Database().InTransaction());
}

TEST_F(PartyDao, SelfContainedWritersReportWhatTheyCouldNotDo) {
    TKVL3Database& database = company.Database();
    // A missing row changes nothing and says so.
    EXPECT_EQ(CDAO3Sidosdet::AddToSaldo(99, 10), 1);
    EXPECT_EQ(CDAO3Asiakas::SetValinnatBit(99, 2, true), 1);
    EXPECT_EQ(CDAO3Toimitta::SetMemoFlag(99, true), 1);
    // Still the two rows for 42 and 50: a missing party is reported with 1 and no row is created
    // for it.
    EXPECT_EQ(company.Value("SELECT COUNT(*) FROM SIDOSDET"), 2);

    // Inside another transaction: nothing is written, and that transaction stays its owner's.
    ASSERT_TRUE(database.StartTransaction());
    EXPECT_EQ(CDAO3Sidosdet::AddToSaldo(42, 10), 1);
    EXPECT_EQ(CDAO3Asiakas::SetValinnatBit(42, 2, false), 1);
    EXPECT_EQ(CDAO3Toimitta::SetMemoFlag(50, true), 1);
    // The refusing writers must not end a transaction they did not start, or the caller's later
    // writes would fall outside it.
    EXPECT_TRUE(database.InTransaction());
    // Ending with 0 keeps whatever was written, so a change that had slipped through would show up
    // in the checks below.
    database.EndTransaction(0);
    EXPECT_DOUBLE_EQ(Saldo(company, 42), 100.0);
    EXPECT_EQ(company.Value("SELECT VALINNAT FROM ASIAKAS WHERE SIDOSID = 42"), 7);
    EXPECT_EQ(company.Value("SELECT VALINNAT FROM TOIMITTA WHERE SIDOSID = 50"), 0);
    // These writers tell of a missing row or an open transaction only through the return value, so
    // a caller that ignores it learns nothing.
    EXPECT_TRUE(company.MessageTexts().empty());
}

TEST_F(PartyDao, OptionBitsOfCustomersAndSuppliers) {
    struct Case {
        int16_t bit;
        bool on;
        int32_t expected;
    };
    // VALINNAT starts at 7 and each case continues from the last.
    const Case cases[] = {{2, false, 5}, {64, true, 5}, {3, true, 5}, {32, true, 37}, {1, false, 36}};
    // Traced from 7: clearing 2 gives 5, the calls with 64 and 3 leave 5, setting 32 gives 37 and
    // clearing 1 gives 36. The calls with 64 and 3 still return 0, so a 0 does not prove that the
    // stored value changed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        EXPECT_EQ(CDAO3Asiakas::SetValinnatBit(42, c.bit, c.on), 0);
        EXPECT_EQ(company.Value("SELECT VALINNAT FROM ASIAKAS WHERE SIDOSID = 42"), c.expected);
    }
    // The memo flag is bit 1 and the customer price flag bit 2, so the 36 left by the loop becomes
    // 37 and then 39.
    EXPECT_EQ(CDAO3Asiakas::SetMemoFlag(42, true), 0);
    EXPECT_EQ(CDAO3Asiakas::SetCustomerPriceFlag(42, true), 0);
    EXPECT_EQ(company.Value("SELECT VALINNAT FROM ASIAKAS WHERE SIDOSID = 42"), 39);
    EXPECT_EQ(CDAO3Toimitta::SetMemoFlag(50, true), 0);
    EXPECT_EQ(company.Value("SELECT VALINNAT FROM TOIMITTA WHERE SIDOSID = 50"), 1);
    EXPECT_EQ(company.Value("SELECT AAKKOSID = 'OYAB' FROM ASIAKAS WHERE SIDOSID = 42"), 1);
}

TEST_F(PartyDao, ContactsAreFoundByExactNameAmongTheActive) {
    // Contact 1 is inactive through TILA 1, contact 2 is active, and contact 3 is active but
    // belongs to party 43. Each search below must leave out both 1 and 3.
    company.Exec(
        "INSERT INTO SIDOSHENK (SIDOSHENKID, SIDOSTYYPPI, SIDOSID, NIMI, TILA) VALUES (1, 1, 42, 'Matti', "
        "1)");
    company.Exec(
        "INSERT INTO SIDOSHENK (SIDOSHENKID, SIDOSTYYPPI, SIDOSID, NIMI, TILA) VALUES (2, 1, 42, 'O''Brien', "
        "0)");
    company.Exec(
        "INSERT INTO SIDOSHENK (SIDOSHENKID, SIDOSTYYPPI, SIDOSID, NIMI, TILA) VALUES (3, 1, 43, 'Liisa', "
        "0)");
    EXPECT_EQ(CDAO3Sidoshenk::ReadByName(42, "Matti", true), nullptr) << "soft-deleted";
    EXPECT_EQ(company.MessageTexts().back(), "Henkilöä ei löydy");
    // The apostrophe is doubled only in the SQL literal above. ReadByName takes the name as the
    // user would type it.
    std::unique_ptr<DO3Sidoshenk> found = CDAO3Sidoshenk::ReadByName(42, "O'Brien", false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->RecordId, 2);
    // Letter case and wildcards are taken as they are.
    for (const char* text : {"o'brien", "O%", "%", "*", "O'Brien' OR '1'='1", "Liisa"})
        EXPECT_EQ(CDAO3Sidoshenk::ReadByName(42, text, false), nullptr) << text;
    EXPECT_NE(CDAO3Sidoshenk::ReadById(1, false), nullptr) << "by id, any state";

    CDAO3Sidoshenk dao;
    // The party condition is joined to the one for active rows and does not replace it, so contact
    // 1 stays hidden as well.
    dao.FilterBySidos(42);
    EXPECT_EQ(dao.Table()->KVLTable->Filter(), "(TILA = 0) AND (SIDOSID = 42)");
    std::vector<int32_t> shown;
    for (dao.Table()->KVLTable->First(); !dao.Table()->KVLTable->Eof(); dao.Table()->KVLTable->Next())
        shown.push_back(dao.Table()->GetFieldInt("SIDOSHENKID"));
    EXPECT_EQ(shown, std::vector<int32_t>{2});
    // The loop above ended past the last row, so the table has to be placed on a row again before
    // ReadCurrent.
    ASSERT_TRUE(dao.LocateInt("SIDOSHENKID", 2));
    std::unique_ptr<DO3Sidoshenk> current = dao.ReadCurrent();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->NIMI, "O'Brien");
}

TEST_F(PartyDao, GroupsAreFoundByCodeAndKind) {
    company.Exec("INSERT INTO SIDOSLAJI VALUES (1, 12, 'Tukku', 1, 0, 0)");
    company.Exec("INSERT INTO SIDOSLAJI VALUES (2, 12, 'Alihankkija', 2, 0, 0)");
    company.Exec("INSERT INTO SIDOSLAJI VALUES (3, 13, 'Vanha', 1, 3, 0)");
    // Two groups share 12 and two share the number 1, so neither value is enough alone. The pair
    // 12 and 2 gives only the second group.
    std::unique_ptr<DO3Sidoslaji> group = CDAO3Sidoslaji::ReadByTunnus(12, 2, true);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->SIDOSLAJINIMI, "Alihankkija");
    EXPECT_EQ(CDAO3Sidoslaji::ReadByTunnus(13, 1, false), nullptr) << "soft-deleted";
    EXPECT_EQ(CDAO3Sidoslaji::ReadByTunnus(12, 3, true), nullptr);
    EXPECT_EQ(company.MessageTexts().back(), "Sidoslajia 12 ei löydy");
    EXPECT_NE(CDAO3Sidoslaji::ReadById(3, false), nullptr);
    EXPECT_EQ(CDAO3Sidoslaji::ReadById(4, true), nullptr);
    EXPECT_EQ(company.MessageTexts().back(), "Sidoslajia ei löydy");
    CDAO3Sidoslaji dao(new TDB3Sidoslaji(&company.Database(), 1));
    EXPECT_EQ(dao.KeyField(), "SIDOSLAJITUNNUS");
}

TEST_F(PartyDao, PrintFormChoicesAreReplacedAsAWhole) {
    company.Exec("INSERT INTO SIDOSLOMAKE VALUES (42, 1, 100, 0)");
    company.Exec("INSERT INTO SIDOSLOMAKE VALUES (42, 2, 101, 0)");
    company.Exec("INSERT INTO SIDOSLOMAKE VALUES (43, 2, 102, 0)");
    std::unique_ptr<CKVL3Oblist> before = CDAO3Sidoslomake::ListBySidos(42);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->Count(), 2);
    // Party 43 also has a choice for print 2, so getting 101 and not 102 shows that both the party
    // and the print are matched.
    std::unique_ptr<DO3Sidoslomake> invoice = CDAO3Sidoslomake::ReadFor(42, 2);
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(invoice->LOMAKEID, 101);
    EXPECT_EQ(CDAO3Sidoslomake::ReadFor(42, 6), nullptr);

    CKVL3Oblist forms;
    auto offer = CreateRecord<DO3Lomake>(int16_t(6));
    offer->RecordId = 200;
    // The release gives up the smart pointer's ownership, so the object is not deleted at the end
    // of this scope while the list refers to it.
    forms.Add(offer.release());
    forms.Add(CreateRecord<DO3Postlista>().release());  // not a print form: skipped
    CDAO3Sidoslomake dao;
    TKVL3Database& database = company.Database();
    ASSERT_TRUE(database.StartTransaction());
    // Both old rows of party 42 go and one is inserted, for print 6 with form 200. The row of
    // party 43 must survive.
    int result = dao.SaveList(42, forms);
    database.EndTransaction(result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(company.Value("SELECT COUNT(*) FROM SIDOSLOMAKE WHERE SIDOSID = 42"), 1);
    EXPECT_EQ(company.Value("SELECT LOMAKEID FROM SIDOSLOMAKE WHERE SIDOSID = 42 AND TULOSTE = 6"), 200);
    EXPECT_EQ(company.Value("SELECT COUNT(*) FROM SIDOSLOMAKE WHERE SIDOSID = 43"), 1);

    ASSERT_TRUE(database.StartTransaction());
    // An empty list is a valid choice: it removes all rows of the party and still returns 0.
    result = dao.SaveList(42, CKVL3Oblist());
    database.EndTransaction(result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(company.Value("SELECT COUNT(*) FROM SIDOSLOMAKE WHERE SIDOSID = 42"), 0);
}

TEST_F(PartyDao, LabelsOfAMailingList) {
    company.Exec("INSERT INTO POSTLISTA VALUES (3, 'Joulukortit', 0)");
    company.Exec("INSERT INTO SIDOSTARRA VALUES (1, 3, 42, 0, 'OYAB', 100, 1, 0)");
    company.Exec("INSERT INTO SIDOSTARRA VALUES (2, 3, 42, 7, 'OYAB', 100, 1, 0)");
    company.Exec("INSERT INTO SIDOSTARRA VALUES (3, 4, 42, 0, 'OYAB', 100, 1, 0)");
    CDAO3Sidostarra dao(new TDB3Sidostarra(&company.Database(), 1));
    // Labels 1 and 2 share list 3 and party 42 and differ only in the fourth value, so all three
    // arguments are needed to reach label 2.
    EXPECT_TRUE(dao.LocateRow(3, 42, 7));
    EXPECT_EQ(dao.Table()->GetFieldInt("SIDOSTARRAID"), 2);
    EXPECT_FALSE(dao.LocateRow(3, 43, 0));
    dao.FilterByPostlista(3);
    EXPECT_EQ(dao.Table()->KVLTable->Filter(), "(POSTLISTAID = 3)");
    // Labels 1 and 2 are on list 3 and are deleted, while label 3 on list 4 is the one row left.
    EXPECT_EQ(dao.DeleteByPostlista(3), 0);
    EXPECT_EQ(company.Value("SELECT COUNT(*) FROM SIDOSTARRA"), 1);

    CDAO3Postlista lists(new TDB3Postlista(&company.Database(), 1));
    // Deleting the labels leaves the mailing list's own row in place, so it can still be located
    // and read.
    ASSERT_TRUE(lists.LocateInt("POSTLISTAID", 3));
    std::unique_ptr<DO3Postlista> list = lists.ReadCurrent();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->POSTLISTANIMI, "Joulukortit");
}

}  // namespace
}  // namespace datatest
