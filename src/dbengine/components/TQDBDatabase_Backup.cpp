// Backup and restore of the database component: the directory's operations
// with this component's events as their progress and log callbacks.
#include <vector>

#include "dbengine/components/ComponentHandles.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/error/Win1252.h"

namespace qdb {

namespace {

// Which pair of events the running operation reports to.
enum class TBackupOperation { Backup, Restore };

struct TRunning {
    TQDBDatabase* database;
    TBackupOperation operation;
};

TComponentHandles<TRunning>& Operations() {
    static TComponentHandles<TRunning> handles;
    return handles;
}

bool ProgressCallback(uint32_t userData, std::string_view status, uint16_t percent) {
    TRunning* running = Operations().Find(userData);
    if (running == nullptr) return true;
    const TSteppedProgressEvent& event = running->operation == TBackupOperation::Backup
                                             ? running->database->OnBackupProgress
                                             : running->database->OnRestoreProgress;
    if (event) event(running->database, Win1252ToUtf8(status), percent);
    return true;
}

bool LogCallback(uint32_t userData, std::string_view message) {
    TRunning* running = Operations().Find(userData);
    if (running == nullptr) return true;
    const TLogEvent& event = running->operation == TBackupOperation::Backup ? running->database->OnBackupLog
                                                                            : running->database->OnRestoreLog;
    if (event) event(running->database, Win1252ToUtf8(message));
    return true;
}

std::vector<std::string> NativeNames(const std::vector<std::string>& tables) {
    std::vector<std::string> native;
    native.reserve(tables.size());
    for (const std::string& table : tables) native.push_back(Utf8ToWin1252(table));
    return native;
}

// Registers the callbacks for one operation and always takes them off again.
class TCallbackScope {
  public:
    TCallbackScope(TQDBDatabase& database, TDataDirectory& directory, TBackupOperation operation)
        : directory_(directory), running_{&database, operation} {
        handle_ = Operations().Add(&running_);
        directory_.SetSteppedProgressCallback(handle_, &ProgressCallback);
        directory_.SetLogCallback(handle_, &LogCallback);
    }
    ~TCallbackScope() {
        directory_.SetSteppedProgressCallback(0, nullptr);
        directory_.SetLogCallback(0, nullptr);
        Operations().Remove(handle_);
    }
    TCallbackScope(const TCallbackScope&) = delete;
    TCallbackScope& operator=(const TCallbackScope&) = delete;

  private:
    TDataDirectory& directory_;
    TRunning running_;
    uint32_t handle_ = 0;
};

}  // namespace

bool TQDBDatabase::Backup(const std::string& fileName, const std::string& description, uint8_t compression,
                          const std::vector<std::string>& tables) {
    CheckConnected();
    TCallbackScope scope(*this, *handle_, TBackupOperation::Backup);
    return handle_->Backup(Utf8ToWin1252(fileName), Utf8ToWin1252(description), compression,
                           NativeNames(tables), bool(OnBackupProgress), bool(OnBackupLog));
}

bool TQDBDatabase::BackupInfo(const std::string& fileName, std::string& description, double& backupDateTime,
                              std::vector<std::string>& tables) {
    CheckConnected();
    std::string nativeDescription;
    std::vector<std::string> native;
    const bool result = handle_->BackupInfo(Utf8ToWin1252(fileName), nativeDescription, backupDateTime, native);
    description = Win1252ToUtf8(nativeDescription);
    tables.clear();
    for (const std::string& name : native) tables.push_back(Win1252ToUtf8(name));
    return result;
}

bool TQDBDatabase::Restore(const std::string& fileName, const std::vector<std::string>& tables) {
    CheckConnected();
    TCallbackScope scope(*this, *handle_, TBackupOperation::Restore);
    return handle_->Restore(Utf8ToWin1252(fileName), NativeNames(tables), bool(OnRestoreProgress),
                            bool(OnRestoreLog));
}

}  // namespace qdb
