// Feeds any bytes to the login block reader, as a peer enciphering under another key
// (or a hostile one) could send. Every answer must come from inside the block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dbengine/server/TWireCodec.h"

using namespace qdb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static TWireCodec* codec = new TWireCodec;
    std::string user, password;
    if (codec->ParseLoginBlock(data, size, user, password) && user.size() + password.size() + 2 > size)
        std::abort();
    return 0;
}
