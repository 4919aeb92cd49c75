// Block reads through the buffer cache against plain pread, the physical limit:
// sequential (with read-ahead) and random over a file of 100,000 blocks, with
// caches of 16 and 1,024 buffers.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dbengine/core/TBufferedFile.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"

using namespace qdb;

namespace {

constexpr int32_t kBlocks = 100'000;
constexpr int32_t kBlockSize = 256;
constexpr int32_t kRandomDraws = 1 << 20;

// The table file, made once per run and removed at exit.
class BenchFile {
  public:
    BenchFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qdb-cache-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        path_ = dir_ + "/bench.dat";
        int fd = ::open(path_.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        std::vector<char> bytes(size_t(kDataHeaderSize) + size_t(kBlocks) * kBlockSize);
        for (size_t i = kDataHeaderSize; i < bytes.size(); ++i) bytes[i] = char(i * 131);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
        ::close(fd);
        std::mt19937 random(20240601);
        std::uniform_int_distribution<int32_t> draw(1, kBlocks);
        draws_.resize(kRandomDraws);
        for (int32_t& n : draws_) n = draw(random);
    }
    ~BenchFile() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::string& Path() const { return path_; }
    int32_t Draw(size_t i) const { return draws_[i & (kRandomDraws - 1)]; }

  private:
    std::string dir_;
    std::string path_;
    std::vector<int32_t> draws_;
};

const BenchFile& File() {
    static BenchFile file;
    return file;
}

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

class BenchDataFile : public TBufferedFile {
  public:
    BenchDataFile(TDataEngine& engine, BenchTable& table, int32_t capacity)
        : TBufferedFile(engine, table), capacity_(capacity) {}
    std::unique_ptr<TBuffer> CreateBuffer() override { return std::make_unique<TBuffer>(*this); }
    void CorruptError() override { Engine().RaiseError(QDB_FILECORRUPT); }
    void CheckMaxBuffers() override {}
    void IncNextBuffer() override {}
    int32_t CalculateCapacity() override { return capacity_; }
    int32_t CalculateReadAhead() override { return CalculateDataReadAhead(capacity_); }
    int32_t GetIOBlockSize() override { return kBlockSize; }
    int32_t GetBufferSize() override { return kBlockSize; }
    int64_t GetHeaderSize() override { return kDataHeaderSize; }
    int32_t GetIOBlocksUsed() override { return kBlocks; }
    int32_t GetLastUpdateStamp() override { return 0; }
    uint8_t GetMRUBuffers() override { return kDataMRUBuffers; }
    uint8_t GetBufferExpand() override { return kDataBufferExpand; }
    int32_t GetReadAheadBuffers(TCursorFileServices* cursor, uint8_t direction) override {
        return cursor->GetNumReadAheadRecords(ReadAhead(), direction);
    }
    void ReadHeader() override {}
    bool WriteHeader(bool) override { return false; }
    void UpdateHeaderStamp() override {}
    void CheckHeader() override {}
    bool RepairHeader(TCursorFileServices*, bool) override { return false; }
    bool CheckForChanges() override { return false; }

  private:
    int32_t capacity_;
};

// A cursor whose records all lie in sequence, on a table nobody else changes.
class BenchCursor : public TCursorFileServices {
  public:
    explicit BenchCursor(TDataSession& session) : session_(session) {}
    TDataSession* GetDataSession() override { return &session_; }
    bool InternalReadLockTable() override { return false; }
    int32_t GetNumReadAheadRecords(int32_t maximum, uint8_t) override { return maximum; }
    int32_t GetNumReadAheadBlocks(int32_t maximum, uint8_t) override { return maximum; }

  private:
    TDataSession& session_;
};

enum Pattern { kSequential = 0, kRandom = 1 };

// Args: capacity, pattern.
void BM_CacheRead(benchmark::State& state) {
    const int32_t capacity = int32_t(state.range(0));
    const bool sequential = state.range(1) == kSequential;
    TDataEngine engine;
    TDataSession session(engine);
    BenchTable table(session);
    BenchDataFile file(engine, table, capacity);
    BenchCursor cursor(session);
    file.Name = File().Path();
    file.OpenFile();
    file.InitializeBuffers();
    size_t i = 0;
    for (auto _ : state) {
        const int32_t number = sequential ? int32_t(i % kBlocks) + 1 : File().Draw(i);
        ++i;
        TBuffer* buffer = nullptr;
        file.GetBuffer(&cursor, 0, number, sequential, kDirectionForward, buffer);
        benchmark::DoNotOptimize(buffer->Data()[0]);
        file.PutBuffer(buffer);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["reads"] = double(file.Reads());
    state.counters["hit%"] = 100.0 * file.CacheHits() / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_CacheRead)
    ->ArgNames({"capacity", "random"})
    ->Args({16, kSequential})
    ->Args({1024, kSequential})
    ->Args({16, kRandom})
    ->Args({1024, kRandom});

// Arg: pattern. One pread per block, the least any cache miss can cost.
void BM_PlainPread(benchmark::State& state) {
    const bool sequential = state.range(0) == kSequential;
    int fd = ::open(File().Path().c_str(), O_RDONLY);
    if (fd < 0) {
        state.SkipWithError("cannot open the bench file");
        return;
    }
    uint8_t block[kBlockSize];
    size_t i = 0;
    for (auto _ : state) {
        const int32_t number = sequential ? int32_t(i % kBlocks) + 1 : File().Draw(i);
        ++i;
        if (::pread(fd, block, kBlockSize, kDataHeaderSize + off_t(number - 1) * kBlockSize) != kBlockSize) {
            state.SkipWithError("short read");
            break;
        }
        benchmark::DoNotOptimize(block[0]);
    }
    ::close(fd);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_PlainPread)->ArgNames({"random"})->Arg(kSequential)->Arg(kRandom);

}  // namespace

BENCHMARK_MAIN();
