// A new company's tables, definition by definition against the table modules
// and the older-generation table classes, and the rows the program reads at
// start, read back through the data framework, the settings store and the
// table classes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/CompanyMaker.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Alvkoodi.h"
#include "data/DO3Kayttaja.h"
#include "data/DO3Numesarj.h"
#include "data/DO3Valuutta.h"
#include "data/TDB3Alvkoodi.h"
#include "data/TDB3Kayttaja.h"
#include "data/TDB3Numesarj.h"
#include "data/TDB3Setupasc.h"
#include "data/TDB3Setupint.h"
#include "data/TDB3Valuutta.h"
#include "data/TKVL3TableDef.h"
#include "dbengine/components/TQDBFieldDefs.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TKVL1AFRTable.h"
#include "platform/legacydb/TTable.h"
#include "platform/vcl/TFieldDefs.h"
#include "settings/CBUS3Setup.h"
#include "support/NewCompany.h"

namespace {

// Builds a new company in a fixture and reads it back by several routes. The definition tests walk
// the program's own table lists and hold each stored table against its definition, so a table
// added to a list is checked without a change here. The row tests find a row through its table
// class, read it into a record and count rows with SQL where an extra row would matter. Some tests
// go through global settings, which they set to a known value before the load. Field lists are
// compared in upper case, so letter case never decides.
std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Goes by the ixPrimary option and not by name, so it works whatever name the index is stored
// under. Gives nullptr when no index has the option, so callers assert before they use the result.
// The pointer comes out of the list passed in, which must outlive it.
const qdb::TQDBIndexDef* PrimaryIndex(const qdb::TQDBIndexDefs& indexes) {
    for (int i = 0; i < indexes.Count(); ++i)
        if (indexes.Items(i)->Options().Contains(vcl::ixPrimary)) return indexes.Items(i);
    return nullptr;
}

class NewCompanyTables : public ::testing::Test {
  protected:
    // The test framework constructs the fixture anew for each test, so ids and transaction numbers
    // used up by one test are not missed by another.
    testsupport::NewCompany company_;
};

// The module's definition is the expectation and the stored table is what is checked. Equal column
// counts together with a lookup of each defined column by name rule out missing and extra columns;
// the order of the columns is not compared. Indexes are looked up from the definition's side.
TEST_F(NewCompanyTables, EveryFrameworkTableHasItsModulesColumnsAndIndexes) {
    for (const TKVL3TableDef* definition : CompanyTableDefinitions()) {
        SCOPED_TRACE(definition->TableName);
        qdb::TQDBTable table;
        // Both names are copied from the company's open database, so that this free-standing table
        // reaches the same connection. They must be set before Update, which reads the stored
        // definitions.
        table.SetSessionName(company_.Database().KVLDB->SessionName());
        table.SetDatabaseName(company_.Database().KVLDB->DatabaseName());
        table.SetTableName(definition->TableName);
        table.FieldDefs().Update();
        table.IndexDefs().Update();

        // The loop below meets only columns the module defines; a surplus stored column shows
        // nowhere but in this count.
        ASSERT_EQ(table.FieldDefs().Count(), int(definition->Columns.size()));
        for (const TKVL3ColumnDef& column : definition->Columns) {
            SCOPED_TRACE(column.Name);
            const vcl::TFieldDef* stored = table.FieldDefs().Find(column.Name);
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(stored->DataType(), column.Type);
            // Only text columns have their size compared; for other types the data type is the
            // whole check.
            if (column.Type == vcl::ftString) {
                EXPECT_EQ(stored->Size(), column.Size);
            }
            EXPECT_EQ(stored->Required(), column.Required);
        }
        const qdb::TQDBIndexDef* primary = PrimaryIndex(table.IndexDefs());
        ASSERT_NE(primary, nullptr);
        // The lists are compared as whole strings, so the order of the key's fields counts: "a;b"
        // equals "A;B" but not "B;A".
        EXPECT_EQ(Upper(primary->Fields()), Upper(definition->PrimaryFields));
        for (const TKVL3IndexDef& index : definition->Indexes) {
            SCOPED_TRACE(index.Name);
            const qdb::TQDBIndexDef* stored = table.IndexDefs().Find(index.Name);
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(Upper(stored->Fields()), Upper(index.Fields));
            // Compared as two truth values, so an index stored as unique without being defined so
            // fails as well.
            EXPECT_EQ(stored->Options().Contains(vcl::ixUnique), index.Unique);
        }
    }
}

// The expected definitions come from the object that Make returns, whose field and index lists are
// filled before it is opened. A second, plain table reads what is stored through the alias, so the
// two sides are independent of each other.
TEST_F(NewCompanyTables, EveryOlderGenerationTableHasItsClassesFieldsAndIndexes) {
    for (const LegacyCompanyTable& entry : LegacyCompanyTables()) {
        SCOPED_TRACE(entry.Name);
        std::unique_ptr<TKVL1AFRTable> made = entry.Make(&company_.LegacyModule());
        // These references point into the table owned by "made", and the comparisons that use them
        // are finished before it is opened further down.
        const vcl::TFieldDefs& defined = made->KVLTable->FieldDefs();
        const qdb::TQDBIndexDefs& definedIndexes = made->KVLTable->IndexDefs();

        legacydb::TTable stored;
        stored.SetDatabaseName(company_.Alias());
        stored.SetTableName(entry.Name);
        // Stops here when the table is missing, before Update would have to read its definitions.
        ASSERT_TRUE(stored.Exists());
        stored.FieldDefs().Update();
        stored.IndexDefs().Update();

        ASSERT_EQ(stored.FieldDefs().Count(), defined.Count());
        for (int i = 0; i < defined.Count(); ++i) {
            const vcl::TFieldDef* field = defined.Items(i);
            SCOPED_TRACE(field->Name());
            const vcl::TFieldDef* found = stored.FieldDefs().Find(field->Name());
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->DataType(), field->DataType());
            if (field->DataType() == vcl::ftString) {
                EXPECT_EQ(found->Size(), field->Size());
            }
            EXPECT_EQ(found->Required(), field->Required());
        }
        for (int i = 0; i < definedIndexes.Count(); ++i) {
            const qdb::TQDBIndexDef* index = definedIndexes.Items(i);
            SCOPED_TRACE(index->Name());
            // The primary index is matched by its role, the others by name.
            const qdb::TQDBIndexDef* found = index->Options().Contains(vcl::ixPrimary)
                                                 ? PrimaryIndex(stored.IndexDefs())
                                                 : stored.IndexDefs().Find(index->Name());
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(Upper(found->Fields()), Upper(index->Fields()));
            EXPECT_EQ(found->Options().Contains(vcl::ixUnique), index->Options().Contains(vcl::ixUnique));
        }
        // The class itself opens its table through the company's alias.
        try {
            made->Open();
        } catch (...) {
            // Anything thrown is caught so that the loop goes on to the remaining tables. A
            // catch-all has no exception text to show, so the messages collected by the company
            // are printed instead.
            ADD_FAILURE() << ::testing::PrintToString(company_.MessageTexts());
            continue;
        }
        EXPECT_TRUE(made->KVLTable->Active());
        EXPECT_TRUE(made->KVLTable->IsEmpty());
    }
}

