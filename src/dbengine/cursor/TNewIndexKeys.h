// The keys of an index build gathered in memory before the tree is written
// bottom up: an index created over a table's records, or the indexes of a
// statement's result filled in one run.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace qdb {

struct TNewIndexKeys {
    uint16_t keySize = 0;
    int32_t used = 0;
    // Keys of the live records whose key was built, in physical order.
    std::vector<uint8_t> bytes;
    std::vector<int32_t> records;
    std::vector<int32_t> live;
    std::vector<std::pair<int32_t, std::exception_ptr>> failures;
    const uint8_t* Key(uint32_t i) const { return bytes.data() + size_t(i) * keySize; }
};

}  // namespace qdb
