// The engine object's hooks: each operation calls the registered procedure, or the
// built-in Blowfish, zlib and text-index behaviour when none is registered.
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbBlowfish.h"
#include "dbengine/util/TLocaleStringList.h"

namespace qdb {

static_assert(sizeof(TBlowfishData) == size_t(kCryptoContextSize));

namespace {

TBlowfishData& BlowfishContext(void* context) {
    return *static_cast<TBlowfishData*>(context);
}

// A malloc'ed block that is freed unless released.
struct MallocBlock {
    void* Data = nullptr;
    ~MallocBlock() { std::free(Data); }
    void* Release() { return std::exchange(Data, nullptr); }
};

// Shrinks a block to exactly size bytes; a size of 0 frees it.
void* FitBlock(MallocBlock& block, size_t size) {
    if (size == 0) {
        std::free(block.Release());
        return nullptr;
    }
    if (void* fitted = std::realloc(block.Data, size)) block.Data = fitted;
    return block.Release();
}

bool ZlibCompress(const void* source, int32_t sourceSize, uint8_t level, void*& outBuffer, int32_t& outSize) {
    if (sourceSize < 0 || (source == nullptr && sourceSize > 0)) return false;
    uLongf length = compressBound(uLong(sourceSize));
    MallocBlock block{std::malloc(length)};
    if (block.Data == nullptr) return false;
    const Bytef* input =
        sourceSize > 0 ? static_cast<const Bytef*>(source) : reinterpret_cast<const Bytef*>("");
    if (compress2(static_cast<Bytef*>(block.Data), &length, input, uLong(sourceSize), level) != Z_OK)
        return false;
    if (length > uLongf(std::numeric_limits<int32_t>::max())) return false;
    outSize = int32_t(length);
    outBuffer = FitBlock(block, length);
    return true;
}

// The output never grows past expected + 1 bytes: one byte more than expected proves
// the data too long without inflating the rest of a damaged stream.
bool ZlibDecompress(const void* source, int32_t sourceSize, int32_t expected, void*& outBuffer,
                    int32_t& outSize) {
    if (sourceSize < 0 || expected < 0 || (source == nullptr && sourceSize > 0)) return false;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    struct InflateEnd {
        z_stream& s;
        ~InflateEnd() { inflateEnd(&s); }
    } end{stream};

    const size_t limit = size_t(expected) + 1;
    // A damaged size must not make a huge allocation before the stream proves it.
    size_t capacity = std::min(limit, std::max<size_t>(size_t(sourceSize) * 4, 65536));
    MallocBlock block{std::malloc(capacity)};
    if (block.Data == nullptr) return false;
    stream.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(source));
    stream.avail_in = uInt(sourceSize);
    stream.next_out = static_cast<Bytef*>(block.Data);
    stream.avail_out = uInt(capacity);

    for (;;) {
        const int rc = inflate(&stream, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK && rc != Z_BUF_ERROR) return false;
        if (stream.avail_out > 0) {
            // Z_OK always makes progress; no progress with room left means the input
            // ended before the stream did.
            if (rc == Z_BUF_ERROR) return false;
            continue;
        }
        if (capacity >= limit) return false;
        const size_t grown = std::min(limit, capacity * 2);
        void* bigger = std::realloc(block.Data, grown);
        if (bigger == nullptr) return false;
        block.Data = bigger;
        stream.next_out = static_cast<Bytef*>(bigger) + capacity;
        stream.avail_out = uInt(grown - capacity);
        capacity = grown;
    }
    if (stream.total_out > uLong(expected)) return false;
    // Input left after the end of the stream is damage, not padding: nothing
    // that writes these streams adds any.
    if (stream.avail_in != 0) return false;
    outSize = int32_t(stream.total_out);
    outBuffer = FitBlock(block, stream.total_out);
    return true;
}

// Sets the session's inside-engine flag for the duration of a callback and clears it
// afterwards unless it was already set.
class InsideEngineScope {
  public:
    explicit InsideEngineScope(TDataSession* session) {
        if (session == nullptr || session->InsideEngine()) return;
        session_ = session;
        session_->SetInsideEngine(true);
    }
    ~InsideEngineScope() {
        if (session_ != nullptr) session_->SetInsideEngine(false);
    }
    InsideEngineScope(const InsideEngineScope&) = delete;
    InsideEngineScope& operator=(const InsideEngineScope&) = delete;

