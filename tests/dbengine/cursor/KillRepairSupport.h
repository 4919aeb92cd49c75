// A writer process killed (SIGKILL) at a random moment of its appends,
// changes and deletes, then a repair, again and again: after each repair the
// table must verify clean and hold every write the writer had finished. Used
// by the suite (a few kills) and by the kill benchmark (full size).
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "IndexTestSupport.h"

namespace qdb::cursortest {

namespace killrepair {

constexpr uint16_t kText = 2;
constexpr uint16_t kMemo = 3;

inline std::vector<TFieldDefinition> Fields() {
    return {Field(1, "N", NativeType::Integer), Field(2, "TEKSTI", NativeType::String, 30),
            Field(3, "MUISTIO", NativeType::Blob, 0, NativeSubType::Memo)};
}

// One line per write: "B <op> <n> <text>" before it, "E" when it returned.
inline void Report(int fd, const std::string& line) {
    const std::string text = line + "\n";
    if (write(fd, text.data(), text.size()) != ssize_t(text.size())) _exit(3);
}

inline std::string TextOf(uint32_t value) {
    return "t" + std::to_string(value);
}

// The writer: random writes until it is killed.
inline int Writer(const std::string& path, int fd, unsigned seed, int32_t firstN) {
    tabletest::Database db(path);
    TDataCursor cursor(*db.directory);
    cursor.SetTableName("kirjaus");
    cursor.OpenCursor();
    std::mt19937 random(seed);
    std::vector<uint8_t> image(cursor.GetRecordSize());
    int32_t next = firstN;
    for (;;) {
        const uint32_t choice = random() % 10;
        const uint32_t value = random();
        if (choice < 6 || cursor.GetTotalRecordCount() < 5) {
            Report(fd, "B A " + std::to_string(next) + " " + TextOf(value));
            cursor.InitRecord(image.data());
            SetInt(cursor, image.data(), 1, next);
            SetText(cursor, image.data(), kText, TextOf(value));
            const std::string memo(200 + value % 1500, char('a' + value % 26));
            cursor.OpenBlob(kMemo, image.data(), true, true, false, kBlobOpenReadWrite);
            cursor.PutBlob(kMemo, image.data(), 0, memo.data(), int32_t(memo.size()), false);
            cursor.AppendRecord(image.data(), false);
            ++next;
        } else {
            // The first record not below a random N.
            cursor.SetIndexPos(0);
            const int32_t skip = int32_t(value % uint32_t(cursor.GetTotalRecordCount()));
            cursor.SetToBegin();
            for (int32_t i = 0; i <= skip; ++i)
                if (cursor.GetNextRecord(image.data()) != 0) break;
            const int32_t n = GetInt(cursor, image.data(), 1);
            if (choice < 8) {
                Report(fd, "B M " + std::to_string(n) + " " + TextOf(value));
                SetText(cursor, image.data(), kText, TextOf(value));
                cursor.ModifyRecord(image.data(), true, false);
            } else {
                Report(fd, "B D " + std::to_string(n) + " -");
                cursor.DeleteRecord(image.data(), false);
            }
        }
        Report(fd, "E");
    }
}

struct Pending {
    char op = 0;
    int32_t n = 0;
    std::string text;
};

// The writer's finished writes applied to rows (N -> text); the write it was
// in when killed comes back in pending (op 0 when none).
inline void Apply(const std::string& lines, std::map<int32_t, std::string>& rows, Pending& pending) {
    size_t at = 0;
    while (at < lines.size()) {
        const size_t end = lines.find('\n', at);
        if (end == std::string::npos) break;  // a line cut by the kill: nothing was written for it yet
        const std::string line = lines.substr(at, end - at);
        at = end + 1;
        if (line == "E") {
            if (pending.op == 'A' || pending.op == 'M') rows[pending.n] = pending.text;
            if (pending.op == 'D') rows.erase(pending.n);
            pending = {};
            continue;
        }
        char op = 0;
        int n = 0;
        char text[64] = {0};
        if (std::sscanf(line.c_str(), "B %c %d %63s", &op, &n, text) == 3) pending = {op, n, text};
    }
}

inline std::string Verify(tabletest::Database& db, bool verifyOnly, std::vector<std::string>* lines) {
    static std::vector<std::string>* sink = nullptr;
    sink = lines;
    TDataCursor cursor(*db.directory);
    cursor.SetTableName("kirjaus");
    cursor.Exclusive = true;
    cursor.SetLogCallback(0, [](uint32_t, std::string_view line) {
        if (sink) sink->emplace_back(line);
        return true;
    });
    const bool clean = cursor.RepairTable(verifyOnly, false, false, false, false, false);
    return clean ? "" : "faults";
}

// The rows of the table through its secondary index, with a check that the
// physical order holds the same.
inline std::map<int32_t, std::string> ReadRows(tabletest::Database& db, std::string& error) {
    TDataCursor cursor(*db.directory);
    cursor.SetTableName("kirjaus");
    cursor.Exclusive = true;
    cursor.OpenCursor();
    std::vector<uint8_t> image(cursor.GetRecordSize());
    std::map<int32_t, std::string> rows;
    cursor.SetToBegin();
    while (cursor.GetNextRecord(image.data()) == 0) {
        const int32_t n = GetInt(cursor, image.data(), 1);
        if (!rows.emplace(n, GetText(cursor, image.data(), kText)).second) error = "N " + std::to_string(n) + " twice";
    }
    cursor.SetIndexPos(1);
    cursor.SetToBegin();
    size_t viaIndex = 0;
    while (cursor.GetNextRecord(image.data()) == 0) ++viaIndex;
    if (viaIndex != rows.size()) error = "the index holds " + std::to_string(viaIndex) + " of " +
                                         std::to_string(rows.size()) + " rows";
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

// Empty when every cycle left a sound table holding every finished write.
inline std::string KillRepairCycles(const std::string& path, int cycles, unsigned seed) {
    {
        tabletest::Database db(path);
        CreateIndexedTable(*db.directory, "kirjaus", Fields(),
                           {MakeIndex(Fields(), "", {1}, true), MakeIndex(Fields(), "Teksti", {2}, false)}, 1024);
    }
    unlink((path + "/qdb.lck").c_str());
    std::mt19937 random(seed);
    std::map<int32_t, std::string> rows;
    int32_t firstN = 1;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const std::string where = "cycle " + std::to_string(cycle) + ": ";
        int fds[2];
        if (pipe(fds) != 0) return "no pipe";
        const unsigned childSeed = random();
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            int status = 2;
            try {
                status = Writer(path, fds[1], childSeed, firstN);
            } catch (...) {
            }
            _exit(status);
        }
        close(fds[1]);
        // The kill comes a random moment after the first finished write, however
        // slowly a loaded machine starts the writer.
        std::string lines;
        const bool wrote = AwaitFirstWrite(fds[0], lines);
        if (wrote) std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 40000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        char buffer[4096];
        for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) lines.append(buffer, size_t(got));
        close(fds[0]);
        if (!wrote) return where + "the writer finished no write in time";
        if (!WIFSIGNALED(status)) return where + "the writer ended by itself (" + std::to_string(status) + ")";
        Pending pending;
        Apply(lines, rows, pending);

