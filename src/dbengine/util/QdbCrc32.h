// The CRC-32 of zlib (reflected, polynomial 0xEDB88320, the register started
// at and finished with all ones): the value crc32_z(0, bytes, size) gives,
// with carry-less multiplication folding 64 bytes a step where the processor
// has it. A flush's journal sums every block it writes with it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qdb {

uint32_t Crc32(const uint8_t* bytes, size_t size);

}  // namespace qdb