  private:
    TDataSession* session_ = nullptr;
};

}  // namespace

// --- Registration -----------------------------------------------------------------

void TDataEngine::SetCryptoInitCallback(uint32_t userData, TCryptoInitProc proc) {
    HookSlots.CryptoInit = {userData, proc};
}
void TDataEngine::SetEncryptBlockCallback(uint32_t userData, TCryptoBlockProc proc) {
    HookSlots.EncryptBlock = {userData, proc};
}
void TDataEngine::SetDecryptBlockCallback(uint32_t userData, TCryptoBlockProc proc) {
    HookSlots.DecryptBlock = {userData, proc};
}
void TDataEngine::SetCryptoResetCallback(uint32_t userData, TCryptoResetProc proc) {
    HookSlots.CryptoReset = {userData, proc};
}
void TDataEngine::SetCompressCallback(uint32_t userData, TCompressProc proc) {
    HookSlots.Compress = {userData, proc};
}
void TDataEngine::SetDecompressCallback(uint32_t userData, TDecompressProc proc) {
    HookSlots.Decompress = {userData, proc};
}
void TDataEngine::SetTextIndexFilterCallback(uint32_t userData, TTextIndexFilterProc proc) {
    HookSlots.TextIndexFilter = {userData, proc};
}
void TDataEngine::SetTextIndexTokenFilterCallback(uint32_t userData, TTextIndexTokenFilterProc proc) {
    HookSlots.TextIndexTokenFilter = {userData, proc};
}
void TDataEngine::SetCustomFunctionCallback(uint32_t userData, TCustomFunctionProc proc) {
    HookSlots.CustomFunction = {userData, proc};
}
void TDataEngine::SetGetCustomFunctionsCallback(uint32_t userData, TGetCustomFunctionsProc proc) {
    HookSlots.GetCustomFunctions = {userData, proc};
}
void TDataEngine::SetTriggerCallback(uint32_t userData, TTriggerProc proc) {
    HookSlots.Trigger = {userData, proc};
}
void TDataEngine::SetTriggersWantedCallback(uint32_t userData, TTriggersWantedProc proc) {
    HookSlots.TriggersWanted = {userData, proc};
}
void TDataEngine::SetErrorCallback(uint32_t userData, TErrorProc proc) {
    HookSlots.Error = {userData, proc};
}

// --- Cipher -----------------------------------------------------------------------

void TDataEngine::CryptoInit(const void* key, int32_t keyLength, void*& context, int32_t& contextSize) {
    if (HookSlots.CryptoInit) {
        HookSlots.CryptoInit.Procedure(HookSlots.CryptoInit.UserData, key, keyLength, context, contextSize);
        return;
    }
    void* block = std::calloc(1, size_t(kCryptoContextSize));
    if (block == nullptr) throw std::bad_alloc();
    BFInit(BlowfishContext(block), key, keyLength, nullptr);
    context = block;
    contextSize = kCryptoContextSize;
}

void TDataEngine::EncryptBlock(void* context, void* block) {
    if (HookSlots.EncryptBlock)
        HookSlots.EncryptBlock.Procedure(HookSlots.EncryptBlock.UserData, context, block);
    else
        BFEncrypt(BlowfishContext(context), block, block);
}

void TDataEngine::DecryptBlock(void* context, void* block) {
    if (HookSlots.DecryptBlock)
        HookSlots.DecryptBlock.Procedure(HookSlots.DecryptBlock.UserData, context, block);
    else
        BFDecrypt(BlowfishContext(context), block, block);
}

void TDataEngine::CryptoReset(void* context) {
    if (HookSlots.CryptoReset)
        HookSlots.CryptoReset.Procedure(HookSlots.CryptoReset.UserData, context);
    else
        BFReset(BlowfishContext(context));
}

void TDataEngine::Encrypt(void* context, void* buffer, int32_t size) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    try {
        for (int32_t offset = 0; offset + int32_t(kBlowfishBlockSize) <= size; offset += kBlowfishBlockSize)
            EncryptBlock(context, bytes + offset);
    } catch (...) {
        CryptoReset(context);
        throw;
    }
    CryptoReset(context);
}

