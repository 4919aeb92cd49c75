/*
 * Checks the cipher against fixed vectors in both directions, then the whole-buffer functions and
 * the older byte cipher by round trips. A TBlowfishData holds the key schedule and the running
 * chain value, so blocks must be passed in order and the chain put back before changing direction.
 * The block calls leave that to the caller through BFReset, while the buffer calls do it
 * themselves.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dbengine/util/QdbBlowfish.h"

using namespace qdb;

namespace {

// Reads two digits per byte, so "7CA1" gives 0x7C and 0xA1. A leftover odd digit is dropped, and
// std::stoul throws on a pair that does not start with a number.
std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Writes the high half of a byte first and uses capitals, because the results are compared as text
// with the capital hex literals below.
std::string ToHex(const uint8_t* bytes, size_t length) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

}  // namespace

// Schneier's electronic-codebook test vectors (key, plaintext, ciphertext).
TEST(Blowfish, PassesPublishedEcbVectors) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
        {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    };
    for (const Case& c : cases) {
        const auto key = FromHex(c.key);
        const auto plain = FromHex(c.plain);
        TBlowfishData data;
        BFInit(data, key.data(), int(key.size()), nullptr);
        uint8_t block[8];
        BFEncrypt(data, plain.data(), block);  // first block from a zero vector is plain ECB
        EXPECT_EQ(ToHex(block, 8), c.cipher) << "key " << c.key;
        // Encrypting left the ciphertext as the chain value. Without the reset, decryption would
        // combine the block with that instead of the zero vector and miss the plaintext.
        BFReset(data);
        // Source and destination are the same block, so BFDecrypt has to keep the ciphertext for
        // the chain before it overwrites it.
        BFDecrypt(data, block, block);
        EXPECT_EQ(ToHex(block, 8), c.plain) << "key " << c.key;
    }
}

TEST(Blowfish, PassesPublishedCbcVector) {
    const auto key = FromHex("0123456789ABCDEFF0E1D2C3B4A59687");
    const auto iv = FromHex("FEDCBA9876543210");
    // "7654321 Now is the time for " with its terminating NUL, zero-padded to 32 bytes.
    std::vector<uint8_t> buffer(32, 0);
    const char text[] = "7654321 Now is the time for ";
    // sizeof counts the NUL as well: 28 characters and 1 make 29 bytes, and the last 3 stay zero
    // from the initialiser.
    std::memcpy(buffer.data(), text, sizeof text);
    const std::vector<uint8_t> plain = buffer;

    TBlowfishData data;
    BFInit(data, key.data(), int(key.size()), iv.data());
    for (size_t at = 0; at < buffer.size(); at += 8) BFEncrypt(data, &buffer[at], &buffer[at]);
    EXPECT_EQ(ToHex(buffer.data(), buffer.size()),
              "6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC");

    // The reset must bring back the vector given to BFInit, not zero, or the first eight bytes
    // would come out wrong.
    BFReset(data);
    for (size_t at = 0; at < buffer.size(); at += 8) BFDecrypt(data, &buffer[at], &buffer[at]);
    EXPECT_EQ(buffer, plain);
}

TEST(Blowfish, SelfTestPasses) {
    EXPECT_TRUE(BFTest());
}

TEST(Blowfish, EngineBufferWithTailRoundTripsAndLeavesTailUntouched) {
    struct Case {
        size_t length;
    };
    // The lengths cover blocks with a tail (21 is 2 blocks and 5 bytes), a tail alone (5), nothing
    // (0) and whole blocks alone (64).
    for (const Case c : {Case{21}, Case{20}, Case{13}, Case{5}, Case{0}, Case{64}}) {
        std::vector<uint8_t> plain(c.length);
        for (size_t i = 0; i < plain.size(); ++i) plain[i] = uint8_t(i * 13 + 1);
        // Integer division rounds down to whole blocks: 21 / 8 * 8 is 16, so bytes 16 to 20 are
        // the tail that stays as it was.
        const size_t whole = c.length / 8 * 8;

        TBlowfishData data;
        BFInitPassword(data, "salasana");
        std::vector<uint8_t> buffer = plain;
        BFEncryptBuffer(data, buffer.data(), buffer.size());
        for (size_t at = 0; at < whole; at += 8)
            EXPECT_NE(std::memcmp(&buffer[at], &plain[at], 8), 0) << "length " << c.length << " block " << at;
        EXPECT_TRUE(std::equal(buffer.begin() + whole, buffer.end(), plain.begin() + whole))
            << "tail changed, length " << c.length;

        // The chain was reset: the same buffer encrypts to the same bytes again.
        std::vector<uint8_t> again = plain;
        BFEncryptBuffer(data, again.data(), again.size());
        EXPECT_EQ(again, buffer);

        // A fresh key schedule from the same password decrypts it alone.
        TBlowfishData other;
        BFInitPassword(other, "salasana");
        BFDecryptBuffer(other, buffer.data(), buffer.size());
        EXPECT_EQ(buffer, plain) << "length " << c.length;
    }
}

TEST(Blowfish, EngineBufferDiffersByPasswordAndChainsBlocks) {
    std::vector<uint8_t> plain(16, 0x41);  // two equal blocks
    TBlowfishData a, b;
    BFInitPassword(a, "first");
    BFInitPassword(b, "second");
    std::vector<uint8_t> x = plain, y = plain;
    BFEncryptBuffer(a, x.data(), x.size());
    BFEncryptBuffer(b, y.data(), y.size());
    EXPECT_NE(x, y);
    // CBC: equal plaintext blocks give different ciphertext blocks.
    EXPECT_NE(std::memcmp(x.data(), x.data() + 8, 8), 0);
}

// Both directions combine a byte with the same two counters by exclusive or, so a second pass from
// the same starting values cancels the first.
TEST(Blowfish, LegacyByteCipherIsItsOwnInverse) {
    struct Case {
        uint8_t first, second;
        size_t length;
    };
    // With 300 bytes the counters run past 255 and wrap. The case of two zeros leaves its single
    // byte unchanged, which is why the inequality below is checked only for differing start
    // values.
    for (const Case c : {Case{0x12, 0x34, 300}, Case{0xFF, 0x00, 17}, Case{0, 0, 1}, Case{7, 9, 0}}) {
        std::vector<uint8_t> plain(c.length);
        for (size_t i = 0; i < plain.size(); ++i) plain[i] = uint8_t(i);
        std::vector<uint8_t> buffer = plain;
        V123EncryptBuffer(buffer.data(), buffer.size(), c.first, c.second);
        if (c.length > 0 && c.first != c.second) {
            EXPECT_NE(buffer, plain);
        }
        V123DecryptBuffer(buffer.data(), buffer.size(), c.first, c.second);
        EXPECT_EQ(buffer, plain);
    }
}

TEST(Blowfish, LegacyByteCipherStepsBothCountersPerByte) {
    // Zero input makes the output equal to the counters' own combination, for example 0x12 ^ 0xFF
    // = 0xED in the third byte.
    uint8_t bytes[3] = {0, 0, 0};
    V123EncryptBuffer(bytes, 3, 0x10, 0x01);
    // a: 10 11 12, b: 01 00 FF
    EXPECT_EQ(bytes[0], 0x10 ^ 0x01);
    EXPECT_EQ(bytes[1], 0x11 ^ 0x00);
    EXPECT_EQ(bytes[2], 0x12 ^ 0xFF);
}
