// Feeds any bytes to the compressed copy stream reader, as a damaged backup or
// table copy could: once as a whole file (CopyFromFile) and once as a stream of
// a backup read against a recorded size taken from the first bytes
// (CopyFromHandle). Refusals are expected; crashes, leaks, a destination left
// with bytes after a refusal or a success with the wrong size are not.
#include <cstddef>
#include <cstdint>

#include "dbengine/core/TBaseFile.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TFileRegistry.h"
#include "dbengine/util/LittleEndian.h"

using namespace qdb;

namespace {

struct Opened {
    TBaseFile* file = nullptr;
    int32_t handle = 0;
};

Opened Create(TFileRegistry& registry, const char* name, const uint8_t* data, size_t size) {
    Opened o;
    o.handle = registry.CreateFile(name, true, o.file, false, false);
    if (o.handle <= 0) __builtin_trap();
    if (size > 0 && o.file->Write(o.handle, data, static_cast<int32_t>(size)) != static_cast<int32_t>(size))
        __builtin_trap();
    o.file->Seek(o.handle, 0, kSeekFromStart);
    return o;
}

void Remove(TFileRegistry& registry, const Opened& o, const char* name) {
    registry.CloseFile(o.file, true, o.handle);
    registry.DeleteFile(name, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static TDataEngine engine;
    TFileRegistry& registry = engine.FileRegistry();

    // As a whole file.
    Opened stream = Create(registry, "Memory/stream.bak", data, size);
    registry.CloseFile(stream.file, true, stream.handle);
    Opened destination = Create(registry, "Memory/restored.dat", nullptr, 0);
    if (registry.CopyFromFile(destination.file, destination.handle, true, "Memory/stream.bak", 0, nullptr,
                              0) < 0 &&
        destination.file->GetFileSize() != 0)
        __builtin_trap();
    Remove(registry, destination, "Memory/restored.dat");
    registry.DeleteFile("Memory/stream.bak", true);

    // As a stream of a backup: a recorded size of up to 1 MB, then the stream.
    if (size < 4) return 0;
    const int64_t recorded = ReadUInt32LE(data) % (1 << 20);
    Opened backup = Create(registry, "Memory/all.bak", data + 4, size - 4);
    destination = Create(registry, "Memory/restored.dat", nullptr, 0);
    const int32_t result = registry.CopyFromHandle(destination.file, destination.handle, backup.file,
                                                   backup.handle, recorded, 0, nullptr, 0);
    if (result < 0 ? destination.file->GetFileSize() != 0 : destination.file->GetFileSize() != recorded)
        __builtin_trap();
    backup.file->Seek(backup.handle, 0, kSeekFromStart);
    registry.SkipFromHandle(backup.file, backup.handle, recorded);
    Remove(registry, destination, "Memory/restored.dat");
    Remove(registry, backup, "Memory/all.bak");
    return 0;
}