void TDataEngine::Decrypt(void* context, void* buffer, int32_t size) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    try {
        for (int32_t offset = 0; offset + int32_t(kBlowfishBlockSize) <= size; offset += kBlowfishBlockSize)
            DecryptBlock(context, bytes + offset);
    } catch (...) {
        CryptoReset(context);
        throw;
    }
    CryptoReset(context);
}

// --- Compression --------------------------------------------------------------------

void TDataEngine::Compress(const void* source, int32_t sourceSize, uint8_t level, void*& outBuffer,
                           int32_t& outSize) {
    outBuffer = nullptr;
    outSize = 0;
    bool done = false;
    try {
        if (HookSlots.Compress) {
            HookSlots.Compress.Procedure(HookSlots.Compress.UserData, source, sourceSize, level, outBuffer,
                                         outSize);
            done = true;
        } else {
            done = ZlibCompress(source, sourceSize, level, outBuffer, outSize);
        }
    } catch (...) {
        done = false;
    }
    if (!done) RaiseError(QDB_COMPRESS);
}

void TDataEngine::Decompress(const void* source, int32_t sourceSize, void*& outBuffer, int32_t& outSize) {
    const int32_t expected = outSize;
    outBuffer = nullptr;
    outSize = 0;
    bool done = false;
    try {
        if (HookSlots.Decompress) {
            outSize = expected;
            HookSlots.Decompress.Procedure(HookSlots.Decompress.UserData, source, sourceSize, outBuffer,
                                           outSize);
            done = true;
        } else {
            done = ZlibDecompress(source, sourceSize, expected, outBuffer, outSize);
        }
    } catch (...) {
        done = false;
    }
    if (!done) RaiseError(QDB_UNCOMPRESS);
}

// --- Text index ---------------------------------------------------------------------

std::string TDataEngine::TextIndexFilter(std::string_view tableName, std::string_view fieldName,
                                         std::string_view text) {
    if (!HookSlots.TextIndexFilter) return std::string(text);
    std::string filtered(text);
    try {
        HookSlots.TextIndexFilter.Procedure(HookSlots.TextIndexFilter.UserData, tableName, fieldName,
                                            filtered);
    } catch (...) {
        // A failing filter leaves the text to be indexed as it is.
        return std::string(text);
    }
    return filtered;
}

void TDataEngine::TextIndexTokenFilter(std::string_view tableName, std::string_view fieldName,
                                       std::string_view word, bool& include) {
    include = true;
    if (!HookSlots.TextIndexTokenFilter) return;
    try {
        HookSlots.TextIndexTokenFilter.Procedure(HookSlots.TextIndexTokenFilter.UserData, tableName,
                                                 fieldName, word, include);
    } catch (...) {
        // A failing filter keeps the word.
        include = true;
    }
}

void TDataEngine::BuildWordList(std::string_view tableName, std::string_view fieldName, const char* text,
                                int32_t textLength, TLocaleStringList& wordList, const TCharSet& spaceChars,
                                const TCharSet& includeChars, bool countOccurrences, bool keepAsterisks) {
    wordList.Clear();
    std::string word;
    int32_t position = -1;

    auto endWord = [&] {
        if (!word.empty()) {
            bool include = true;
            TextIndexTokenFilter(tableName, fieldName, word, include);
            if (include) {
                if (countOccurrences) {
                    const int index = wordList.AddObject(word, 0);
                    const auto count = wordList.Objects(index);
                    wordList.PutObject(index, std::min(count + 1, kMaxTextIndexWordCount));
                } else {
                    wordList.AddObject(word, position);
                }
            }
        }
        word.clear();
        position = -1;
    };

    for (int32_t i = 0; i < textLength; ++i) {
        const char c = text[i];
        const bool keptAsterisk = keepAsterisks && c == '*';
        if (keptAsterisk || (!spaceChars[uint8_t(c)] && includeChars[uint8_t(c)])) {
            if (position < 0) position = i;
            if (word.size() < kMaxTextIndexWordLength) word += c;
        } else if (spaceChars[uint8_t(c)]) {
            endWord();
        }
        // Anything else is skipped without ending the word.
    }
    endWord();
}

