// Edits through a table component give back every table lock they take, so
// that repeated passes over a table and other openers of it never wait on a
// lock nobody uses.
#include <gtest/gtest.h>

#include "ComponentTestSupport.h"
#include "dbengine/core/TDataEngine.h"

namespace qdb::componenttest {
namespace {

// Large enough that the index pages a first or last record starts from leave
// the cache during a pass, so going there reads them again.
constexpr int kLockRows = 1000;

class TableLockRelease : public DatabaseTest {
  protected:
    TableLockRelease() : DatabaseTest("LockRelease") {}
    void SetUp() override {
        DatabaseTest::SetUp();
        // A lock that cannot be had fails in a fraction of a second instead of minutes.
        TDataEngine& engine = Engine().Handle();
        saved_ = engine.TableWriteLockRetryCount;
        engine.TableWriteLockRetryCount = 20;
        CreatePeopleTable(*database_, "people");
        TQDBTable fill;
        fill.SetDatabaseName(name_);
        fill.SetTableName("people");
        fill.Open();
        FillPeople(fill, kLockRows);
    }
    void TearDown() override { Engine().Handle().TableWriteLockRetryCount = saved_; }

    std::unique_ptr<TQDBTable> OpenPeople() {
        auto table = std::make_unique<TQDBTable>();
        table->SetDatabaseName(name_);
        table->SetTableName("people");
        table->Open();
        return table;
    }

    // Edits and posts every row, the city changed to the given one.
    static void EditEveryRow(TQDBTable& table, const std::string& city) {
        int edited = 0;
        for (table.First(); !table.Eof(); table.Next()) {
            table.Edit();
            table.FieldByName("CITY")->SetAsString(city);
            table.Post();
            ++edited;
            ASSERT_EQ(table.Handle()->HeldReadLocks(), 0) << "after row " << edited;
        }
        EXPECT_EQ(edited, kLockRows);
    }

    uint16_t saved_ = 0;
};

TEST_F(TableLockRelease, RepeatedEditPassesOverOneOpenTableNeverWaitOnTheirOwnReadLock) {
    auto table = OpenPeople();
    EditEveryRow(*table, "Vaasa");
    EditEveryRow(*table, "Lahti");
    for (table->First(); !table->Eof(); table->Next())
        ASSERT_EQ(table->FieldByName("CITY")->AsString(), "Lahti");
}

TEST_F(TableLockRelease, AnIdleSecondTableKeepsNoReadLockThatStopsTheWriter) {
    struct Case {
        const char* what;
        bool ownSession;
        bool atEnd;
    };
    const Case cases[] = {{"just opened, same session", false, false},
                          {"moved to its end, same session", false, true},
                          {"just opened, another session", true, false},
                          {"moved to its end, another session", true, true}};
    TQDBSession session;
    session.SetSessionName("Idle");
    TQDBDatabase other(&session);
    other.SetDatabaseName("IdleDatabase");
    other.SetDirectory(dir_.Path());
    int pass = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TQDBTable idle;
        if (c.ownSession) idle.SetSessionName("Idle");
        idle.SetDatabaseName(c.ownSession ? "IdleDatabase" : name_);
        idle.SetTableName("people");
        idle.Open();
        if (c.atEnd) idle.Last();
        EXPECT_EQ(idle.Handle()->HeldReadLocks(), 0);
        const std::string city = "City " + std::to_string(++pass);
        auto table = OpenPeople();
        EditEveryRow(*table, city);
        idle.Refresh();
        idle.Last();
        EXPECT_EQ(idle.FieldByName("CITY")->AsString(), city);
    }
}

}  // namespace
}  // namespace qdb::componenttest
