#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbBlowfish.h"
#include "dbengine/util/QdbMD5.h"
#include "dbengine/util/TLocaleStringList.h"

using namespace qdb;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ToBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// A context made by the engine's crypto initialisation, freed at the end.
struct CipherContext {
    void* Data = nullptr;
    int32_t Size = 0;
    CipherContext(TDataEngine& engine, std::string_view password) {
        const TMD5Digest key = MD5String(password);
        engine.CryptoInit(key.data(), int32_t(key.size()), Data, Size);
    }
    ~CipherContext() { DeAllocMem(Data); }
};

// Runs call and gives the engine error code it raised, or 0.
template <typename Call>
uint16_t RaisedCode(Call call) {
    try {
        call();
    } catch (const EQDBEngineError& e) {
        return e.ErrorCode();
    }
    return 0;
}

Bytes Compress(TDataEngine& engine, const Bytes& data, uint8_t level) {
    void* out = nullptr;
    int32_t size = 0;
    engine.Compress(data.data(), int32_t(data.size()), level, out, size);
    Bytes result(static_cast<uint8_t*>(out), static_cast<uint8_t*>(out) + size);
    DeAllocMem(out);
    return result;
}

Bytes Decompress(TDataEngine& engine, const Bytes& stream, int32_t expected) {
    void* out = nullptr;
    int32_t size = expected;
    engine.Decompress(stream.data(), int32_t(stream.size()), out, size);
    Bytes result(static_cast<uint8_t*>(out), static_cast<uint8_t*>(out) + size);
    DeAllocMem(out);
    return result;
}

// Text, repeats and noise: something every level treats differently.
Bytes MixedData(size_t size) {
    Bytes data(size);
    std::mt19937 random(7);
    for (size_t i = 0; i < size; ++i)
        data[i] = i % 1000 < 700 ? uint8_t("invoice row "[i % 12]) : uint8_t(random());
    return data;
}

}  // namespace

// --- Cipher ---------------------------------------------------------------------------

TEST(EngineHooks, BuiltInCryptoIsBlowfishKeyedWithThePasswordDigest) {
    TDataEngine engine;
    CipherContext context(engine, "Salasana");
    EXPECT_EQ(context.Size, kCryptoContextSize);
    ASSERT_NE(context.Data, nullptr);

    Bytes buffer = ToBytes("0123456789abcdefXYZW");
    const Bytes plain = buffer;
    engine.Encrypt(context.Data, buffer.data(), int32_t(buffer.size()));

    TBlowfishData reference;
    BFInitPassword(reference, "Salasana");
    Bytes expected = plain;
    BFEncryptBuffer(reference, expected.data(), expected.size());
    EXPECT_EQ(buffer, expected);

    engine.Decrypt(context.Data, buffer.data(), int32_t(buffer.size()));
    EXPECT_EQ(buffer, plain);
}

TEST(EngineHooks, EncryptCoversWholeBlocksAndLeavesTheTail) {
    TDataEngine engine;
    CipherContext context(engine, "key");
    Bytes buffer(20);
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = uint8_t(i);
    const Bytes plain = buffer;
    engine.Encrypt(context.Data, buffer.data(), 20);
    EXPECT_NE(Bytes(buffer.begin(), buffer.begin() + 8), Bytes(plain.begin(), plain.begin() + 8));
    EXPECT_NE(Bytes(buffer.begin() + 8, buffer.begin() + 16), Bytes(plain.begin() + 8, plain.begin() + 16));
    EXPECT_EQ(Bytes(buffer.begin() + 16, buffer.end()), Bytes(plain.begin() + 16, plain.end()));
}

TEST(EngineHooks, EveryBufferIsOneChainFromTheInitialValue) {
    TDataEngine engine;
    CipherContext context(engine, "key");
    const Bytes plain = ToBytes("same plaintext, twice over");
    Bytes first = plain, second = plain;
    engine.Encrypt(context.Data, first.data(), int32_t(first.size()));
    engine.Encrypt(context.Data, second.data(), int32_t(second.size()));
    EXPECT_EQ(first, second);

    // A short buffer changes nothing but still restarts the chain.
    uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    engine.EncryptBlock(context.Data, block);
    Bytes shortBuffer = ToBytes("abcde");
    engine.Encrypt(context.Data, shortBuffer.data(), 5);
    EXPECT_EQ(shortBuffer, ToBytes("abcde"));
    Bytes third = plain;
    engine.Encrypt(context.Data, third.data(), int32_t(third.size()));
    EXPECT_EQ(third, first);
}

