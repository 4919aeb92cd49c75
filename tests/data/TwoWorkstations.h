// Two workstation processes taking ids from sequence 1 and numbers from
// number series 1 at the same time, the second one, when asked, its ids in
// blocks as an order save does. Shared by the test (small) and the benchmark
// (full size).
#pragma once

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "TestCompanyDatabase.h"
#include "data/CDAO3Numesarj.h"
#include "data/TKVL3Table.h"

namespace datatest {

inline constexpr int32_t kTwoWorkstationsFirstId = 5000;
inline constexpr int32_t kTwoWorkstationsFirstNumber = 100;

// One workstation: takes an id (or a block of that many) and a number, count
// times, and writes them to the file.
inline int TakeIdsAndNumbers(TestCompanyDatabase& company, const std::string& out, int count, int block = 1) {
    TKVL3Database& database = company.Open(2, 50);
    std::ofstream file(out);
    int failures = 0;
    for (int taken = 0; taken < count;) {
        const int32_t first = block == 1 ? database.NextId() : database.NextIds(block);
        if (first == 0) return 20;
        for (int32_t id = first; id < first + block; ++id) file << "id " << id << "\n";
        int32_t number = 0;
        if (CDAO3Numesarj::TakeNext(1, number) != 0) {
            // Every try found the row held or changed: the user would try again.
            if (++failures > 100) return 21;
            continue;
        }
        file << "number " << number << "\n";
        ++taken;
    }
    if (database.InTransaction()) return 22;
    // Only a row held past all of the engine's lock tries may be reported.
    for (const ui::Message& message : company.Messages().Messages())
        if (message.Text != kRowLockedText) return 23;
    return 0;
}

// Runs the two workstations on a new database, the second taking its ids in
// blocks of secondBlock; an empty text when every id and every number was
// handed out exactly once, else what went wrong.
inline std::string RunTwoWorkstations(int takesEach, int secondBlock = 1) {
    TestCompanyDatabase company;
    if (!company.Create({SetupseqTable(kTwoWorkstationsFirstId, 1),
                         NumesarjTable(),
                         {SeriesRow(1, kTwoWorkstationsFirstNumber)}}))
        return "the tables were not made";
    const std::string dir = company.Directory();
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p)
        children.push_back(StartChild([&, p] {
            return TakeIdsAndNumbers(company, dir + "/taken" + std::to_string(p), takesEach,
                                     p == 1 ? secondBlock : 1);
        }));
    std::string failure;
    for (pid_t child : children)
        if (const int status = WaitChild(child); status != 0)
            failure = "a workstation ended with " + std::to_string(status);
    if (!failure.empty()) return failure;

    std::multiset<int32_t> ids, numbers;
    for (int p = 0; p < 2; ++p) {
        std::ifstream file(dir + "/taken" + std::to_string(p));
        std::string kind;
        for (int32_t value; file >> kind >> value;) (kind == "id" ? ids : numbers).insert(value);
    }
    if (numbers.size() != size_t(2 * takesEach)) return "numbers taken: " + std::to_string(numbers.size());
    int32_t expected = kTwoWorkstationsFirstNumber;
    for (int32_t n : numbers)
        if (n != expected++)
            return "number " + std::to_string(n) + " where " + std::to_string(expected - 1) + " was due";
    const int32_t lastNumber = expected;
    if (ids.size() != size_t(takesEach * (1 + secondBlock)))
        return "ids taken: " + std::to_string(ids.size());
    expected = kTwoWorkstationsFirstId;
    for (int32_t id : ids)
        if (id != expected++)
            return "id " + std::to_string(id) + " where " + std::to_string(expected - 1) + " was due";

    company.Open();
    if (company.Value("SELECT ARVO FROM SETUPSEQ WHERE KENTTAID = 1") != expected)
        return "SETUPSEQ does not follow";
    if (company.Value("SELECT LUKUARVO FROM NUMESARJ WHERE NUMESARJID = 1") != lastNumber)
        return "NUMESARJ does not follow";
    return "";
}

}  // namespace datatest
