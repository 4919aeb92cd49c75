// Verifying, repairing and upgrading the table of a closed table component:
// the cursor's operations with this component's events as their progress
// and log callbacks.
#include <string>

#include "dbengine/components/ComponentHandles.h"
#include "dbengine/components/TQDBTable.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TTableRepair.h"
#include "dbengine/error/Win1252.h"

namespace qdb {

namespace {

constexpr int kRepairFlagMaintenance = 3;

struct TRepairRunning {
    TQDBTable* table;
    const TSteppedProgressEvent* progress;
    const TLogEvent* log;
};

TComponentHandles<TRepairRunning>& RepairOperations() {
    static TComponentHandles<TRepairRunning> handles;
    return handles;
}

bool RepairProgressCallback(uint32_t userData, std::string_view status, uint16_t percent) {
    TRepairRunning* running = RepairOperations().Find(userData);
    if (running != nullptr && *running->progress) (*running->progress)(running->table, Win1252ToUtf8(status), percent);
    return true;
}

bool RepairLogCallback(uint32_t userData, std::string_view message) {
    TRepairRunning* running = RepairOperations().Find(userData);
    if (running != nullptr && *running->log) (*running->log)(running->table, Win1252ToUtf8(message));
    return true;
}

// Registers the cursor's callbacks for one operation and the component's
// running entry; both go when the scope ends.
class TRepairCallbackScope {
  public:
    TRepairCallbackScope(TQDBTable& table, TDataCursor& cursor, const TSteppedProgressEvent& progress,
                         const TLogEvent& log)
        : running_{&table, &progress, &log} {
        handle_ = RepairOperations().Add(&running_);
        cursor.Callbacks().SetSteppedProgressCallback(handle_, &RepairProgressCallback);
        cursor.Callbacks().SetLogCallback(handle_, &RepairLogCallback);
    }
    ~TRepairCallbackScope() { RepairOperations().Remove(handle_); }
    TRepairCallbackScope(const TRepairCallbackScope&) = delete;
    TRepairCallbackScope& operator=(const TRepairCallbackScope&) = delete;

  private:
    TRepairRunning running_;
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
    TRepairCallbackScope scope(*this, *cursor, OnVerifyProgress, OnVerifyLog);
    return TTableRepair(*cursor).RepairTable(true, false, bool(OnVerifyProgress), bool(OnVerifyLog), false,
                                             false);
}

bool TQDBTable::RepairTable(bool rebuildIndexes) {
    CheckInactive();
    TFlagHold hold(*this, kRepairFlagMaintenance);
    std::unique_ptr<TDataCursor> cursor = GetHandle(false, true);
    TRepairCallbackScope scope(*this, *cursor, OnRepairProgress, OnRepairLog);
    return TTableRepair(*cursor).RepairTable(false, false, bool(OnRepairProgress), bool(OnRepairLog),
                                             rebuildIndexes, false);
}

void TQDBTable::UpgradeTable() {
    CheckInactive();
    TFlagHold hold(*this, kRepairFlagMaintenance);
    std::unique_ptr<TDataCursor> cursor = GetHandle(false, true);
    TRepairCallbackScope scope(*this, *cursor, OnUpgradeProgress, OnUpgradeLog);
    TTableRepair(*cursor).UpgradeTable(bool(OnUpgradeProgress), bool(OnUpgradeLog));
}

}  // namespace qdb