namespace {

struct CryptoLog {
    int inits = 0, blocks = 0, resets = 0;
    bool failBlocks = false;
};
CryptoLog gCryptoLog;

void LoggingInit(uint32_t userData, const void*, int32_t keyLength, void*& context, int32_t& size) {
    ++gCryptoLog.inits;
    context = std::calloc(1, 8);
    size = int32_t(userData) + keyLength;
}
void LoggingBlock(uint32_t, void*, void* block) {
    ++gCryptoLog.blocks;
    if (gCryptoLog.failBlocks) throw std::runtime_error("cipher failed");
    static_cast<uint8_t*>(block)[0] ^= 0xFF;
}
void LoggingReset(uint32_t, void*) {
    ++gCryptoLog.resets;
}

}  // namespace

TEST(EngineHooks, CryptoCallbacksReplaceBlowfishAndResetRunsAfterAFailure) {
    TDataEngine engine;
    gCryptoLog = {};
    engine.SetCryptoInitCallback(100, LoggingInit);
    engine.SetEncryptBlockCallback(0, LoggingBlock);
    engine.SetDecryptBlockCallback(0, LoggingBlock);
    engine.SetCryptoResetCallback(0, LoggingReset);

    CipherContext context(engine, "key");
    EXPECT_EQ(gCryptoLog.inits, 1);
    EXPECT_EQ(context.Size, 116);

    Bytes buffer(20, 0);
    engine.Encrypt(context.Data, buffer.data(), 20);
    EXPECT_EQ(gCryptoLog.blocks, 2);
    EXPECT_EQ(gCryptoLog.resets, 1);
    EXPECT_EQ(buffer[0], 0xFF);
    EXPECT_EQ(buffer[8], 0xFF);

    gCryptoLog.failBlocks = true;
    EXPECT_THROW(engine.Decrypt(context.Data, buffer.data(), 20), std::runtime_error);
    EXPECT_EQ(gCryptoLog.resets, 2);

    // Registering nothing brings the built-in cipher back.
    engine.SetEncryptBlockCallback(0, nullptr);
    EXPECT_FALSE(engine.HookSlots.EncryptBlock);
}

// --- Compression ------------------------------------------------------------------------

