// Two workstation processes changing the stock of one product at the same
// time through the stock logic: a plain product that both take from and
// reserve on, and a recipe product that both take from (its own stock first,
// then its components). Every change is retried until it is done, as a user
// would after the locked-record message; the totals must come out exact.
// Shared by the test (small) and the benchmark (full size).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "StockFixture.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/TKVL1Database.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/RecordingPrompter.h"

namespace paradoxtest {

inline constexpr int kPlainProduct = 10;
inline constexpr int kRecipeProduct = 1;
inline constexpr double kPlainStock = 100000;
inline constexpr double kRecipeStock = 50;
inline constexpr double kComponentStock = 100000;

// Runs body in a child process with a data module and a message recorder of
// its own; the child's exit status (0 done, 2 and up failures).
inline pid_t StartWorkstation(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        int status = 2;
        try {
            ui::RecordingPrompter messages;
            ui::ScopedPrompter installed(messages);
            TKVL1Database module;
            SetDataModule(&module);
            status = body();
            SetDataModule(nullptr);
        } catch (...) {
            status = 3;
        }
        _exit(status);
    }
    return pid;
}

inline int WaitWorkstation(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Retries one change until it is done; false after too many refusals.
inline bool Retried(const std::function<int()>& change) {
    for (int attempt = 0; attempt < 1000; ++attempt)
        if (change() == 0) return true;
    return false;
}

inline int TakeAndReserve(int count) {
    CDAO1Tuotteet products(DataModule());
    double cost = 0;
    for (int i = 0; i < count; ++i) {
        if (!Retried([&] { return products.TakeFromStock(kPlainProduct, &cost, 1); })) return 4;
        if (!Retried([&] { return products.AddReserved(kPlainProduct, &cost, 1); })) return 5;
        if (!Retried([&] { return products.TakeFromStock(kRecipeProduct, &cost, 1); })) return 6;
    }
    return 0;
}

// An empty text when both workstations' changes all add up, else what does not.
inline std::string RunTwoStockWorkstations(int changesEach) {
    const int made = WaitWorkstation(StartWorkstation([] {
        MakeStockTables();
        AddProduct(kPlainProduct, kPlainStock, 0, 2, 1);
        MakeRecipe(kRecipeProduct, kRecipeStock, 0, {{2, 2.0}, {3, 0.5}});
        AddProduct(2, kComponentStock, 0, 2, 0);
        AddProduct(3, kComponentStock, 0, 2, 0);
        return 0;
    }));
    if (made != 0) return "the tables were not made: " + std::to_string(made);
    const pid_t first = StartWorkstation([&] { return TakeAndReserve(changesEach); });
    const pid_t second = StartWorkstation([&] { return TakeAndReserve(changesEach); });
    const int a = WaitWorkstation(first), b = WaitWorkstation(second);
    if (a != 0 || b != 0)
        return "the workstations ended with " + std::to_string(a) + " and " + std::to_string(b);

    std::string failure;
    const int checked = WaitWorkstation(StartWorkstation([&] {
        TDB1ATuotteet products(nullptr, true);
        const auto expect = [&](int id, const char* field, double want) {
            products.FindKey(id);
            const double got = products.GetFloat(field);
            if (std::fabs(got - want) > 1e-9) {
                std::fprintf(stderr, "product %d %s: %.4f, not %.4f\n", id, field, got, want);
                return false;
            }
            return true;
        };
        const double all = 2.0 * changesEach;
        const double fromComponents = all > kRecipeStock ? all - kRecipeStock : 0;
        bool exact = expect(kPlainProduct, "Varastossa", kPlainStock - all);
        exact = expect(kPlainProduct, "Varattu", all) && exact;
        exact = expect(kRecipeProduct, "Varastossa", kRecipeStock - (all - fromComponents)) && exact;
        exact = expect(kRecipeProduct, "Varattu", 0) && exact;
        exact = expect(2, "Varastossa", kComponentStock - 2.0 * fromComponents) && exact;
        exact = expect(3, "Varastossa", kComponentStock - 0.5 * fromComponents) && exact;
        return exact ? 0 : 7;
    }));
    if (checked != 0) failure = "the stock does not add up (" + std::to_string(checked) + ")";
    return failure;
}

}  // namespace paradoxtest
