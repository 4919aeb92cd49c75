#include "dbengine/util/QdbBlowfish.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "dbengine/util/QdbMD5.h"

namespace qdb {

namespace {

constexpr int kRounds = 16;
constexpr int kPWords = kRounds + 2;
constexpr int kInitialWords = kPWords + 4 * 256;

// The initial P-array and S-boxes are the hexadecimal fraction digits of pi, in order.
// They are computed once with Machin's formula, pi = 16 atan(1/5) - 4 atan(1/239), in
// fixed point: word 0 holds the integer part, the rest the fraction, big-endian.
class FixedPoint {
  public:
    explicit FixedPoint(size_t words) : w_(words, 0) {}

    bool IsZero() const {
        for (uint32_t v : w_)
            if (v != 0) return false;
        return true;
    }
    void SetInteger(uint32_t value) {
        std::fill(w_.begin(), w_.end(), 0);
        w_[0] = value;
    }
    void Divide(uint32_t divisor) {
        uint64_t remainder = 0;
        for (uint32_t& v : w_) {
            const uint64_t current = (remainder << 32) | v;
            v = uint32_t(current / divisor);
            remainder = current % divisor;
        }
    }
    void Multiply(uint32_t factor) {
        uint64_t carry = 0;
        for (size_t i = w_.size(); i-- > 0;) {
            const uint64_t current = uint64_t(w_[i]) * factor + carry;
            w_[i] = uint32_t(current);
            carry = current >> 32;
        }
    }
    void Add(const FixedPoint& other) {
        uint64_t carry = 0;
        for (size_t i = w_.size(); i-- > 0;) {
            const uint64_t sum = uint64_t(w_[i]) + other.w_[i] + carry;
            w_[i] = uint32_t(sum);
            carry = sum >> 32;
        }
    }
    void Subtract(const FixedPoint& other) {
        int64_t borrow = 0;
        for (size_t i = w_.size(); i-- > 0;) {
            int64_t diff = int64_t(w_[i]) - int64_t(other.w_[i]) - borrow;
            borrow = diff < 0 ? 1 : 0;
            if (diff < 0) diff += int64_t(1) << 32;
            w_[i] = uint32_t(diff);
        }
    }
    uint32_t Word(size_t i) const { return w_[i]; }

