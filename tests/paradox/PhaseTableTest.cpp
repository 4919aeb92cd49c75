/*
 * Checks the frame over the phase tables, a family of tables with one row layout, together with
 * the error texts and the data access object built on top of it. The fixture makes a table under a
 * given phase name, and rows travel through it as a packed record or as an object. The mode passed
 * with a record decides whether a row is added, overwritten or left unposted, and reading with
 * mode 1 locks it. Refused writes come back as 1, with their text caught by the recording prompter
 * of the base fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ParadoxTestSupport.h"
#include "paradox/CKVL1Dao.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TKVL1AFRQuery.h"
#include "platform/legacydb/EDBEngineError.h"
#include "platform/vcl/TField.h"

namespace paradoxtest {
namespace {

class paradoxPhaseTables : public ParadoxTest {
  protected:
    // The frame is built unopened because its table has to exist before Open. CreateTable also
    // returns 0 when the table is already there and keeps its rows, so a second call with the same
    // name gives another frame on the same data. Pass false for open to change the table name
    // first.
    std::unique_ptr<TDB1AMyynkeyt> Phase(const std::string& name, bool open = true) {
        auto made = std::make_unique<TDB1AMyynkeyt>(nullptr, false, name);
        EXPECT_EQ(made->CreateTable(), 0);
        if (open) made->Open();
        return made;
    }

    // A record with every field set, for tests that change one or two of them. Its key is Index,
    // Tilapaiva and Lista, so changing Lista alone is enough to make a second row.
    static MyynkeytRec Sample() {
        MyynkeytRec rec;
        std::memset(&rec, 0x5A, sizeof rec);  // any stale bytes in the slots must not survive
        rec.Index = 45000 + 693594;
        rec.Tilapaiva = 45000;
        rec.Lista = 7;
        rec.Lahete = 1201;
        rec.Lasku = 30045;
        rec.LaskuasID = 88;
        rec.ToimasID = 89;
        std::memset(rec.Laskunimi, 0, sizeof rec.Laskunimi);
        std::memcpy(rec.Laskunimi, "Oy Laskuttaja Ab", 16);
        std::memset(rec.Toimnimi, 0, sizeof rec.Toimnimi);
        // Thirty characters fill the text completely, and the memset before it leaves the zero in
        // the last byte that ends the string.
        std::memcpy(rec.Toimnimi, "123456789012345678901234567890", 30);
        rec.Laskupaiva = 45010;
        rec.Laskusumma = 1234.56;
        rec.Laskulaji = 2;
        rec.Laskutyyppi = -3;
        rec.Laskuasnum = 1001;
        rec.Toimasnum = 1002;
        rec.MyyjaID = 5;
        std::memset(rec.Pankkiviite, 0, sizeof rec.Pankkiviite);
        std::memcpy(rec.Pankkiviite, "12345 67890 12345", 17);
        rec.Huomautuksia = 3;
        // The bits add up to 0xB24, or 2852. Bit 0x200 comes in as part of 0x300, which is why
        // HasFlag200 is true for this record.
        rec.Toiminta = 0x300 | 0x20 | 0x4 | int16_t(0x800);
        return rec;
    }
};

TEST_F(paradoxPhaseTables, EveryPhaseCodeNamesItsTable) {
    const std::pair<int, const char*> cases[] = {
        {10, "LAHELUPA"}, {20, "JALKTOIM"},  {30, "LASKLUPA"},  {40, "LASKUTUS"},  {50, "KAUSLASK"},
        {70, "NAYTTEET"}, {100, "KASTELTY"}, {200, "MYYNSAAT"}, {210, "MAKSETUT"}, {60, ""}};
    for (auto [code, table] : cases) EXPECT_EQ(SalesPhaseTable(code), table) << code;
}

// The two records start from different fillings, 0x5A and 0x33, so memcmp can give 0 only if
// ReadRec sets every byte, unused tails of the texts included. The second frame spells the table
// name in another case and must still reach the same table.
TEST_F(paradoxPhaseTables, APackedRecordWritesAndReadsBackByteForByte) {
    auto phase = Phase("LAHELUPA");
    const MyynkeytRec written = Sample();
    ASSERT_EQ(phase->WriteRec(&written, 0), 0);
    auto again = Phase("Lahelupa");
    again->KVLTable->First();
    MyynkeytRec read;
    std::memset(&read, 0x33, sizeof read);
    ASSERT_EQ(again->ReadRec(&read, 0), 0);
    EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
    EXPECT_EQ(read.Toimnimi[30], '\0') << "a 30-character name keeps its terminator in the last byte";
    EXPECT_TRUE(again->HasFlag200());
    EXPECT_EQ(again->KVLTable->FieldByName("Toiminta")->AsInteger(), 0x300 | 0x20 | 0x4 | 0x800);
}

// A date of 0 in the object means no date. It is stored as an empty field, not as day 0, and turns
// into 0 again on reading.
TEST_F(paradoxPhaseTables, ClearedRecordsLeaveDatesEmptyAndReadBackAsZero) {
    auto phase = Phase("JALKTOIM");
    COB1Myynkeyt cleared;
    cleared.Lista = 1;
    ASSERT_EQ(phase->AppendFromObject(&cleared), 0);
    EXPECT_TRUE(phase->KVLTable->FieldByName("Tilapaiva")->IsNull());
    EXPECT_TRUE(phase->KVLTable->FieldByName("Laskupaiva")->IsNull());
    // ReadToObject hands over a new object that the caller has to delete. The cast to a reference
    // throws if it is of another type.
    std::unique_ptr<DA3QuorvObj> read(phase->ReadToObject());
    auto& o = dynamic_cast<COB1Myynkeyt&>(*read);
    EXPECT_EQ(o.Tilapaiva, 0);
    EXPECT_EQ(o.Laskupaiva, 0);
    EXPECT_EQ(o.Lista, 1);
}

// A text that is too long is shortened without an error: 45 characters become 30 in the name and
// 33 become 20 in the bank reference.
TEST_F(paradoxPhaseTables, OverLongTextsAreCutToTheirFields) {
    auto phase = Phase("LASKLUPA");
    COB1Myynkeyt o;
    o.Lista = 2;
    o.Laskunimi = std::string(45, 'N');
    o.Pankkiviite = std::string(33, '7');
    ASSERT_EQ(phase->AppendFromObject(&o), 0);
    MyynkeytRec rec;
    ASSERT_EQ(phase->ReadRec(&rec, 0), 0);
    EXPECT_EQ(std::string(rec.Laskunimi), std::string(30, 'N'));
    EXPECT_EQ(std::string(rec.Pankkiviite), std::string(20, '7'));
}

// Lists 7 and 8 with the same Index and Tilapaiva make two rows. The third write repeats list 8
// and is refused, and the later append from an object repeats list 7, so both ways of writing meet
// the same key check and each leaves one message.
TEST_F(paradoxPhaseTables, SameKeyStaysApartByListAndADuplicateLeavesNoRowAndOneMessage) {
    auto phase = Phase("LASKUTUS");
    MyynkeytRec rec = Sample();
    ASSERT_EQ(phase->WriteRec(&rec, 0), 0);
    rec.Lista = 8;
    ASSERT_EQ(phase->WriteRec(&rec, 0), 0);
    EXPECT_EQ(phase->KVLTable->RecordCount(), 2);
    EXPECT_TRUE(messages_.Messages().empty());

    ASSERT_EQ(phase->WriteRec(&rec, 0), 1) << "the same three key values again";
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Myyntitilauksen päätieto on jo olemassa !!!"});
    EXPECT_EQ(messages_.Last().Caption, "Virhe");
    EXPECT_TRUE(phase->ErrorFlag());
    // The refused insert has to be cancelled by the frame itself; otherwise the table would stay
    // in insert state with a half-made row.
    EXPECT_EQ(phase->KVLTable->State(), vcl::dsBrowse);
    EXPECT_EQ(phase->KVLTable->RecordCount(), 2);

    COB1Myynkeyt same;
    same.Index = rec.Index;
    same.Tilapaiva = rec.Tilapaiva;
    same.Lista = 7;
    EXPECT_EQ(phase->AppendFromObject(&same), 1);
    EXPECT_EQ(phase->KVLTable->RecordCount(), 2) << "both existing rows stay";
    EXPECT_EQ(messages_.Messages().size(), 2u);
}

// The test is on bit 0x200 alone: 0x300 contains it, 0x100 does not. HasFlag200 looks at the
// current row, which after WriteRec is the one just written.
TEST_F(paradoxPhaseTables, FlagTwoHundredIsOneBit) {
    auto phase = Phase("NAYTTEET");
    const std::pair<int, bool> cases[] = {{0x300, true}, {0x100, false}, {0x200, true}, {0, false}};
    int list = 0;
    for (auto [flags, expected] : cases) {
        MyynkeytRec rec = Sample();
        // A new list number in each round keeps the key unique, since the rest of the record is
        // the same.
        rec.Lista = ++list;
        rec.Toiminta = int16_t(flags);
        ASSERT_EQ(phase->WriteRec(&rec, 0), 0);
        EXPECT_EQ(phase->HasFlag200(), expected) << flags;
    }
}

// These two classes bring their own table names, so none is passed in. The paid table takes the
// same packed record as the phase tables.
TEST_F(paradoxPhaseTables, ReceivablesAndPaidTablesCarryTheirOwnIndexes) {
    TDB1AMyynsaat receivables(nullptr, false);
    ASSERT_EQ(receivables.CreateTable(), 0);
    receivables.Open();
    std::vector<std::string> names;
    receivables.KVLTable->GetIndexNames(names);
    for (const char* name : {"Pankkiviite", "Laskupaiva", "LaskuasID", "Tilapaiva"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    TDB1AMyynmaks paid(nullptr, false);
    ASSERT_EQ(paid.CreateTable(), 0);
    paid.Open();
    EXPECT_EQ(paid.TableBaseName(), "MAKSETUT");
    MyynkeytRec rec = Sample();
    EXPECT_EQ(paid.WriteRec(&rec, 0), 0);
    EXPECT_EQ(paid.KVLTable->RecordCount(), 1);
}

// Mode 1 overwrites the current row, here the one of list 7, with a record that carries the key of
// list 8. The post fails on the duplicate key, and the row stays in edit state so that the caller
// can correct it or cancel.
TEST_F(paradoxPhaseTables, AnOverwriteThatFailsKeepsTheRowAndItsEditState) {
    auto phase = Phase("KASTELTY");
    MyynkeytRec rec = Sample();
    ASSERT_EQ(phase->WriteRec(&rec, 0), 0);
    rec.Lista = 8;
    ASSERT_EQ(phase->WriteRec(&rec, 0), 0);
    phase->KVLTable->First();
    phase->KVLTable->Edit();
    // Rewriting the first row with the second's key fails and leaves both rows.
    EXPECT_EQ(phase->WriteRec(&rec, 1), 1);
    EXPECT_EQ(phase->KVLTable->State(), vcl::dsEdit);
    phase->KVLTable->Cancel();
    EXPECT_EQ(phase->KVLTable->RecordCount(), 2);
    // Mode 3 leaves the row unposted for the caller.
    phase->KVLTable->Edit();
    // With list 7 the record has the row's own key again, so the Post at the end meets no
    // duplicate.
    rec.Lista = 7;
    rec.Laskusumma = 99;
    EXPECT_EQ(phase->WriteRec(&rec, 3), 0);
    EXPECT_EQ(phase->KVLTable->State(), vcl::dsEdit);
    phase->KVLTable->Post();
}

class paradoxEngineMessages : public ParadoxTest {};

// Code 9729 puts the given text in front as the name of the thing that exists already. Code 10241
// picks the table and the user out of the engine's text, and drops that line when no user is found
// in it. Code 10243 gives its number and ignores the text.
TEST_F(paradoxEngineMessages, CodesMakeTheirTexts) {
    struct Case {
        int code;
        std::string text, expected;
    } cases[] = {
        {9729, "Tuote", "Tuote on jo olemassa !!!"},
        {10241, "Record locked. Table: /d/tuotteet.db User: kalle",
         "Tiedot käytössä !!!\n\rTaulu     :  /d/tuotteet.db Käyttäjä :  kalle"},
        {10241, "Record locked. Table: x", "Tiedot käytössä !!!"},
        {10241, "", "Tiedot käytössä !!!"},
        {10243, "whatever", "Virhe : 10243"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TKVL1AFRTable::EngineErrorText(c.code, c.text), c.expected) << c.code;
    TKVL1AFRTable::ShowEngineError(10243, "");
    EXPECT_EQ(messages_.Last().Text, "Virhe : 10243");
    EXPECT_EQ(messages_.Last().Caption, "Virhe");
}

class paradoxFrameOperations : public paradoxPhaseTables {};

// Rows 11, 12 and 13 have Index equal to Lista and no date, which makes the expected position
// after each call easy to follow. LocateText finds the name despite the capitals.
TEST_F(paradoxFrameOperations, FindersFiltersAndSearch) {
    auto phase = Phase("KAUSLASK");
    for (int list : {11, 12, 13}) {
        COB1Myynkeyt o;
        o.Index = list;
        o.Lista = list;
        o.Laskunimi = "Asiakas " + std::to_string(list);
        ASSERT_EQ(phase->AppendFromObject(&o), 0);
    }
    EXPECT_TRUE(phase->Locate("Lista", 12));
    EXPECT_EQ(phase->GetString("Laskunimi"), "Asiakas 12");
    EXPECT_TRUE(phase->LocateText("Laskunimi", "ASIAKAS 13"));
    EXPECT_FALSE(phase->Locate("Lista", 99));
    // The middle value is Null because the objects had a date of 0, which is stored as an empty
    // field; a key with the number 0 would not describe that row.
    const vcl::Variant key[] = {vcl::Variant(int32_t(11)), vcl::Variant::Null(), vcl::Variant(int32_t(11))};
    EXPECT_TRUE(phase->LocateKey(key, 3));
    EXPECT_EQ(phase->GetInt("Lista"), 11);
    EXPECT_THROW(phase->FindKey(11), std::exception) << "a key of several fields is not one field name";

    phase->ClearFilter();
    EXPECT_FALSE(phase->KVLTable->Filtered());
    phase->FilterEquals("Lista", 12);
    EXPECT_EQ(phase->KVLTable->Filter(), "(Lista=12)");
    EXPECT_EQ(phase->KVLTable->RecordCount(), 1);
    phase->ClearFilter();
    EXPECT_EQ(phase->KVLTable->Filter(), "");

    // The search looks for a part of the text from the current row onwards and does not wrap
    // round: started at row 13, it does not find row 12 again.
    phase->KVLTable->First();
    EXPECT_TRUE(phase->SearchText("Laskunimi", "kas 12"));
    EXPECT_EQ(phase->GetInt("Lista"), 12);
    phase->KVLTable->Next();
    EXPECT_FALSE(phase->SearchText("Laskunimi", "kas 12"));
    EXPECT_EQ(phase->GetInt("Lista"), 12) << "one row before where the search began";
    EXPECT_EQ(messages_.Last().Text, "Haetavaa tietoa ei löydy !!!");
}

// Open reports the failure twice over, as one message that begins with the table name and as an
// exception, so a caller that catches the exception need not show a message again.
TEST_F(paradoxFrameOperations, OpeningAMissingTableShowsErrorThirteenAndRaises) {
    auto phase = Phase("LAHELUPA", false);
    phase->SetTableName("EIOLE");
    EXPECT_FALSE(phase->Exists());
    EXPECT_THROW(phase->Open(), std::exception);
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Last().Text.rfind("EIOLE\n", 0), 0u) << messages_.Last().Text;
    EXPECT_NE(messages_.Last().Text.find("Tietokantaa ei voi avata !!!"), std::string::npos);
}

// A frame built on another frame's table borrows it. The inner block ends the borrower's life
// before the check that the table is still open.
TEST_F(paradoxFrameOperations, AForeignTableIsNeverClosedByTheFrame) {
    auto owner = Phase("LAHELUPA");
    {
        TDB1AMyynkeyt borrowed(owner->KVLTable);
        EXPECT_EQ(borrowed.KeyFields(), "Index;Tilapaiva;Lista");
    }
    EXPECT_TRUE(owner->KVLTable->Active());
}

TEST_F(paradoxFrameOperations, EmptyTableLeavesTheTableOpenAndEmpty) {
    auto phase = Phase("LAHELUPA");
    MyynkeytRec rec = Sample();
    ASSERT_EQ(phase->WriteRec(&rec, 0), 0);
    phase->EmptyTable();
    EXPECT_TRUE(phase->KVLTable->Active());
    EXPECT_EQ(phase->KVLTable->RecordCount(), 0);
}

// A data access object on the phase table.
class PhaseDao : public CKVL1Dao {
  public:
    using CKVL1Dao::CKVL1Dao;
    DA3QuorvObj* NewObject() override { return new COB1Myynkeyt; }
    // Supplies the frame when the object is made without one. The table is created before Open, so
    // a test can start from an empty directory.
    TKVL1AFRTable* CreateTableFrame(TKVL1Database* module) override {
        auto* made = new TDB1AMyynkeyt(module, false, "LAHELUPA");
        made->CreateTable();
        made->Open();
        return made;
    }
    std::string SearchField() override { return "Index"; }
};

// Save(true) adds a row from the object, and Save(false) posts the object into the row that Read
// has put in edit state. That post ends the edit, so a second Save(false) needs another Read
// first.
TEST_F(paradoxFrameOperations, ADaoReadsUnderLockSavesAndAddsRows) {
    PhaseDao dao;
    auto& object = dynamic_cast<COB1Myynkeyt&>(*dao.Object());
    object.Index = 5;
    object.Lista = 5;
    ASSERT_EQ(dao.Save(true), 0);
    object.Lista = 6;
    ASSERT_EQ(dao.Save(true), 0);
    dao.Table()->KVLTable->First();
    ASSERT_EQ(dao.Read(), 0);
    EXPECT_EQ(object.Lista, 5);
    object.Laskunimi = "Muutettu";
    ASSERT_EQ(dao.Save(false), 0);
    EXPECT_EQ(dao.Table()->GetString("Laskunimi"), "Muutettu");
    // Without a Read the row is not in edit state: 1 and no message.
    EXPECT_EQ(dao.Save(false), 1);
    EXPECT_TRUE(messages_.Messages().empty());
    dao.Table()->KVLTable->Cancel();
}

// The inner block destroys the data access object, after which the frame it was given must still
// be usable by its owner.
TEST_F(paradoxFrameOperations, ADaoOnAGivenFrameLeavesItAlive) {
    auto phase = Phase("LAHELUPA");
    {
        PhaseDao dao(phase.get());
        EXPECT_EQ(dao.Table(), phase.get());
    }
    EXPECT_TRUE(phase->KVLTable->Active());
}

// The second frame belongs to a data module of its own, so it counts as another user of the table.
// The lock from mode 1 makes EditToObject return a null pointer, set the error flag and show who
// holds the row.
TEST_F(paradoxFrameOperations, ARowLockedByAnotherModuleIsRefusedWithTheHolder) {
    auto phase = Phase("LAHELUPA");
    MyynkeytRec rec = Sample();
    ASSERT_EQ(phase->WriteRec(&rec, 0), 0);
    ASSERT_EQ(phase->ReadRec(&rec, 1), 0) << "mode 1 locks";
    TKVL1Database other;
    TDB1AMyynkeyt second(&other, true, "LAHELUPA");
    second.KVLTable->First();
    EXPECT_EQ(second.EditToObject(), nullptr);
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Last().Text.rfind("Tiedot käytössä !!!\n\rTaulu     : ", 0), 0u)
        << messages_.Last().Text;
    EXPECT_NE(messages_.Last().Text.find("Käyttäjä : "), std::string::npos);
    EXPECT_TRUE(second.ErrorFlag());
    phase->KVLTable->Cancel();
}

}  // namespace
}  // namespace paradoxtest

namespace paradoxtest {
namespace {

// In UTF-8 each of these letters takes two bytes, so 35 of them make 70. The cut may fall only
// between letters: the stored length has to be even and the stored text a beginning of the
// original.
TEST_F(paradoxPhaseTables, LongTextsWithLettersBeyondAsciiAreCutWholeCharacters) {
    auto phase = Phase("LAHELUPA");
    COB1Myynkeyt o;
    o.Lista = 3;
    std::string name;
    for (int i = 0; i < 35; ++i) name += "ä";
    o.Laskunimi = name;
    ASSERT_EQ(phase->AppendFromObject(&o), 0);
    const std::string stored = phase->GetString("Laskunimi");
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(stored.size() % 2, 0u) << "no half character";
    EXPECT_EQ(name.rfind(stored, 0), 0u);
}

}  // namespace
}  // namespace paradoxtest
