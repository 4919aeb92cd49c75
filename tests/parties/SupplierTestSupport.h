// What the supplier window tests share: suppliers put in with SQL, the
// stand-in for the supplier list's save protocol, and the second workstation.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "CustomerWindowSupport.h"
#include "PartiesTestSupport.h"
#include "data/TDB3Toimitta.h"
#include "data/TKVL3Database.h"
#include "parties/CBUS3Toimitta.h"
#include "parties/TUIE3Toimitta.h"

namespace suppliertest {

using SupplierOwner = partiestest::PartyOwner<CBUS3Toimitta, TUIE3Toimitta>;

// The supplier object gets a table of its own on the session's database, and the owner takes over
// the supplier object.
inline std::unique_ptr<SupplierOwner> NewSupplierOwner() {
    return std::make_unique<SupplierOwner>(
        std::make_unique<CBUS3Toimitta>(new TDB3Toimitta(SessionDatabase(), 1)));
}

// Filled by position in the tests, so the order of the fields matters: a new one belongs at the
// end, with a default. The texts are plain pointers and must outlive the row, as literals do.
struct SupplierRow {
    int32_t id;
    const char* key;
    int32_t number;
    const char* name;
    int32_t postino = 100;
    const char* postOffice = "HELSINKI";
    const char* phone = "";
    const char* email = "";
    int16_t group = 0;
    // Goes into the AKTIIVI column as it is, where 0 means active and 1 not active, the reverse of
    // what the column name suggests.
    int16_t inactive = 0;
    const char* department = "";
    const char* fax = "";
};

// A supplier takes two steps: its own row in TOIMITTA, then the details shared by all parties,
// under the same id and with party type 2.
inline void AddSupplier(testsupport::NewCompany& company, const SupplierRow& row) {
    using customerwindows::Sql;
    company.Exec(
        "INSERT INTO TOIMITTA (SIDOSID, AAKKOSID, TOIMITTANO, POSTINO, POSTITOIMI, SIDOSLAJITUNNUS, "
        "VALINNAT, "
        "AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
        std::to_string(row.id) + ", " + Sql(row.key) + ", " + std::to_string(row.number) + ", " +
        std::to_string(row.postino) + ", " + Sql(row.postOffice) + ", " + std::to_string(row.group) +
        ", 0, " + std::to_string(row.inactive) + ", 0, 1)");
    customerwindows::AddPartyDetails(company, row, 2, "Tie");
}

// Only changes a series row that is already there; with no row 8 it would do nothing.
inline void SetSupplierSeries(testsupport::NewCompany& company, int32_t value) {
    company.Exec("UPDATE NUMESARJ SET LUKUARVO = " + std::to_string(value) + " WHERE NUMESARJID = 8");
}

// This program run again with only the supplier workstation test, told by
// the environment what to do on the data directory.
inline pid_t StartSupplierWorkstation(const std::string& mode, const std::string& directory,
                                      const std::string& argument, int readFd, int writeFd) {
    // Writes out buffered text first, so that it comes before anything the child prints.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Set in the child after the fork, so the test program's own environment stays as it was.
        // The pipe numbers remain valid there because descriptors from a plain pipe() stay open
        // across exec.
        setenv("QUORV_SUPPLIER_MODE", mode.c_str(), 1);
        setenv("QUORV_SUPPLIER_DIR", directory.c_str(), 1);
        setenv("QUORV_SUPPLIER_ARG", argument.c_str(), 1);
        setenv("QUORV_SUPPLIER_FDS", (std::to_string(readFd) + " " + std::to_string(writeFd)).c_str(), 1);
        execl("/proc/self/exe", "parties_tests", "--gtest_filter=SupplierWorkstation.Run", nullptr);
        // Reached only when exec fails. Leaving at once keeps the child from running on as a
        // second copy of the tests, and the status makes Succeeded return false.
        _exit(127);
    }
    return pid;
}

}  // namespace suppliertest