TEST(EngineHooks, CompressionRoundTripsAtEveryLevel) {
    TDataEngine engine;
    const Bytes inputs[] = {Bytes{}, ToBytes("x"), ToBytes("Kassa 1, kuitti 42"), MixedData(200'000)};
    for (const Bytes& input : inputs) {
        for (uint8_t level = 0; level <= 9; ++level) {
            const Bytes stream = Compress(engine, input, level);
            // A plain zlib stream: any zlib reader takes it.
            std::vector<uint8_t> check(input.size() + 1);
            uLongf checkSize = check.size();
            ASSERT_EQ(uncompress(check.data(), &checkSize, stream.data(), stream.size()), Z_OK);
            EXPECT_EQ(checkSize, input.size());

            EXPECT_EQ(Decompress(engine, stream, int32_t(input.size())), input)
                << "level " << int(level) << ", " << input.size() << " bytes";
        }
    }
}

TEST(EngineHooks, HigherLevelsPackRepetitiveDataTighter) {
    TDataEngine engine;
    const Bytes input = MixedData(100'000);
    const size_t stored = Compress(engine, input, 0).size();
    const size_t best = Compress(engine, input, 9).size();
    EXPECT_GT(stored, input.size());
    EXPECT_LT(best, input.size() / 2);
}

TEST(EngineHooks, DecompressGivesExactlyTheDataEvenWithARoomyExpectation) {
    TDataEngine engine;
    const Bytes input = MixedData(5000);
    const Bytes stream = Compress(engine, input, 6);
    EXPECT_EQ(Decompress(engine, stream, 5001), input);
    EXPECT_EQ(Decompress(engine, stream, 0x7FFFFFFF), input);
}

TEST(EngineHooks, InvalidLevelRaisesTheCompressionError) {
    TDataEngine engine;
    const Bytes input = ToBytes("data");
    EXPECT_EQ(RaisedCode([&] { Compress(engine, input, 10); }), QDB_COMPRESS);
}

TEST(EngineHooks, DamagedStreamsRaiseTheDecompressionError) {
    TDataEngine engine;
    const Bytes input = MixedData(50'000);
    const Bytes stream = Compress(engine, input, 6);
    const int32_t size = int32_t(input.size());

    struct Case {
        const char* what;
        Bytes stream;
        int32_t expected;
    };
    std::vector<Case> cases = {
        {"empty source", {}, size},
        {"not zlib at all", ToBytes("this is not a zlib stream at all"), size},
        {"header only", Bytes(stream.begin(), stream.begin() + 2), size},
        {"cut in the middle", Bytes(stream.begin(), stream.begin() + stream.size() / 2), size},
        {"check value missing", Bytes(stream.begin(), stream.end() - 4), size},
        {"one byte short", Bytes(stream.begin(), stream.end() - 1), size},
        {"more data than expected", stream, size - 1},
        {"nothing expected", stream, 0},
        {"negative expectation", stream, -1},
    };
    for (size_t at : {size_t(0), size_t(1), size_t(10), stream.size() / 3, stream.size() - 2}) {
        Bytes corrupted = stream;
        corrupted[at] ^= 0x5A;
        cases.push_back({"corrupted byte", corrupted, size});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(RaisedCode([&] { Decompress(engine, c.stream, c.expected); }), QDB_UNCOMPRESS) << c.what;
    }
}

TEST(EngineHooks, DecompressionErrorCarriesNoContextNames) {
    TDataEngine engine;
    const Bytes garbage = ToBytes("garbage");
    try {
        Decompress(engine, garbage, 100);
        FAIL() << "no error raised";
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_UNCOMPRESS);
        EXPECT_EQ(e.ErrorTableName(), "");
        EXPECT_EQ(e.ErrorDatabaseName(), "");
    }
}

namespace {

struct CompressLog {
    uint32_t userData = 0;
    uint8_t level = 0;
    int32_t expected = 0;
};
CompressLog gCompressLog;

void CopyingCompress(uint32_t userData, const void* source, int32_t size, uint8_t level, void*& out,
                     int32_t& outSize) {
    gCompressLog.userData = userData;
    gCompressLog.level = level;
    out = std::malloc(size_t(size));
    std::memcpy(out, source, size_t(size));
    outSize = size;
}
void CopyingDecompress(uint32_t, const void* source, int32_t size, void*& out, int32_t& outSize) {
    gCompressLog.expected = outSize;
    out = std::malloc(size_t(size));
    std::memcpy(out, source, size_t(size));
    outSize = size;
}
void FailingCompress(uint32_t, const void*, int32_t, uint8_t, void*&, int32_t&) {
    throw std::runtime_error("compressor failed");
}
void FailingDecompress(uint32_t, const void*, int32_t, void*&, int32_t&) {
    throw std::runtime_error("decompressor failed");
}

}  // namespace

TEST(EngineHooks, CompressionCallbacksReplaceZlib) {
    TDataEngine engine;
    gCompressLog = {};
    engine.SetCompressCallback(77, CopyingCompress);
    engine.SetDecompressCallback(0, CopyingDecompress);
    const Bytes input = ToBytes("plain");
    EXPECT_EQ(Compress(engine, input, 3), input);
    EXPECT_EQ(gCompressLog.userData, 77u);
    EXPECT_EQ(gCompressLog.level, 3);
    EXPECT_EQ(Decompress(engine, input, 5), input);
    EXPECT_EQ(gCompressLog.expected, 5);
}

TEST(EngineHooks, FailingCompressionCallbacksRaiseTheEngineErrors) {
    TDataEngine engine;
    engine.SetCompressCallback(0, FailingCompress);
    engine.SetDecompressCallback(0, FailingDecompress);
    const Bytes input = ToBytes("data");
    EXPECT_EQ(RaisedCode([&] { Compress(engine, input, 6); }), QDB_COMPRESS);
    EXPECT_EQ(RaisedCode([&] { Decompress(engine, input, 4); }), QDB_UNCOMPRESS);
}

// --- Text index -------------------------------------------------------------------------

TEST(EngineHooks, DefaultTextIndexSetsHoldTheListedCodes) {
    TCharSet space, include;
    TLocaleStringList stopWords;
    stopWords.Add("EXTRA");
    TDataEngine::GetDefaultTextIndexParams(stopWords, space, include);

    auto codes = [](const TCharSet& set) {
        std::vector<int> list;
        for (int c = 0; c < 256; ++c)
            if (set[size_t(c)]) list.push_back(c);
        return list;
    };
    auto ranges = [](std::initializer_list<std::pair<int, int>> spans) {
        std::vector<int> list;
        for (auto [from, to] : spans)
            for (int c = from; c <= to; ++c) list.push_back(c);
        return list;
    };
    EXPECT_EQ(codes(space), ranges({{1, 32}, {42, 47}, {58, 62}, {92, 92}, {96, 96}}));
    EXPECT_EQ(codes(include), ranges({{48, 57}, {65, 90}, {95, 95}, {97, 122}, {128, 254}}));

    EXPECT_EQ(stopWords.Count(), 23);
    for (const char* word : {"A", "THE", "WILL", "EXTRA"}) EXPECT_GE(stopWords.IndexOf(word), 0) << word;
}

namespace {

struct WordCase {
    const char* what;
    std::string text;
    bool count;
    bool keepAsterisks;
    std::vector<std::pair<std::string, intptr_t>> words;  // in list order
};

std::vector<std::pair<std::string, intptr_t>> Words(const TLocaleStringList& list) {
    std::vector<std::pair<std::string, intptr_t>> words;
    for (int i = 0; i < list.Count(); ++i) words.emplace_back(list.Strings(i), list.Objects(i));
    return words;
}

}  // namespace

TEST(EngineHooks, BuildWordListSplitsCountsAndPlacesWords) {
    const std::string seventy(70, 'k');
    const WordCase cases[] = {
        {"counted", "the cat, the dog", true, false, {{"cat", 1}, {"dog", 1}, {"the", 2}}},
        {"positions", "the cat, the dog", false, false, {{"cat", 4}, {"dog", 13}, {"the", 0}}},
        {"asterisk kept", "cust* ord*x", false, true, {{"cust*", 0}, {"ord*x", 6}}},
        {"asterisk ends", "cust* ord*x", false, false, {{"cust", 0}, {"ord", 6}, {"x", 10}}},
        {"long word", seventy + " end", false, false, {{"end", 71}, {seventy.substr(0, 60), 0}}},
        {"apostrophe skipped", "don't stop", false, false, {{"dont", 0}, {"stop", 6}}},
        {"hyphen splits", "e-mail", false, false, {{"e", 0}, {"mail", 2}}},
        {"skipped first", "(abc) !x", false, false, {{"abc", 1}, {"x", 7}}},
        {"nul skipped", std::string("ab\0cd", 5), false, false, {{"abcd", 0}}},
        {"case folds", "Kassa KASSA kassa", true, false, {{"Kassa", 3}}},
        {"only separators", " ,.;:\t\r\n", true, false, {}},
        {"empty", "", true, false, {}},
        {"accented letters", "caf\xE9 na\xEFve", false, false, {{"caf\xE9", 0}, {"na\xEFve", 5}}},
    };
    TDataEngine engine;
    TCharSet space, include;
    TDataEngine::GetDefaultTextIndexSpaceChars(space);
    TDataEngine::GetDefaultTextIndexIncludeChars(include);
    for (const WordCase& c : cases) {
        TLocaleStringList list;
        list.Add("stale");
        engine.BuildWordList("ASIAKAS", "NIMI", c.text.data(), int32_t(c.text.size()), list, space, include,
                             c.count, c.keepAsterisks);
        EXPECT_EQ(Words(list), c.words) << c.what;
    }
}

TEST(EngineHooks, WordCountStopsAt65535) {
    TDataEngine engine;
    TCharSet space, include;
    TDataEngine::GetDefaultTextIndexSpaceChars(space);
    TDataEngine::GetDefaultTextIndexIncludeChars(include);
    std::string text;
    for (int i = 0; i < 70'000; ++i) text += "a ";
    TLocaleStringList list;
    engine.BuildWordList("T", "F", text.data(), int32_t(text.size()), list, space, include, true, false);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Objects(0), 65535);
}

namespace {

std::vector<std::string> gFilteredWords;

void DropShortWords(uint32_t, std::string_view table, std::string_view field, std::string_view word,
                    bool& include) {
    gFilteredWords.push_back(std::string(table) + "." + std::string(field) + ":" + std::string(word));
    include = word.size() > 2;
}
void FailingTokenFilter(uint32_t, std::string_view, std::string_view, std::string_view, bool& include) {
    include = false;
    throw std::runtime_error("token filter failed");
}
void UpperCaseText(uint32_t, std::string_view, std::string_view, std::string& text) {
    for (char& c : text) c = char(std::toupper(uint8_t(c)));
    text += "!";
}
void FailingTextFilter(uint32_t, std::string_view, std::string_view, std::string& text) {
    text = "changed";
    throw std::runtime_error("text filter failed");
}

}  // namespace

TEST(EngineHooks, TokenFilterDecidesWhichWordsAreKept) {
    TDataEngine engine;
    TCharSet space, include;
    TDataEngine::GetDefaultTextIndexSpaceChars(space);
    TDataEngine::GetDefaultTextIndexIncludeChars(include);
    const std::string text = "an old ox ran";
    TLocaleStringList list;

    gFilteredWords.clear();
    engine.SetTextIndexTokenFilterCallback(0, DropShortWords);
    engine.BuildWordList("T", "F", text.data(), int32_t(text.size()), list, space, include, false, false);
    EXPECT_EQ(Words(list), (std::vector<std::pair<std::string, intptr_t>>{{"old", 3}, {"ran", 10}}));
    EXPECT_EQ(gFilteredWords, (std::vector<std::string>{"T.F:an", "T.F:old", "T.F:ox", "T.F:ran"}));

    engine.SetTextIndexTokenFilterCallback(0, FailingTokenFilter);
    engine.BuildWordList("T", "F", text.data(), int32_t(text.size()), list, space, include, false, false);
    EXPECT_EQ(list.Count(), 4);
}

TEST(EngineHooks, TextFilterHandsBackTheFilteredTextOrTheInput) {
    TDataEngine engine;
    const std::string text = "abc";
    EXPECT_EQ(engine.TextIndexFilter("T", "F", text), "abc");

    engine.SetTextIndexFilterCallback(0, UpperCaseText);
    EXPECT_EQ(engine.TextIndexFilter("T", "F", text), "ABC!");
    EXPECT_EQ(text, "abc");

    engine.SetTextIndexFilterCallback(0, FailingTextFilter);
    EXPECT_EQ(engine.TextIndexFilter("T", "F", text), "abc");
}

// --- Custom functions ---------------------------------------------------------------------

namespace {

void TwoFunctions(uint32_t, uint16_t& count, TFunctionDefinition** definitions, uint16_t capacity) {
    EXPECT_EQ(capacity, kMaxCustomFunctions);
    const char* names[] = {"Alv", "Viitenumero"};
    for (const char* name : names) {
        auto* definition = new TFunctionDefinition;
        definition->Name = name;
        definition->ResultType = 6;
        definitions[count++] = definition;
    }
}

void AnswerFortyTwo(uint32_t userData, std::string_view name, uint16_t paramCount, const TFieldDefinition*,
                    int32_t, const void*, uint8_t resultType, uint8_t, int32_t& resultSize,
                    void*& resultBuffer) {
    EXPECT_EQ(userData, 5u);
    EXPECT_EQ(name, "Alv");
    EXPECT_EQ(paramCount, 0);
    EXPECT_EQ(resultType, 6);
    resultBuffer = std::calloc(1, 4);
    static_cast<uint8_t*>(resultBuffer)[0] = 42;
    resultSize = 4;
}

}  // namespace

TEST(EngineHooks, ActivationLoadsCustomFunctionsAndResetFreesThem) {
    TDataEngine engine;
    engine.SetGetCustomFunctionsCallback(0, TwoFunctions);
    engine.Initialize("qdb.lck", "", "", "", 12005, 10, "", 12006, 10, false, "", "", "");
    ASSERT_EQ(engine.FunctionCount, 2);
    EXPECT_EQ(engine.GetFunctionDefinitionByPos(0), nullptr);
    ASSERT_NE(engine.GetFunctionDefinitionByPos(1), nullptr);
    EXPECT_EQ(engine.GetFunctionDefinitionByPos(1)->Name, "Alv");
    EXPECT_EQ(engine.GetFunctionDefinitionByPos(2)->Name, "Viitenumero");
    EXPECT_EQ(engine.GetFunctionDefinitionByPos(3), nullptr);
    EXPECT_EQ(engine.GetFunctionDefinitionByName("VIITENUMERO"), engine.GetFunctionDefinitionByPos(2));
    EXPECT_EQ(engine.GetFunctionDefinitionByName("Viite"), nullptr);

    engine.Reset();
    EXPECT_EQ(engine.FunctionCount, 0);
    EXPECT_EQ(engine.GetFunctionDefinitionByPos(1), nullptr);
    EXPECT_EQ(engine.GetFunctionDefinitionByName("Alv"), nullptr);

    // A second activation loads them afresh, not twice.
    engine.Initialize("qdb.lck", "", "", "", 12005, 10, "", 12006, 10, false, "", "", "");
    EXPECT_EQ(engine.FunctionCount, 2);
}

TEST(EngineHooks, CustomFunctionGivesNoResultWithoutACallback) {
    TDataEngine engine;
    int32_t size = 99;
    void* result = &size;
    engine.CustomFunction("Alv", 0, nullptr, 0, nullptr, 6, 0, size, result);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(size, 0);

    engine.SetCustomFunctionCallback(5, AnswerFortyTwo);
    engine.CustomFunction("Alv", 0, nullptr, 0, nullptr, 6, 0, size, result);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(static_cast<uint8_t*>(result)[0], 42);
    DeAllocMem(result);
}

// --- Triggers and record-change errors ------------------------------------------------------

namespace {

std::vector<std::string> gHookCalls;

void RecordingTrigger(uint32_t userData, uint8_t kind, TDataSession* session, TDataDirectory*, TDataCursor*,
                      int32_t recordValue, uint8_t* buffer, uint8_t* otherBuffer) {
    gHookCalls.push_back("trigger " + std::to_string(userData) + " " + std::to_string(kind) + " " +
                         std::to_string(recordValue) + " inside=" + std::to_string(session->InsideEngine()) +
                         (buffer != nullptr && otherBuffer != nullptr ? " buffers" : ""));
    if (kind == kTriggerBeforeDelete) throw std::runtime_error("delete refused");
}

void RetryingError(uint32_t, uint8_t kind, TDataSession* session, TDataDirectory*, TDataCursor*, int32_t,
                   uint8_t*, const std::exception& error, uint8_t& action) {
    gHookCalls.push_back("error " + std::to_string(kind) + " " + error.what() +
                         " inside=" + std::to_string(session->InsideEngine()));
    action = 2;
}

class HookSessionTest : public ::testing::Test {
  protected:
    void SetUp() override { gHookCalls.clear(); }

    TDataEngine engine;
    TDataSession dataSession{engine};
    TDataSession* session = &dataSession;
    uint8_t before[4] = {}, after[4] = {};
};

TEST_F(HookSessionTest, TriggerRunsInsideTheEngineAndRestoresTheFlag) {
    engine.Trigger(kTriggerAfterInsert, session, nullptr, nullptr, 7, before, after);
    EXPECT_TRUE(gHookCalls.empty());

    engine.SetTriggerCallback(3, RecordingTrigger);
    engine.Trigger(kTriggerAfterInsert, session, nullptr, nullptr, 7, before, after);
    EXPECT_FALSE(session->InsideEngine());

    EXPECT_THROW(engine.Trigger(kTriggerBeforeDelete, session, nullptr, nullptr, 8, before, nullptr),
                 std::runtime_error);
    EXPECT_FALSE(session->InsideEngine());

    session->SetInsideEngine(true);
    engine.Trigger(kTriggerBeforeUpdate, session, nullptr, nullptr, 9, before, after);
    EXPECT_TRUE(session->InsideEngine());

    EXPECT_EQ(gHookCalls,
              (std::vector<std::string>{"trigger 3 1 7 inside=1 buffers", "trigger 3 4 8 inside=1",
                                        "trigger 3 2 9 inside=1 buffers"}));
}

TEST_F(HookSessionTest, ErrorHookGetsTheExceptionAndSetsTheAction) {
    const std::runtime_error failure("key violation");
    uint8_t action = 0;
    engine.Error(kErrorUpdate, session, nullptr, nullptr, 1, before, failure, action);
    EXPECT_EQ(action, 0);
    EXPECT_TRUE(gHookCalls.empty());

    engine.SetErrorCallback(0, RetryingError);
    engine.Error(kErrorDelete, session, nullptr, nullptr, 1, before, failure, action);
    EXPECT_EQ(action, 2);
    EXPECT_FALSE(session->InsideEngine());
    EXPECT_EQ(gHookCalls, (std::vector<std::string>{"error 3 key violation inside=1"}));
}

}  // namespace
