// Several processes appending rows through cursors and counting them in a
// shared counter row under its record lock: the work of each process, the
// tables it works on and the check of what they hold afterwards. Used by the
// multi-process test (small counts) and the processes benchmark (full size).
#pragma once

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "IndexTestSupport.h"
#include "dbengine/cursor/TCursorLocks.h"

namespace qdb::cursortest {

// "kassa": N with a non-unique index "Arvo"; "laskuri": one row N = 0. The
// lock file goes again, so that the processes make it themselves.
inline void MakeCountingTables(const std::string& path) {
    {
        tabletest::Database db(path);
        std::vector<TFieldDefinition> fields = {Field(1, "N", NativeType::Integer)};
        AssignFieldOffsets(fields);
        CreateIndexedTable(*db.directory, "kassa", fields,
                           {TIndexDefinition{}, MakeIndex(fields, "Arvo", {1}, false, icFull)}, 1024);
        CreateIndexedTable(*db.directory, "laskuri", fields, {});
        TDataCursor laskuri(*db.directory);
        laskuri.SetTableName("laskuri");
        laskuri.OpenCursor();
        std::vector<uint8_t> row(laskuri.GetRecordSize());
        SetInt(laskuri, row.data(), 1, 0);
        laskuri.AppendRecord(row.data());
    }
    unlink((path + "/qdb.lck").c_str());
}

// Appends rows values process * 1,000,000 + i and adds one to the counter for each.
// lockWait is the pause between record-lock retries: the suite, which shares the
// machine with other tests, gives itself longer than the benchmark.
inline void AppendAndCountThroughCursors(const std::string& path, int process, int rows, uint16_t lockWait = 5) {
    tabletest::Database db(path);
    TDataEngine& e = db.engine;
    e.TableReadLockRetryCount = e.TableWriteLockRetryCount = e.TableTransLockRetryCount = 32768;
    db.session.SetLockRetries(255);
    db.session.SetLockWait(lockWait);
    TDataCursor kassa(*db.directory);
    kassa.SetTableName("kassa");
    kassa.OpenCursor();
    TDataCursor laskuri(*db.directory);
    laskuri.SetTableName("laskuri");
    laskuri.OpenCursor();
    std::vector<uint8_t> row(kassa.GetRecordSize());
    std::vector<uint8_t> counter(laskuri.GetRecordSize());
    for (int i = 0; i < rows; ++i) {
        SetInt(kassa, row.data(), 1, process * 1000000 + i);
        kassa.AppendRecord(row.data(), false);
        // Under the row's lock the cursor reads the row as the last writer left it.
        laskuri.SetToBegin();
        if (laskuri.GetNextRecord(counter.data()) != 0) throw std::runtime_error("no counter row");
        laskuri.Locks().LockRecord(0);
        laskuri.GetCurrentRecord(counter.data(), false);
        SetInt(laskuri, counter.data(), 1, GetInt(laskuri, counter.data(), 1) + 1);
        laskuri.ModifyRecord(counter.data(), true, false);
        if (laskuri.Locks().RecordIsLocked()) throw std::runtime_error("counter row left locked");
    }
}

// Empty when the tables hold every row once, the index agrees and the
// counter counted them all.
inline std::string CheckCountingTables(const std::string& path, int processes, int rows) {
    tabletest::Database db(path);
    TDataCursor kassa(*db.directory);
    kassa.SetTableName("kassa");
    kassa.OpenCursor();
    std::string error = CheckTableConsistent(kassa);
    if (!error.empty()) return error;
    kassa.SetIndexPos(1);
    kassa.SetToBegin();
    std::vector<uint8_t> row(kassa.GetRecordSize());
    std::vector<int32_t> values;
    while (kassa.GetNextRecord(row.data()) == 0) values.push_back(GetInt(kassa, row.data(), 1));
    std::vector<int32_t> expected;
    for (int p = 1; p <= processes; ++p)
        for (int i = 0; i < rows; ++i) expected.push_back(p * 1000000 + i);
    if (values != expected) return "rows lost or doubled: " + std::to_string(values.size());
    TDataCursor laskuri(*db.directory);
    laskuri.SetTableName("laskuri");
    laskuri.OpenCursor();
    std::vector<uint8_t> counter(laskuri.GetRecordSize());
    laskuri.SetToBegin();
    if (laskuri.GetNextRecord(counter.data()) != 0) return "no counter row";
    const int32_t count = GetInt(laskuri, counter.data(), 1);
    if (count != processes * rows) return "counter at " + std::to_string(count);
    return "";
}

}  // namespace qdb::cursortest
