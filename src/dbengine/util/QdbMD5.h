// MD5 message digest (RFC 1321): passwords, signatures and integrity checks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

namespace qdb {

// The 16 digest bytes in the RFC's byte order.
using TMD5Digest = std::array<uint8_t, 16>;

// Working context: state words, bit count (low word first) and the pending input block.
struct TMD5Context {
    uint32_t State[4];
    uint32_t Count[2];
    uint8_t Buffer[64];
};

void MD5Init(TMD5Context& context);
void MD5Update(TMD5Context& context, const void* buffer, size_t length);
TMD5Digest MD5Final(TMD5Context& context);

TMD5Digest MD5Buffer(const void* buffer, size_t length);
// The digests of count inputs of one length, each as MD5Buffer gives it;
// inputs of one block are digested four at a time.
void MD5Buffers(const uint8_t* const* inputs, size_t count, size_t length, TMD5Digest* digests);
// Digest of the text's bytes, without a terminator.
TMD5Digest MD5String(std::string_view text);
// Digests the whole stream from its start and leaves its position where it was.
TMD5Digest MD5Stream(std::istream& stream);
// Throws vcl::Exception when the file cannot be opened.
TMD5Digest MD5File(const std::string& fileName);

// 32 upper-case hexadecimal digits, two per byte in byte order.
std::string MD5DigestToString(const TMD5Digest& digest);
bool MD5DigestCompare(const TMD5Digest& a, const TMD5Digest& b);

}  // namespace qdb