        tabletest::Database db(path);
        std::vector<std::string> log;
        Verify(db, false, &log);
        log.clear();
        if (!Verify(db, true, &log).empty()) {
            std::string all;
            for (const std::string& line : log) all += "\n  " + line;
            return where + "faults after the repair:" + all;
        }
        std::string error;
        std::map<int32_t, std::string> found = ReadRows(db, error);
        if (!error.empty()) return where + error;
        // The write cut short may or may not have happened; all others must show.
        for (const auto& [n, text] : rows) {
            if (pending.op != 0 && n == pending.n) continue;
            auto it = found.find(n);
            if (it == found.end()) return where + "row " + std::to_string(n) + " lost";
            if (it->second != text) return where + "row " + std::to_string(n) + " has " + it->second;
        }
        for (const auto& [n, text] : found) {
            if (rows.count(n) == 0 && !(pending.op == 'A' && n == pending.n))
                return where + "row " + std::to_string(n) + " appeared";
            if (pending.op == 'M' && n == pending.n && text != pending.text && text != rows[n])
                return where + "row " + std::to_string(n) + " half changed";
        }
        rows = found;
        for (const auto& [n, text] : rows) firstN = std::max(firstN, n + 1);
        if (pending.op == 'A') firstN = std::max(firstN, pending.n + 1);
    }
    // Kills that all came before the first write would prove nothing.
    if (rows.empty()) return "the writers finished no write";
    return "";
}

}  // namespace killrepair

}  // namespace qdb::cursortest
