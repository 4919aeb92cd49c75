// Backup of chosen tables into one file, and restore from it.
//
// Backup file (little-endian; a short text is a length byte and its bytes):
// the signature digest of the writing engine (16), the version 42900 (i64),
// the time (double days), the description, the table count (i32) and the
// names, then per table its data file name, BLOB field count (i32), data size
// (i64) and stream, its index file name, size and stream, and, with BLOB
// fields, its BLOB file name, size and stream. Streams are the engine's copy
// streams (CompressedCopyStream.h).
//
// Neither operation trusts the file names a backup carries: a restored table's
// files are named after the listed table inside this database, and are written
// beside the old ones first so that a damaged stream leaves the table as it was.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/core/TBufferedFile.h"
#include "dbengine/core/TEngineFile.h"
#include "dbengine/core/TFileRegistry.h"
#include "dbengine/core/TableFileNames.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbMD5.h"
#include "dbengine/util/QdbPaths.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

namespace {

// Stored right after the signature digest. BackupInfo and Restore read these 8 bytes to move past
// them and do not compare the number.
constexpr int64_t kBackupVersion = 42900;
constexpr size_t kMaxLogLine = 255;
// The largest length a single length byte can state.
constexpr size_t kMaxShortText = 255;
// Suffixes of files while they are being written.
constexpr const char* kBackupWorkSuffix = ".tmp";
constexpr const char* kRestoreWorkSuffix = ".rst";

std::string NowText() {
    return vcl::DateTimeToStr(vcl::Now());
}

// The cut comes before the narrowing to one byte: a 300-byte description is stored as length 255
// and its first 255 bytes, whereas 300 narrowed directly would become 44. An empty text is the
// single byte 0.
void WriteShortText(TEngineFile& file, std::string_view text) {
    text = text.substr(0, kMaxShortText);
    uint8_t length = uint8_t(text.size());
    file.Write(&length, 1);
    if (length > 0) file.Write(text.data(), length);
}

// The counterpart of WriteShortText. It consumes the length byte and exactly that many bytes, so
// the file is left at the start of the next item.
std::string ReadShortText(TEngineFile& file) {
    uint8_t length = 0;
    file.Read(&length, 1);
    std::string text(length, '\0');
    if (length > 0) file.Read(text.data(), length);
    return text;
}

// Goes through a byte array in fixed little-endian order, so the file reads the same whatever the
// byte order of the machine.
void WriteI32(TEngineFile& file, int32_t value) {
    uint8_t bytes[4];
    WriteInt32LE(bytes, value);
    file.Write(bytes, 4);
}

void WriteI64(TEngineFile& file, int64_t value) {
    uint8_t bytes[8];
    WriteInt64LE(bytes, value);
    file.Write(bytes, 8);
}

int32_t ReadI32(TEngineFile& file) {
    uint8_t bytes[4];
    file.Read(bytes, 4);
    return ReadInt32LE(bytes);
}

int64_t ReadI64(TEngineFile& file) {
    uint8_t bytes[8];
    file.Read(bytes, 8);
    return ReadInt64LE(bytes);
}

double ReadDouble(TEngineFile& file) {
    uint8_t bytes[8];
    file.Read(bytes, 8);
    return ReadDoubleLE(bytes);
}

// The name a list entry or a stored data file name compares by: no path, no
// data extension.
std::string BareTableName(TDataEngine& engine, std::string_view name) {
    return StripFilePathAndExtension(name, engine.TableDataExtension);
}

// Cuts after the last separator of either kind, so "a/b\c" gives "c"; a name without a separator
// comes back whole.
std::string FileNameOnly(std::string_view name) {
    const size_t at = name.find_last_of("/\\");
    return std::string(at == std::string_view::npos ? name : name.substr(at + 1));
}

// Stricter than looking for a separator: a colon counts too, and so does ".." anywhere, even
// inside a name such as "a..b". Restore treats a stored name that matches here as not selected.
bool HasPathParts(std::string_view name) {
    return name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
           name.find(':') != std::string_view::npos || name.find("..") != std::string_view::npos;
}

}  // namespace