void TDataEngine::GetDefaultTextIndexParams(TLocaleStringList& stopWords, TCharSet& spaceChars,
                                            TCharSet& includeChars) {
    stopWords.SetCapacity(int(kDefaultStopWordCount));
    for (const char* stopWord : kDefaultStopWords) stopWords.Add(stopWord);
    GetDefaultTextIndexSpaceChars(spaceChars);
    GetDefaultTextIndexIncludeChars(includeChars);
}

void TDataEngine::GetDefaultTextIndexSpaceChars(TCharSet& spaceChars) {
    spaceChars.reset();
    for (int c = 1; c <= 32; ++c) spaceChars.set(size_t(c));
    for (int c = 33; c <= 255; ++c)
        if (IsSpace(char(c))) spaceChars.set(size_t(c));
}

void TDataEngine::GetDefaultTextIndexIncludeChars(TCharSet& includeChars) {
    includeChars.reset();
    for (int c = 33; c <= 255; ++c)
        if (IsAlphaNumeric(char(c))) includeChars.set(size_t(c));
}

// --- Custom functions ----------------------------------------------------------------

void TDataEngine::CustomFunction(std::string_view name, uint16_t paramCount,
                                 const TFieldDefinition* paramDefinitions, int32_t paramDataSize,
                                 const void* paramData, uint8_t resultType, uint8_t resultSubType,
                                 int32_t& resultSize, void*& resultBuffer) {
    resultBuffer = nullptr;
    resultSize = 0;
    if (!HookSlots.CustomFunction) return;
    HookSlots.CustomFunction.Procedure(HookSlots.CustomFunction.UserData, name, paramCount, paramDefinitions,
                                       paramDataSize, paramData, resultType, resultSubType, resultSize,
                                       resultBuffer);
}

void TDataEngine::GetFunctions() {
    // A second activation must not leak the first one's definitions.
    FreeFunctions();
    if (!HookSlots.GetCustomFunctions) return;
    uint16_t count = 0;
    HookSlots.GetCustomFunctions.Procedure(HookSlots.GetCustomFunctions.UserData, count, Functions.data(),
                                           kMaxCustomFunctions);
    FunctionCount = std::min(count, kMaxCustomFunctions);
}

void TDataEngine::FreeFunctions() {
    for (uint16_t i = 0; i < FunctionCount; ++i) {
        delete Functions[i];
        Functions[i] = nullptr;
    }
    FunctionCount = 0;
}

TFunctionDefinition* TDataEngine::GetFunctionDefinitionByPos(uint16_t position) const {
    if (position < 1 || position > FunctionCount) return nullptr;
    return Functions[position - 1];
}

TFunctionDefinition* TDataEngine::GetFunctionDefinitionByName(std::string_view name) const {
    for (uint16_t i = 0; i < FunctionCount; ++i)
        if (Functions[i] != nullptr && AnsiSameText(Functions[i]->Name, name)) return Functions[i];
    return nullptr;
}

// --- Triggers and record-change errors ------------------------------------------------

void TDataEngine::Trigger(uint8_t kind, TDataSession* session, TDataDirectory* directory, TDataCursor* cursor,
                          int32_t recordValue, uint8_t* buffer, uint8_t* otherBuffer) {
    if (!HookSlots.Trigger) return;
    InsideEngineScope inside(session);
    HookSlots.Trigger.Procedure(HookSlots.Trigger.UserData, kind, session, directory, cursor, recordValue,
                                buffer, otherBuffer);
}

bool TDataEngine::TriggersWanted() const {
    if (!HookSlots.Trigger) return false;
    if (!HookSlots.TriggersWanted) return true;
    return HookSlots.TriggersWanted.Procedure(HookSlots.TriggersWanted.UserData);
}

void TDataEngine::Error(uint8_t kind, TDataSession* session, TDataDirectory* directory, TDataCursor* cursor,
                        int32_t recordValue, uint8_t* buffer, const std::exception& error, uint8_t& action) {
    if (!HookSlots.Error) return;
    InsideEngineScope inside(session);
    HookSlots.Error.Procedure(HookSlots.Error.UserData, kind, session, directory, cursor, recordValue, buffer,
                              error, action);
}

}  // namespace qdb
