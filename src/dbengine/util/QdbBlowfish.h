// Blowfish (16 rounds, 64-bit blocks) in CBC mode, the engine's buffer cipher built on
// it, and the byte cipher of the old table formats and the server configuration file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qdb {

// One key schedule with its chaining value; 4,184 bytes in this field order.
struct TBlowfishData {
    uint8_t InitBlock[8];
    uint8_t LastBlock[8];
    uint32_t SBoxes[4][256];
    uint32_t PArray[18];
};

constexpr size_t kBlowfishBlockSize = 8;

// initialVector may be null: the chain then starts from zeros.
void BFInit(TBlowfishData& data, const void* key, int keyLength, const void* initialVector);
// One 8-byte block, chained: out = Encipher(in XOR LastBlock).
void BFEncrypt(TBlowfishData& data, const void* in, void* out);
// One 8-byte block, chained; in and out may be the same buffer.
void BFDecrypt(TBlowfishData& data, const void* in, void* out);
// Restart the chain from the initial vector.
void BFReset(TBlowfishData& data);
// Self-check against a published test vector.
bool BFTest();

// Engine buffer encryption: the key is the MD5 digest of the password, no initial vector.
void BFInitPassword(TBlowfishData& data, std::string_view password);
// Whole 8-byte blocks from the start are one CBC chain; a shorter tail stays as it is.
// The chain is reset afterwards so every buffer can be decrypted on its own.
void BFEncryptBuffer(TBlowfishData& data, void* buffer, size_t length);
void BFDecryptBuffer(TBlowfishData& data, void* buffer, size_t length);

// Symmetric XOR stream of the old table formats: applying it twice restores the buffer.
void V123EncryptBuffer(void* buffer, size_t length, uint8_t firstKey, uint8_t secondKey);
void V123DecryptBuffer(void* buffer, size_t length, uint8_t firstKey, uint8_t secondKey);

}  // namespace qdb