// The server runs a remote backup or restore and sends progress and log lines
// only when asked; the answer is its result.
bool TDataDirectory::RemoteBackupRequest(uint16_t code, std::string_view fileName,
                                         std::string_view description, uint8_t compression,
                                         const std::vector<std::string>& tables, bool progressWanted,
                                         bool logWanted) {
    TRemoteRequest request(session_);
    session_.CheckForConnection(true);
    session_.SetRequestCode(code);
    session_.BeginPack();
    session_.PackU32(ServerHandle);
    session_.PackString(fileName);
    // The order of the packed values is the request's layout. Restore passes an empty description
    // and compression 0, and neither is sent, so a restore request goes straight from the file
    // name to the table count.
    if (code == REQUEST_BACKUP) {
        session_.PackString(description);
        session_.PackU8(compression);
    }
    session_.PackU32(uint32_t(tables.size()));
    for (const std::string& name : tables) session_.PackString(name);
    session_.PackBool(progressWanted);
    session_.PackBool(logWanted);
    session_.EndPack();
    SendReceive();
    // A server error is raised here, before the reply is read as a plain yes or no.
    session_.CheckForException();
    return session_.UnpackBool();
}

// Longer messages are cut to 255 bytes, which matters for lines that carry a path or an exception
// text.
void TDataDirectory::LogLine(std::string_view message) {
    DoLog(message.substr(0, kMaxLogLine));
}

// --- Backup ------------------------------------------------------------------------------------

bool TDataDirectory::Backup(std::string_view fileName, std::string_view description, uint8_t compression,
                            const std::vector<std::string>& tables, bool progressWanted, bool logWanted) {
    // Stands outside the try, so what it raises reaches the caller; failures of a local backup
    // after the try begins are logged and returned as false.
    CheckTransaction();
    if (GetIsRemote())
        return RemoteBackupRequest(REQUEST_BACKUP, fileName, description, compression, tables, progressWanted,
                                   logWanted);
    const std::string databaseName = GetProperDataDirectoryName();
    LogLine("Backup of database " + databaseName + " started at " + NowText());
    TDataEngine& engine = Engine();
    const std::string finalName(fileName);
    // The work file lies beside the final one, so the rename at the end stays within one
    // directory.
    const std::string workName = finalName + kBackupWorkSuffix;
    TEngineFile backup(engine, this);
    backup.Name = workName;
    backup.InMemory = false;
    backup.Exclusive = true;
    // These two flags tell the catch block what there is to undo: a lock that was never obtained
    // is not released, and a work file that was never made is not deleted.
    bool locked = false;
    bool created = false;
    try {
        if (compression > 9) compression = 9;
        // Held until after the rename, so the tables, copied one after another, are all read under
        // one full-database transaction lock.
        locks_->TransLockDataDirectory();
        locked = true;
        backup.CreateFile();
        created = true;
        LogLine("Backup file " + finalName + " created");
        backup.Write(engine.SignatureDigest.data(), int32_t(engine.SignatureDigest.size()));
        WriteI64(backup, kBackupVersion);
        uint8_t time[8];
        WriteDoubleLE(time, double(vcl::Now()));
        backup.Write(time, 8);
        WriteShortText(backup, description);
        // Count and names come before the first table's streams, so BackupInfo can list the tables
        // without reading through the data. The second loop writes the tables in the same order as
        // the names.
        WriteI32(backup, int32_t(tables.size()));
        for (const std::string& name : tables) WriteShortText(backup, BareTableName(engine, name));
        for (const std::string& name : tables) BackupTable(backup, name, compression);
        // Flushed and closed before the rename, so nothing is left to write once the file bears
        // its final name.
        backup.Flush();
        backup.CloseFile();
        // Only a complete backup takes the name; an older one stays until then.
        if (std::rename(workName.c_str(), finalName.c_str()) != 0) {
            // When the rename fails, created is still true, so the raise below leads to the work
            // file being deleted in the catch block.
            engine.OSError();
            Raise(QDB_OSEACCES, finalName);
        }
        // After the rename the work name no longer belongs to this backup; clearing the flag keeps
        // a later failure from deleting a file by that name.
        created = false;
        LogLine("Backup of database " + databaseName + " completed at " + NowText());
        locks_->TransUnlockDataDirectory();
        return true;
    } catch (const std::exception& e) {
        // Closed before the delete, since some systems refuse to delete a file that is open.
        backup.CloseFile();
        if (created) OSFileDelete(workName);
        if (locked) {
            try {
                // A failure to unlock is swallowed so that the log line below still reports the
                // first error.
                locks_->TransUnlockDataDirectory();
            } catch (const std::exception&) {
            }
        }
        LogLine("Error during backup of database " + databaseName + " - " + e.what());
        return false;
    }
}

