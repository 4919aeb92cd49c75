// Verifying, repairing and upgrading the table of a closed table component:
// the cursor's operations with this component's events as their progress
// and log callbacks.
#include <string>

#include "dbengine/components/ComponentHandles.h"
#include "dbengine/components/TQDBTable.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/error/Win1252.h"

namespace qdb {

namespace {

constexpr int kRepairFlagMaintenance = 3;

struct TRunning {
    TQDBTable* table;
    const TSteppedProgressEvent* progress;
    const TLogEvent* log;
};

TComponentHandles<TRunning>& Operations() {
    static TComponentHandles<TRunning> handles;
    return handles;
}

bool ProgressCallback(uint32_t userData, std::string_view status, uint16_t percent) {
    TRunning* running = Operations().Find(userData);
    if (running != nullptr && *running->progress) (*running->progress)(running->table, Win1252ToUtf8(status), percent);
    return true;
}

bool LogCallback(uint32_t userData, std::string_view message) {
    TRunning* running = Operations().Find(userData);
    if (running != nullptr && *running->log) (*running->log)(running->table, Win1252ToUtf8(message));
    return true;
}

// Registers the cursor's callbacks for one operation and the component's
// running entry; both go when the scope ends.
class TCallbackScope {
  public:
    TCallbackScope(TQDBTable& table, TDataCursor& cursor, const TSteppedProgressEvent& progress,
                   const TLogEvent& log)
        : running_{&table, &progress, &log} {
        handle_ = Operations().Add(&running_);
        cursor.SetSteppedProgressCallback(handle_, &ProgressCallback);
        cursor.SetLogCallback(handle_, &LogCallback);
    }
    ~TCallbackScope() { Operations().Remove(handle_); }
    TCallbackScope(const TCallbackScope&) = delete;
    TCallbackScope& operator=(const TCallbackScope&) = delete;

  private:
    TRunning running_;
    uint32_t handle_ = 0;
};

class TFlagHold {
  public:
    TFlagHold(TQDBDBDataSet& dataSet, int flag) : dataSet_(dataSet), flag_(flag) { dataSet_.SetDBFlag(flag, true); }
    ~TFlagHold() { dataSet_.SetDBFlag(flag_, false); }
    TFlagHold(const TFlagHold&) = delete;
    TFlagHold& operator=(const TFlagHold&) = delete;

  private:
    TQDBDBDataSet& dataSet_;
    int flag_;
};

}  // namespace

bool TQDBTable::VerifyTable() {
    CheckInactive();
    TFlagHold hold(*this, kRepairFlagMaintenance);
    std::unique_ptr<TDataCursor> cursor = GetHandle(false, true);
    TCallbackScope scope(*this, *cursor, OnVerifyProgress, OnVerifyLog);
    return cursor->RepairTable(true, false, bool(OnVerifyProgress), bool(OnVerifyLog), false, false);
}

bool TQDBTable::RepairTable(bool rebuildIndexes) {
    CheckInactive();
    TFlagHold hold(*this, kRepairFlagMaintenance);
    std::unique_ptr<TDataCursor> cursor = GetHandle(false, true);
    TCallbackScope scope(*this, *cursor, OnRepairProgress, OnRepairLog);
    return cursor->RepairTable(false, false, bool(OnRepairProgress), bool(OnRepairLog), rebuildIndexes, false);
}

void TQDBTable::UpgradeTable() {
    CheckInactive();
    TFlagHold hold(*this, kRepairFlagMaintenance);
    std::unique_ptr<TDataCursor> cursor = GetHandle(false, true);
    TCallbackScope scope(*this, *cursor, OnUpgradeProgress, OnUpgradeLog);
    cursor->UpgradeTable(bool(OnUpgradeProgress), bool(OnUpgradeLog));
}

}  // namespace qdb
