/*
 * Checks that rows appended, changed and deleted through a cursor leave the data file and the
 * index trees in agreement. The fixture creates a table, builds record images and reads them back
 * through a chosen index, which then stays the cursor's active one. CheckTableConsistent gives an
 * empty text when data and indexes agree; several tests ask it again on a newly opened cursor, to
 * judge what reached the disk. Failures are provoked by duplicate keys, a counted write fault and
 * an error callback, and one test shares its table with a forked process.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "BytePipe.h"
#include "IndexTestSupport.h"
#include "dbengine/core/FileFaults.h"
#include "dbengine/cursor/TCursorFinder.h"
#include "dbengine/cursor/TTableOperations.h"
#include "platform/vcl/SysUtils.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// NRO (primary), NIMI (non-unique, full compression), SUMMA (non-unique),
// KOODI (unique) in 1,024-byte pages, so a few hundred rows split pages.
class RecordWrites : public ::testing::Test, protected IndexFixture {
  protected:
    static std::vector<TFieldDefinition> Fields() {
        std::vector<TFieldDefinition> fields = {
            Field(1, "NRO", NativeType::Integer), Field(2, "NIMI", NativeType::String, 30),
            Field(3, "SUMMA", NativeType::Integer), Field(4, "KOODI", NativeType::String, 10)};
        AssignFieldOffsets(fields);
        return fields;
    }
    // The order of this list gives the numbers the tests pass to SetIndexPos and Numbers: 0 is the
    // primary on NRO, 1 Nimi, 2 Summa, 3 Koodi. The index with the empty name is the one a key
    // violation reports as "Primary".
    void Make(const std::string& name, int32_t localeID = 0) {
        const auto fields = Fields();
        CreateIndexedTable(directory_, name, fields,
                           {MakeIndex(fields, "", {1}, true), MakeIndex(fields, "Nimi", {2}, false, icFull),
                            MakeIndex(fields, "Summa", {3}, false, icTrailingByte),
                            MakeIndex(fields, "Koodi", {4}, true, icDuplicateByte)},
                           1024, localeID);
    }
    // KOODI is derived from NRO, 17 giving "K17". Rows with different numbers therefore cannot
    // collide in Koodi, while a repeated number collides in both unique indexes; a test that wants
    // a Koodi collision alone overwrites field 4 afterwards.
    std::vector<uint8_t> Row(TDataCursor& cursor, int32_t nro, const std::string& nimi, int32_t summa) {
        std::vector<uint8_t> record(cursor.GetRecordSize());
        SetInt(cursor, record.data(), 1, nro);
        SetText(cursor, record.data(), 2, nimi);
        SetInt(cursor, record.data(), 3, summa);
        SetText(cursor, record.data(), 4, "K" + std::to_string(nro));
        return record;
    }
    void Append(TDataCursor& cursor, int32_t nro, const std::string& nimi, int32_t summa) {
        auto record = Row(cursor, nro, nimi, summa);
        cursor.AppendRecord(record.data());
    }
    // Stands on the record of the number in the primary order; its image.
    std::vector<uint8_t> Goto(TDataCursor& cursor, int32_t nro) {
        cursor.SetIndexPos(0);
        auto search = Row(cursor, nro, "", 0);
        std::vector<uint8_t> record(cursor.GetRecordSize());
        EXPECT_TRUE(cursor.Finder().Find(false, search.data(), 0, false, 0, record.data())) << nro;
        return record;
    }
    // Returns NRO in the order of one index, so a single walk shows its row count, its sorting and
    // its last row. The cursor ends up at the end of that index, no longer on the record it stood
    // on before.
    std::vector<int32_t> Numbers(TDataCursor& cursor, uint8_t index) {
        cursor.SetIndexPos(index);
        cursor.SetToBegin();
        std::vector<uint8_t> record(cursor.GetRecordSize());
        std::vector<int32_t> numbers;
        while (cursor.GetNextRecord(record.data()) == 0) numbers.push_back(GetInt(cursor, record.data(), 1));
        return numbers;
    }
};

TEST_F(RecordWrites, AppendModifyAndDeleteKeepEveryIndexInStep) {
    Make("asiakas");
    auto cursor = Open("asiakas");
    std::mt19937 random(7);
    std::vector<int32_t> numbers(600);
    for (int32_t i = 0; i < 600; ++i) numbers[size_t(i)] = i + 1;
    std::shuffle(numbers.begin(), numbers.end(), random);
    // With n % 97 a name is shared by six or seven rows, and SUMMA takes at most 50 values, so
    // both non-unique trees hold runs of equal keys while their pages split.
    for (int32_t n : numbers) Append(*cursor, n, "Asiakas " + std::to_string(n % 97), int32_t(random() % 50));
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
    EXPECT_EQ(cursor->GetTotalRecordCount(), 600);
    std::vector<int32_t> primary = Numbers(*cursor, 0);
    ASSERT_EQ(primary.size(), 600u);
    EXPECT_TRUE(std::is_sorted(primary.begin(), primary.end()));

    // Changed keys move in every index; unchanged ones stay.
    for (int32_t n = 1; n <= 600; n += 6) {
        auto record = Goto(*cursor, n);
        ASSERT_EQ(cursor->GetCurrentRecord(record.data(), true), 0);
        SetText(*cursor, record.data(), 2, "Muutettu " + std::to_string(n));
        // SUMMA was below 50, so 1000 + n moves the row to the end of that index; record 595, the
        // last one changed, gets the highest value, 1595.
        SetInt(*cursor, record.data(), 3, 1000 + n);
        cursor->ModifyRecord(record.data());
    }
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
    // Deletes 2, 5, 8 up to 599, 200 rows. They leave remainder 2 when divided by 3, the modified
    // rows remainder 1, so no modified row goes: 400 stay and 595 is still last by SUMMA.
    for (int32_t n = 2; n <= 600; n += 3) {
        auto record = Goto(*cursor, n);
        ASSERT_EQ(cursor->GetCurrentRecord(record.data(), false), 0);
        cursor->DeleteRecord(record.data());
    }
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
    EXPECT_EQ(cursor->GetTotalRecordCount(), 400);
    const std::vector<int32_t> bySumma = Numbers(*cursor, 2);
    EXPECT_EQ(bySumma.size(), 400u);
    EXPECT_EQ(bySumma.back(), 595);

    // Freed slots take the next appends.
    const int32_t slots = cursor->Header().GetPhysicalRecordsUsed();
    for (int32_t n = 1001; n <= 1100; ++n) Append(*cursor, n, "Uusi", n);
    EXPECT_EQ(cursor->Header().GetPhysicalRecordsUsed(), slots);
    EXPECT_EQ(CheckTableConsistent(*cursor), "");

    // What is on disk agrees as well.
    cursor.reset();
    // The old cursor is let go before this call; a plain assignment would open the second while
    // the first was still open.
    cursor = Open("asiakas");
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
    EXPECT_EQ(cursor->GetTotalRecordCount(), 500);
}

TEST_F(RecordWrites, ADuplicateKeyFailsAndChangesNoPageAndNoCount) {
    Make("asiakas");
    auto cursor = Open("asiakas");
    for (int32_t n = 1; n <= 300; ++n) Append(*cursor, n, "Nimi " + std::to_string(n), n);
    const std::string data = ReadAll(dir_.Path() + "/asiakas.dat");
    const std::string index = ReadAll(dir_.Path() + "/asiakas.idx");
    struct Case {
        const char* what;
        std::function<void()> write;
        std::string indexName;
    };
    // The append of 17 repeats NRO and "K17", and the primary must be the index named. The second
    // case has the new number 5000 and borrows "K99". The third turns 40 into the existing 41
    // while KOODI stays "K40".
    const std::vector<Case> cases = {
        {"primary key of an append", [&] { Append(*cursor, 17, "Toinen", 5); }, "Primary"},
        {"unique secondary key of an append",
         [&] {
             auto record = Row(*cursor, 5000, "Toinen", 5);
             SetText(*cursor, record.data(), 4, "K99");
             cursor->AppendRecord(record.data());
         },
         "Koodi"},
        {"primary key of a modify",
         [&] {
             auto record = Goto(*cursor, 40);
             cursor->GetCurrentRecord(record.data(), true);
             SetInt(*cursor, record.data(), 1, 41);
             cursor->ModifyRecord(record.data());
         },
         "Primary"},
    };
    for (const Case& c : cases) {
        try {
            c.write();
            ADD_FAILURE() << c.what << " was written";
        } catch (const EQDBEngineError& e) {
            EXPECT_EQ(e.ErrorCode(), QDB_KEYVIOL) << c.what;
            EXPECT_EQ(e.ErrorIndexName(), c.indexName) << c.what;
        }
        cursor->CancelRecord();
        EXPECT_EQ(cursor->GetTotalRecordCount(), 300) << c.what;
        const std::string dataNow = ReadAll(dir_.Path() + "/asiakas.dat");
        const std::string indexNow = ReadAll(dir_.Path() + "/asiakas.idx");
        // The headers' change counters may move; no record and no page does.
        EXPECT_EQ(dataNow.substr(512 + 4 * 768), data.substr(512 + 4 * 768)) << c.what;
        // Index pages start after a 512-byte header and 32 definitions of 768 bytes: 512 + 24576 =
        // 25088. In the data file four field definitions put the first record at 512 + 3072 =
        // 3584.
        EXPECT_EQ(indexNow.substr(25088), index.substr(25088)) << c.what;
    }
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
}

// The n-th block or header write of a record write fails, for every n
// until the write gets through: afterwards, in memory and on disk, data and
// every index agree and the failed write left no trace.
TEST_F(RecordWrites, AnIOErrorHalfWayLeavesDataAndEveryIndexInStep) {
    Make("asiakas");
    auto cursor = Open("asiakas");
    for (int32_t n = 1; n <= 250; ++n) Append(*cursor, n * 2, "Nimi " + std::to_string(n % 13), n);
    // Moves on after each attempt, failed or not, so the append gets an unused number, the modify
    // new values and the delete another record. With at most 40 attempts per operation it reaches
    // 120 at the latest, and the delete then looks for 2 * (120 + 10) = 260, still within the even
    // numbers 2 to 500.
    int32_t nextNumber = 1;
    struct Op {
        const char* what;
        std::function<void()> run;
        int32_t countChange;
    };
    // The lambdas hold cursor by reference, because the loop below replaces it after each attempt
    // and they must run on the new one.
    const std::vector<Op> ops = {
        {"append", [&] { Append(*cursor, 1001 + nextNumber, "Lisatty", 7); }, 1},
        {"modify",
         [&] {
             auto record = Goto(*cursor, 100);
             cursor->GetCurrentRecord(record.data(), true);
             SetText(*cursor, record.data(), 2, "Muutettu " + std::to_string(nextNumber));
             SetInt(*cursor, record.data(), 3, 9000 + nextNumber);
             cursor->ModifyRecord(record.data());
         },
         0},
        {"delete",
         [&] {
             auto record = Goto(*cursor, 2 * (nextNumber + 10));
             cursor->GetCurrentRecord(record.data(), false);
             cursor->DeleteRecord(record.data());
         },
         -1},
    };
    for (const Op& op : ops) {
        int32_t failures = 0;
        for (int32_t failAt = 1;; ++failAt) {
            SCOPED_TRACE(std::string(op.what) + " failing at write " + std::to_string(failAt));
            const int32_t before = cursor->GetTotalRecordCount();
            // Arms the fault for the failAt-th write; 0 disarms it. It has to be off before the
            // cancel, the check and the reopening, or their own writes could run into it.
            SetWriteFaultAfter(failAt);
            const uint16_t error = ErrorOf(op.run);
            SetWriteFaultAfter(0);
            cursor->CancelRecord();
            ASSERT_TRUE(error == 0 || error == QDB_WRITEERR) << error;
            EXPECT_EQ(cursor->GetTotalRecordCount(), before + (error ? 0 : op.countChange));
            ASSERT_EQ(CheckTableConsistent(*cursor), "");
            const int32_t count = cursor->GetTotalRecordCount();
            cursor.reset();
            cursor = Open("asiakas");
            ASSERT_EQ(CheckTableConsistent(*cursor), "");
            EXPECT_EQ(cursor->GetTotalRecordCount(), count);
            ++nextNumber;
            // Through: the write needed fewer writes than failAt.
            if (error == 0) break;
            ++failures;
            // The loop has no end condition of its own; an operation still failing at its fortieth
            // write ends the test here.
            ASSERT_LT(failAt, 40);
        }
        // Records, pages and headers of both files: several writes each.
        EXPECT_GE(failures, 3) << op.what;
    }
}

TEST_F(RecordWrites, AMissingIndexFileIsRebuiltFromTheRecords) {
    std::vector<TFieldDefinition> fields = {Field(1, "NRO", NativeType::Integer)};
    CreateIndexedTable(directory_, "kassa", fields, {}, 1024);
    {
        auto cursor = Open("kassa");
        std::vector<uint8_t> record(cursor->GetRecordSize());
        for (int32_t n = 1; n <= 300; ++n) {
            SetInt(*cursor, record.data(), 1, n);
            cursor->AppendRecord(record.data());
        }
        cursor->SetIndexPos(0);
        for (int32_t n = 1; n <= 100; ++n) {
            // Positions close up after each delete. n = 1 removes position 2, the number 2; of the
            // remaining 1, 3, 4, 5 the next round removes position 3, the number 4. A hundred
            // rounds take 2, 4 up to 200.
            ASSERT_TRUE(cursor->SetToRecordNumber(n + 1));
            cursor->GetCurrentRecord(record.data(), false);
            cursor->DeleteRecord(record.data());
        }
    }
    ASSERT_EQ(std::remove((dir_.Path() + "/kassa.idx").c_str()), 0);
    auto cursor = Open("kassa");
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
    cursor->SetIndexPos(0);
    EXPECT_EQ(cursor->GetRecordCount(), 200);
    // The even numbers up to 200 went.
    std::vector<uint8_t> record(cursor->GetRecordSize());
    for (const auto& [n, nro] :
         std::vector<std::pair<int32_t, int32_t>>{{2, 3}, {100, 199}, {101, 201}, {200, 300}}) {
        ASSERT_TRUE(cursor->SetToRecordNumber(n));
        cursor->GetCurrentRecord(record.data(), false);
        EXPECT_EQ(GetInt(*cursor, record.data(), 1), nro) << n;
    }
    // What the rebuild wrote is on disk: a second open finds the keys.
    cursor.reset();
    cursor = Open("kassa");
    EXPECT_FALSE(cursor->GetDataTable()->IndexRecreated());
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
}

// The callback is a plain function that captures nothing, so its answer and its call count go
// through these two variables.
uint8_t errorAnswer = 0;
int32_t errorCalls = 0;

void AnswerError(uint32_t, uint8_t, TDataSession*, TDataDirectory*, TDataCursor*, int32_t, uint8_t*,
                 const std::exception&, uint8_t& action) {
    ++errorCalls;
    action = errorAnswer;
}

TEST_F(RecordWrites, ErrorEventAnswersFailAbortRetryAndNothingElse) {
    Make("asiakas");
    auto cursor = Open("asiakas");
    Append(*cursor, 1, "A", 1);
    engine.SetErrorCallback(0, &AnswerError);
    struct Case {
        uint8_t answer;
        bool aborts;
        int32_t calls;
    };
    // Retry repeats the whole write until the cap; an answer outside the
    // three fails like "fail" instead of ending quietly.
    for (const Case& c : {Case{0, false, 1}, Case{1, true, 1}, Case{2, false, 101}, Case{7, false, 1}}) {
        errorAnswer = c.answer;
        errorCalls = 0;
        bool aborted = false;
        uint16_t code = 0;
        try {
            // NRO 1 exists, so the append meets a key violation and AnswerError is called. Under
            // answer 2 the write is repeated and fails again: 101 calls, the first attempt and 100
            // repeats.
            Append(*cursor, 1, "B", 2);
        } catch (const vcl::EAbort&) {
            aborted = true;
        } catch (const EQDBEngineError& e) {
            code = e.ErrorCode();
        }
        EXPECT_EQ(aborted, c.aborts) << int(c.answer);
        EXPECT_EQ(code, c.aborts ? 0 : QDB_KEYVIOL) << int(c.answer);
        EXPECT_EQ(errorCalls, c.calls) << int(c.answer);
    }
    engine.SetErrorCallback(0, nullptr);
    EXPECT_EQ(cursor->GetTotalRecordCount(), 1);
}

// Locale 0x040B sorts Å, Ä and Ö as letters of their own after Z. The lower-case ä word follows
// the upper-case one because their second letters decide, e before i. The literals are split where
// a hex escape would swallow the next letter, as the e after \xC4.
TEST_F(RecordWrites, FinnishKeysSortTheScandinavianLettersAfterZ) {
    Make("nimet", 0x040B);
    auto cursor = Open("nimet");
    // Windows-1252: \xC5 Å, \xC4 Ä, \xD6 Ö.
    const std::vector<std::string> names = {"\xD6ljy",
                                            "Zeta",
                                            "\xC4"
                                            "es",
                                            "Aapo",
                                            "\xC5ke",
                                            "Ruoka",
                                            "\xE4"
                                            "iti"};
    int32_t n = 0;
    for (const std::string& name : names) {
        ++n;
        Append(*cursor, n, name, n);
    }
    cursor->SetIndexPos(1);
    cursor->SetToBegin();
    std::vector<uint8_t> record(cursor->GetRecordSize());
    std::vector<std::string> order;
    while (cursor->GetNextRecord(record.data()) == 0) order.push_back(GetText(*cursor, record.data(), 2));
    EXPECT_EQ(order, (std::vector<std::string>{"Aapo", "Ruoka", "Zeta", "\xC5ke",
                                               "\xC4"
                                               "es",
                                               "\xE4"
                                               "iti",
                                               "\xD6ljy"}));
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
}

// The pipes force one order: the parent reads the empty table, the child writes 1 to 40 and
// changes 7, the parent checks that and appends 101 to 110, and the child checks last. Without the
// waits either side could look too early.
TEST_F(RecordWrites, TwoProcessesSeeEachOthersAppendsAndChanges) {
    Make("jaettu");
    BytePipe toChild, toParent;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child's own engine and session on the same directory.
        int status = 1;
        try {
            OwnEngineCursor other(dir_.Path() + "/", "jaettu", true);
            TDataCursor& cursor = other.cursor;
            toChild.Get();
            for (int32_t n = 1; n <= 40; ++n) Append(cursor, n, "Lapsi", n);
            auto record = Goto(cursor, 7);
            cursor.GetCurrentRecord(record.data(), true);
            SetText(cursor, record.data(), 2, "Muutettu");
            cursor.ModifyRecord(record.data());
            toParent.Put('a');
            toChild.Get();
            // The parent's appends, seen in every index.
            const bool seen = Numbers(cursor, 1).size() == 50 && Numbers(cursor, 0).back() == 110 &&
                              CheckTableConsistent(cursor).empty();
            status = seen ? 0 : 2;
        } catch (...) {
            status = 3;
        }
        // Leaves at once, so the child runs neither the parent's half nor the tests that follow.
        // The result travels as the exit code: 0 for seen, 2 for not seen, 3 for an exception.
        _exit(status);
    }
    session.SetStrictChangeDetection(true);
    auto cursor = Open("jaettu");
    cursor->SetIndexPos(1);
    // Read while the table is empty, so that the parent already holds a state which the child's
    // writes make stale.
    EXPECT_EQ(Numbers(*cursor, 1).size(), 0u);
    toChild.Put('g');
    ASSERT_EQ(toParent.Get(), 'a');
    EXPECT_EQ(Numbers(*cursor, 0).size(), 40u);
    auto record = Goto(*cursor, 7);
    EXPECT_EQ(GetText(*cursor, record.data(), 2), "Muutettu");
    // By name the changed record comes last: "Lapsi" < "Muutettu".
    EXPECT_EQ(Numbers(*cursor, 1).back(), 7);
    for (int32_t n = 101; n <= 110; ++n) Append(*cursor, n, "Vanhempi", n);
    toChild.Put('g');
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
}

// An emptied table takes new records into fresh trees, and so does the same
// table opened again later.
TEST_F(RecordWrites, AnEmptiedTableTakesNewRecordsInEveryIndex) {
    Make("kassa");
    {
        auto cursor = Open("kassa");
        for (int32_t n = 1; n <= 200; ++n) Append(*cursor, n, "Vanha " + std::to_string(n), n);
    }
    {
        auto cursor = Open("kassa", true);
        TTableOperations(*cursor).EmptyTable();
        EXPECT_EQ(cursor->GetTotalRecordCount(), 0);
        for (int32_t n = 1; n <= 30; ++n) Append(*cursor, 31 - n, "Uusi", n);
        EXPECT_EQ(CheckTableConsistent(*cursor), "");
    }
    auto cursor = Open("kassa");
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
    std::vector<int32_t> expected(30);
    for (int32_t n = 0; n < 30; ++n) expected[size_t(n)] = n + 1;
    EXPECT_EQ(Numbers(*cursor, 0), expected);
    // NRO 99 and "K99" belonged to a row before the emptying; a key left behind in either unique
    // tree would refuse this append.
    Append(*cursor, 99, "Vielä", 99);
    EXPECT_EQ(cursor->GetTotalRecordCount(), 31);
}

}  // namespace