// Writes one table's section: data, index and, with BLOB fields, BLOB file, each as name, size and
// stream. The table is closed on both ways out, and an exception goes on to Backup, which abandons
// the whole file.
void TDataDirectory::BackupTable(TEngineFile& backup, std::string_view name, uint8_t compression) {
    TDataEngine& engine = Engine();
    const std::string tableName = BareTableName(engine, name);
    LogLine("Starting backup of table " + tableName);
    TDataTable* table = OpenDataTable(name, name, false, false, false, false, false, true);
    const uint16_t step = Session().GetProgressPercent();
    const TCopyProgressCallback progress = [this](int32_t, std::string_view file, uint16_t percent) {
        DoSteppedProgress(file, percent);
        return true;
    };
    try {
        const bool blobs = table->HasBlobFields();
        struct Part {
            TBufferedFile& file;
            const char* label;
        };
        // The order is part of the format, because Restore and RestoreTable read by position. The
        // parts hold references to the table's own files, so the table has to stay open until the
        // loop ends.
        std::vector<Part> parts = {{table->DataFile(), " (data) "}, {table->IndexFile(), " (index) "}};
        if (blobs) parts.push_back({table->BlobFile(), " (BLOBs) "});
        for (size_t i = 0; i < parts.size(); ++i) {
            TBufferedFile& file = parts[i].file;
            // The size of the table file itself, before compression. It precedes the stream
            // because both restoring and skipping need it to know how much the stream stands for.
            const int64_t size = file.GetSize();
            WriteShortText(backup, FileNameOnly(file.Name));
            // Written once per table, between the data file's name and its size. With 0 the reader
            // expects two streams, with 1 or more it expects a third for the BLOBs.
            if (i == 0) WriteI32(backup, blobs ? table->Files().GetBlobFieldCount() : 0);
            WriteI64(backup, size);
            LogLine("Backing up table " + tableName + parts[i].label + std::to_string(size) + " bytes");
            file.CopyTo(backup, compression, 0, progress, step);
        }
        LogLine("Backup of table " + tableName + " completed");
    } catch (...) {
        CloseDataTable(table, false, false, false, false);
        throw;
    }
    CloseDataTable(table, false, false, false, false);
}

// --- Backup information ------------------------------------------------------------------------

namespace {

// Accepts the digest of this engine's own signature or that of the default one. An engine with a
// custom signature therefore reads backups made under the default, but not the other way round.
// The fail callback has to raise: if it returned, reading would go on. Afterwards the file stands
// at the version.
void CheckBackupSignature(TEngineFile& file, TDataEngine& engine, const std::function<void()>& fail) {
    TMD5Digest digest{};
    file.Read(digest.data(), int32_t(digest.size()));
    if (digest != engine.SignatureDigest && digest != MD5String(kDefaultEngineSignature)) fail();
}

}  // namespace

