// Feeds any bytes to the server configuration reader: as a whole file, or as a body
// that is compressed and enciphered first so the parser behind the cipher is reached.
// A refused file must raise EConfigurationError and stay as it was.
#include <sodium.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/server/PasswordHash.h"
#include "dbengine/server/TConfiguration.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/QdbBlowfish.h"

using namespace qdb;

namespace {

std::string Directory() {
    static const std::string dir = [] {
        std::string pattern = "/tmp/qdb-fuzz-config-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        SetPasswordHashCost({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
        return pattern;
    }();
    return dir;
}

std::string Image(const uint8_t* data, size_t size) {
    if (size < 3 || data[0] == 0) return std::string(reinterpret_cast<const char*>(data), size);
    // Byte 1 and 2 pick the stamp: every layout threshold is within reach.
    const int64_t stamp = 40000 + ReadUInt16LE(data + 1) % 3000;
    void* compressed = nullptr;
    int32_t compressedSize = 0;
    DataEngine().Compress(data + 3, int32_t(size - 3), 1, compressed, compressedSize);
    std::string image(8, '\0');
    WriteInt64LE(reinterpret_cast<uint8_t*>(image.data()), stamp);
    image.append(static_cast<char*>(compressed), size_t(compressedSize));
    std::free(compressed);
    TBlowfishData cipher{};
    BFInitPassword(cipher, "fuzz");
    BFEncryptBuffer(cipher, image.data() + 8, image.size() - 8);
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string path = Directory() + "/fuzz.scf";
    const std::string image = Image(data, size);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << image;
    TConfiguration config(nullptr);
    config.SetFileName(path);
    config.SetPassword("fuzz");
    config.AdminInitialPassword = "x";
    try {
        config.ReadFromFile();
    } catch (const EConfigurationError&) {
        std::ifstream in(path, std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (after != image) std::abort();
    }
    return 0;
}
