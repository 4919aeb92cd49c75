/*
 * Tests a data directory: its list of open tables, its file operations, its transactions and its
 * progress texts. The tests open tables by name through the directory, which hands out one shared
 * object for a table and counts its uses. A second Database on the same path plays another
 * session. It has an engine of its own, so the two meet through the files and their locks. The
 * lock tests set low retry counts on the side expected to be refused, or 0 where a lock must be
 * had at the first try.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "TableTestSupport.h"
#include "dbengine/core/TDataDirectoryLocks.h"
#include "dbengine/core/TDataTableLocks.h"

using namespace qdb;
using namespace qdb::tabletest;

namespace {

// The helpers work on the fixture's own directory unless they are given another one, which is how
// a test acts as a second session.
class DataDirectory : public ::testing::Test {
  protected:
    // The tables are created in this order, and the transaction tests lean on it: kassa comes
    // before tuote in slot order.
    void SetUp() override {
        for (const char* name : {"kassa", "tuote", "lasku"}) CreateTable(Dir(), name);
    }
    TDataDirectory& Dir() { return *db_.directory; }
    TDataTable* Open(const std::string& name, bool exclusive = false, TDataDirectory* dir = nullptr) {
        return (dir ? *dir : Dir()).OpenDataTable(name, "", exclusive, false, false, false, false, true);
    }
    void Close(TDataTable* table, TDataDirectory* dir = nullptr) {
        (dir ? *dir : Dir()).CloseDataTable(table, false, false, false, false);
    }
    // Asks the directory's list of open tables, not the disk: a table with files but no open is
    // not listed. Exists is the counterpart that looks at the files.
    bool Listed(const std::string& name) {
        int32_t index;
        return Dir().FindDataTable(name, index);
    }
    bool Exists(const std::string& file) const { return std::filesystem::exists(dir_.File(file)); }

    // The order of these members matters. The database is built from the directory's path, and
    // members are destroyed in reverse, so the database is gone before the temporary directory and
    // the registered fakes are.
    filetest::TempDir dir_;
    FakeFilesRegistered files_;
    Database db_{dir_.Path()};
};

TEST_F(DataDirectory, ASecondOpenSharesTheTableAndCountsAUse) {
    TDataTable* first = Open("kassa");
    TDataTable* second = Open("KASSA.dat");
    // The upper case and the extension do not make it another table; both opens give the same
    // object.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->UseCount(), 2);
    EXPECT_EQ(first->ClientUseCount(), 2);
    Close(second);
    EXPECT_TRUE(Listed("kassa"));
    Close(first);
    EXPECT_FALSE(Listed("kassa"));
    // Two opens were matched by two closes, so a third finds no such table in the list and is
    // answered with an error.
    EXPECT_EQ(ErrorOf([&] { Close(first); }), QDB_OSENOENT);
}

TEST_F(DataDirectory, AnExclusiveOpenConflictsWithAnyOther) {
    struct Case {
        const char* what;
        bool firstExclusive;
        bool secondExclusive;
    } cases[] = {{"exclusive after shared", false, true},
                 {"shared after exclusive", true, false},
                 {"exclusive after exclusive", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDataTable* table = Open("kassa", c.firstExclusive);
        EXPECT_EQ(ErrorOf([&] { Open("kassa", c.secondExclusive); }), QDB_OSEACCES);
        // The refused open must not be counted, or the single Close below would leave the table
        // listed and spoil the next case.
        EXPECT_EQ(table->UseCount(), 1);
        Close(table);
    }
    // Another session meets an exclusive open through the files themselves.
    Database other(dir_.Path());
    TDataTable* table = Open("kassa", true);
    EXPECT_NE(ErrorOf([&] { Open("kassa", false, other.directory.get()); }), 0);
    Close(table);
    // The same open that failed above succeeds once the exclusive one is closed, which shows that
    // the refusal came from that open and not from the second session.
    EXPECT_NO_THROW(Close(Open("kassa", false, other.directory.get()), other.directory.get()));
}

TEST_F(DataDirectory, KeptOpenTablesOutliveTheirLastCursor) {
    Dir().KeepTablesOpen = true;
    TDataTable* table = Open("kassa");
    Close(table);
    EXPECT_TRUE(Listed("kassa"));
    EXPECT_TRUE(table->Open());
    // Without a use the table still stays, because KeepTablesOpen is on.
    Dir().CloseUnusedDataTables();
    EXPECT_TRUE(Listed("kassa"));
    // The kept object is handed out again, not a new one.
    EXPECT_EQ(Open("kassa"), table);
    Close(table);

    // Creating it again reuses the object; an exclusive table is not kept.
    TFieldDefinition field{};
    field.DataType = 6;
    TIndexDefinition indexes[32] = {};
    // Creating over a table that is listed but has no use is allowed; with a use it is refused, as
    // the next test shows.
    TDataTable* created = Dir().CreateDataTable("kassa", 0, 1, 0, false, "", "", 4096, 512, 0, 1, &field, 0,
                                                indexes, false, false);
    EXPECT_EQ(created, table);
    Close(created);
    EXPECT_FALSE(Listed("kassa"));

    // With the option off the last close takes the table from the list at once.
    Dir().KeepTablesOpen = false;
    Close(Open("tuote"));
    EXPECT_FALSE(Listed("tuote"));
}

TEST_F(DataDirectory, TablesInUseCannotBeCreatedOverRenamedOrDeleted) {
    TDataTable* table = Open("kassa");
    TFieldDefinition field{};
    TIndexDefinition indexes[32] = {};
    // A single use is enough to refuse all three operations, and the data file has to be there
    // afterwards.
    EXPECT_EQ(ErrorOf([&] {
                  Dir().CreateDataTable("kassa", 0, 1, 0, false, "", "", 4096, 512, 0, 1, &field, 0, indexes,
                                        false, false);
              }),
              QDB_OSEACCES);
    EXPECT_EQ(ErrorOf([&] { Dir().RenameDataTable("kassa", Dir(), "kassa2", false); }), QDB_OSEACCES);
    EXPECT_EQ(ErrorOf([&] { Dir().DeleteDataTable("kassa"); }), QDB_OSEACCES);
    EXPECT_TRUE(Exists("kassa.dat"));
    Close(table);
}

TEST_F(DataDirectory, RenamingAnOpenTableMovesItInTheList) {
    Dir().KeepTablesOpen = true;
    TDataTable* table = Open("kassa");
    Close(table);
    // The table has no use at this point but is still open, so the rename has to change the listed
    // object along with the files. The extension in the new name is dropped: the table is found as
    // "myynti".
    Dir().RenameDataTable("kassa", Dir(), "myynti.dat", false);
    EXPECT_FALSE(Listed("kassa"));
    int32_t index;
    ASSERT_TRUE(Dir().FindDataTable("myynti", index));
    EXPECT_EQ(Dir().Tables()[size_t(index)].get(), table);
    for (const char* file : {"myynti.dat", "myynti.idx"}) EXPECT_TRUE(Exists(file)) << file;
    EXPECT_FALSE(Exists("kassa.dat"));

    // Not open: a passing table object renames the files; to a backup they
    // take the backup extensions and replace an older backup.
    dir_.Write("tuote.dbk", "vanha");
    Dir().RenameDataTable("tuote", Dir(), "tuote", true);
    EXPECT_TRUE(Exists("tuote.dbk"));
    EXPECT_TRUE(Exists("tuote.ibk"));
    // The old backup held the text written above; other contents mean that the table's data file
    // took its place.
    EXPECT_NE(filetest::ReadAll(dir_.File("tuote.dbk")), "vanha");
}

TEST_F(DataDirectory, DeletingRemovesEveryFileOfTheTable) {
    // The last argument gives the table a BLOB file, so three files have to go and not two.
    CreateTable(Dir(), "muistio", true);
    EXPECT_TRUE(Exists("muistio.blb"));
    Dir().DeleteDataTable("muistio");
    for (const char* file : {"muistio.dat", "muistio.idx", "muistio.blb"}) EXPECT_FALSE(Exists(file)) << file;
    Dir().DeleteDataTable("lasku");
    EXPECT_FALSE(Exists("lasku.dat"));
    // The first delete left no file under that name, so a second one reports that there is nothing
    // to delete.
    EXPECT_EQ(ErrorOf([&] { Dir().DeleteDataTable("lasku"); }), QDB_OSENOENT);
}

TEST_F(DataDirectory, ExistenceCountsOpenTablesOrFiles) {
    EXPECT_TRUE(Dir().DataTableExists("kassa", false, false));
    // The second argument limits the question to open tables; the same name answers true above,
    // where files count too.
    EXPECT_FALSE(Dir().DataTableExists("kassa", true, false)) << "files exist, but it is not open";
    TDataTable* table = Open("kassa");
    EXPECT_TRUE(Dir().DataTableExists("Kassa.dat", true, false));
    Close(table);
    EXPECT_FALSE(Dir().DataTableExists("puuttuu", false, false));
    // A path in the name reaches no other directory.
    filetest::TempDir elsewhere;
    elsewhere.Write("vieras.dat", "x");
    EXPECT_FALSE(Dir().DataTableExists(elsewhere.File("vieras.dat"), false, false));
    // This path leads back to the fixture's own directory, and the table is found by the last part
    // of the name.
    EXPECT_TRUE(Dir().DataTableExists(
        "../" + std::filesystem::path(dir_.Path()).filename().string() + "/kassa", false, false));
}

TEST_F(DataDirectory, NamesCompareOnTheirFirstSixtyCharacters) {
    const std::string base(60, 'a');
    CreateTable(Dir(), base);
    // 64 characters are cut to 60, so this name and the 62-character one below both mean the table
    // created as base. One object is opened twice and needs two closes.
    TDataTable* table = Open(base + "bbbb");
    EXPECT_EQ(table->Name(), base);
    EXPECT_EQ(Open(base + "cc"), table);
    Close(table);
    Close(table);
}

TEST_F(DataDirectory, TemporaryNamesSkipTakenOnesAndNeverReplaceAFile) {
    const std::string first = Dir().GetTempDataTableName();
    // "0.dat" is five characters; what is left is the part the numbered names share.
    const std::string prefix = first.substr(0, first.size() - 5);
    EXPECT_EQ(first, prefix + "0.dat");
    dir_.Write(prefix + "0.dat", "x");
    dir_.Write(prefix + "1.dat", "x");
    // The numbers 0 and 1 are taken by files on disk, so 2 is the first one free.
    EXPECT_EQ(Dir().GetTempDataTableName(), prefix + "2.dat");

    // A name someone took after it was chosen fails the create and keeps the file.
    dir_.Write(prefix + "2.idx", "toisen");
    TFieldDefinition field{};
    TIndexDefinition indexes[32] = {};
    // The data file's name is free but the index file's is not. The create fails at the second
    // file, so it has a first one to clean up and somebody else's to leave alone.
    EXPECT_EQ(ErrorOf([&] {
                  Dir().CreateDataTable(prefix + "2", 0, 1, 0, false, "", "", 4096, 512, 0, 1, &field, 0,
                                        indexes, true, true);
              }),
              QDB_OSEACCES);
    EXPECT_EQ(filetest::ReadAll(dir_.File(prefix + "2.idx")), "toisen");
    EXPECT_FALSE(Exists(prefix + "2.dat")) << "the files made so far are deleted again";
    EXPECT_FALSE(Listed(prefix + "2"));
}

TEST_F(DataDirectory, ATemporaryTableGoesWithItsLastClose) {
    const std::string name = Dir().GetTempDataTableName();
    TFieldDefinition field{};
    TIndexDefinition indexes[32] = {};
    TDataTable* table =
        Dir().CreateDataTable(name, 0, 1, 0, false, "", "", 4096, 512, 0, 1, &field, 0, indexes, true, true);
    AppendRow(*table, 5);
    EXPECT_TRUE(Exists(name));
    // The second argument is what makes the files go with the last close. The helper Close passes
    // false there, so it would not do here.
    Dir().CloseDataTable(table, true, false, false, false);
    EXPECT_FALSE(Exists(name));
}

TEST_F(DataDirectory, TheMemoryDatabaseSharesItsTablesBetweenSessions) {
    // In-memory files belong to the engine, so both sessions are of one engine.
    Database first(dir_.File("muisti"), "Memory");
    // The session uses the first database's engine, and the directory uses the session. Declared
    // in this order, they are destroyed from the last to the first, so neither outlives what it
    // stands on.
    TDataSession session(first.engine);
    // Neither the different case of "MEMORY" nor the slash at the end of the path makes this
    // another database.
    TDataDirectory second(session, "MEMORY", dir_.File("muisti") + "/");
    EXPECT_TRUE(first.directory->GetInMemory());
    CreateTable(*first.directory, "kassa");
    EXPECT_FALSE(Exists("muisti")) << "nothing on disk";
    TDataTable* mine = Open("kassa", false, first.directory.get());
    TDataTable* theirs = Open("kassa", false, &second);
    AppendRow(*mine, 42);
    // The row was added through the other session's table, so both read the same in-memory file.
    EXPECT_EQ(ReadRow(*theirs, 1), 42);
    std::vector<std::string> names;
    second.ListTableNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"kassa"});
    Close(theirs, &second);
}

// --- Transactions --------------------------------------------------------------------------------

TEST_F(DataDirectory, StartingTwiceOrEndingNoneDoesNothing) {
    EXPECT_NO_THROW(Dir().CheckTransaction());
    Dir().CommitTransaction(true, true, false);
    Dir().RollbackTransaction(false);
    EXPECT_FALSE(Dir().InTransaction());
    Dir().StartTransaction(false, nullptr);
    Dir().StartTransaction(false, nullptr);
    EXPECT_TRUE(Dir().InTransaction());
    // One check ends the transaction although it was started twice: starts do not nest, and there
    // is no count to work off.
    Dir().CheckTransaction();
    EXPECT_FALSE(Dir().InTransaction());
}

TEST_F(DataDirectory, ARestrictedTransactionOpensItsTablesAndClosesThemAfter) {
    // One listed table is open beforehand and the other is not, so the commit has to treat them
    // differently: it closes tuote, which the transaction opened, and leaves kassa to its own
    // user.
    TDataTable* kassa = Open("kassa");
    const std::vector<std::string> tables{"tuote.dat", "kassa"};
    Dir().StartTransaction(false, &tables);
    EXPECT_TRUE(Dir().RestrictedTransaction());
    EXPECT_TRUE(Listed("tuote"));
    ASSERT_EQ(Dir().TransactionTables().size(), 2u);
    // In slot order, whatever the order of the list.
    EXPECT_EQ(Dir().TransactionTables()[0], kassa);
    for (TDataTable* t : Dir().TransactionTables()) EXPECT_TRUE(t->GetInTransaction());
    // Slot 1 of the list is tuote. The transaction lock is held for the tables it opened itself as
    // well.
    EXPECT_TRUE(Dir().TransactionTables()[1]->LockSlot()->Holds(kHeldTransaction));
    Dir().CommitTransaction(false, true, false);
    EXPECT_FALSE(Listed("tuote"));
    EXPECT_TRUE(Listed("kassa"));
    EXPECT_FALSE(kassa->GetInTransaction());
    EXPECT_FALSE(kassa->LockSlot()->Holds(kHeldTransaction));
    Close(kassa);
}

// A listed name finds its table whatever its case, extension or path; a table
// listed twice is there twice (and commits once); an open table not listed stays out.
TEST_F(DataDirectory, ARestrictedTransactionTakesTheTablesItsListNames) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> joined;
    } cases[] = {
        {{"KASSA"}, {"kassa"}},
        {{"Tuote.DAT", "lasku.dat"}, {"lasku", "tuote"}},
        {{"kassa", "KASSA.dat"}, {"kassa", "kassa"}},
        {{"somewhere/else/lasku.dat"}, {"lasku"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.front());
        std::vector<TDataTable*> open;
        // All three are opened, so that a table missing from the list can be seen to stay out
        // although it is open.
        for (const char* name : {"kassa", "tuote", "lasku"}) open.push_back(Open(name));
        Dir().StartTransaction(false, &c.names);
        std::vector<std::string> joined;
        for (TDataTable* t : Dir().TransactionTables()) joined.push_back(t->Name());
        // The tables come in slot order. Sorting both sides by name keeps the cases free of that
        // order.
        std::sort(joined.begin(), joined.end());
        EXPECT_EQ(joined, c.joined);
        for (TDataTable* t : open)
            EXPECT_EQ(t->GetInTransaction(), std::count(c.joined.begin(), c.joined.end(), t->Name()) > 0)
                << t->Name();
        Dir().CommitTransaction(false, true, false);
        // For the table listed twice this also shows that one commit clears its state and its lock
        // completely.
        for (TDataTable* t : open) {
            EXPECT_FALSE(t->GetInTransaction()) << t->Name();
            EXPECT_FALSE(t->LockSlot()->Holds(kHeldTransaction)) << t->Name();
            Close(t);
        }
    }
}

TEST_F(DataDirectory, AFailedRestrictedStartLeavesNothingInTheTransaction) {
    Database other(dir_.Path());
    // Takes the lock directly through the other session's lock file, without starting a
    // transaction there, so that tuote alone is blocked.
    other.directory->LockFile()->AddDataTable("tuote").TransLock();
    db_.engine.TableTransLockRetryCount = 2;
    // Kassa is locked first and succeeds, then tuote fails. A start that gave up without undoing
    // its first step would leave kassa locked.
    const std::vector<std::string> tables{"kassa", "tuote"};
    EXPECT_EQ(ErrorOf([&] { Dir().StartTransaction(false, &tables); }), QDB_TRANSLOCK);
    EXPECT_FALSE(Dir().InTransaction());
    for (const auto& table : Dir().Tables()) {
        EXPECT_FALSE(table->GetInTransaction()) << table->Name();
        EXPECT_EQ(table->LockSlot()->Held(), 0) << table->Name();
    }
    // The byte of the table that did get it was given back.
    other.engine.TableTransLockRetryCount = 0;
    EXPECT_TRUE(other.directory->LockFile()->AddDataTable("kassa").TransLock());
}

TEST_F(DataDirectory, AFullTransactionKeepsEveryOtherTransactionOut) {
    Database other(dir_.Path());
    other.engine.TableTransLockRetryCount = 2;
    Dir().StartTransaction(false, nullptr);
    EXPECT_EQ(ErrorOf([&] { other.directory->StartTransaction(false, nullptr); }), QDB_TRANSLOCK);
    // Lasku is open in neither session, yet a transaction on it alone is kept out too: a full
    // transaction covers the whole directory and not just its open tables.
    const std::vector<std::string> tables{"lasku"};
    EXPECT_EQ(ErrorOf([&] { other.directory->StartTransaction(false, &tables); }), QDB_TRANSLOCK);
    EXPECT_FALSE(other.directory->InTransaction());
    // Tables opened meanwhile join it.
    TDataTable* kassa = Open("kassa");
    EXPECT_TRUE(kassa->GetInTransaction());
    // The table is part of the transaction by now, so its last close is put off until the
    // rollback, which removes it from the list.
    Close(kassa);
    EXPECT_TRUE(Listed("kassa")) << "stays until the transaction ends";
    Dir().RollbackTransaction(false);
    EXPECT_FALSE(Listed("kassa"));
    // The same restricted start that was refused above goes through after the rollback.
    EXPECT_NO_THROW(other.directory->StartTransaction(false, &tables));
    other.directory->CommitTransaction(false, true, false);
}

TEST_F(DataDirectory, AFailedCommitKeepsTheTransactionAndItsChanges) {
    TDataTable* kassa = Open("kassa");
    Dir().StartTransaction(false, nullptr);
    AppendRow(*kassa, 1);
    // Makes the commit fail while writing, with a changed row still waiting in the transaction.
    DataOf(*kassa).failWrites = true;
    EXPECT_EQ(ErrorOf([&] { Dir().CommitTransaction(false, true, false); }), QDB_WRITEERR);
    EXPECT_TRUE(Dir().InTransaction());
    EXPECT_TRUE(kassa->GetInTransaction());
    Database other(dir_.Path());
    other.engine.TableTransLockRetryCount = 1;
    // Without retries the read lock below succeeds only if the failed commit has already let go of
    // its write locks.
    other.engine.TableReadLockRetryCount = 0;
    EXPECT_EQ(ErrorOf([&] { other.directory->StartTransaction(false, nullptr); }), QDB_TRANSLOCK);
    // The write locks of the commit are gone: others may read.
    TDataTable* theirs = Open("kassa", false, other.directory.get());
    EXPECT_NO_THROW(theirs->ReadLockTable());
    theirs->ReadUnlockTable();

    DataOf(*kassa).failWrites = false;
    // Nothing is appended again: the row kept from the failed commit is what gets written, and the
    // other session then reads it as row 1.
    Dir().CommitTransaction(false, true, false);
    EXPECT_FALSE(Dir().InTransaction());
    EXPECT_EQ(ReadRow(*theirs, 1), 1);
    Close(kassa);
}

TEST_F(DataDirectory, ADirectoryThatGoesRollsItsTransactionBack) {
    TDataTable* kassa = Open("kassa");
    AppendRow(*kassa, 1);
    // Taken after the first row, so the comparison below fails if anything of the second session's
    // row 2 reaches the file.
    const std::string before = filetest::ReadAll(dir_.File("kassa.dat"));
    {
        // The inner block ends with the transaction still open and no call to end it. Leaving the
        // block destroys the database, and that has to roll back and free the locks.
        Database other(dir_.Path());
        TDataTable* theirs = Open("kassa", false, other.directory.get());
        other.directory->StartTransaction(false, nullptr);
        AppendRow(*theirs, 2);
    }
    EXPECT_EQ(filetest::ReadAll(dir_.File("kassa.dat")), before);
    // A lock left behind by the destroyed session would make this start fail at once.
    db_.engine.TableTransLockRetryCount = 0;
    EXPECT_NO_THROW(Dir().StartTransaction(false, nullptr));
    Dir().RollbackTransaction(false);
    Close(kassa);
}

}  // namespace

namespace {

// Kept outside the fixture because the callback is a plain function and has no test object to
// write to. The test clears it before use.
std::vector<std::string> progressTexts;

// Joins status, percent and user data into one text, so that a single comparison covers all three
// arguments.
bool RecordProgress(uint32_t userData, std::string_view status, uint16_t percent) {
    progressTexts.push_back(std::string(status) + " " + std::to_string(percent) + " " +
                            std::to_string(userData));
    return true;
}

TEST_F(DataDirectory, ProgressNamesTheTableAndTheKindOfFile) {
    progressTexts.clear();
    Dir().DoSteppedProgress("kassa.dat", 5);
    EXPECT_TRUE(progressTexts.empty()) << "no callback, no call";
    Dir().SetSteppedProgressCallback(7, &RecordProgress);
    // The 9 given here replaces the 7 set with the callback, as the texts expected below show.
    Dir().CheckCallbacks(9);
    // Four names give three texts: the path is dropped, the case of the extension does not matter,
    // and a file of no known kind is not reported.
    for (const char* file : {"/data/kassa.dat", "kassa.IDX", "kassa.blb", "kassa.txt"})
        Dir().DoSteppedProgress(file, 50);
    EXPECT_EQ(progressTexts,
              (std::vector<std::string>{"kassa (data) 50 9", "kassa (indexes) 50 9", "kassa (BLOBs) 50 9"}));
}

}  // namespace
