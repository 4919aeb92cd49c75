// The engine's handle-level view of one named file on disk or in memory. It
// borrows a shared file object and a handle from the engine's file registry
// and turns every failure into a raised engine error: reads and writes are
// all-or-error, a short count raises. It also offers the byte-range lock
// primitive on which the lock protocol of databases and tables is built.
//
// The owner sets the name, the medium and the open options before OpenFile or
// CreateFile; afterwards ReadOnly and ReadOnlyAttribute tell what was obtained.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dbengine/core/TBaseFile.h"
#include "dbengine/core/TFileRegistry.h"
#include "dbengine/core/TScopedLock.h"

namespace qdb {

class TDataEngine;
class TEngineFile;

// Takes the writes of a file in place of the file while it is set on it (see
// TEngineFile::Capture), so that a group of writes can go to disk as one.
class TWriteCapture {
  public:
    virtual ~TWriteCapture() = default;
    // count 0 cuts the file at offset.
    virtual void Captured(TEngineFile& file, int64_t offset, const void* buffer, int32_t count) = 0;
    virtual void FlushWanted(TEngineFile& file) = 0;
    // Room for a write of count bytes at offset, zero-filled, that the caller
    // fills in place of a Captured call with the same bytes: no copy of them
    // is made on the way. Null when the capture takes no such write of the
    // file; the caller then writes as usual. Valid until the next call, which
    // may be when the capture takes the bytes.
    virtual uint8_t* CapturedRoom(TEngineFile& /*file*/, int64_t /*offset*/, int32_t /*count*/) {
        return nullptr;
    }
    // Takes back the room just given, as if that write had not been made.
    virtual void TakeBackRoom() {}
};

class TEngineFile {
  public:
    // owner is the engine object the file belongs to (a table, a database);
    // it is only remembered.
    explicit TEngineFile(TDataEngine& engine, void* owner = nullptr);
    virtual ~TEngineFile();
    TEngineFile(const TEngineFile&) = delete;
    TEngineFile& operator=(const TEngineFile&) = delete;

    // The name used in error messages.
    virtual std::string GetProperFileName();
    // QDB_OSENOENT when the file does not exist; else the registry's failure.
    virtual void OpenFile();
    // Closing a closed file does nothing.
    virtual void CloseFile();
    // A created file is always exclusive.
    virtual void CreateFile();
    virtual void DeleteFile();
    virtual void RenameFile(std::string_view newName);
    // The named file uses this file's medium.
    virtual void CopyToFile(std::string_view destinationName, uint8_t compression, int32_t context,
                            const TCopyProgressCallback& callback, uint16_t step);
    virtual void CopyFromFile(std::string_view sourceName, int32_t context,
                              const TCopyProgressCallback& callback, uint16_t step);
    virtual void CopyTo(TEngineFile& destination, uint8_t compression, int32_t context,
                        const TCopyProgressCallback& callback, uint16_t step);
    virtual void CopyFrom(TEngineFile& source, int64_t size, int32_t context,
                          const TCopyProgressCallback& callback, uint16_t step);
    virtual void SkipFrom(TEngineFile& source, int64_t size);
    // Bytes read. A short read raises QDB_READERR unless noError.
    virtual int32_t Read(void* buffer, int32_t count, bool noError = false);
    // A short write raises QDB_WRITEERR.
    virtual void Write(const void* buffer, int32_t count);
    virtual void Flush();
    // Writes at offset past any capture (count 0 cuts the file there).
    void WriteThrough(int64_t offset, const void* buffer, int32_t count);
    // Write(buffer, count) at the file's position, for bytes the caller puts
    // into the returned zero-filled room of the capture (see
    // TWriteCapture::CapturedRoom), the position moved past them; null, with
    // nothing done, when the file's writes are not captured so.
    uint8_t* WriteRoom(int32_t count);

    bool Exists();
    // Both 0 when not open. Origins are kSeekFromStart, kSeekFromCurrent and
    // kSeekFromEnd of TBaseFile.h.
    int64_t Seek(int64_t offset, uint16_t origin);
    int64_t GetPos();
    // Leaves the position where it was.
    int64_t GetSize();
    // Re-entrant; bracket every seek and the read or write that follows.
    void LockFile();
    void UnlockFile();
    // Locks or unlocks [offset, offset + length) for this opener; no waiting.
    // False when the file is not open.
    bool LockRegion(int64_t offset, int64_t length, bool lock);

    TDataEngine& Engine() const { return engine_; }
    void* Owner() const { return owner_; }
    TBaseFile* File() const { return file_; }
    int32_t Handle() const { return handle_; }
    bool Opened() const { return opened_; }

    bool InMemory = false;
    std::string Name;
    bool Exclusive = false;
    bool ReadOnly = false;
    bool ReadOnlyAttribute = false;
    bool Temporary = false;
    bool Hidden = false;
    // CreateFile fails when the name exists already instead of replacing it.
    bool MustBeNew = false;
    // While set, writes and flushes go to it instead of the file; the
    // position moves as if they had been made.
    TWriteCapture* Capture = nullptr;

  protected:
    // Raises code with this file's proper name in the error context.
    [[noreturn]] void RaiseFileError(uint16_t code);
    // Raises -result when the registry result is negative.
    void CheckResult(int32_t result);
    TFileRegistry& Registry() const;

  private:
    TDataEngine& engine_;
    void* owner_;
    TBaseFile* file_ = nullptr;
    int32_t handle_ = 0;
    bool opened_ = false;
};

// Holds an engine file's file section for a scope.
using TEngineFileLock = TScopedLock<TEngineFile, &TEngineFile::LockFile, &TEngineFile::UnlockFile>;

}  // namespace qdb