  private:
    std::vector<uint32_t> w_;
};

// atan(1/x) = sum (-1)^k / ((2k+1) x^(2k+1))
FixedPoint ArcTanInverse(uint32_t x, size_t words) {
    FixedPoint sum(words), power(words), term(words);
    power.SetInteger(1);
    power.Divide(x);
    sum = power;
    const uint32_t square = x * x;
    for (uint32_t k = 1;; ++k) {
        power.Divide(square);
        if (power.IsZero()) break;
        term = power;
        term.Divide(2 * k + 1);
        if (k % 2 == 1)
            sum.Subtract(term);
        else
            sum.Add(term);
    }
    return sum;
}

const std::array<uint32_t, kInitialWords>& InitialWords() {
    static const std::array<uint32_t, kInitialWords> words = [] {
        // Guard words absorb the truncation error of the series.
        constexpr size_t kGuard = 3;
        const size_t size = 1 + kInitialWords + kGuard;
        FixedPoint pi = ArcTanInverse(5, size);
        pi.Multiply(16);
        FixedPoint part = ArcTanInverse(239, size);
        part.Multiply(4);
        pi.Subtract(part);
        std::array<uint32_t, kInitialWords> result{};
        for (int i = 0; i < kInitialWords; ++i) result[i] = pi.Word(1 + i);
        return result;
    }();
    return words;
}

uint32_t ReadBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void WriteBE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

uint32_t Round(const TBlowfishData& data, uint32_t x) {
    return ((data.SBoxes[0][x >> 24] + data.SBoxes[1][(x >> 16) & 0xFF]) ^ data.SBoxes[2][(x >> 8) & 0xFF]) +
           data.SBoxes[3][x & 0xFF];
}

void Encipher(const TBlowfishData& data, uint32_t& left, uint32_t& right) {
    uint32_t l = left, r = right;
    for (int i = 0; i < kRounds; ++i) {
        l ^= data.PArray[i];
        r ^= Round(data, l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= data.PArray[kRounds];
    l ^= data.PArray[kRounds + 1];
    left = l;
    right = r;
}

void Decipher(const TBlowfishData& data, uint32_t& left, uint32_t& right) {
    uint32_t l = left, r = right;
    for (int i = kRounds + 1; i > 1; --i) {
        l ^= data.PArray[i];
        r ^= Round(data, l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= data.PArray[1];
    l ^= data.PArray[0];
    left = l;
    right = r;
}

void XorStream(void* buffer, size_t length, uint8_t firstKey, uint8_t secondKey) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint8_t a = firstKey, b = secondKey;
    for (size_t i = 0; i < length; ++i) {
        bytes[i] ^= uint8_t(a ^ b);
        ++a;
        --b;
    }
}

}  // namespace

void BFInit(TBlowfishData& data, const void* key, int keyLength, const void* initialVector) {
    const auto& initial = InitialWords();
    std::memcpy(data.PArray, initial.data(), sizeof data.PArray);
    for (int box = 0; box < 4; ++box)
        std::memcpy(data.SBoxes[box], initial.data() + kPWords + 256 * box, sizeof data.SBoxes[box]);
    if (initialVector != nullptr)
        std::memcpy(data.InitBlock, initialVector, kBlowfishBlockSize);
    else
        std::memset(data.InitBlock, 0, kBlowfishBlockSize);
    std::memcpy(data.LastBlock, data.InitBlock, kBlowfishBlockSize);

    const auto* keyBytes = static_cast<const uint8_t*>(key);
    if (keyBytes != nullptr && keyLength > 0) {
        int index = 0;
        for (uint32_t& p : data.PArray) {
            uint32_t word = 0;
            for (int i = 0; i < 4; ++i) {
                word = (word << 8) | keyBytes[index];
                index = (index + 1) % keyLength;
            }
            p ^= word;
        }
    }

    uint32_t left = 0, right = 0;
    for (int i = 0; i < kPWords; i += 2) {
        Encipher(data, left, right);
        data.PArray[i] = left;
        data.PArray[i + 1] = right;
    }
    for (auto& box : data.SBoxes) {
        for (int i = 0; i < 256; i += 2) {
            Encipher(data, left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
}

void BFEncrypt(TBlowfishData& data, const void* in, void* out) {
    uint8_t block[kBlowfishBlockSize];
    std::memcpy(block, in, kBlowfishBlockSize);
    for (size_t i = 0; i < kBlowfishBlockSize; ++i) block[i] ^= data.LastBlock[i];
    uint32_t left = ReadBE32(block), right = ReadBE32(block + 4);
    Encipher(data, left, right);
    WriteBE32(data.LastBlock, left);
    WriteBE32(data.LastBlock + 4, right);
    std::memcpy(out, data.LastBlock, kBlowfishBlockSize);
}

void BFDecrypt(TBlowfishData& data, const void* in, void* out) {
    uint8_t cipher[kBlowfishBlockSize];
    std::memcpy(cipher, in, kBlowfishBlockSize);
    uint32_t left = ReadBE32(cipher), right = ReadBE32(cipher + 4);
    Decipher(data, left, right);
    uint8_t plain[kBlowfishBlockSize];
    WriteBE32(plain, left);
    WriteBE32(plain + 4, right);
    for (size_t i = 0; i < kBlowfishBlockSize; ++i) plain[i] ^= data.LastBlock[i];
    std::memcpy(data.LastBlock, cipher, kBlowfishBlockSize);
    std::memcpy(out, plain, kBlowfishBlockSize);
}

void BFReset(TBlowfishData& data) {
    std::memcpy(data.LastBlock, data.InitBlock, kBlowfishBlockSize);
}

bool BFTest() {
    // Published vector: key 0123456789ABCDEF, plaintext 1111111111111111.
    static constexpr uint8_t kKey[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    static constexpr uint8_t kPlain[8] = {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
    static constexpr uint8_t kCipher[8] = {0x61, 0xF9, 0xC3, 0x80, 0x22, 0x81, 0xB0, 0x96};
    TBlowfishData data;
    BFInit(data, kKey, sizeof kKey, nullptr);
    uint8_t block[8];
    BFEncrypt(data, kPlain, block);
    bool ok = std::memcmp(block, kCipher, sizeof block) == 0;
    BFReset(data);
    BFDecrypt(data, block, block);
    ok = ok && std::memcmp(block, kPlain, sizeof block) == 0;
    std::memset(&data, 0, sizeof data);
    return ok;
}

void BFInitPassword(TBlowfishData& data, std::string_view password) {
    TMD5Digest key = MD5String(password);
    BFInit(data, key.data(), int(key.size()), nullptr);
    key.fill(0);
}

void BFEncryptBuffer(TBlowfishData& data, void* buffer, size_t length) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (size_t offset = 0; offset + kBlowfishBlockSize <= length; offset += kBlowfishBlockSize)
        BFEncrypt(data, bytes + offset, bytes + offset);
    BFReset(data);
}

void BFDecryptBuffer(TBlowfishData& data, void* buffer, size_t length) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (size_t offset = 0; offset + kBlowfishBlockSize <= length; offset += kBlowfishBlockSize)
        BFDecrypt(data, bytes + offset, bytes + offset);
    BFReset(data);
}

void V123EncryptBuffer(void* buffer, size_t length, uint8_t firstKey, uint8_t secondKey) {
    XorStream(buffer, length, firstKey, secondKey);
}

void V123DecryptBuffer(void* buffer, size_t length, uint8_t firstKey, uint8_t secondKey) {
    XorStream(buffer, length, firstKey, secondKey);
}

}  // namespace qdb