// The order of calls matters: each counter is read by drawing from it, so the values expected hold
// only for the first draw on a fresh company.
TEST_F(NewCompanyTables, SequencesStartAfterTheRowsAndTransactionsStartAtOne) {
    TKVL3Database& db = company_.Database();
    const int32_t first = db.NextId();
    EXPECT_GT(first, 0);
    // NextId stores the following value as it hands one out: if it gives 50, ARVO reads 51
    // afterwards.
    EXPECT_EQ(company_.Value("SELECT ARVO FROM SETUPSEQ WHERE KENTTAID = 1"), first + 1);
    // No id handed out is one a row of the new company already has.
    for (const char* sql : {"SELECT MAX(ALVKOODIID) FROM ALVKOODI", "SELECT MAX(VALUUTTAID) FROM VALUUTTA",
                            "SELECT MAX(HENKKUNTAID) FROM HENKKUNTA"})
        EXPECT_LT(company_.Value(sql), first) << sql;
    ASSERT_TRUE(db.StartTransaction());
    EXPECT_EQ(db.TransactionNumber(), 1);
    db.EndTransaction(0);
    // The third counter runs apart from the other two: an id and a transaction number have been
    // drawn by now and it still gives 1.
    EXPECT_EQ(db.NextSeq3(), 1);
}

