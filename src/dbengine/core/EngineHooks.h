// Replaceable procedures of the engine object: cipher, compression, text-index words,
// custom functions, triggers and record-change errors. Each is a pair of a 32-bit user
// value and a procedure that gets the user value first; no procedure selects the
// engine's built-in behaviour.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "dbengine/util/expr/ExpCustomFunctions.h"

namespace qdb {

class TDataSession;
class TDataDirectory;
class TDataCursor;
class TLocaleStringList;
struct TFieldDefinition;

// One Blowfish key schedule with its chaining value.
constexpr int32_t kCryptoContextSize = 4184;
// The cipher key: the MD5 digest of a password.
constexpr int32_t kCryptoKeySize = 16;

constexpr uint16_t kMaxCustomFunctions = 1023;

// Characters kept of one text-index word; the rest of a longer word is dropped.
constexpr size_t kMaxTextIndexWordLength = 60;
constexpr intptr_t kMaxTextIndexWordCount = 65535;
constexpr size_t kDefaultStopWordCount = 22;
constexpr std::array<const char*, kDefaultStopWordCount> kDefaultStopWords = {
    "A",  "AN",   "AND", "BE",   "FOR", "HOW", "IN",   "IS",   "IT",    "OF",  "ON",
    "OR", "THAT", "THE", "THIS", "TO",  "WAS", "WHAT", "WHEN", "WHICH", "WHY", "WILL"};

// Kinds of Trigger.
constexpr uint8_t kTriggerBeforeInsert = 0;
constexpr uint8_t kTriggerAfterInsert = 1;
constexpr uint8_t kTriggerBeforeUpdate = 2;
constexpr uint8_t kTriggerAfterUpdate = 3;
constexpr uint8_t kTriggerBeforeDelete = 4;
constexpr uint8_t kTriggerAfterDelete = 5;
// Kinds of Error.
constexpr uint8_t kErrorInsert = 0;
constexpr uint8_t kErrorUpdate = 1;
constexpr uint8_t kErrorDelete = 3;

// Buffers handed back through out pointers are malloc'ed; the receiver frees them
// with DeAllocMem. Strings are Windows-1252.
using TCryptoInitProc = void (*)(uint32_t userData, const void* key, int32_t keyLength, void*& context,
                                 int32_t& contextSize);
using TCryptoBlockProc = void (*)(uint32_t userData, void* context, void* block);
using TCryptoResetProc = void (*)(uint32_t userData, void* context);
using TCompressProc = void (*)(uint32_t userData, const void* source, int32_t sourceSize, uint8_t level,
                               void*& outBuffer, int32_t& outSize);
// outSize comes in as the expected size of the data.
using TDecompressProc = void (*)(uint32_t userData, const void* source, int32_t sourceSize, void*& outBuffer,
                                 int32_t& outSize);
using TTextIndexFilterProc = void (*)(uint32_t userData, std::string_view tableName,
                                      std::string_view fieldName, std::string& text);
using TTextIndexTokenFilterProc = void (*)(uint32_t userData, std::string_view tableName,
                                           std::string_view fieldName, std::string_view word, bool& include);
using TCustomFunctionProc = void (*)(uint32_t userData, std::string_view name, uint16_t paramCount,
                                     const TFieldDefinition* paramDefinitions, int32_t paramDataSize,
                                     const void* paramData, uint8_t resultType, uint8_t resultSubType,
                                     int32_t& resultSize, void*& resultBuffer);
using TGetCustomFunctionsProc = void (*)(uint32_t userData, uint16_t& count,
                                         TFunctionDefinition** definitions, uint16_t capacity);
using TTriggerProc = void (*)(uint32_t userData, uint8_t kind, TDataSession* session,
                              TDataDirectory* directory, TDataCursor* cursor, int32_t recordValue,
                              uint8_t* buffer, uint8_t* otherBuffer);
// Whether the trigger procedure would run any handler now. A statement asks
// once at its start, so that its rows need not call the procedure each.
using TTriggersWantedProc = bool (*)(uint32_t userData);
using TErrorProc = void (*)(uint32_t userData, uint8_t kind, TDataSession* session, TDataDirectory* directory,
                            TDataCursor* cursor, int32_t recordValue, uint8_t* buffer,
                            const std::exception& error, uint8_t& action);

template <typename Proc>
struct THookSlot {
    uint32_t UserData = 0;
    Proc Procedure = nullptr;

    explicit operator bool() const { return Procedure != nullptr; }
};

struct TEngineHookSlots {
    THookSlot<TCryptoInitProc> CryptoInit;
    THookSlot<TCryptoBlockProc> EncryptBlock;
    THookSlot<TCryptoBlockProc> DecryptBlock;
    THookSlot<TCryptoResetProc> CryptoReset;
    THookSlot<TCompressProc> Compress;
    THookSlot<TDecompressProc> Decompress;
    THookSlot<TTextIndexFilterProc> TextIndexFilter;
    THookSlot<TTextIndexTokenFilterProc> TextIndexTokenFilter;
    THookSlot<TCustomFunctionProc> CustomFunction;
    THookSlot<TGetCustomFunctionsProc> GetCustomFunctions;
    THookSlot<TTriggerProc> Trigger;
    THookSlot<TTriggersWantedProc> TriggersWanted;
    THookSlot<TErrorProc> Error;
};

}  // namespace qdb
