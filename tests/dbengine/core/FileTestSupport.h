// A temporary directory and small file helpers for the tests of the engine's
// file layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/TempDir.h"

namespace qdb::filetest {

using testsupport::ReadAll;
using testsupport::TempDir;

// Bytes that compress but are not all alike.
inline std::string Pattern(size_t size) {
    std::string s(size, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>(i % 7 == 0 ? (x >> 16) & 0xFF : 'a' + i % 13);
    }
    return s;
}

}  // namespace qdb::filetest