TEST_F(NewCompanyTables, NumberSeriesStartAtOneButInvoicesWhereTheirReferencesAreValid) {
    TDB3Numesarj series(&company_.Database(), 1);
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(NewCompanyNumberSeries().empty());
    for (const CompanyNumberSeries& expected : NewCompanyNumberSeries()) {
        SCOPED_TRACE(expected.Id);
        ASSERT_TRUE(series.FindById(expected.Id));
        DO3Numesarj row;
        ASSERT_EQ(series.ReadInto(&row), 0);
        EXPECT_EQ(row.SELITE, expected.Description);
        // Series 2 is the invoices' and starts at 100, so that its first number has three digits;
        // the others start at 1.
        EXPECT_EQ(row.LUKUARVO, expected.Id == 2 ? 100 : 1);
    }
    // The first invoice's reference by its number: "1009", not "13" as invoice 1 would give.
    ASSERT_TRUE(series.FindById(2));
    DO3Numesarj invoices;
    ASSERT_EQ(series.ReadInto(&invoices), 0);
    // The basis is a global that takes part in forming references. It is saved, set to 0 for this
    // check and put back for later tests; EXPECT does not leave the function as ASSERT would, so a
    // failed check still reaches the restoring line.
    const int16_t basis = ReferenceNumberBasis;
    ReferenceNumberBasis = 0;
    // Weights 7, 3, 1 run from the right. For 100 the sum is 0*7 + 0*3 + 1*1 = 1, and 10 - 1 gives
    // the check digit 9. For invoice 1 the sum is 7 and the digit 3, which makes two digits where
    // a reference needs at least four.
    EXPECT_TRUE(ValidReference(ReferenceNumber(invoices.LUKUARVO, 1, 1)));
    ReferenceNumberBasis = basis;
    // Written out by hand and not taken from NewCompanyNumberSeries, so dropping a series from
    // that list fails here. The numbers 12, 14 and 16 are not in it.
    for (int32_t used : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 18, 19, 20})
        EXPECT_TRUE(series.FindById(used)) << used;
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM NUMESARJ"), int(NewCompanyNumberSeries().size()));
}

TEST_F(NewCompanyTables, VatCodesHoldTheFinnishRatesInHundredths) {
    struct Case {
        int16_t code;
        double rate, included;
        // The percentage as the table field holds it, times one hundred: 13.5 is stored as 1350.
        // ReadInto turns it back into 13.5 for the record.
        int32_t storedRate;
    };
    const Case cases[] = {
        {1, 25.5, 25.5, 2550}, {2, 13.5, 13.5, 1350}, {3, 10.0, 10.0, 1000}, {0, 0.0, 0.0, 0}};
    TDB3Alvkoodi table(&company_.Database(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Sets the table on the row; both ReadInto and GetFieldInt below then work on that same
        // row.
        ASSERT_TRUE(table.LocateActiveInt("ALVTUNNUS", c.code));
        DO3Alvkoodi row;
        ASSERT_EQ(table.ReadInto(&row), 0);
        EXPECT_DOUBLE_EQ(row.ALVPROS, c.rate);
        EXPECT_DOUBLE_EQ(row.ALVSISPROS, c.included);
        EXPECT_FALSE(row.ALVKUVAUS.empty());
        EXPECT_EQ(table.GetFieldInt("ALVPROS"), c.storedRate);
    }
    // Together with the four lookups this shows that no other code exists.
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM ALVKOODI"), 4);
}

TEST_F(NewCompanyTables, SettingsHoldGeneralVatRateLoginsOnAndEmptyCompanyData) {
    // Set to the opposite of what is expected, so a true value afterwards must come from the
    // loaded settings.
    UserRestrictionsOn = false;
    {
        CBUS3Setup setup;
        setup.LoadAll();
    }
    EXPECT_TRUE(UserRestrictionsOn);
    TDB3Setupint ints(&company_.Database(), 1);
    // Held in hundredths as in the VAT codes, 25.5 % being 2550, the same rate as code 1.
    EXPECT_EQ(ints.ReadInt(kSetupVatPercentKey), 2550);
    // Only the logins switch: the ordered-quantity switch stays on (its bit clear).
    EXPECT_EQ(ints.ReadInt(kSetupSwitchesKey), kSwitchUserRestrictions);
    TDB3Setupasc texts(&company_.Database(), 1);
    for (int32_t key : {1, 2, 3, 5, 7, 17, 138}) {
        EXPECT_EQ(texts.ReadText(key), "") << key;
    }
    // Counts the row itself, since the loop above looks only at the text ReadText gives back.
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM SETUPASC WHERE KENTTAID = 1"), 1);
}

TEST_F(NewCompanyTables, CurrencyIsTheEuro) {
    TDB3Valuutta table(&company_.Database(), 1);
    ASSERT_TRUE(table.LocateActiveText("VALUUTTATUNNUS", "EUR"));
    DO3Valuutta row;
    ASSERT_EQ(table.ReadInto(&row), 0);
    EXPECT_EQ(row.VALUUTTATUNNUS, "EUR");
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM VALUUTTA"), 1);
}

TEST_F(NewCompanyTables, FirstUserHasEveryRightAndItsPasswordVerifies) {
    TDB3Kayttaja users(&company_.Database(), 1);
    ASSERT_TRUE(users.LocateActiveText("LOGINTUNNUS", testsupport::kNewCompanyAdminLogin));
    DO3Kayttaja user;
    ASSERT_EQ(users.ReadInto(&user), 0);
    EXPECT_EQ(user.Level, kAdminLevel);
    EXPECT_TRUE(user.PasswordMatches(testsupport::kNewCompanyAdminPassword));
    // A wrong and an empty password are tried too, as a check that accepted everything would pass
    // the line above.
    EXPECT_FALSE(user.PasswordMatches("salasana"));
    EXPECT_FALSE(user.PasswordMatches(""));
    // Nothing stored gives the password back.
    EXPECT_EQ(user.PasswordHash.find(testsupport::kNewCompanyAdminPassword), std::string::npos);
    // rfind from position 0 can match only at the very start, so this is a prefix test: the hash
    // is in the encoded Argon2id form.
    EXPECT_EQ(user.PasswordHash.rfind("$argon2id$", 0), 0u);
    // The person behind the account exists.
    ASSERT_NE(user.Henkilo, nullptr);
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM HENKKUNTA WHERE HENKKUNTAID = " +
                             std::to_string(user.Henkilo->RecordId)),
              1);
}

}  // namespace

