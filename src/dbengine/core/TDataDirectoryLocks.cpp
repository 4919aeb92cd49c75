#include "dbengine/core/TDataDirectoryLocks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbStrings.h"

namespace qdb {

namespace {

constexpr int32_t kListHeaderSize = 8;
constexpr uint16_t kReadRegionBytes = 65535;

void SleepMilliseconds(uint16_t ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// 1 to 65534. Each thread seeds its own generator from the system, so forked
// or concurrently started processes do not pick the same bytes in step.
uint16_t RandomReadByte() {
    thread_local std::minstd_rand generator(std::random_device{}() ^ OSGetProcessID());
    std::uniform_int_distribution<uint32_t> pick(0, kReadRegionBytes - 1);
    return uint16_t(std::max<uint32_t>(1, pick(generator)));
}

// A new name beside the lock file for making it: "qdb.lck.<process>-<random>".
// Not guessable, so nobody can take it first on purpose.
std::string TempLockFileName(const std::string& lockFileName) {
    thread_local std::mt19937 generator(std::random_device{}() ^ OSGetProcessID());
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", uint32_t(generator()));
    return lockFileName + "." + std::to_string(OSGetProcessID()) + "-" + suffix;
}

}  // namespace

TDataDirectoryLocks::TDataDirectoryLocks(TLockFileOwner& directory)
    : directory_(directory), lockFile_(directory.Engine(), this) {}

TDataDirectoryLocks::~TDataDirectoryLocks() {
    FreeDataTableLocks();
    lockFile_.CloseFile();
}

TDataEngine& TDataDirectoryLocks::Engine() const {
    return directory_.Engine();
}

std::string TDataDirectoryLocks::GetProperDataDirectoryName() const {
    return directory_.GetProperDataDirectoryName();
}

void TDataDirectoryLocks::Raise(uint16_t code) const {
    Engine().RaiseError(code, {}, {}, GetProperDataDirectoryName());
}

// --- Opening ---------------------------------------------------------------------------------

void TDataDirectoryLocks::Open() {
    lockFile_.Name = directory_.GetDirectoryPath() + Engine().LockFileName;
    lockFile_.InMemory = directory_.GetInMemory();
    lockFile_.Hidden = true;
    if (!lockFile_.Exists() && !CreateLockFile()) readOnly_ = true;
    lockFile_.Exclusive = false;
    for (int attempt = 0; attempt < kLockFileOpenAttempts && lockFile_.Exists(); ++attempt) {
        if (attempt > 0) SleepMilliseconds(kLockFileOpenWait);
        if (TryOpenLockFile()) break;
    }
    if (!lockFile_.Opened()) readOnly_ = true;
    if (!readOnly_ && !lockFile_.InMemory) changeCounters_.Open(lockFile_.Name);
}

bool TDataDirectoryLocks::CreateLockFile() {
    // Made exclusively: when another process makes it first, that one writes
    // the first list and this one opens what it made. Replacing an existing
    // file would lose the slots others gave out meanwhile. On disk the file
    // appears only with its list: made in place, another process could open
    // it between its making and its first list, and neither would write one.
    lockFile_.Exclusive = true;
    lockFile_.MustBeNew = true;
    const bool made = lockFile_.InMemory ? CreateLockFileInPlace() : PublishLockFile();
    lockFile_.MustBeNew = false;
    return made || lockFile_.Exists();
}

bool TDataDirectoryLocks::CreateLockFileInPlace() {
    bool made = false;
    try {
        lockFile_.CreateFile();
        made = created_ = true;
        changeCounter_ = 0;
        PopulateDataTables();
        WriteDataTables();
    } catch (const std::exception&) {
        if (made) FreeDataTableLocks();
    }
    lockFile_.CloseFile();
    return made;
}

bool TDataDirectoryLocks::PublishLockFile() {
    const std::string name = lockFile_.Name;
    bool written = false;
    for (int attempt = 0; attempt < kLockFileTempAttempts && !written; ++attempt) {
        lockFile_.Name = TempLockFileName(name);
        written = WriteTempLockFile();
        // Only a name somebody else holds is worth another try.
        if (!written && !lockFile_.Exists()) break;
    }
    bool published = false;
    if (written) {
        try {
            // Never replaces: a file already in place is the lock file, and
            // this one's list goes with this one's file.
            lockFile_.RenameFile(name);
            published = created_ = true;
        } catch (const std::exception&) {
            DeleteTempLockFile();
        }
    }
    lockFile_.Name = name;
    if (!published) {
        // The other's list is read afresh, not taken for this one's.
        FreeDataTableLocks();
        changeCounter_ = 0;
    }
    return published;
}

bool TDataDirectoryLocks::WriteTempLockFile() {
    try {
        lockFile_.CreateFile();
    } catch (const std::exception&) {
        return false;
    }
    try {
        changeCounter_ = 0;
        PopulateDataTables();
        WriteDataTables();
        lockFile_.CloseFile();
        return true;
    } catch (const std::exception&) {
        lockFile_.CloseFile();
        DeleteTempLockFile();
        return false;
    }
}

void TDataDirectoryLocks::DeleteTempLockFile() {
    try {
        lockFile_.DeleteFile();
    } catch (const std::exception&) {
        // A leftover under a name nobody uses again harms nothing.
    }
}

bool TDataDirectoryLocks::TryOpenLockFile() {
    try {
        lockFile_.OpenFile();
        readOnly_ = lockFile_.ReadOnlyAttribute || lockFile_.ReadOnly;
        if (tableLocks_.empty()) {
            ReadLockFile();
            try {
                ReadDataTables();
            } catch (...) {
                ReadUnlockFile();
                throw;
            }
            ReadUnlockFile();
        }
        return true;
    } catch (const std::exception&) {
        lockFile_.CloseFile();
        return false;
    }
}

// --- Lock primitives ---------------------------------------------------------------------------

bool TDataDirectoryLocks::ReadLock(uint16_t& readByte, int64_t regionStart, uint16_t retryCount,
                                   uint16_t waitTime) {
    uint16_t b = RandomReadByte();
    if (readOnly_) {
        readByte = b;
        return true;
    }
    for (uint32_t failures = 0;;) {
        if (lockFile_.LockRegion(regionStart + b - 1, 1, true)) {
            readByte = b;
            return true;
        }
        if (++failures > retryCount) return false;
        b = RandomReadByte();
        SleepMilliseconds(waitTime);
    }
}

bool TDataDirectoryLocks::ReadUnlock(uint16_t readByte, int64_t regionStart) {
    return readOnly_ || lockFile_.LockRegion(regionStart + readByte - 1, 1, false);
}

bool TDataDirectoryLocks::WriteLock(int64_t start, int64_t length, uint16_t retryCount, uint16_t waitTime) {
    if (readOnly_) return true;
    for (uint32_t failures = 0;;) {
        if (lockFile_.LockRegion(start, length, true)) return true;
        if (++failures > retryCount) return false;
        SleepMilliseconds(waitTime);
    }
}

bool TDataDirectoryLocks::WriteUnlock(int64_t start, int64_t length) {
    return readOnly_ || lockFile_.LockRegion(start, length, false);
}

void TDataDirectoryLocks::ReadLockFile() {
    if (!ReadLock(readByte_, int64_t(Engine().TransLockTop), kLockFileRetryCount, kLockFileWaitTime))
        Raise(QDB_LOCKREADLOCK);
}

void TDataDirectoryLocks::ReadUnlockFile() {
    if (!ReadUnlock(readByte_, int64_t(Engine().TransLockTop))) Raise(QDB_LOCKREADUNLOCK);
}

void TDataDirectoryLocks::WriteLockFile() {
    if (!WriteLock(int64_t(Engine().TransLockTop), kReadRegionBytes, kLockFileRetryCount, kLockFileWaitTime))
        Raise(QDB_LOCKWRITELOCK);
}

void TDataDirectoryLocks::WriteUnlockFile() {
    if (!WriteUnlock(int64_t(Engine().TransLockTop), kReadRegionBytes)) Raise(QDB_LOCKWRITEUNLOCK);
}

// --- Database transaction locks ------------------------------------------------------------------

void TDataDirectoryLocks::MarkAll(uint8_t bits, bool held) {
    for (auto& entry : tableLocks_) held ? entry->SetHeld(bits) : entry->ClearHeld(bits);
}

void TDataDirectoryLocks::TransLockDataDirectory() {
    const TDataEngine& e = Engine();
    if (!WriteLock(int64_t(e.TransLockTop - e.TransLockRegionSize), int64_t(e.TransLockRegionSize),
                   e.TableTransLockRetryCount, e.TableTransLockWaitTime))
        Raise(QDB_TRANSLOCK);
    MarkAll(kHeldTransaction, true);
}

void TDataDirectoryLocks::TransUnlockDataDirectory() {
    const TDataEngine& e = Engine();
    if (!WriteUnlock(int64_t(e.TransLockTop - e.TransLockRegionSize), int64_t(e.TransLockRegionSize)))
        Raise(QDB_TRANSUNLOCK);
    MarkAll(kHeldTransaction, false);
}

void TDataDirectoryLocks::TransWriteLockDataDirectory() {
    const TDataEngine& e = Engine();
    if (!WriteLock(int64_t(e.TableWriteLockTop - e.TransWriteLockRegionSize),
                   int64_t(e.TransWriteLockRegionSize), e.TableWriteLockRetryCount, e.TableWriteLockWaitTime))
        Raise(QDB_TRANSLOCK);
    MarkAll(kHeldWrite, true);
}

void TDataDirectoryLocks::TransWriteUnlockDataDirectory() {
    const TDataEngine& e = Engine();
    if (!WriteUnlock(int64_t(e.TableWriteLockTop - e.TransWriteLockRegionSize),
                     int64_t(e.TransWriteLockRegionSize)))
        Raise(QDB_TRANSUNLOCK);
    MarkAll(kHeldWrite, false);
}

// --- The name list ---------------------------------------------------------------------------

void TDataDirectoryLocks::FreeDataTableLocks() {
    tableLocks_.clear();
}

void TDataDirectoryLocks::PopulateDataTables() {
    FreeDataTableLocks();
    std::vector<std::string> names;
    directory_.ListTableNames(names);
    for (const std::string& name : names) {
        if (int32_t(tableLocks_.size()) >= kMaxTableSlots) break;
        tableLocks_.push_back(
            std::make_unique<TDataTableLocks>(*this, int32_t(tableLocks_.size()) + 1, name));
    }
}

void TDataDirectoryLocks::ReadDataTables() {
    if (readOnly_) return;
    TEngineFileLock section(lockFile_);
    uint8_t head[kListHeaderSize];
    lockFile_.Seek(0, kSeekFromStart);
    // A file its creator did not finish holds no names yet.
    if (lockFile_.Read(head, kListHeaderSize, true) < kListHeaderSize) return;
    const int32_t counter = ReadInt32LE(head);
    if (counter == changeCounter_) return;
    const int32_t listSize = ReadInt32LE(head + 4);
    // A damaged length reads no further than the file goes; the walk below
    // stops at the first name that does not fit.
    const int64_t available = std::max<int64_t>(lockFile_.GetSize() - kListHeaderSize, 0);
    scratch_.assign(size_t(std::clamp<int64_t>(int64_t(listSize) - 4, 0, available)), 0);
    if (!scratch_.empty()) lockFile_.Read(scratch_.data(), int32_t(scratch_.size()));
    size_t pos = 0;
    for (int32_t slot = 1; pos < scratch_.size() && slot <= kMaxTableSlots; ++slot) {
        const size_t length = scratch_[pos];
        if (pos + 1 + length > scratch_.size()) break;
        if (slot > int32_t(tableLocks_.size())) {
            std::string_view name(reinterpret_cast<const char*>(scratch_.data() + pos + 1), length);
            tableLocks_.push_back(std::make_unique<TDataTableLocks>(*this, slot, name));
        }
        pos += 1 + length;
    }
    changeCounter_ = counter;
    scratch_.clear();
}

void TDataDirectoryLocks::WriteDataTables() {
    if (readOnly_) return;
    TEngineFileLock section(lockFile_);
    int32_t listSize = 4;
    for (const auto& entry : tableLocks_) listSize += entry->ImageSize();
    const int32_t counter = WrapIncInteger(changeCounter_);
    scratch_.assign(size_t(listSize) + 4, 0);
    WriteInt32LE(scratch_.data(), counter);
    WriteInt32LE(scratch_.data() + 4, listSize);
    size_t pos = kListHeaderSize;
    for (const auto& entry : tableLocks_) {
        entry->Write(scratch_.data() + pos);
        pos += size_t(entry->ImageSize());
    }
    lockFile_.Seek(0, kSeekFromStart);
    lockFile_.Write(scratch_.data(), int32_t(scratch_.size()));
    lockFile_.Flush();
    changeCounter_ = counter;
    scratch_.clear();
}

int32_t TDataDirectoryLocks::FindDataTable(std::string_view name) const {
    for (size_t i = 0; i < tableLocks_.size(); ++i)
        if (OSCompareFileNames(tableLocks_[i]->Name(), name) == 0) return int32_t(i);
    return -1;
}

void TDataDirectoryLocks::CheckTableLimit() {
    if (int32_t(tableLocks_.size()) >= kMaxTableSlots) Raise(QDB_DATABASEFULL);
}

TDataTableLocks& TDataDirectoryLocks::AddDataTable(std::string_view name) {
    // The list only grows and a name keeps its slot for as long as the file
    // is open, which it is while this list is: a name read from it already
    // needs no look at the file again.
    if (const int32_t known = FindDataTable(name); known >= 0) return *tableLocks_[size_t(known)];
    WriteLockFile();
    try {
        ReadDataTables();
        int32_t found = FindDataTable(name);
        TDataTableLocks* result;
        if (found >= 0) {
            result = tableLocks_[size_t(found)].get();
        } else {
            CheckTableLimit();
            tableLocks_.push_back(
                std::make_unique<TDataTableLocks>(*this, int32_t(tableLocks_.size()) + 1, name));
            try {
                WriteDataTables();
            } catch (...) {
                // The slot exists only once the file names it.
                tableLocks_.pop_back();
                throw;
            }
            result = tableLocks_.back().get();
        }
        WriteUnlockFile();
        return *result;
    } catch (...) {
        try {
            WriteUnlockFile();
        } catch (const std::exception&) {
            // The first failure is the one to report.
        }
        throw;
    }
}

}  // namespace qdb
