// Saving the rows of a 200-row sales order through the order's SaveRows (the
// stored rows replaced in one transaction) against the same deletes and
// appends made straight through the row table frames. A resave of an
// unchanged order writes no row log, so both sides do the same row writes;
// the save of a new order adds its log rows, one event a row, without waiting.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "BenchRatio.h"
#include "common/Ckvl4struc.h"
#include "paradox/TDB1AMyynrivi.h"
#include "sales/BC1Myyntila.h"
#include "support/NewCompany.h"

namespace {

constexpr int kRows = 200;
constexpr double kTarget = 1.5;
constexpr int32_t kList = 5000;

void FillOrder(BC1Myyntila& order) {
    order.Clear();
    order.PhaseRecord.Lista = kList;
    order.Myyntilista = kList;
    for (int i = 0; i < kRows; ++i) {
        auto* row = new BC1Myynrivi(true);
        row->Tuotenumero = "P" + std::to_string(i);
        row->Tuotenimi = "Tuote " + std::to_string(i);
        row->Hinta = 10 + i;
        row->Maara = 1 + i % 7;
        row->Maksalvpros = 240;
        order.Rows.Add(row);
    }
    order.CalcTotals(10);
}

void BM_SaveRowsOfAnOrder(benchmark::State& state) {
    testsupport::NewCompany company;
    BC1Myyntila order;
    FillOrder(order);
    if (order.SaveRows(0, 10, &company.LegacyModule()) != 0) throw std::runtime_error("not saved");
    for (int i = 0; i < order.Rows.Count(); ++i) {
        order.Row(i)->StoredQuantity = order.Row(i)->Maara;
        order.Row(i)->NewRow = 0;
    }
    // The floor's rows: copies under another list number, ids already taken.
    std::vector<std::unique_ptr<COB1Myynrivi>> copies;
    for (int i = 0; i < kRows; ++i) {
        copies.push_back(std::make_unique<COB1Myynrivi>(order.Row(i)));
        copies.back()->Lista = kList + 1;
    }
    bench::RatioTimer timer(state, kTarget);
    for (auto _ : state)
        timer.Run(
            [&] {
                if (order.SaveRows(10, 10, &company.LegacyModule()) != 0)
                    throw std::runtime_error("not saved");
            },
            [&] {
                TDB1AMyynrivi rows(&company.LegacyModule(), true);
                TDB1AMyynkomm comments(&company.LegacyModule(), true);
                while (comments.Locate("Lista", kList + 1)) comments.DeleteCurrent();
                while (rows.Locate("Lista", kList + 1)) rows.DeleteCurrent();
                for (auto& row : copies)
                    if (rows.AppendFromObject(row.get()) != 0) throw std::runtime_error("not appended");
            });
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SaveRowsOfAnOrder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A new order: rows, one definition and one log row each.
void BM_SaveNewOrderWithLog(benchmark::State& state) {
    testsupport::NewCompany company;
    BC1Myyntila order;
    int32_t list = kList;
    for (auto _ : state) {
        state.PauseTiming();
        FillOrder(order);
        order.PhaseRecord.Lista = order.Myyntilista = ++list;
        state.ResumeTiming();
        if (order.SaveRows(0, 10, &company.LegacyModule()) != 0) throw std::runtime_error("not saved");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SaveNewOrderWithLog)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
