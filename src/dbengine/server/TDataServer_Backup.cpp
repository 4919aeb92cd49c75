// The main listener's backup, backup information and restore requests.
//
// A client names the backup file relative to the database's directory: the
// server never writes or reads a backup file elsewhere, so the name is resolved
// there and refused (11013) when it is absolute, climbs out with "..", or
// leads out through a link.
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

// The client's callbacks on the database for one operation, taken off again after it.
class TCallbackScope {
  public:
    TCallbackScope(TDataDirectory& directory, bool progress, bool log) : directory_(directory) {
        directory_.SetSteppedProgressCallback(0, progress ? SteppedProgressCallback : nullptr);
        directory_.SetLogCallback(0, log ? LogCallback : nullptr);
    }
    ~TCallbackScope() {
        directory_.SetSteppedProgressCallback(0, nullptr);
        directory_.SetLogCallback(0, nullptr);
    }
    TCallbackScope(const TCallbackScope&) = delete;
    TCallbackScope& operator=(const TCallbackScope&) = delete;

  private:
    TDataDirectory& directory_;
};

void DoBackup(TBaseThread& t) {
    TDataDirectory& directory = UnpackDirectory(t, drBackup);
    const std::string fileName = t.Codec.UnpackString();
    const std::string description = t.Codec.UnpackString();
    const uint8_t compression = t.Codec.UnpackU8();
    const std::vector<std::string> tables = UnpackNames(t.Codec);
    const bool progress = t.Codec.UnpackBool();
    const bool log = t.Codec.UnpackBool();
    const std::string path = BackupPath(directory, fileName);
    TCallbackScope scope(directory, progress, log);
    t.Codec.PackBool(directory.Backup(path, description, compression, tables, false, false));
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
    const std::string path = BackupPath(directory, fileName);
    TCallbackScope scope(directory, progress, log);
    t.Codec.PackBool(directory.Restore(path, tables, false, false));
}

}  // namespace

void RegisterBackupRequests(TRequestHandlers& h) {
    Register(h, REQUEST_BACKUP, DoBackup);
    Register(h, REQUEST_BACKUPINFO, DoBackupInfo);
    Register(h, REQUEST_RESTORE, DoRestore);
}

}  // namespace qdb
