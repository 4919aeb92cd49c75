// Block reads through the buffer cache against their physical floors, each
// side delivering the same blocks' bytes to the caller: hits over a working
// set that fits the cache against memcpy of the block, random misses against
// one pread per block, sequential reads with read-ahead n against pread of
// n-block chunks; and the read lock of a shared table that nobody changed
// (lock, change detection, unlock) against the bare lock and unlock calls.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "dbengine/core/TBufferedFile.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"

using namespace qdb;

namespace {

constexpr int32_t kBlocks = 100'000;
constexpr int32_t kBlockSize = 256;
// Must stay a power of two, because Draw wraps its index by masking with kRandomDraws - 1.
constexpr int32_t kRandomDraws = 1 << 20;

// The table file, made once per run and removed at exit.
class BenchFile {
  public:
    // Writes a header of zeros followed by 100,000 blocks of 256 bytes, 25,600,000 bytes of block
    // data. A failure to make the directory, open the file or write all of it in one call aborts
    // the program, so no benchmark runs on a partial file.
    BenchFile() {
        // Held in a modifiable string because mkdtemp overwrites the six X characters in place
        // with the name it chose.
        std::string pattern = (std::filesystem::temp_directory_path() / "qdb-cache-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        path_ = dir_ + "/bench.dat";
        int fd = ::open(path_.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        std::vector<char> bytes(size_t(kDataHeaderSize) + size_t(kBlocks) * kBlockSize);
        for (size_t i = kDataHeaderSize; i < bytes.size(); ++i) bytes[i] = char(i * 131);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
        ::close(fd);
        // The fixed seed gives the same sequence of blocks in each run, so results can be
        // compared. The draws are made here, ahead of time, to keep the generator out of the timed
        // loops.
        std::mt19937 random(20240601);
        std::uniform_int_distribution<int32_t> draw(1, kBlocks);
        draws_.resize(kRandomDraws);
        for (int32_t& n : draws_) n = draw(random);
    }
    ~BenchFile() {
        // The overload with an error code is used so that a failed removal does not throw out of
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::string& Path() const { return path_; }
    // Any index is accepted: past the end the draws start over, so index 1,048,576 gives the same
    // block as index 0.
    int32_t Draw(size_t i) const { return draws_[i & (kRandomDraws - 1)]; }

  private:
    std::string dir_;
    std::string path_;
    std::vector<int32_t> draws_;
};

// The file is built on the first call, shared by the later ones and destroyed at program exit. A
// run that never asks for it writes nothing.
const BenchFile& File() {
    static BenchFile file;
    return file;
}

// The least a buffered file needs from its table: a session and fixed answers that describe a
// local table outside any transaction with nothing written. SetWritten drops its argument, so
// GetWritten stays false.
class BenchTable : public TTableFileServices {
  public:
    explicit BenchTable(TDataSession& session) : session_(session) {}
    TDataSession* GetDataSession() override { return &session_; }
    bool GetIsRemote() override { return false; }
    bool GetInTransaction() override { return false; }
    bool GetWritten() override { return false; }
    void SetWritten(bool) override {}
    std::string GetTableName() override { return "bench"; }
    std::string GetProperDataDirectoryName() override { return "bench"; }

  private:
    TDataSession& session_;
};

// A buffered file whose geometry is constant and whose cache size and read-ahead are chosen by
// each benchmark. The header and change-detection overrides do nothing, which leaves block reads
// and buffer handling as the work measured.
class BenchDataFile : public TBufferedFile {
  public:
    BenchDataFile(TDataEngine& engine, BenchTable& table, int32_t capacity, int32_t readAhead)
        : TBufferedFile(engine, table), capacity_(capacity), readAhead_(readAhead) {}
    std::unique_ptr<TBuffer> CreateBuffer() override { return std::make_unique<TBuffer>(*this); }
    void CorruptError() override { Engine().RaiseError(QDB_FILECORRUPT); }
    void CheckMaxBuffers() override {}
    void IncNextBuffer() override {}
    int32_t CalculateCapacity() override { return capacity_; }
    int32_t CalculateReadAhead() override { return readAhead_; }
    int32_t GetIOBlockSize() override { return kBlockSize; }
    int32_t GetBufferSize() override { return kBlockSize; }
    int64_t GetHeaderSize() override { return kDataHeaderSize; }
    // Has to agree with the number of blocks BenchFile writes, as block numbers run from 1 to this
    // value.
    int32_t GetIOBlocksUsed() override { return kBlocks; }
    int32_t GetLastUpdateStamp() override { return 0; }
    uint8_t GetMRUBuffers() override { return kDataMRUBuffers; }
    uint8_t GetBufferExpand() override { return kDataBufferExpand; }
    // The cursor decides, with this file's read-ahead as the upper limit. BenchCursor returns the
    // limit unchanged, so a limit of 16 gives 16 in either direction.
    int32_t GetReadAheadBuffers(TCursorFileServices* cursor, uint8_t direction) override {
        return cursor->GetNumReadAheadRecords(ReadAhead(), direction);
    }
    // BenchFile leaves the header bytes zero, so there are no header values to load or check, and
    // the sizes come from the constants above.
    void ReadHeader() override {}
    bool WriteHeader(bool) override { return false; }
    void UpdateHeaderStamp() override {}
    void CheckHeader() override {}
    bool RepairHeader(TCursorFileServices*, const THeaderFaultLog&, bool) override { return false; }
    bool CheckForChanges() override { return false; }

  private:
    int32_t capacity_;
    int32_t readAhead_;
};

// A cursor whose records all lie in sequence, on a table nobody else changes.
class BenchCursor : public TCursorFileServices {
  public:
    explicit BenchCursor(TDataSession& session) : session_(session) {}
    TDataSession* GetDataSession() override { return &session_; }
    // Takes no lock and reports false, so this cursor adds no lock calls of its own to the block
    // reads.
    bool InternalReadLockTable() override { return false; }
    int32_t GetNumReadAheadRecords(int32_t maximum, uint8_t) override { return maximum; }
    int32_t GetNumReadAheadBlocks(int32_t maximum, uint8_t) override { return maximum; }

  private:
    TDataSession& session_;
};

// Operations in one timed batch. Finish and the lock benchmark multiply the iteration count by it,
// so each loop given to the timer must do exactly this many.
constexpr int32_t kBatch = 4096;

// A file and its cache over the bench file, opened for one benchmark.
struct CacheFixture {
    // The order of the members matters: each one takes references to those declared above it, and
    // destruction runs the other way, so the cursor and the file go before the table, session and
    // engine they refer to.
    TDataEngine engine;
    TDataSession session{engine};
    BenchTable table{session};
    BenchDataFile file;
    BenchCursor cursor{session};
    CacheFixture(int32_t capacity, int32_t readAhead) : file(engine, table, capacity, readAhead) {
        // The name has to be set before OpenFile uses it. File() also creates the bench file here
        // if no earlier fixture or PlainFile has done so.
        file.Name = File().Path();
        file.OpenFile();
        file.InitializeBuffers();
    }
    // The block's bytes copied out of its buffer, as a cursor copies a record.
    void Get(int32_t number, bool readAhead, uint8_t* out) {
        // GetBuffer hands the buffer back through its last argument. The copy is made while the
        // buffer is still held, and each get is matched by one PutBuffer.
        TBuffer* buffer = nullptr;
        file.GetBuffer(&cursor, 0, number, readAhead, kDirectionForward, buffer);
        std::memcpy(out, buffer->Data(), kBlockSize);
        file.PutBuffer(buffer);
    }
};

// The floor's reader: its own read-only descriptor on the same file, with no engine code in
// between.
class PlainFile {
  public:
    PlainFile() : fd_(::open(File().Path().c_str(), O_RDONLY)) {
        if (fd_ < 0) std::abort();
    }
    ~PlainFile() { ::close(fd_); }
    // Reads count blocks starting at block first, counted from 1. Block 3, for example, begins 512
    // bytes after the header. The caller's buffer must hold count * 256 bytes, and a read that
    // comes back short aborts just as a failed one does.
    void Read(int32_t first, int32_t count, uint8_t* out) const {
        const ssize_t length = ssize_t(count) * kBlockSize;
        if (::pread(fd_, out, size_t(length), kDataHeaderSize + off_t(first - 1) * kBlockSize) != length)
            std::abort();
    }

  private:
    int fd_;
};

// Both the item count and the hit rate assume one batch of 4096 gets per iteration. With 10
// iterations, 40,960 hits make 100 percent. The lower bound of 1 keeps the division defined when
// no iteration ran.
void Finish(benchmark::State& state, const CacheFixture& fixture) {
    state.SetItemsProcessed(int64_t(state.iterations()) * kBatch);
    state.counters["reads"] = double(fixture.file.Reads());
    state.counters["hit%"] =
        100.0 * fixture.file.CacheHits() / double(std::max<int64_t>(1, int64_t(state.iterations()) * kBatch));
}

// Hits over a working set that fits the cache against a memcpy of the block
// from the same place in memory. Arg: blocks in the working set.
void BM_CacheHit(benchmark::State& state) {
    const int32_t workingSet = int32_t(state.range(0));
    // Twice as many buffers as blocks in the working set, 128 for 64, leaves room for every block
    // to stay cached. A read-ahead of 1 keeps neighbouring blocks out of the picture.
    CacheFixture fixture(workingSet * 2, 1);
    std::vector<uint8_t> images(size_t(workingSet) * kBlockSize);
    uint8_t out[kBlockSize];
    // Reads each block once to warm the cache, and keeps the bytes in images, which is the source
    // the memcpy side copies from.
    for (int32_t n = 1; n <= workingSet; ++n) {
        fixture.Get(n, false, out);
        std::memcpy(images.data() + size_t(n - 1) * kBlockSize, out, kBlockSize);
    }
    std::mt19937 random(7);
    std::vector<int32_t> draws(kBatch);
    // The remainder plus one gives blocks 1 to workingSet, the same ones the warm-up loaded. Both
    // sides walk this one list, so they touch memory in the same order.
    for (int32_t& n : draws) n = int32_t(random() % uint32_t(workingSet)) + 1;
    // Taken after the warm-up, whose misses are expected. The check at the end compares against
    // it, so a single later miss turns the result into an error instead of a slow hit figure.
    const uint32_t warmMisses = fixture.file.CacheMisses();
    bench::RatioTimer timer(state, 4.0);
    for (auto _ : state) {
        timer.Run(
            [&] {
                for (int32_t n : draws) {
                    fixture.Get(n, false, out);
                    // Makes the compiler treat the bytes as used; otherwise it could drop copies
                    // that the next turn overwrites.
                    benchmark::DoNotOptimize(out);
                }
            },
            [&] {
                for (int32_t n : draws) {
                    std::memcpy(out, images.data() + size_t(n - 1) * kBlockSize, kBlockSize);
                    benchmark::DoNotOptimize(out);
                }
            });
    }
    Finish(state, fixture);
    if (fixture.file.CacheMisses() != warmMisses) state.SkipWithError("a hit benchmark missed");
}
// Manual time makes the library use the time reported to it rather than its own clock around the
// loop body, which contains both sides.
BENCHMARK(BM_CacheHit)->ArgName("blocks")->Arg(64)->Arg(512)->UseManualTime();

// Random misses over 100,000 blocks with a small cache against one pread per block.
void BM_CacheRandomMiss(benchmark::State& state) {
    // With a capacity of 16 against 100,000 blocks, a random draw has only a slight chance of
    // finding its block cached.
    CacheFixture fixture(16, 1);
    PlainFile plain;
    uint8_t out[kBlockSize];
    size_t i = 0;
    bench::RatioTimer timer(state, 1.15);
    for (auto _ : state) {
        // The start is fixed before the batch so that both sides read the same draws. The index
        // moves on by 4096 each iteration, and Draw comes round to the beginning after 256 of
        // them.
        const size_t from = i;
        i += kBatch;
        timer.Run(
            [&] {
                for (size_t k = from; k < from + kBatch; ++k) {
                    fixture.Get(File().Draw(k), false, out);
                    benchmark::DoNotOptimize(out);
                }
            },
            [&] {
                for (size_t k = from; k < from + kBatch; ++k) {
                    plain.Read(File().Draw(k), 1, out);
                    benchmark::DoNotOptimize(out);
                }
            });
    }
    Finish(state, fixture);
}
BENCHMARK(BM_CacheRandomMiss)->UseManualTime();

// Every block in order with read-ahead n against pread of n-block chunks,
// each block's bytes copied out on both sides. Arg: n.
void BM_CacheSequential(benchmark::State& state) {
    const int32_t readAhead = int32_t(state.range(0));
    // At least 16 buffers and at least two full read-aheads: n of 1 or 4 gives 16, n of 16 gives
    // 32 and n of 64 gives 128.
    CacheFixture fixture(std::max(16, readAhead * 2), readAhead);
    PlainFile plain;
    std::vector<uint8_t> chunk(size_t(readAhead) * kBlockSize);
    uint8_t out[kBlockSize];
    int32_t next = 1;
    bench::RatioTimer timer(state, 1.5);
    for (auto _ : state) {
        // Whole chunks only, so both sides read the same blocks.
        int32_t first = next;
        // The last batch that fits starts at block 94,209 and ends at 98,304. The next would end
        // at 102,400, past the file, so reading returns to block 1 and the blocks after 98,304 are
        // left out.
        if (first + kBatch - 1 > kBlocks) first = 1;
        next = first + kBatch;
        timer.Run(
            [&] {
                for (int32_t n = first; n < first + kBatch; ++n) {
                    fixture.Get(n, true, out);
                    benchmark::DoNotOptimize(out);
                }
            },
            [&] {
                for (int32_t n = first; n < first + kBatch; n += readAhead) {
                    // The registered values of n divide 4096 evenly, so every chunk is full. The
                    // minimum matters for other values: with n of 100 the last chunk would be 96
                    // blocks and must not run past the batch.
                    const int32_t count = std::min(readAhead, first + kBatch - n);
                    plain.Read(n, count, chunk.data());
                    for (int32_t k = 0; k < count; ++k) {
                        std::memcpy(out, chunk.data() + size_t(k) * kBlockSize, kBlockSize);
                        benchmark::DoNotOptimize(out);
                    }
                }
            });
    }
    Finish(state, fixture);
}
BENCHMARK(BM_CacheSequential)->ArgName("readahead")->Arg(1)->Arg(4)->Arg(16)->Arg(64)->UseManualTime();

// The read lock of a shared table whose files nobody changed: taking it
// looks for changes, which must cost no system call beyond the lock's own,
// against the same lock and unlock of one byte straight through fcntl.
void BM_ReadLockUnchanged(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qdb-lock-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    const std::string dir = pattern;
    {
        // The block around the engine, session and directory ends before the temporary directory
        // is removed, so they are destroyed while their files still exist.
        TDataEngine engine;
        engine.Initialize("qdb.lck", "", "", "", 0, 0, "", 0, 0, false, "", "", "");
        TDataSession session(engine);
        TDataDirectory directory(session, "Bench", dir + "/");
        RegisterTableFiles();
        std::vector<TFieldDefinition> fields(1);
        fields[0].FieldNo = 1;
        fields[0].Name = "ID";
        fields[0].DataType = NativeType::Integer;
        // The field's size is settled from its type first, and the offsets are assigned after
        // that.
        UpdateFieldSize(fields[0]);
        AssignFieldOffsets(fields);
        // Passed on as a bare pointer with 32 entries behind it. Only the first describes an
        // index; the others keep their default state.
        std::vector<TIndexDefinition> indexes(32);
        indexes[0] = TIndexDefinition::DefaultPrimary();
        TDataTable* created = directory.CreateDataTable("rivit", 0, 0, 0, false, "", "", 4096, 512, 0, 1,
                                                        fields.data(), 0, indexes.data(), false, false);
        // The new table is closed and opened again by name, so the lock is measured on a table
        // from OpenDataTable, not on the handle left by creation.
        directory.CloseDataTable(created, false, false, false, false);
        TDataTable* table = directory.OpenDataTable("rivit", "", false, false, false, false, false, true);
        // The floor locks a file of its own, so its lock calls never meet those of the table.
        const int fd = ::open((dir + "/floor.lck").c_str(), O_CREAT | O_RDWR, 0600);
        if (fd < 0) std::abort();
        // Sets or clears a lock on one byte without waiting; a refusal aborts. The structure
        // starts zeroed because open file description locks require l_pid to be 0. Such a lock
        // belongs to the open file rather than to the process.
        auto lock = [fd](short type) {
            struct flock fl {};
            fl.l_type = type;
            fl.l_whence = SEEK_SET;
            fl.l_start = 1000;
            fl.l_len = 1;
            if (fcntl(fd, F_OFD_SETLK, &fl) != 0) std::abort();
        };
        bench::RatioTimer timer(state, 1.5);
        for (auto _ : state) {
            timer.Run(
                [&] {
                    for (int32_t n = 0; n < kBatch; ++n) {
                        // Every lock is released in the same turn, so each turn starts without a
                        // lock held, as on the fcntl side.
                        benchmark::DoNotOptimize(table->ReadLockTable());
                        table->ReadUnlockTable();
                    }
                },
                [&] {
                    for (int32_t n = 0; n < kBatch; ++n) {
                        lock(F_RDLCK);
                        lock(F_UNLCK);
                    }
                });
        }
        ::close(fd);
        state.SetItemsProcessed(int64_t(state.iterations()) * kBatch);
        // The table is closed while its directory and session are still alive.
        directory.CloseDataTable(table, false, false, false, false);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_ReadLockUnchanged)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
