// A file of the operating system. However many handles are open, the object
// holds one OS handle, opened at the first Open and closed with the last
// handle. Each handle keeps its own position, and reads and writes go to the
// system at that position in one call, so handles never move each other's
// position and a read needs no seek first.
//
// Byte-range locks go to the system through the shared OS handle; the lock
// list keeps which opener holds each range, so that openers of one process
// exclude each other as processes do and one opener's unlock never drops
// another's lock.
#pragma once

#include "dbengine/core/TBaseFile.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {

class TPhysicalFile : public TBaseFile {
  public:
    explicit TPhysicalFile(TDataEngine& engine);
    ~TPhysicalFile() override;

    int64_t GetFileSize() override;
    // A temporary file is created exclusively: the call fails when the name
    // already exists, so nobody else can take a temporary name first.
    int32_t CreateNew() override;
    int32_t Open() override;
    // As Open, with the status of the name from a look just before
    // (OSFileExists), which a first open takes instead of looking again.
    int32_t Open(const OSPathStatus& seen);
    int32_t Close(int32_t handle) override;
    int32_t Rename(std::string_view newName) override;
    int32_t Delete() override;
    int32_t Read(int32_t handle, void* buffer, int32_t count) override;
    int32_t Write(int32_t handle, const void* buffer, int32_t count) override;
    bool Flush(int32_t handle) override;
    int64_t Seek(int32_t handle, int64_t offset, uint16_t origin) override;
    bool Lock(int64_t offset, int64_t length, int32_t owner = 0) override;
    bool Unlock(int64_t offset, int64_t length, int32_t owner = 0) override;

    OSHandle Handle() const { return osHandle_; }
    // The shared OS handle takes no writes; later openers cannot change that.
    bool HandleReadOnly() const { return IsOpen() && handleReadOnly_; }

  protected:
    void ReleaseLock(const TLockRecord& lock) override;

  private:
    int32_t OpenWith(const OSPathStatus* seen);
    int32_t OpenOSHandle(const OSPathStatus* seen);
    bool IsOpen() const { return osHandle_ != OSInvalidHandle; }

    OSHandle osHandle_ = OSInvalidHandle;
    bool handleReadOnly_ = false;
};

}  // namespace qdb
