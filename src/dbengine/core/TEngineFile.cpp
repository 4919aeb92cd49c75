/*
 * Passes file operations on to the engine's registry or to the borrowed file object, and turns
 * their results into raised errors. Opening or creating stores the file object and handle that
 * later calls use, and closing hands them back. Writes take one of two paths: to a capture when
 * one is set, with the position moved by hand, or straight to the file. Position and data calls
 * share one file position, so a seek and the transfer after it must stay together under the file
 * section.
 */
#include "dbengine/core/TEngineFile.h"

#include <optional>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/FileFaults.h"
#include "dbengine/core/TBaseFile.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {

TEngineFile::TEngineFile(TDataEngine& engine, void* owner) : engine_(engine), owner_(owner) {}

TEngineFile::~TEngineFile() {
    // A virtual call in a destructor reaches this class's CloseFile, not an override, so a derived
    // class with closing work of its own must do it in its own destructor.
    if (opened_) CloseFile();
}

std::string TEngineFile::GetProperFileName() {
    return Name;
}

TFileRegistry& TEngineFile::Registry() const {
    return engine_.FileRegistry();
}

void TEngineFile::RaiseFileError(uint16_t code) {
    engine_.RaiseError(code, {}, {}, {}, GetProperFileName());
}

// Registry results carry an error as its negated code, while zero and positive values are
// successes, such as a handle. A result of -5 raises error 5.
void TEngineFile::CheckResult(int32_t result) {
    if (result < 0) RaiseFileError(static_cast<uint16_t>(-result));
}

bool TEngineFile::Exists() {
    return Registry().FileExists(Name, InMemory);
}

void TEngineFile::OpenFile() {
    // Reopening gives back the old handle first, since the fields below hold only one.
    if (opened_) CloseFile();
    // The open takes what this look saw of the path rather than looking again.
    std::optional<OSPathStatus> seen;
    if (!Registry().FileExists(Name, InMemory, seen)) RaiseFileError(QDB_OSENOENT);
    ReadOnlyAttribute = false;
    TBaseFile* file = nullptr;
    int32_t handle = Registry().OpenFile(Name, InMemory, file, ReadOnlyAttribute, ReadOnly, Exclusive,
                                         Temporary, Hidden, seen ? &*seen : nullptr);
    // The members are set only after this check, so a failed open leaves the object closed.
    CheckResult(handle);
    file_ = file;
    handle_ = handle;
    opened_ = true;
}

void TEngineFile::CreateFile() {
    if (opened_) CloseFile();
    TBaseFile* file = nullptr;
    int32_t handle = Registry().CreateFile(Name, InMemory, file, Temporary, Hidden, MustBeNew);
    CheckResult(handle);
    file_ = file;
    handle_ = handle;
    // Set only after success; a failed create leaves the caller's options as they were.
    Exclusive = true;
    ReadOnly = false;
    opened_ = true;
}

void TEngineFile::CloseFile() {
    // A handle is given back once: both fields are cleared, so a second close finds nothing to
    // return.
    if (handle_ > 0 && file_) {
        Registry().CloseFile(file_, InMemory, handle_);
        file_ = nullptr;
        handle_ = 0;
    }
    opened_ = false;
}

void TEngineFile::DeleteFile() {
    CheckResult(Registry().DeleteFile(Name, InMemory));
}

void TEngineFile::RenameFile(std::string_view newName) {
    CheckResult(Registry().RenameFile(Name, InMemory, newName));
    // The name changes only after the registry has renamed the file, so a failure leaves it naming
    // the existing file.
    Name = std::string(newName);
}

void TEngineFile::CopyToFile(std::string_view destinationName, uint8_t compression, int32_t context,
                             const TCopyProgressCallback& callback, uint16_t step) {
    if (!file_) RaiseFileError(QDB_READERR);
    CheckResult(Registry().CopyToFile(file_, handle_, InMemory, destinationName, compression, context,
                                      callback, step));
}

void TEngineFile::CopyFromFile(std::string_view sourceName, int32_t context,
                               const TCopyProgressCallback& callback, uint16_t step) {
    if (!file_) RaiseFileError(QDB_WRITEERR);
    int32_t result = Registry().CopyFromFile(file_, handle_, InMemory, sourceName, context, callback, step);
    // The error names the source file, not this one, which is why CheckResult is not used here.
    if (result < 0) engine_.RaiseError(static_cast<uint16_t>(-result), {}, {}, {}, sourceName);
}

void TEngineFile::CopyTo(TEngineFile& destination, uint8_t compression, int32_t context,
                         const TCopyProgressCallback& callback, uint16_t step) {
    // The side that is not open decides the code: a closed source is a read error, a closed
    // destination a write error.
    if (!file_) RaiseFileError(QDB_READERR);
    if (!destination.file_) RaiseFileError(QDB_WRITEERR);
    CheckResult(Registry().CopyToHandle(file_, handle_, destination.file_, destination.handle_, compression,
                                        context, callback, step));
}

