// The engine's registry of file objects: one TBaseFile per file name and
// medium for the whole process, whatever the number of sessions, tables and
// engine files that use it. It decides when an OS file is really opened and
// closed, refuses conflicting opens, deletes temporary files at their last
// close and keeps in-memory files alive after their last close.
//
// Results are 0 or a handle on success, the negated engine error code on
// failure (QDB_OSENOENT for a name that is not found, QDB_OSEACCES for a
// conflict). The in-memory flag picks the list; each list has its lock on the
// engine object, held for the whole of each operation.
//
// The copy operations are the transport of backups, restores and table
// copies; see CompressedCopyStream.h for the compressed form.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qdb {

class TBaseFile;
class TDataEngine;
struct OSPathStatus;

// Progress of a copy: the caller's context, the name of the copy's first file
// argument and the percentage done. Every copy with a callback reports 0
// first, 100 last (only when it succeeded) and in between each percentage that
// is at least the last reported one plus the step. The result is not used.
using TCopyProgressCallback =
    std::function<bool(int32_t context, std::string_view fileName, uint16_t percent)>;

class TFileRegistry {
  public:
    explicit TFileRegistry(TDataEngine& engine);
    ~TFileRegistry();
    TFileRegistry(const TFileRegistry&) = delete;
    TFileRegistry& operator=(const TFileRegistry&) = delete;

    // Binary search by name; index is the entry or the insertion place. The
    // caller holds the list lock.
    bool FindFile(std::string_view name, bool inMemory, int32_t& index) const;
    // A registered name, or for a physical name also an existing OS file.
    bool FileExists(std::string_view name, bool inMemory);
    // As above; seen receives the OS file's status when it was looked at, and
    // stays empty for a registered name.
    bool FileExists(std::string_view name, bool inMemory, std::optional<OSPathStatus>& seen);
    // directory + the first five digits of the thread identifier + a counter
    // + extension: the first such name that does not exist. Nothing is
    // created; a temporary file created under it is created exclusively.
    std::string GetTempFileName(std::string_view directory, std::string_view extension, bool inMemory);

    // mustBeNew fails with QDB_OSEACCES when the name exists in any form.
    int32_t CreateFile(std::string_view name, bool inMemory, TBaseFile*& file, bool temporary, bool hidden,
                       bool mustBeNew = false);
    // readOnly is in and out: a physical file that cannot be written is opened
    // for reading only. readOnlyAttribute tells whether the OS file carries
    // the read-only attribute. seen is what FileExists just saw of the name:
    // the first open of it takes that instead of looking at the path again.
    int32_t OpenFile(std::string_view name, bool inMemory, TBaseFile*& file, bool& readOnlyAttribute,
                     bool& readOnly, bool exclusive, bool temporary, bool hidden,
                     const OSPathStatus* seen = nullptr);
    int32_t CloseFile(TBaseFile* file, bool inMemory, int32_t handle);
    int32_t RenameFile(std::string_view oldName, bool inMemory, std::string_view newName);
    int32_t DeleteFile(std::string_view name, bool inMemory);
    // Bare names matching pattern ("*" wildcards); without their extensions
    // unless withExtension.
    void GetFileNames(bool inMemory, std::string_view pattern, std::vector<std::string>& list,
                      bool withExtension);

    // Copies the whole source to a new file of the given medium, compressed
    // when compression (the level) is 1 or more. The destination stays
    // registered without open handles.
    int32_t CopyToFile(TBaseFile* source, int32_t sourceHandle, bool inMemory,
                       std::string_view destinationName, uint8_t compression, int32_t context,
                       const TCopyProgressCallback& callback, uint16_t step);
    // Replaces the destination's contents by the named file, plain or
    // compressed. A damaged compressed stream fails with nothing copied.
    int32_t CopyFromFile(TBaseFile* destination, int32_t destinationHandle, bool inMemory,
                         std::string_view sourceName, int32_t context, const TCopyProgressCallback& callback,
                         uint16_t step);
    // As CopyToFile, written at the destination handle's position.
    int32_t CopyToHandle(TBaseFile* source, int32_t sourceHandle, TBaseFile* destination,
                         int32_t destinationHandle, uint8_t compression, int32_t context,
                         const TCopyProgressCallback& callback, uint16_t step);
    // Reads one stream of size uncompressed bytes from the source's position
    // into the destination from its start. The stream must hold exactly size
    // bytes; otherwise the copy fails with nothing copied.
    int32_t CopyFromHandle(TBaseFile* destination, int32_t destinationHandle, TBaseFile* source,
                           int32_t sourceHandle, int64_t size, int32_t context,
                           const TCopyProgressCallback& callback, uint16_t step);
    // Moves the source past one stream of size uncompressed bytes.
    int32_t SkipFromHandle(TBaseFile* source, int32_t sourceHandle, int64_t size);

    // Free every file object of the list, last to first; the caller holds the
    // list lock.
    void FreePhysicalFiles();
    void FreeMemoryFiles();

  private:
    using TFileList = std::vector<std::unique_ptr<TBaseFile>>;

    TFileList& List(bool inMemory) { return inMemory ? memoryFiles_ : physicalFiles_; }
    const TFileList& List(bool inMemory) const { return inMemory ? memoryFiles_ : physicalFiles_; }
    void LockList(bool inMemory);
    void UnlockList(bool inMemory);
    std::unique_ptr<TBaseFile> NewFile(bool inMemory, std::string_view name);
    bool FindFileObject(const TBaseFile* file, bool inMemory, int32_t& index) const;
    int32_t OpenRegistered(TBaseFile& file, bool readOnly, bool exclusive, bool temporary, bool hidden,
                           const OSPathStatus* seen = nullptr);

    TDataEngine& engine_;
    TFileList physicalFiles_;
    TFileList memoryFiles_;
};

}  // namespace qdb