bool TDataDirectory::BackupInfo(std::string_view fileName, std::string& description, double& backupTime,
                                std::vector<std::string>& tables) {
    // Emptied first, so a raised error leaves no names from an earlier call. The description and
    // time are assigned only on success and otherwise keep the caller's values.
    tables.clear();
    if (GetIsRemote()) {
        TRemoteRequest request(session_);
        session_.CheckForConnection(true);
        session_.SetRequestCode(REQUEST_BACKUPINFO);
        session_.BeginPack();
        session_.PackU32(ServerHandle);
        session_.PackString(fileName);
        session_.EndPack();
        SendReceive();
        session_.CheckForException();
        // The reply is unpacked in its fixed order even when the result is false, because the
        // later values can be reached only by passing the earlier ones.
        const bool result = session_.UnpackBool();
        std::string text = session_.UnpackString();
        uint8_t time[8] = {};
        if (session_.Unpack(time, 8) != 8) Engine().RaiseError(QDB_UNCOMPRESS, session_.GetRemoteLocation());
        // With 40 bytes left in the reply, a count of 10 passes and 11 is refused before the loop
        // starts.
        const uint32_t count = session_.UnpackU32();
        // Each name costs at least its 4-byte length: a count the reply cannot hold is damage.
        if (count > session_.RemainingReplySize() / 4)
            Engine().RaiseError(QDB_UNCOMPRESS, session_.GetRemoteLocation());
        for (uint32_t i = 0; i < count; ++i) tables.push_back(session_.UnpackString());
        if (result) {
            description = std::move(text);
            backupTime = ReadDoubleLE(time);
        }
        return result;
    }
    TEngineFile backup(Engine(), this);
    backup.Name = std::string(fileName);
    backup.Exclusive = true;
    backup.ReadOnly = true;
    try {
        backup.OpenFile();
        CheckBackupSignature(backup, Engine(), [&] { Raise(QDB_BADSIGNATURE, fileName); });
        ReadI64(backup);
        const double time = ReadDouble(backup);
        std::string text = ReadShortText(backup);
        const int32_t count = ReadI32(backup);
        // Without this test a negative count would skip the loop below and report success with an
        // empty list.
        if (count < 0) Raise(QDB_READERR, fileName);
        // Names collect in a local list and move to the caller only after the last one has been
        // read, so a file that ends midway gives no partial list.
        std::vector<std::string> names;
        for (int32_t i = 0; i < count; ++i) names.push_back(ReadShortText(backup));
        backup.CloseFile();
        description = std::move(text);
        backupTime = time;
        tables = std::move(names);
        return true;
    } catch (const std::exception&) {
        backup.CloseFile();
        tables.clear();
        return false;
    }
}

// --- Restore -----------------------------------------------------------------------------------

