// Shared pieces of the server tests: cheap password hashing, a recording log and
// the file image of a configuration body.
#pragma once

#include <sodium.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/server/PasswordHash.h"
#include "dbengine/server/ServerTypes.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/QdbBlowfish.h"

namespace servertest {

// The engine error code a call raises; 0 when it raises none.
inline uint16_t ErrorCodeOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const qdb::EQDBEngineError& e) {
        return e.ErrorCode();
    }
    return 0;
}

// Polls until pred holds or ms milliseconds have passed; says whether it held.
template <class Pred>
bool WaitUntil(Pred pred, int ms = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
}

// Keeps hashing fast: the suite makes many users.
// A server of one test: on the loopback address at a free port, with a small thread cache.
inline void UseLoopback(qdb::TDataServerSettings& settings, const std::string& configFile) {
    settings.MainAddress = "127.0.0.1";
    settings.MainPort = 0;
    settings.MainThreadCacheSize = 2;
    settings.ConfigFileName = configFile;
}

inline void UseCheapPasswordHashing() {
    qdb::SetPasswordHashCost({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
}

struct LogEntry {
    qdb::TLogCategory Category;
    qdb::TLogEventType EventType;
    std::string Message;
};

class RecordingLog : public qdb::TServerLog {
  public:
    void LogEvent(qdb::TLogCategory category, qdb::TLogEventType eventType,
                  std::string_view message) override {
        Entries.push_back({category, eventType, std::string(message)});
    }
    std::vector<LogEntry> Entries;
};

// A configuration file image: stamp, then the body compressed and enciphered under
// the password, built with zlib and Blowfish directly.
inline std::string ConfigFileImage(int64_t stamp, const std::vector<uint8_t>& body,
                                   const std::string& password) {
    void* compressed = nullptr;
    int32_t size = 0;
    qdb::DataEngine().Compress(body.data(), int32_t(body.size()), 9, compressed, size);
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(compressed), static_cast<uint8_t*>(compressed) + size);
    std::free(compressed);
    qdb::TBlowfishData cipher{};
    qdb::BFInitPassword(cipher, password);
    qdb::BFEncryptBuffer(cipher, bytes.data(), bytes.size());
    std::string image(8, '\0');
    qdb::WriteInt64LE(reinterpret_cast<uint8_t*>(image.data()), stamp);
    image.append(bytes.begin(), bytes.end());
    return image;
}

}  // namespace servertest
