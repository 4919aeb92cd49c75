// Writer processes on one table killed (SIGKILL) at random moments of their
// appends, changes, deletes and transactions, round after round. After each
// round the table must verify clean without any repair, hold every write that
// had finished exactly once, and show no row of a transaction whose commit
// had not begun. Used by the suite (a few rounds) and by the kill benchmark
// (full size).
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "IndexTestSupport.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TCursorFinder.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TTableRepair.h"

namespace qdb::cursortest {

namespace killrepair {

constexpr uint16_t kText = 2;
constexpr uint16_t kMemo = 3;
// Each writer of each round numbers its new rows in a stretch of its own.
constexpr int32_t kStretch = 100000;

inline std::vector<TFieldDefinition> Fields() {
    return {Field(1, "N", NativeType::Integer), Field(2, "TEKSTI", NativeType::String, 30),
            Field(3, "MUISTIO", NativeType::Blob, 0, NativeSubType::Memo)};
}

// One line per step of the writer's protocol:
//   "B <op> <n> <text>" before a write (op A, M or D), "E" when it returned,
//   "X" when it failed (it changed nothing);
//   "T" when a transaction began, "B A <n> <text>" and "P" for each of its
//   appends, "C" before its commit and "E" after, or "R" before a rollback
//   and "E" after.
inline void Report(int fd, const std::string& line) {
    const std::string text = line + "\n";
    if (write(fd, text.data(), text.size()) != ssize_t(text.size())) _exit(3);
}

inline std::string TextOf(uint32_t value) {
    return "t" + std::to_string(value);
}

inline void AppendRow(TDataCursor& cursor, std::vector<uint8_t>& image, int32_t n, uint32_t value) {
    cursor.Rules().InitRecord(image.data());
    SetInt(cursor, image.data(), 1, n);
    SetText(cursor, image.data(), kText, TextOf(value));
    const std::string memo(200 + value % 1500, char('a' + value % 26));
    cursor.Blobs().OpenBlob(kMemo, image.data(), true, true, false, kBlobOpenReadWrite);
    cursor.Blobs().PutBlob(kMemo, image.data(), 0, memo.data(), int32_t(memo.size()), false);
    cursor.AppendRecord(image.data(), false);
}

// A writer: random writes to its own rows (own: the rows it was given and
// those it adds) until it is killed.
inline int Writer(const std::string& path, int fd, unsigned seed, int32_t firstN, std::vector<int32_t> own) {
    tabletest::Database db(path);
    TDataCursor cursor(*db.directory);
    cursor.SetTableName("kirjaus");
    cursor.OpenCursor();
    cursor.SetIndexPos(0);
    std::mt19937 random(seed);
    std::vector<uint8_t> image(cursor.GetRecordSize());
    std::vector<uint8_t> search(cursor.GetRecordSize());
    const std::vector<std::string> tables = {"kirjaus"};
    int32_t next = firstN;
    for (;;) {
        const uint32_t choice = random() % 20;
        const uint32_t value = random();
        try {
            if (choice < 2) {
                // A few appends in a transaction, committed or rolled back.
                Report(fd, "T");
                db.directory->StartTransaction(false, &tables);
                try {
                    std::vector<int32_t> added;
                    for (int32_t i = 0, count = 1 + int32_t(value % 3); i < count; ++i) {
                        const uint32_t text = random();
                        Report(fd, "B A " + std::to_string(next) + " " + TextOf(text));
                        AppendRow(cursor, image, next, text);
                        added.push_back(next++);
                        Report(fd, "P");
                    }
                    if (choice == 0 && value % 4 == 0) {
                        Report(fd, "R");
                        db.directory->RollbackTransaction(false);
                    } else {
                        Report(fd, "C");
                        db.directory->CommitTransaction(false, true, false);
                        own.insert(own.end(), added.begin(), added.end());
                    }
                } catch (...) {
                    Report(fd, "R");
                    try {
                        db.directory->RollbackTransaction(false);
                    } catch (...) {
                    }
                }
                Report(fd, "E");
            } else if (choice < 12 || own.size() < 5) {
                Report(fd, "B A " + std::to_string(next) + " " + TextOf(value));
                AppendRow(cursor, image, next, value);
                own.push_back(next++);
                Report(fd, "E");
            } else {
                const size_t at = value % own.size();
                cursor.Rules().InitRecord(search.data());
                SetInt(cursor, search.data(), 1, own[at]);
                if (!cursor.Finder().Find(false, search.data(), 0, false, 0, image.data())) {
                    Report(fd, "B ? " + std::to_string(own[at]) + " -");
                    _exit(4);
                }
                if (choice < 16) {
                    Report(fd, "B M " + std::to_string(own[at]) + " " + TextOf(value));
                    SetText(cursor, image.data(), kText, TextOf(value));
                    cursor.ModifyRecord(image.data(), true, false);
                } else {
                    Report(fd, "B D " + std::to_string(own[at]) + " -");
                    cursor.DeleteRecord(image.data(), false);
                    own.erase(own.begin() + ptrdiff_t(at));
                }
                Report(fd, "E");
            }
        } catch (...) {
            // A lock another writer held too long: nothing was written.
            Report(fd, "X");
        }
    }
}

// What one writer's report says the table must hold.
struct Outcome {
    std::map<int32_t, std::string> rows;  // finished writes applied
    // The single write the kill cut short (op 0 when none): may or may not show.
    char op = 0;
    int32_t n = 0;
    std::string text;
    // The appends of a transaction the kill cut short: all or none of them
    // show once its commit began; none before.
    std::map<int32_t, std::string> transaction;
    bool commitBegun = false;
};

inline void Apply(const std::string& lines, Outcome& out) {
    bool inTransaction = false;
    char ending = 0;  // 'C' or 'R' once the transaction's end began
    size_t at = 0;
    while (at < lines.size()) {
        const size_t end = lines.find('\n', at);
        if (end == std::string::npos) break;  // a line cut by the kill: nothing was written for it yet
        const std::string line = lines.substr(at, end - at);
        at = end + 1;
        char op = 0;
        int n = 0;
        char text[64] = {0};
        if (line == "T") {
            inTransaction = true;
            ending = 0;
            out.transaction.clear();
        } else if (line == "C" || line == "R") {
            ending = line[0];
            out.op = 0;
        } else if (line == "P") {
            out.transaction[out.n] = out.text;
            out.op = 0;
        } else if (line == "X") {
            // Also a transaction that could not begin.
            out.op = 0;
            inTransaction = false;
            out.transaction.clear();
        } else if (line == "E") {
            if (inTransaction) {
                if (ending == 'C') out.rows.insert(out.transaction.begin(), out.transaction.end());
                out.transaction.clear();
                inTransaction = false;
            } else if (out.op == 'A' || out.op == 'M') {
                out.rows[out.n] = out.text;
            } else if (out.op == 'D') {
                out.rows.erase(out.n);
            }
            out.op = 0;
        } else if (std::sscanf(line.c_str(), "B %c %d %63s", &op, &n, text) == 3) {
            out.op = op;
            out.n = n;
            out.text = text;
        }
    }
    // An append of the transaction cut short joins the transaction's lot.
    if (inTransaction && out.op == 'A') out.transaction[out.n] = out.text;
    if (inTransaction) out.op = 0;
    out.commitBegun = inTransaction && ending == 'C';
    // A rollback begun or not, or a commit not begun: none of it may show.
    if (inTransaction && !out.commitBegun) {
        for (const auto& [n, text] : out.transaction) out.rows.erase(n);
    }
}

inline bool Verify(tabletest::Database& db, bool verifyOnly, std::vector<std::string>* lines) {
    static std::vector<std::string>* sink = nullptr;
    sink = lines;
    TDataCursor cursor(*db.directory);
    cursor.SetTableName("kirjaus");
    cursor.Exclusive = true;
    cursor.Callbacks().SetLogCallback(0, [](uint32_t, std::string_view line) {
        if (sink) sink->emplace_back(line);
        return true;
    });
    return TTableRepair(cursor).RepairTable(verifyOnly, false, false, false, false, false);
}

// The rows of the table through its primary index, with checks that the
// secondary index and the record count hold the same.
inline std::map<int32_t, std::string> ReadRows(tabletest::Database& db, std::string& error) {
    TDataCursor cursor(*db.directory);
    cursor.SetTableName("kirjaus");
    cursor.OpenCursor();
    std::vector<uint8_t> image(cursor.GetRecordSize());
    std::map<int32_t, std::string> rows;
    cursor.SetIndexPos(0);
    cursor.SetToBegin();
    while (cursor.GetNextRecord(image.data()) == 0) {
        const int32_t n = GetInt(cursor, image.data(), 1);
        if (!rows.emplace(n, GetText(cursor, image.data(), kText)).second)
            error = "N " + std::to_string(n) + " twice";
    }
    cursor.SetIndexPos(1);
    cursor.SetToBegin();
    size_t viaIndex = 0;
    while (cursor.GetNextRecord(image.data()) == 0) ++viaIndex;
    if (viaIndex != rows.size())
        error =
            "the index holds " + std::to_string(viaIndex) + " of " + std::to_string(rows.size()) + " rows";
    if (cursor.GetTotalRecordCount() != int32_t(rows.size())) error = "record count differs";
    cursor.CloseCursor();
    return rows;
}

// Reads the writer's report until its first write has returned ("E"); false
// when the pipe closes or a minute passes first.
inline bool AwaitFirstWrite(int fd, std::string& lines) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    char buffer[4096];
    while (lines.find("\nE\n") == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd waiting{fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, int(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) return false;
        lines.append(buffer, size_t(got));
    }
    return true;
}

// Whose stretch a row's number lies in: the writer slot that owns it.
inline int OwnerOf(int32_t n, int writers) {
    return int(((n - 1) / kStretch) % writers);
}

// Compares what one writer left with what its report says; empty when they agree.
inline std::string Compare(const Outcome& out, const std::map<int32_t, std::string>& found,
                           const std::map<int32_t, std::string>& before) {
    for (const auto& [n, text] : out.rows) {
        if (out.op != 0 && n == out.n) continue;
        if (out.commitBegun && out.transaction.count(n)) continue;
        auto it = found.find(n);
        if (it == found.end()) return "row " + std::to_string(n) + " lost";
        if (it->second != text) return "row " + std::to_string(n) + " has " + it->second + ", not " + text;
    }
    size_t ofTransaction = 0;
    for (const auto& [n, text] : found) {
        if (out.transaction.count(n)) {
            if (!out.commitBegun) return "row " + std::to_string(n) + " of an uncommitted transaction shows";
            if (out.transaction.at(n) != text)
                return "row " + std::to_string(n) + " of a transaction changed";
            ++ofTransaction;
            continue;
        }
        if (out.rows.count(n) == 0 && !(out.op == 'A' && n == out.n)) {
            if (out.op == 'D' && n == out.n) continue;
            return "row " + std::to_string(n) + " appeared";
        }
        if (out.op == 'M' && n == out.n && text != out.text) {
            auto old = before.find(n);
            const bool unchanged =
                out.rows.count(n) ? text == out.rows.at(n) : old != before.end() && text == old->second;
            if (!unchanged) return "row " + std::to_string(n) + " half changed";
        }
    }
    if (ofTransaction != 0 && ofTransaction != out.transaction.size())
        return std::to_string(ofTransaction) + " of the " + std::to_string(out.transaction.size()) +
               " rows of a transaction show";
    return "";
}

struct WriterProcess {
    pid_t pid = -1;
    int fd = -1;
    std::string lines;
};

// Empty when every round left a sound table holding every finished write;
// else what went wrong first. Each round starts the writers on the table,
// kills each at a random moment after its first finished write, and checks
// the table before any repair.
inline std::string KillRounds(const std::string& path, int rounds, int writers, unsigned seed) {
    {
        tabletest::Database db(path);
        CreateIndexedTable(*db.directory, "kirjaus", Fields(),
                           {MakeIndex(Fields(), "", {1}, true), MakeIndex(Fields(), "Teksti", {2}, false)},
                           1024);
    }
    unlink((path + "/qdb.lck").c_str());
    std::mt19937 random(seed);
    std::map<int32_t, std::string> rows;
    size_t finishedWrites = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::string where = "round " + std::to_string(round) + ": ";
        std::vector<WriterProcess> procs(static_cast<size_t>(writers));
        for (int w = 0; w < writers; ++w) {
            std::vector<int32_t> own;
            for (const auto& [n, text] : rows)
                if (OwnerOf(n, writers) == w) own.push_back(n);
            int fds[2];
            if (pipe(fds) != 0) return "no pipe";
            const unsigned childSeed = random();
            const int32_t firstN = (round * writers + w) * kStretch + 1;
            const pid_t child = fork();
            if (child == 0) {
                close(fds[0]);
                int status = 2;
                try {
                    status = Writer(path, fds[1], childSeed, firstN, own);
                } catch (...) {
                }
                _exit(status);
            }
            close(fds[1]);
            procs[size_t(w)].pid = child;
            procs[size_t(w)].fd = fds[0];
        }
        // Each writer dies a random moment after its first finished write,
        // however slowly a loaded machine starts it.
        bool allWrote = true;
        for (WriterProcess& p : procs) {
            if (!AwaitFirstWrite(p.fd, p.lines)) allWrote = false;
            std::this_thread::sleep_for(std::chrono::microseconds(1000 + random() % 20000));
            kill(p.pid, SIGKILL);
        }
        std::string ended;
        for (WriterProcess& p : procs) {
            int status = 0;
            waitpid(p.pid, &status, 0);
            char buffer[4096];
            for (ssize_t got; (got = read(p.fd, buffer, sizeof buffer)) > 0;)
                p.lines.append(buffer, size_t(got));
            close(p.fd);
            if (!WIFSIGNALED(status) && ended.empty())
                ended = where + "a writer ended by itself (" + std::to_string(status) + ")";
        }
        if (!allWrote) return where + "a writer finished no write in time";
        if (!ended.empty()) return ended;

        tabletest::Database db(path);
        std::vector<std::string> log;
        if (!Verify(db, true, &log)) {
            std::string all;
            for (const std::string& line : log) all += "\n  " + line;
            return where + "faults after the kill:" + all;
        }
        std::string error;
        const std::map<int32_t, std::string> found = ReadRows(db, error);
        if (!error.empty()) return where + error;
        std::vector<std::map<int32_t, std::string>> foundOf(static_cast<size_t>(writers));
        for (const auto& [n, text] : found) foundOf[size_t(OwnerOf(n, writers))].emplace(n, text);
        for (int w = 0; w < writers; ++w) {
            Outcome out;
            for (const auto& [n, text] : rows)
                if (OwnerOf(n, writers) == w) out.rows.emplace(n, text);
            const std::map<int32_t, std::string> before = out.rows;
            Apply(procs[size_t(w)].lines, out);
            const std::string mismatch = Compare(out, foundOf[size_t(w)], before);
            if (!mismatch.empty()) return where + "writer " + std::to_string(w) + ": " + mismatch;
            for (size_t at = 0; (at = procs[size_t(w)].lines.find("\nE\n", at)) != std::string::npos; ++at)
                ++finishedWrites;
        }
        rows = found;
    }
    // Kills that all came before the first writes would prove nothing.
    if (rows.empty() || finishedWrites == 0) return "the writers finished no write";
    return "";
}

}  // namespace killrepair

}  // namespace qdb::cursortest
