/*
 * Checks that a handle table answers with the right item, or with null, when handles are removed
 * on the calling thread or on another one. Three tests drive the table directly with small local
 * items; the last one goes through whole sessions and prepared queries instead. The threaded runs
 * count their workers in with an atomic and yield until both have started, so that the main
 * thread's changes overlap with their work. Results that the workers leave in plain variables are
 * read only after the join.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ComponentTestSupport.h"
#include "dbengine/components/ComponentHandles.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/components/TQDBSession.h"
#include "dbengine/components/TQDBTable.h"
#include "support/TempDir.h"

namespace qdb::componenttest {
namespace {

struct TItem {
    int id;
};

// What a thread that looked a handle up before is told after each change.
TEST(ComponentHandles, ALookupRememberedBeforeAChangeAnswersAsTheTableDoesAfterIt) {
    struct Case {
        const char* change;
        bool removeLookedUp;  // else another handle of the same table goes
        bool onOtherThread;
        bool stillFound;
    };
    // The two flags take all four combinations, and the expected answer for the looked-up handle
    // depends only on whether that handle itself was removed, not on the thread that did it.
    const std::vector<Case> cases = {
        {"the handle removed here", true, false, false},
        {"the handle removed by another thread", true, true, false},
        {"another handle removed here", false, false, true},
        {"another handle removed by another thread", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        TItem a{1}, b{2};
        TComponentHandles<TItem> handles;
        const uint32_t ha = handles.Add(&a);
        const uint32_t hb = handles.Add(&b);
        ASSERT_EQ(handles.Find(ha), &a);
        // Nothing changes between the two lookups, so the second may be answered from memory. The
        // removal below must make such an answer stale.
        ASSERT_EQ(handles.Find(ha), &a) << "the remembered answer";
        const uint32_t gone = c.removeLookedUp ? ha : hb;
        // The join comes at once, so the removal is complete before this thread looks again and
        // the result does not depend on timing.
        if (c.onOtherThread)
            std::thread([&] { handles.Remove(gone); }).join();
        else
            handles.Remove(gone);
        EXPECT_EQ(handles.Find(ha), c.stillFound ? &a : nullptr);
        EXPECT_EQ(handles.Find(hb), c.removeLookedUp ? &b : nullptr);
    }
}

TEST(ComponentHandles, TablesOfOneKindAnswerEachForItsOwnHandles) {
    TItem a{1}, b{2};
    TComponentHandles<TItem> first, second;
    const uint32_t ha = first.Add(&a);
    const uint32_t hb = second.Add(&b);
    ASSERT_EQ(ha, hb) << "each table numbers from one";
    // Both tables gave out the same number, so an answer remembered by number alone would return
    // &a for the second table. Going back to the first table checks the switch in the other
    // direction.
    EXPECT_EQ(first.Find(ha), &a);
    EXPECT_EQ(second.Find(hb), &b);
    EXPECT_EQ(first.Find(ha), &a);
    EXPECT_EQ(first.Find(ha + 1), nullptr);
    // A handle that was missing is looked up again once it is there.
    TItem c{3};
    const uint32_t hc = first.Add(&c);
    EXPECT_EQ(first.Find(hc), &c);
}

// Two threads keep finding their own handles while a third removes others and
// finally one of theirs: each sees its handle until it is gone, then never again.
TEST(ComponentHandles, ThreadsFindingTheirHandlesSeeRemovalsMadeMeanwhile) {
    constexpr int kOthers = 200;
    TComponentHandles<TItem> handles;
    TItem mine[2] = {{0}, {1}};
    const uint32_t own[2] = {handles.Add(&mine[0]), handles.Add(&mine[1])};
    // Sized once before the addresses are taken; growing the vector later would move the items
    // away from their handles.
    std::vector<TItem> others(kOthers);
    std::vector<uint32_t> otherHandles;
    for (TItem& item : others) otherHandles.push_back(handles.Add(&item));
    std::atomic<bool> firstGone{false};
    std::atomic<int> ready{0};
    // Each thread writes only its own element, and only thread 0 writes sawGone, so plain bools
    // are enough until the joins.
    bool wrong[2] = {false, false};
    bool sawGone = false;
    auto finder = [&](int t) {
        ready.fetch_add(1);
        // Found for as long as the remover has not said it removed it.
        for (;;) {
            // The flag is read before the lookup. In the other order the lookup could still find
            // the item, the flag could turn true just after, and a correct answer would count as a
            // failure.
            const bool removed = firstGone.load(std::memory_order_acquire);
            TItem* found = handles.Find(own[t]);
            if (t == 1 && found != &mine[1]) wrong[t] = true;
            // Null is allowed while the flag is still false, because the removal happens before
            // the flag is stored. Only another item's address is wrong here.
            if (t == 0 && !removed && found != &mine[0] && found != nullptr) wrong[t] = true;
            if (t == 0 && removed) {
                sawGone = found == nullptr;
                break;
            }
            if (t == 1 && removed) break;
        }
    };
    std::thread a(finder, 0), b(finder, 1);
    while (ready.load() < 2) std::this_thread::yield();
    for (uint32_t h : otherHandles) handles.Remove(h);
    handles.Remove(own[0]);
    // The release store pairs with the acquire load in finder: a thread that reads true also sees
    // the finished removal.
    firstGone.store(true, std::memory_order_release);
    a.join();
    b.join();
    EXPECT_FALSE(wrong[0]);
    EXPECT_FALSE(wrong[1]);
    EXPECT_TRUE(sawGone);
}

// Two sessions of their own run prepared statements on two threads while a
// third thread's components are made and freed: every row arrives once.
TEST(ComponentHandles, SessionsOnTwoThreadsRunStatementsWhileAComponentIsFreed) {
    constexpr int kRows = 300;
    testsupport::TempDir dir;
    // Members are destroyed in reverse order, so the query goes before its database and the
    // database before its session.
    struct Worker {
        std::unique_ptr<TQDBSession> session;
        std::unique_ptr<TQDBDatabase> database;
        std::unique_ptr<TQDBQuery> insert;
    };
    std::vector<Worker> workers(3);
    for (size_t i = 0; i < workers.size(); ++i) {
        Worker& w = workers[i];
        const std::string name = "HandlesThread" + std::to_string(i);
        w.session = std::make_unique<TQDBSession>();
        w.session->SetSessionName(name);
        w.database = std::make_unique<TQDBDatabase>(w.session.get());
        w.database->SetDatabaseName(name);
        w.database->SetDirectory(dir.Path());
        w.database->Open();
        CreatePeopleTable(*w.database, "people" + std::to_string(i));
        w.insert = std::make_unique<TQDBQuery>();
        w.insert->SetSessionName(name);
        w.insert->SetDatabaseName(name);
        w.insert->SetSQL("INSERT INTO people" + std::to_string(i) + " (ID, NAME) VALUES (:id, :name)");
        w.insert->Prepare();
    }
    std::atomic<int> started{0};
    auto run = [&](size_t i) {
        started.fetch_add(1);
        TQDBQuery& insert = *workers[i].insert;
        for (int id = 1; id <= kRows; ++id) {
            insert.ParamByName("id")->SetAsInteger(id);
            insert.ParamByName("name")->SetAsString("T" + std::to_string(id));
            insert.ExecSQL();
        }
    };
    std::thread a(run, 0), b(run, 1);
    while (started.load() < 2) std::this_thread::yield();
    // The third session's query registers its callbacks on its run and lets
    // them go as it is freed.
    for (int id = 1; id <= 20; ++id) {
        workers[2].insert->ParamByName("id")->SetAsInteger(id);
        workers[2].insert->ParamByName("name")->SetAsString("M");
        workers[2].insert->ExecSQL();
    }
    workers[2].insert.reset();
    a.join();
    b.join();
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TQDBTable table;
        table.SetSessionName(workers[i].session->SessionName());
        table.SetDatabaseName(workers[i].database->DatabaseName());
        table.SetTableName("people" + std::to_string(i));
        table.Open();
        std::vector<std::string> rows;
        for (table.First(); !table.Eof(); table.Next())
            rows.push_back(table.FieldByName("ID")->AsString() + " " + table.FieldByName("NAME")->AsString());
        std::vector<std::string> expected;
        // Rows must match in ID order, "1 T1" to "300 T300" for the two threads and "1 M" to "20
        // M" for the third session, so a lost, doubled or misplaced row fails.
        for (int id = 1; id <= (i < 2 ? kRows : 20); ++id)
            expected.push_back(std::to_string(id) + " " +
                               (i < 2 ? "T" + std::to_string(id) : std::string("M")));
        EXPECT_EQ(rows, expected);
    }
    // Frees the components while the temporary directory still exists.
    workers.clear();
}

}  // namespace
}  // namespace qdb::componenttest
