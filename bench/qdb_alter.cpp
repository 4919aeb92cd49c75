// Rewriting a table of 1M rows: OPTIMIZE (the records in index order into a
// fresh table) and ALTER (a text column retyped to an integer and back, which
// carries and converts every record and rebuilds the indexes), each beside a
// plain copy of the table's files, the physical floor of any rewrite.
// Counters: ns_per_row of the engine, copy_ns_per_row of the file copy, and
// ratio = engine / copy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchEngineSupport.h"
#include "BenchTempDirectory.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TTableAlteration.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TIndexDefinition.h"

using namespace qdb;
using bench::Field;
using bench::Seconds;
using bench::Clock;

namespace {

namespace fs = std::filesystem;

constexpr int32_t kRows = 1000000;

// "tuote": ID integer, NIMI varchar(30) with a secondary index, KOODI
// varchar(10) holding numbers as text; loaded once for the whole program.
struct Table {
    // The initialiser needs dir and session, which are declared above directory and therefore
    // already built.
    Table() : directory(session, "Bench", dir.Path() + "/") {
        engine.Initialize("qdb.lck", "", "", "", 0, 0, "", 0, 0, false, "", "", "");
        RegisterTableFiles();
        std::vector<TFieldDefinition> fields = {Field(1, "ID", NativeType::Integer),
                                                Field(2, "NIMI", NativeType::String, 30),
                                                Field(3, "KOODI", NativeType::String, 10)};
        // Definitions are addressed by index number, so the secondary index sits in slot 1, not 0.
        // CreateTable gets the count 1 beside the full array of 32.
        std::vector<TIndexDefinition> indexes(32);
        indexes[1].Name = "Nimi";
        indexes[1].FieldCount = 1;
        indexes[1].FieldNumbers[0] = 2;
        indexes[1].Compression = icFull;
        TDataCursor create(directory);
        create.SetTableName("tuote");
        create.Exclusive = true;
        TTableOperations(create).CreateTable(0, 1, 0, false, "", "", 4096, 512, -1, false, 3, fields.data(),
                                             1, indexes.data(), false);
        auto cursor = Open();
        std::vector<uint8_t> row(cursor->GetRecordSize());
        // Reused for both text fields. The longest value, "tuote 999999" with its terminator,
        // takes 13 bytes.
        std::vector<char> text(64);
        for (int32_t i = 1; i <= kRows; ++i) {
            // The row buffer is reused, so it is initialised again before the fields of the next
            // record go in.
            cursor->Rules().InitRecord(row.data());
            cursor->PutField(1, row.data(), &i);
            // 7919 shares no factor with 1,000,000, so the names are distinct but arrive out of
            // order: row 1 gets "tuote 7919" and row 127 gets "tuote 5713". The product reaches
            // about 7.9 billion, hence the 64-bit arithmetic.
            const std::string name = "tuote " + std::to_string((int64_t(i) * 7919) % kRows);
            std::copy(name.begin(), name.end() + 1, text.begin());
            cursor->PutField(2, row.data(), text.data());
            // The code is the row number in digits, at most "1000000". It fits the 10 characters
            // of KOODI and survives BM_AlterRetype's trip to an integer and back.
            const std::string code = std::to_string(i);
            std::copy(code.begin(), code.end() + 1, text.begin());
            cursor->PutField(3, row.data(), text.data());
            cursor->AppendRecord(row.data(), false);
        }
    }
    // Returns an open cursor that the caller owns. It holds the table exclusively, so callers keep
    // it in a narrow scope and let it go before the next cursor needs the table.
    std::unique_ptr<TDataCursor> Open() {
        auto cursor = std::make_unique<TDataCursor>(directory);
        cursor->SetTableName("tuote");
        cursor->Exclusive = true;
        cursor->OpenCursor();
        return cursor;
    }
    // The floor: the table's files copied byte for byte and flushed.
    double CopyFiles() {
        const auto start = Clock::now();
        for (const char* extension : {".dat", ".idx"}) {
            const fs::path from = dir.Path() + "/tuote" + extension;
            const fs::path to = dir.Path() + "/kopio" + extension;
            // The copies from the previous iteration are still there, so overwriting must be
            // allowed.
            fs::copy_file(from, to, fs::copy_options::overwrite_existing);
            // Mode "rb+" opens the copy without truncating it. The descriptor is needed for fsync,
            // which makes the time include getting the data to the disk and not just into the page
            // cache.
            FILE* file = fopen(to.c_str(), "rb+");
            if (file) {
                fflush(file);
                fsync(fileno(file));
                fclose(file);
            }
        }
        return Seconds(start);
    }
    // The order of these members matters: session refers to engine and directory to session, and
    // destruction runs in reverse, so the engine objects are gone before the temporary directory.
    TempDirectory dir;
    TDataEngine engine;
    TDataSession session{engine};
    TDataDirectory directory;
};

// Built on the first call, which both benchmarks make ahead of their loops, so loading the rows is
// not timed. The same table then serves both, and what one leaves in it the other finds.
Table& Shared() {
    static Table table;
    return table;
}

// Takes totals in seconds over the whole run. With 2 iterations, 4 seconds of engine time over
// 2,000,000 rows gives 2000 ns per row. A copy time of zero reports a ratio of 0 instead of
// dividing by it.
void Report(benchmark::State& state, double engine, double copy) {
    const double rows = double(kRows) * double(state.iterations());
    state.counters["ns_per_row"] = engine / rows * 1e9;
    state.counters["copy_ns_per_row"] = copy / rows * 1e9;
    state.counters["ratio"] = copy > 0 ? engine / copy : 0;
}

void BM_Optimize(benchmark::State& state) {
    Table& table = Shared();
    double engine = 0, copy = 0;
    for (auto _ : state) {
        // The cursor only names the table and asks for exclusive use; it is not opened here, and
        // its setup stays outside the clock.
        TDataCursor cursor(table.directory);
        cursor.SetTableName("tuote");
        cursor.Exclusive = true;
        const auto start = Clock::now();
        benchmark::DoNotOptimize(TTableAlteration(cursor).OptimizeTable("", true));
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        engine += seconds;
        // Copied after the rewrite, so the floor is measured on the files OPTIMIZE has just
        // produced. Its time is kept out of the iteration time set above.
        copy += table.CopyFiles();
    }
    Report(state, engine, copy);
}
BENCHMARK(BM_Optimize)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// KOODI to an integer and back, in turns: every record converted and carried.
void BM_AlterRetype(benchmark::State& state) {
    Table& table = Shared();
    double engine = 0, copy = 0;
    // True at first because the table is created with KOODI as text. The direction flips each
    // time, so the two iterations registered below leave the column as text again, as the next run
    // of this function expects.
    bool toInteger = true;
    for (auto _ : state) {
        std::vector<TFieldDefinition> fields;
        std::vector<TIndexDefinition> indexes(32);
        uint8_t indexCount = 0;
        {
            // The definitions are read afresh in each iteration, since the last one changed them.
            // The inner block destroys this exclusive cursor before the altering one claims the
            // table.
            auto cursor = table.Open();
            for (uint16_t p = 1; p <= cursor->GetPhysicalFieldCount(); ++p)
                fields.push_back(*cursor->Fields().GetPhysicalFieldDefinitionByPos(p));
            TIndexFile& index = static_cast<TTableFiles&>(cursor->GetDataTable()->Files()).Index();
            indexCount = index.GetIndexCount();
            // The upper bound is inclusive because slot 0 is copied along with the numbered
            // indexes: with one index, slots 0 and 1. Slot 31 is carried separately below.
            for (uint8_t n = 0; n <= indexCount; ++n) indexes[n] = index.GetIndexDefinition(n);
            indexes[31] = index.GetIndexDefinition(31);
        }
        // Field positions count from 1 and the vector from 0, so KOODI, the third field, is
        // fields[2].
        fields[2].DataType = toInteger ? NativeType::Integer : NativeType::String;
        fields[2].Size = toInteger ? 0 : 10;
        // Comes after the type and Size are set, because it works from the definition as it then
        // stands.
        UpdateFieldSize(fields[2]);
        toInteger = !toInteger;
        TDataCursor cursor(table.directory);
        cursor.SetTableName("tuote");
        cursor.Exclusive = true;
        const auto start = Clock::now();
        // The leading settings repeat those given to CreateTable, so the type of KOODI is what
        // differs between the old and the new table.
        TTableAlteration(cursor).AlterTable(0, 1, 0, false, "", "", 4096, 512, -1, nullptr, {}, {}, true,
                                            false, false, uint16_t(fields.size()), fields.data(), indexCount,
                                            indexes.data());
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        engine += seconds;
        copy += table.CopyFiles();
    }
    Report(state, engine, copy);
}
BENCHMARK(BM_AlterRetype)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
