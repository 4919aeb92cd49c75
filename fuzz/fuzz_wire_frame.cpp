// Feeds any bytes to the server's message reader as one received message, then reads
// items of every kind until the payload ends. Refusals (engine errors) are expected;
// crashes, reads past the message and allocations past the caps are not.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/server/TWireCodec.h"
#include "dbengine/util/LittleEndian.h"

using namespace qdb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte picks the connection state; the rest is the message with its
    // total length made to agree, so the reader gets past the framing checks.
    const uint8_t mode = data[0];
    std::vector<uint8_t> message(data + 1, data + size);
    if (message.size() >= 20) WriteUInt32LE(message.data() + 16, uint32_t(message.size()));
    TWireLimits limits;
    limits.MaxMessageSize = 1 << 20;
    limits.MaxPayloadSize = 1 << 20;
    TWireCodec codec(limits);
    codec.LearnPeerLevel = true;
    codec.IsEncrypted = (mode & 1) != 0;
    codec.FirstRequest = (mode & 2) != 0;
    codec.PeerVersion = (mode & 4) != 0 ? 42900 : 40800;
    if (!codec.AcceptMessage(message.data(), message.size())) return 0;
    try {
        codec.BeginUnpack();
        for (int i = 0; codec.RemainingItemBytes() > 0; ++i) {
            switch (((mode >> 3) + i) % 9) {
                case 0:
                    codec.UnpackU8();
                    break;
                case 1:
                    codec.UnpackU16();
                    break;
                case 2:
                    codec.UnpackU32();
                    break;
                case 3:
                    codec.UnpackI64();
                    break;
                case 4:
                    codec.UnpackString();
                    break;
                case 5:
                    codec.UnpackBlock(4096);
                    break;
                case 6:
                    codec.UnpackException("fuzz");
                    break;
                case 7:
                    codec.UnpackCount(1);
                    break;
                default:
                    codec.Unpack();
                    break;
            }
        }
    } catch (const EQDBEngineError&) {
    }
    return 0;
}
