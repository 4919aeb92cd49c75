// Evaluating a five-condition filter over one million record images: by the
// tree evaluator (every field read through the record reader into its token,
// the tree evaluated in place) and as prepared typed tests.
//
//   Amount > 100.0 AND Qty BETWEEN 5 AND 50 AND Name LIKE 'A%'
//   AND Born >= 1970-01-01 AND Price <> 0
//
// The floor is a hand-written loop testing the same conditions on the same
// images; the counter "ratio" is the filter's time over the loop's, and both
// must find the same number of matches. A third case adds the NULL tests
// "Qty IS NOT NULL AND Name <> NULL" in front, which the floor's own NULL
// checks already make: the same matches, as the typed tests run them.
//
// A counting operator new checks that nothing is allocated per record: the
// counter "allocs" is the number of allocations during the record loop, and the
// run fails when it is not zero.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbNumbers.h"
#include "dbengine/util/expr/ExpRecordSource.h"
#include "dbengine/util/expr/ExpValueAccess.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"
#include "dbengine/util/expr/TTypedFilter.h"

namespace {
std::atomic<size_t> g_allocations{0};
}  // namespace

// Kept out of line: inlined into a caller, the replacements look mismatched to the compiler.
[[gnu::noinline]] void* operator new(size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void* operator new[](size_t size) {
    return operator new(size);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace {

using namespace qdb;
namespace T = NativeType;

constexpr size_t kRecordCount = 1'000'000;

enum Field : uint16_t { kId = 1, kName, kAmount, kPrice, kBorn, kQty };

std::vector<TFieldDefinition> MakeFields() {
    auto def = [](uint16_t no, const char* name, uint8_t type, uint16_t size = 0, uint8_t scale = 0) {
        TFieldDefinition f;
        f.FieldNo = no;
        f.Name = name;
        f.DataType = type;
        f.Size = size;
        f.Scale = scale;
        UpdateFieldSize(f);
        return f;
    };
    std::vector<TFieldDefinition> fields = {
        def(kId, "Id", T::Integer),       def(kName, "Name", T::String, 20),
        def(kAmount, "Amount", T::Float), def(kPrice, "Price", T::BCD, 0, 2),
        def(kBorn, "Born", T::Date),      def(kQty, "Qty", T::SmallInt)};
    AssignFieldOffsets(fields);
    return fields;
}

// The cursor's side: reads fields of a record image into tokens.
class RecordReader : public TExpRecordReader {
  public:
    explicit RecordReader(const std::vector<TFieldDefinition>& fields) : fields_(fields) {}
    void ReadFieldValue(const uint8_t* record, TExpToken& token) override {
        ReadRecordFieldValue(fields_[token.FieldNo - 1u], record, token);
    }

  private:
    const std::vector<TFieldDefinition>& fields_;
};

struct Records {
    std::vector<TFieldDefinition> fields = MakeFields();
    uint32_t size = 0;
    std::vector<uint8_t> images;

    Records() {
        size = RecordHeaderSize;
        for (const TFieldDefinition& f : fields)
            size = std::max<uint32_t>(size, f.Offset + f.PhysicalSize + 1u);
        images.assign(size_t(size) * kRecordCount, 0);
        std::mt19937 rng(2024);
        const int32_t born1950 = vcl::DateTimeToTimeStamp(vcl::EncodeDate(1950, 1, 1)).Date;
        for (size_t r = 0; r < kRecordCount; ++r) {
            uint8_t* image = images.data() + r * size;
            auto value = [&](uint16_t no) {
                const TFieldDefinition& f = fields[no - 1u];
                image[f.Offset] = FieldHasValue;
                return image + f.Offset + 1;
            };
            WriteInt32LE(value(kId), static_cast<int32_t>(r));
            std::string name = (rng() % 10 < 9 ? "A" : "B") + std::to_string(rng() % 100000);
            std::copy(name.begin(), name.end(), value(kName));
            WriteDoubleLE(value(kAmount), 90.0 + rng() % 1000);
            CurrToTBCD(Currency::FromRaw(static_cast<int64_t>(rng() % 10) * 12500), 2).WriteTo(value(kPrice));
            WriteInt32LE(value(kBorn), born1950 + static_cast<int32_t>(rng() % 25000));
            if (rng() % 20 != 0) WriteInt16LE(value(kQty), static_cast<int16_t>(rng() % 60));
        }
    }
    const uint8_t* Image(size_t r) const { return images.data() + r * size; }
};

TExpToken* Token(TExpTokenType kind, TExpOperator op, uint8_t type, int32_t size) {
    auto* t = new TExpToken;
    t->TokenType = kind;
    t->TokenOperator = op;
    t->DataType = type;
    t->SetDataSize(size);
    return t;
}
TExpToken* FieldToken(const TFieldDefinition& f) {
    TExpToken* t = Token(etFIELD, eoFIELD, f.DataType, f.PhysicalSize);
    t->FieldNo = f.FieldNo;
    t->FieldName = f.Name;
    t->Scale = f.Scale;
    return t;
}
TExpToken* Constant(uint8_t type, int32_t size) {
    return Token(etCONST, eoCONST, type, size);
}
TExpToken* Condition(TExpOperator op, TExpToken* left, TExpToken* right) {
    TExpToken* t = Token(etBINARY, op, T::Boolean, 2);
    t->LeftToken.reset(left);
    t->RightToken.reset(right);
    return t;
}

TExpToken* BuildFilter(const std::vector<TFieldDefinition>& fields) {
    TExpToken* amount = Constant(T::Float, 8);
    WriteDoubleValue(*amount, 100.0);

    TExpToken* between = Token(etEXTBINARY, eoBETWEEN, T::Boolean, 2);
    TExpToken* low = Constant(T::Integer, 4);
    TExpToken* high = Constant(T::Integer, 4);
    WriteInt32Value(*low, 5);
    WriteInt32Value(*high, 50);
    for (TExpToken* argument : {FieldToken(fields[kQty - 1]), low, high})
        between->ArgumentTokens.emplace_back(argument);

    TExpToken* like = Token(etEXTBINARY, eoLIKE, T::Boolean, 2);
    TExpToken* pattern = Constant(T::String, 3);
    std::memcpy(pattern->ValueBuffer.get(), "A%", 3);
    for (TExpToken* argument : {FieldToken(fields[kName - 1]), pattern})
        like->ArgumentTokens.emplace_back(argument);

    TExpToken* born = Constant(T::Date, 4);
    WriteInt32Value(*born, vcl::DateTimeToTimeStamp(vcl::EncodeDate(1970, 1, 1)).Date);

    TExpToken* zero = Constant(T::Integer, 4);

    TExpToken* filter = Condition(eoGT, FieldToken(fields[kAmount - 1]), amount);
    filter = Condition(eoAND, filter, between);
    filter = Condition(eoAND, filter, like);
    filter = Condition(eoAND, filter, Condition(eoGE, FieldToken(fields[kBorn - 1]), born));
    return Condition(eoAND, filter, Condition(eoNE, FieldToken(fields[kPrice - 1]), zero));
}

// NOT NULL tests on Qty and Name before the five conditions.
TExpToken* BuildFilterWithNullTests(const std::vector<TFieldDefinition>& fields) {
    TExpToken* qtyNull = Constant(T::SmallInt, 2);
    qtyNull->IsNull = true;
    TExpToken* nameNull = Constant(T::String, 21);
    nameNull->IsNull = true;
    TExpToken* filter = Condition(eoNE, FieldToken(fields[kQty - 1]), qtyNull);
    filter = Condition(eoAND, filter, Condition(eoNE, FieldToken(fields[kName - 1]), nameNull));
    return Condition(eoAND, filter, BuildFilter(fields));
}

const Records& SharedRecords() {
    static const Records records;
    return records;
}

// The floor: the same five conditions written out by hand over the same
// images, NULL fields failing as they do in the filter.
size_t HandWrittenMatches(const Records& records) {
    auto offset = [&](uint16_t no) { return records.fields[no - 1u].Offset; };
    const uint32_t amount = offset(kAmount), qty = offset(kQty), name = offset(kName), born = offset(kBorn),
                   price = offset(kPrice);
    const int32_t born1970 = vcl::DateTimeToTimeStamp(vcl::EncodeDate(1970, 1, 1)).Date;
    size_t matches = 0;
    for (size_t r = 0; r < kRecordCount; ++r) {
        const uint8_t* image = records.Image(r);
        if (image[amount] != FieldHasValue || !(ReadDoubleLE(image + amount + 1) > 100.0)) continue;
        if (image[qty] != FieldHasValue) continue;
        const int16_t q = ReadInt16LE(image + qty + 1);
        if (q < 5 || q > 50) continue;
        if (image[name] != FieldHasValue || image[name + 1] != 'A') continue;
        if (image[born] != FieldHasValue || ReadInt32LE(image + born + 1) < born1970) continue;
        if (image[price] != FieldHasValue) continue;
        const uint8_t* digits = image + price + 3;
        bool nonZero = false;
        for (int k = 0, n = (image[price + 1] + 1) / 2; k < n && !nonZero; ++k) nonZero = digits[k] != 0;
        matches += nonZero;
    }
    return matches;
}

void BM_FilterTree(benchmark::State& state) {
    const Records& records = SharedRecords();
    RecordReader reader(records.fields);
    TExpToken* filter = BuildFilter(records.fields);
    size_t matches = 0;
    size_t floorMatches = 0;
    size_t allocations = 0;
    {
        bench::RatioTimer timer(state, 4.0);
        for (auto _ : state) {
            timer.Run(
                [&] {
                    matches = 0;
                    const size_t before = g_allocations.load(std::memory_order_relaxed);
                    for (size_t r = 0; r < kRecordCount; ++r) {
                        EvaluateExpressionToken(filter, records.Image(r), &reader, ExpRecordReaderCallback,
                                                0);
                        matches += ReadWordValue(*filter);
                    }
                    allocations += g_allocations.load(std::memory_order_relaxed) - before;
                    benchmark::DoNotOptimize(matches);
                },
                [&] {
                    floorMatches = HandWrittenMatches(records);
                    benchmark::DoNotOptimize(floorMatches);
                });
        }
    }
    FreeExpressionTokens(filter);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRecordCount));
    state.counters["matches"] = static_cast<double>(matches);
    state.counters["allocs"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("the filter allocated memory per record");
    if (matches != floorMatches) state.SkipWithError("the filter and the hand-written loop disagree");
}
BENCHMARK(BM_FilterTree)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same filter prepared as typed tests over the record images, as a cursor
// runs it.
void BM_FilterTyped(benchmark::State& state) {
    const Records& records = SharedRecords();
    TExpToken* filter =
        state.range(0) ? BuildFilterWithNullTests(records.fields) : BuildFilter(records.fields);
    const std::unique_ptr<TTypedFilter> typed = TTypedFilter::Prepare(filter, records.fields, 0);
    FreeExpressionTokens(filter);
    if (!typed) {
        state.SkipWithError("the filter was not prepared");
        return;
    }
    size_t matches = 0;
    size_t floorMatches = 0;
    size_t allocations = 0;
    {
        bench::RatioTimer timer(state, 4.0);
        for (auto _ : state) {
            timer.Run(
                [&] {
                    matches = 0;
                    const size_t before = g_allocations.load(std::memory_order_relaxed);
                    for (size_t r = 0; r < kRecordCount; ++r) matches += typed->Matches(records.Image(r));
                    allocations += g_allocations.load(std::memory_order_relaxed) - before;
                    benchmark::DoNotOptimize(matches);
                },
                [&] {
                    floorMatches = HandWrittenMatches(records);
                    benchmark::DoNotOptimize(floorMatches);
                });
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRecordCount));
    state.counters["matches"] = static_cast<double>(matches);
    state.counters["allocs"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("the filter allocated memory per record");
    if (matches != floorMatches) state.SkipWithError("the filter and the hand-written loop disagree");
}
BENCHMARK(BM_FilterTyped)
    ->ArgName("null_tests")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
