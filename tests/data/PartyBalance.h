// Two workstation processes adding to one customer's balance at the same
// time: every add lands, none overwrites another. Shared by the test (small)
// and the benchmark (full size).
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "PartyTestSupport.h"
#include "data/CDAO3Asiakas.h"

namespace datatest {

inline constexpr int32_t kBalanceParty = 42;
inline constexpr double kBalanceStart = 100.0;
inline constexpr double kBalanceStep = 1.25;

// One workstation: adds the step count times; a add refused because the row
// stayed locked is tried again, as the user would. Then sets its own option bit.
inline int AddToOneBalance(TestCompanyDatabase& company, int count, int16_t bit) {
    company.Open(2, 50);
    int failures = 0;
    for (int added = 0; added < count;) {
        if (CDAO3Sidosdet::AddToSaldo(kBalanceParty, kBalanceStep) != 0) {
            if (++failures > count) return 20;
            continue;
        }
        ++added;
    }
    while (CDAO3Asiakas::SetValinnatBit(kBalanceParty, bit, true) != 0)
        if (++failures > count) return 21;
    if (company.Database().InTransaction()) return 22;
    for (const ui::Message& message : company.Messages().Messages())
        if (message.Text != kRowLockedText) return 23;
    return 0;
}

// Empty when the balance and the option bits end exact, else what went wrong.
inline std::string RunTwoWorkstationsOnBalance(int addsEach) {
    TestCompanyDatabase company;
    // Made in children, so that this process holds no file the workstations open.
    if (!CreatePartyCompany(company) || !company.Create({{DetailsRow(kBalanceParty, "Oy Ab", kBalanceStart),
                                                          CustomerRow(kBalanceParty, "OYAB", 1001, 0)}}))
        return "the tables were not made";
    const int16_t bits[] = {8, 16};
    std::vector<pid_t> children;
    for (int16_t bit : bits)
        children.push_back(StartChild([&, bit] { return AddToOneBalance(company, addsEach, bit); }));
    std::string failure;
    for (pid_t child : children)
        if (const int status = WaitChild(child); status != 0)
            failure = "a workstation ended with " + std::to_string(status);
    if (!failure.empty()) return failure;

    company.Open();
    std::unique_ptr<DO3Asiakas> customer = CDAO3Asiakas::ReadById(kBalanceParty, false);
    if (!customer) return "the customer is gone";
    const double expected = kBalanceStart + 2 * addsEach * kBalanceStep;
    if (customer->SALDO != expected)
        return "balance " + std::to_string(customer->SALDO) + " where " + std::to_string(expected) +
               " was due";
    if (!customer->ViivakoodiLahetteessa || !customer->Verkkolasku) return "an option bit was lost";
    return "";
}

}  // namespace datatest
