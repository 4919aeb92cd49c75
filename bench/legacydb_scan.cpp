// Scanning and updating 100,000 rows of a legacy table through the layer
// (legacydb::TTable) against the same work on the same table through the QDB
// table component directly, in one program. The counter "ratio" is the layer's
// time over the direct time; "target" is what the layer must stay under.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchRatio.h"
#include "BenchTempDirectory.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/legacydb/TSession.h"
#include "platform/legacydb/TTable.h"

namespace {

constexpr int kRows = 100'000;
constexpr double kTarget = 1.2;

// One table of kRows rows, and the two ways of reaching it.
struct Fixture {
    Fixture() {
        legacydb::TLegacyConfig::Instance().SetFileName(directory.Path() + "/legacydb.cfg");
        legacydb::TLegacyConfig::Instance().AddStandardAlias("BenchData", directory.Path() + "/data",
                                                             "PARADOX");
        legacy = std::make_unique<legacydb::TTable>();
        legacy->SetSessionName(session.SessionName());
        legacy->SetDatabaseName("BenchData");
        legacy->SetTableName("MYYNTILA.DB");
        legacy->FieldDefs().Add("Myyntilista", vcl::ftFloat);
        legacy->FieldDefs().Add("Nimi", vcl::ftString, 30);
        legacy->FieldDefs().Add("Summa", vcl::ftFloat);
        legacy->FieldDefs().Add("Tila", vcl::ftSmallint);
        legacy->IndexDefs().Add("KVLTableIndex1", "Myyntilista",
                                vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
        legacy->CreateTable();
        legacy->Open();
        for (int i = 1; i <= kRows; ++i) {
            legacy->Append();
            legacy->Fields()[0]->SetAsInteger(i);
            legacy->Fields()[1]->SetAsString("Asiakas " + std::to_string(i));
            legacy->Fields()[2]->SetAsFloat(i * 0.5);
            legacy->Post();
        }
        legacy->Close();
        legacy->Open();
        direct.SetSessionName(session.EngineSession().SessionName());
        direct.SetDatabaseName(session.OpenDatabase("BenchData").EngineName());
        direct.SetTableName("myyntila.db");
        direct.Open();
    }

    TempDirectory directory{"legacydb-bench"};
    legacydb::TSession session;
    std::unique_ptr<legacydb::TTable> legacy;
    qdb::TQDBTable direct;
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

double Scan(qdb::TQDBTable& table) {
    double sum = 0;
    vcl::TField* list = table.FieldByName("Myyntilista");
    vcl::TField* amount = table.FieldByName("Summa");
    for (table.First(); !table.Eof(); table.Next()) sum += list->AsInteger() + amount->AsFloat();
    return sum;
}

// Each pass opens its table afresh with the other one closed: a cursor that
// keeps posting past a few thousand records, or posts while another cursor of
// the table is open, stalls on the table's write lock (an engine fault).
void Update(qdb::TQDBTable& table, qdb::TQDBTable& other) {
    other.Close();
    table.Close();
    table.Open();
    vcl::TField* amount = table.FieldByName("Summa");
    for (table.First(); !table.Eof(); table.Next()) {
        table.Edit();
        amount->SetAsFloat(amount->AsFloat() + 1);
        table.Post();
    }
    table.Close();
}

void BM_LegacyScan(benchmark::State& state) {
    Fixture& f = Shared();
    bench::RatioTimer timer(state, kTarget);
    for (auto _ : state)
        timer.Run([&] { benchmark::DoNotOptimize(Scan(*f.legacy)); },
                  [&] { benchmark::DoNotOptimize(Scan(f.direct)); });
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LegacyScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LegacyUpdate(benchmark::State& state) {
    Fixture& f = Shared();
    bench::RatioTimer timer(state, kTarget);
    for (auto _ : state)
        timer.Run([&] { Update(*f.legacy, f.direct); }, [&] { Update(f.direct, *f.legacy); });
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LegacyUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
