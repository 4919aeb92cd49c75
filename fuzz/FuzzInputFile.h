// The readers that take a path read the fuzzer's bytes from one file of the
// process's own, rewritten for every input.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

inline std::string FuzzInputFile(const uint8_t* data, size_t size, const char* extension = "") {
    static const std::string dir = [] {
        std::string pattern = "/tmp/quorv-fuzz-input-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern;
    }();
    const std::string path = dir + "/input" + extension;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    out.close();
    if (!out) std::abort();
    return path;
}