bool TDataDirectory::Restore(std::string_view fileName, const std::vector<std::string>& tables,
                             bool progressWanted, bool logWanted) {
    CheckTransaction();
    if (GetIsRemote())
        return RemoteBackupRequest(REQUEST_RESTORE, fileName, {}, 0, tables, progressWanted, logWanted);
    const std::string databaseName = GetProperDataDirectoryName();
    LogLine("Restore of database " + databaseName + " started at " + NowText());
    TDataEngine& engine = Engine();
    TEngineFile backup(engine, this);
    backup.Name = std::string(fileName);
    backup.InMemory = false;
    backup.Exclusive = true;
    backup.ReadOnly = true;
    // One flag for each lock, because a failure can come after the first is taken and before the
    // second.
    bool transLocked = false;
    bool writeLocked = false;
    try {
        // Comes before the locks because in a read-only database they succeed without locking
        // anything. Being inside the try, a refusal is logged and returned as false.
        CheckNotReadOnly(fileName);
        locks_->TransLockDataDirectory();
        transLocked = true;
        backup.OpenFile();
        LogLine("Backup file " + std::string(fileName) + " read");
        // Covers the read and write locks of every table slot, so other sessions are kept off the
        // tables while files are replaced. It is taken after the transaction lock and released
        // before it.
        locks_->TransWriteLockDataDirectory();
        writeLocked = true;
        CheckBackupSignature(backup, engine, [&] { Raise(QDB_BADSIGNATURE, fileName); });
        ReadI64(backup);
        ReadDouble(backup);
        ReadShortText(backup);
        const int32_t count = ReadI32(backup);
        if (count < 0) Raise(QDB_READERR, fileName);
        // The name list is only passed over; the choice below goes by the data file name stored
        // with each table's section.
        for (int32_t i = 0; i < count; ++i) ReadShortText(backup);
        // Sections have no stored offsets, so the next one is found only by reading or skipping
        // the present one to its end. Tables that were not asked for go through the loop as well.
        for (int32_t i = 0; i < count; ++i) {
            const std::string dataFileName = ReadShortText(backup);
            const int32_t blobFieldCount = ReadI32(backup);
            const int64_t dataSize = ReadI64(backup);
            if (dataSize < 0) Raise(QDB_READERR, fileName);
            const std::string stored = BareTableName(engine, dataFileName);
            const std::string* selected = nullptr;
            // A stored name with a path in it matches no table of this database.
            if (!HasPathParts(dataFileName)) {
                for (const std::string& listed : tables) {
                    // Both sides are reduced to bare names and compared by the file-name rules.
                    // The first match wins, and a listed name that the backup does not hold has no
                    // effect on the result.
                    if (OSCompareFileNames(BareTableName(engine, listed), stored) == 0) {
                        selected = &listed;
                        break;
                    }
                }
            }
            // RestoreTable reads the rest of this section, index and BLOB parts included, so the
            // skipping below must not run for it.
            if (selected) {
                RestoreTable(backup, BareTableName(engine, *selected), dataFileName, blobFieldCount, dataSize);
                continue;
            }
            // Passes over the section in the order BackupTable wrote it: data stream, then name,
            // size and stream of the index, then the same for the BLOBs when the field count is
            // above 0.
            backup.SkipFrom(backup, dataSize);
            ReadShortText(backup);
            int64_t size = ReadI64(backup);
            if (size < 0) Raise(QDB_READERR, fileName);
            backup.SkipFrom(backup, size);
            if (blobFieldCount > 0) {
                ReadShortText(backup);
                size = ReadI64(backup);
                if (size < 0) Raise(QDB_READERR, fileName);
                backup.SkipFrom(backup, size);
            }
        }
        // Cleared before the call, so if the unlock raises, the catch block does not try the same
        // unlock again. The transaction lock's flag is handled the same way.
        writeLocked = false;
        locks_->TransWriteUnlockDataDirectory();
        backup.CloseFile();
        LogLine("Restore of database " + databaseName + " completed at " + NowText());
        transLocked = false;
        locks_->TransUnlockDataDirectory();
        return true;
    } catch (const std::exception& e) {
        // The two unlocks have separate try blocks, so a failure of the first does not keep the
        // second from being tried.
        try {
            if (writeLocked) locks_->TransWriteUnlockDataDirectory();
        } catch (const std::exception&) {
        }
        backup.CloseFile();
        try {
            if (transLocked) locks_->TransUnlockDataDirectory();
        } catch (const std::exception&) {
        }
        // Tables are replaced one by one as the loop reaches them, so an error in the third leaves
        // the first two restored even though the result is false.
        LogLine("Error during restore of database " + databaseName + " - " + e.what());
        return false;
    }
}