namespace {

TEST(NewCompanyOwnOptions, UserGivenWhenTheCompanyIsMadeSignsIn) {
    NewCompanyOptions options;
    options.AdminLogin = "paakayttaja";
    options.AdminPassword = "ÄäkköSet";
    testsupport::NewCompany company(options);
    TDB3Kayttaja users(&company.Database(), 1);
    // The user given takes the place of the default one and is not added beside it.
    EXPECT_FALSE(users.LocateActiveText("LOGINTUNNUS", testsupport::kNewCompanyAdminLogin));
    // The login was given in lower case and is looked up in upper case, so case must not matter in
    // finding it.
    ASSERT_TRUE(users.LocateActiveText("LOGINTUNNUS", "PAAKAYTTAJA"));
    DO3Kayttaja user;
    ASSERT_EQ(users.ReadInto(&user), 0);
    EXPECT_EQ(user.Level, kAdminLevel);
    EXPECT_TRUE(user.PasswordMatches("ÄäkköSet"));
    EXPECT_FALSE(user.PasswordMatches(testsupport::kNewCompanyAdminPassword));
}

}  // namespace

namespace {

TEST(NewCompanyNames, TheNamesGivenAreLoadedAsTheCompanysAndOverlongOnesAreRefused) {
    // 35 characters, two of them outside ASCII.
    const std::string longest = "Kauppa Ähtäri Oy 123456789012345678";
    NewCompanyOptions options = testsupport::NewCompanyDefaults();
    // In UTF-8 these 35 characters take 37 bytes, as Ä and ä need two each; a limit of 35 counted
    // in bytes would refuse the name.
    options.InvoicingName = longest;
    options.CompanyName = "Kauppa";
    {
        testsupport::NewCompany company(options);
        // Cleared so that the names checked below can only have come from LoadAll, and cleared
        // again at the end because they are globals other tests would see.
        CompanyInvoicingName = CompanyName = "";
        CBUS3Setup setup;
        setup.LoadAll();
        EXPECT_EQ(CompanyInvoicingName, longest);
        EXPECT_EQ(CompanyName, "Kauppa");
        CompanyInvoicingName = CompanyName = "";
    }
    // Each turn makes one name 36 characters long and leaves the other valid, so each of them must
    // be refused on its own account.
    for (bool billing : {true, false}) {
        SCOPED_TRACE(billing);
        testsupport::TempDir root("quorv-names");
        NewCompanyOptions overlong = options;
        (billing ? overlong.InvoicingName : overlong.CompanyName) = longest + "x";
        EXPECT_THROW(MakeNewCompany(root.File("yritys"), overlong), std::exception);
        // A refusal must leave no company directory behind.
        EXPECT_FALSE(std::filesystem::exists(root.File("yritys")));
    }
}

}  // namespace