void TEngineFile::CopyFrom(TEngineFile& source, int64_t size, int32_t context,
                           const TCopyProgressCallback& callback, uint16_t step) {
    if (!file_) RaiseFileError(QDB_WRITEERR);
    if (!source.file_) RaiseFileError(QDB_READERR);
    CheckResult(Registry().CopyFromHandle(file_, handle_, source.file_, source.handle_, size, context,
                                          callback, step));
}

// Only the source is used, so this file need not be open, yet a failed skip is reported under this
// file's name.
void TEngineFile::SkipFrom(TEngineFile& source, int64_t size) {
    if (!source.file_) RaiseFileError(QDB_READERR);
    CheckResult(Registry().SkipFromHandle(source.file_, source.handle_, size));
}

// Reads go to the file itself even while a capture is set, so bytes the capture still holds are
// not seen here. With noError, 3 bytes of a requested 10 return 3, but a negative count still
// raises.
int32_t TEngineFile::Read(void* buffer, int32_t count, bool noError) {
    if (!file_) RaiseFileError(QDB_READERR);
    int32_t n = file_->Read(handle_, buffer, count);
    // A failed system call is an error even when a short read is not.
    if (n < 0 || (n != count && !noError)) RaiseFileError(QDB_READERR);
    return n;
}

void TEngineFile::Write(const void* buffer, int32_t count) {
    if (WriteFaultDue()) RaiseFileError(QDB_WRITEERR);
    if (Capture && file_) {
        const int64_t at = GetPos();
        Capture->Captured(*this, at, buffer, count);
        // The file has not moved, so the position is advanced by hand for the next write to follow
        // on: 100 bytes at 4096 leave it at 4196. A count of 0 is a cut and moves nothing.
        if (count > 0) Seek(at + count, kSeekFromStart);
        return;
    }
    WriteCutPoint();
    if (!file_ || file_->Write(handle_, buffer, count) != count) RaiseFileError(QDB_WRITEERR);
}

// On null the caller falls back to Write, so nothing may have changed by then, the position
// included.
uint8_t* TEngineFile::WriteRoom(int32_t count) {
    if (!Capture || !file_ || count <= 0) return nullptr;
    const int64_t at = GetPos();
    uint8_t* room = Capture->CapturedRoom(*this, at, count);
    if (!room) return nullptr;
    // The write fails, as Write would, before it is made.
    if (WriteFaultDue()) {
        // The fault is asked for only once room was given; on the null path Write asks for it, so
        // one write is not tested twice. The room goes back first, or the capture would keep a
        // write that was reported as failed.
        Capture->TakeBackRoom();
        RaiseFileError(QDB_WRITEERR);
    }
    Seek(at + count, kSeekFromStart);
    return room;
}

void TEngineFile::WriteThrough(int64_t offset, const void* buffer, int32_t count) {
    if (!file_) RaiseFileError(QDB_WRITEERR);
    WriteCutPoint();
    // Seek and write share the file section, so nobody else using it can move the position between
    // them. The old position is not restored afterwards.
    TFileSectionGuard guard(*file_);
    if (file_->Seek(handle_, offset, kSeekFromStart) != offset ||
        file_->Write(handle_, buffer, count) != count)
        RaiseFileError(QDB_WRITEERR);
}

void TEngineFile::Flush() {
    // The capture decides when its writes reach the disk, so the flush is passed to it and the
    // file is not flushed here.
    if (Capture && file_) return Capture->FlushWanted(*this);
    if (file_) file_->Flush(handle_);
}

int64_t TEngineFile::Seek(int64_t offset, uint16_t origin) {
    return file_ ? file_->Seek(handle_, offset, origin) : 0;
}

// A seek by 0 from the current position moves nothing and returns where the file stands.
int64_t TEngineFile::GetPos() {
    return Seek(0, kSeekFromCurrent);
}

int64_t TEngineFile::GetSize() {
    if (!file_) return 0;
    // The size is found by seeking to the end, so the section is held until the old position is
    // back; otherwise another user could read or write at the wrong place.
    TFileSectionGuard guard(*file_);
    int64_t position = GetPos();
    int64_t size = Seek(0, kSeekFromEnd);
    Seek(position, kSeekFromStart);
    return size;
}

void TEngineFile::LockFile() {
    if (file_) file_->LockFileSection();
}

void TEngineFile::UnlockFile() {
    if (file_) file_->UnlockFileSection();
}

// Makes a single attempt and reports failure by its result instead of raising, so that callers can
// run their own retry loop and choose the error.
bool TEngineFile::LockRegion(int64_t offset, int64_t length, bool lock) {
    if (!file_) return false;
    return lock ? file_->Lock(offset, length, handle_) : file_->Unlock(offset, length, handle_);
}

}  // namespace qdb