// Called with the backup standing at the start of the data stream, and leaves it after the table's
// last stream. It works in two phases: all streams are unpacked into work files, and only then are
// the table's files replaced.
void TDataDirectory::RestoreTable(TEngineFile& backup, std::string_view name, std::string_view /*dataFileName*/,
                                  int32_t blobFieldCount, int64_t dataSize) {
    TDataEngine& engine = Engine();
    const std::string tableName(name);
    // Checked before the name becomes part of any path below.
    if (!IsPlainTableName(tableName)) Raise(QDB_OSEACCES, tableName);
    LogLine("Starting restore of table " + tableName);
    const uint16_t step = Session().GetProgressPercent();
    const TCopyProgressCallback progress = [this](int32_t, std::string_view file, uint16_t percent) {
        // Progress names the table file, not the work file beside it.
        std::string_view shown = file;
        const std::string_view suffix = kRestoreWorkSuffix;
        // The length test comes first because the subtraction is unsigned and would wrap for a
        // shorter name. "X.rst" is shown as "X"; a name that is nothing but the suffix stays as it
        // is.
        if (shown.size() > suffix.size() && shown.substr(shown.size() - suffix.size()) == suffix)
            shown.remove_suffix(suffix.size());
        DoSteppedProgress(shown, percent);
        return true;
    };
    const std::string root = Path + TableFileRoot(tableName);
    struct Part {
        std::string finalName;
        std::string workName;
        const char* label;
    };
    std::vector<Part> parts;
    const std::string extensions[] = {engine.TableDataExtension, engine.TableIndexExtension,
                                      engine.TableBlobExtension};
    const char* labels[] = {" (data) ", " (indexes) ", " (BLOBs) "};
    // Follows the count stored in the backup, the same test by which BackupTable decided whether
    // to write a third stream.
    const size_t partCount = blobFieldCount > 0 ? 3 : 2;
    for (size_t i = 0; i < partCount; ++i)
        parts.push_back({root + extensions[i], root + extensions[i] + kRestoreWorkSuffix, labels[i]});
    const bool inMemory = GetInMemory();
    TFileRegistry& registry = engine.FileRegistry();
    // Goes over every part, so after a failure it also names work files that were not made yet or
    // were already renamed.
    auto removeWork = [&] {
        for (const Part& part : parts) registry.DeleteFile(part.workName, inMemory);
    };
    try {
        for (size_t i = 0; i < parts.size(); ++i) {
            int64_t size = dataSize;
            // The data part's name and size were already read by Restore to choose the table; the
            // later parts still have theirs ahead in the file.
            if (i > 0) {
                ReadShortText(backup);
                size = ReadI64(backup);
                if (size < 0) Raise(QDB_READERR, backup.Name);
            }
            TEngineFile file(engine, this);
            file.Name = parts[i].workName;
            file.InMemory = inMemory;
            file.Exclusive = true;
            file.CreateFile();
            LogLine("Restoring table " + tableName + parts[i].label + std::to_string(size) + " bytes");
            try {
                file.CopyFrom(backup, size, 0, progress, step);
            } catch (...) {
                // Closed before the exception goes on, because the outer handler deletes the work
                // files by name.
                file.CloseFile();
                throw;
            }
            // Written out and closed before the next part begins, so no work file is still open
            // here when the renames start.
            file.Flush();
            file.CloseFile();
        }
        // Every stream read back whole: the table's files are replaced now.
        PrepareTableChange(tableName);
        int32_t index;
        // If this directory still lists a table under the name, that object goes to TakeTable
        // before the files it stands for are replaced.
        if (FindDataTable(TableNameOf(tableName, false), index)) TakeTable(tables_[size_t(index)].get());
        for (const Part& part : parts) {
            // The old file makes way first, so the work file can take a free name.
            registry.DeleteFile(part.finalName, inMemory);
            int32_t result = registry.RenameFile(part.workName, inMemory, part.finalName);
            // A negative result carries the error code with its sign turned: -300 is raised as
            // code 300.
            if (result < 0) Raise(uint16_t(-result), tableName);
        }
    } catch (...) {
        removeWork();
        throw;
    }
    LogLine("Restore of table " + tableName + " completed");
}

}  // namespace qdb
