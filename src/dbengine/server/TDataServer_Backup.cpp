// The main listener's backup, backup information and restore requests.
//
// A client names the backup file relative to the database's directory: the
// server never writes or reads a backup file elsewhere, so the name is resolved
// there and refused (11013) when it is absolute, climbs out with "..", or
// leads out through a link. Its log lines name the file as the client did; the
// database is named by its name, as on any server engine.
#include <string>
#include <vector>

#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/server/ServerRequestSupport.h"
#include "dbengine/server/TDataServer.h"

namespace qdb {

using namespace serverrequests;

namespace {

TDataDirectory& UnpackDirectory(TBaseThread& t, TDatabaseRight right) {
    TDataDirectory* directory = SessionOf(t).FindDirectory(t.Codec.UnpackHandle());
    CheckRight(t, *directory, right);
    return *directory;
}

std::string BackupPath(TDataDirectory& directory, const std::string& fileName) {
    return ConfinedFileName(directory, fileName, [&](const char* why) {
        RaiseEngineError(nullptr, QDB_OSEACCES, {}, {}, directory.Name, fileName, {}, {}, why);
    });
}

std::vector<std::string> UnpackNames(TWireCodec& codec) {
    const uint32_t count = codec.UnpackCount(4);
    std::vector<std::string> names;
    names.reserve(count);
    for (uint32_t i = 0; i < count; ++i) names.push_back(codec.UnpackString());
    return names;
}

// The backup file of the operation running on this thread: as the client named it
// and as the server resolved it inside the database's directory.
struct TBackupFileNames {
    std::string Given;
    std::string Resolved;
};
thread_local const TBackupFileNames* tBackupFileNames = nullptr;

// The longest log line the engine hands over.
constexpr size_t kMaxLogLine = 255;

// The client hears of its backup file by the name it gave: the server's directories
// stay the server's own. A line cut at its limit may end inside the resolved name.
bool BackupLogCallback(uint32_t userData, std::string_view message) {
    const TBackupFileNames* names = tBackupFileNames;
    if (names == nullptr || names->Resolved.empty()) return LogCallback(userData, message);
    std::string line(message);
    const std::string& resolved = names->Resolved;
    size_t at = line.find(resolved);
    if (at != std::string::npos) {
        for (; at != std::string::npos; at = line.find(resolved, at + names->Given.size()))
            line.replace(at, resolved.size(), names->Given);
    } else if (line.size() >= kMaxLogLine) {
        for (size_t from = 0; from + 2 <= line.size(); ++from)
            if (resolved.compare(0, line.size() - from, line, from, std::string::npos) == 0) {
                line.replace(from, std::string::npos, names->Given);
                break;
            }
    }
    if (line.size() > kMaxLogLine) line.resize(kMaxLogLine);
    return LogCallback(userData, line);
}

// The client's callbacks on the database for one operation, taken off again after it.
class TCallbackScope {
  public:
    TCallbackScope(TDataDirectory& directory, bool progress, bool log, const TBackupFileNames& names)
        : directory_(directory), previousNames_(tBackupFileNames) {
        tBackupFileNames = &names;
        directory_.SetSteppedProgressCallback(0, progress ? SteppedProgressCallback : nullptr);
        directory_.SetLogCallback(0, log ? BackupLogCallback : nullptr);
    }
    ~TCallbackScope() {
        directory_.SetSteppedProgressCallback(0, nullptr);
        directory_.SetLogCallback(0, nullptr);
        tBackupFileNames = previousNames_;
    }
    TCallbackScope(const TCallbackScope&) = delete;
    TCallbackScope& operator=(const TCallbackScope&) = delete;

  private:
    TDataDirectory& directory_;
    const TBackupFileNames* previousNames_;
};

void DoBackup(TBaseThread& t) {
    TDataDirectory& directory = UnpackDirectory(t, drBackup);
    const std::string fileName = t.Codec.UnpackString();
    const std::string description = t.Codec.UnpackString();
    const uint8_t compression = t.Codec.UnpackU8();
    const std::vector<std::string> tables = UnpackNames(t.Codec);
    const bool progress = t.Codec.UnpackBool();
    const bool log = t.Codec.UnpackBool();
    const TBackupFileNames names{fileName, BackupPath(directory, fileName)};
    TCallbackScope scope(directory, progress, log, names);
    t.Codec.PackBool(directory.Backup(names.Resolved, description, compression, tables, false, false));
}

void DoBackupInfo(TBaseThread& t) {
    TDataDirectory& directory = UnpackDirectory(t, drRestore);
    const std::string path = BackupPath(directory, t.Codec.UnpackString());
    std::string description;
    double backupTime = 0;
    std::vector<std::string> tables;
    t.Codec.PackBool(directory.BackupInfo(path, description, backupTime, tables));
    t.Codec.PackString(description);
    t.Codec.PackDouble(backupTime);
    t.Codec.PackU32(uint32_t(tables.size()));
    for (const std::string& name : tables) t.Codec.PackString(name);
}

void DoRestore(TBaseThread& t) {
    TDataDirectory& directory = UnpackDirectory(t, drRestore);
    const std::string fileName = t.Codec.UnpackString();
    const std::vector<std::string> tables = UnpackNames(t.Codec);
    const bool progress = t.Codec.UnpackBool();
    const bool log = t.Codec.UnpackBool();
    const TBackupFileNames names{fileName, BackupPath(directory, fileName)};
    TCallbackScope scope(directory, progress, log, names);
    t.Codec.PackBool(directory.Restore(names.Resolved, tables, false, false));
}

}  // namespace

void RegisterBackupRequests(TRequestHandlers& h) {
    Register(h, REQUEST_BACKUP, DoBackup);
    Register(h, REQUEST_BACKUPINFO, DoBackupInfo);
    Register(h, REQUEST_RESTORE, DoRestore);
}

}  // namespace qdb
