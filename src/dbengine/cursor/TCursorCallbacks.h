// The four callbacks through which a cursor's long operations (repair,
// upgrade, alteration, index builds, copies) report to their caller, each with
// the user value it was installed with. An empty slot makes its report do
// nothing. The cursor owns one, made with it; its close empties every slot.
#pragma once

#include <cstdint>
#include <string_view>

#include "dbengine/core/TDataDirectory.h"
#include "dbengine/cursor/TDataCursorTypes.h"

namespace qdb {

class TCursorCallbacks {
  public:
    void SetSteppedProgressCallback(uint32_t userData, TSteppedProgressCallback* callback);
    void SetLogCallback(uint32_t userData, TLogCallback* callback);
    void SetProgressCallback(uint32_t userData, TCursorProgressCallback* callback);
    void SetDataLostCallback(uint32_t userData, TDataLostCallback* callback);
    void DoSteppedProgress(std::string_view message, uint16_t step);
    void DoLog(std::string_view text);
    void DoProgress(uint16_t percentDone);
    void DoDataLost(uint8_t cause, std::string_view context, bool& continueOperation, bool& stopAsking);
    bool HasDataLostCallback() const { return dataLost_.Callback != nullptr; }
    bool HasProgressCallback() const { return progress_.Callback != nullptr; }

    // As installed, for an operation that puts one of its own in for a while.
    const TCursorCallback<TSteppedProgressCallback>& SteppedProgress() const { return steppedProgress_; }
    const TCursorCallback<TLogCallback>& Log() const { return log_; }
    const TCursorCallback<TDataLostCallback>& DataLost() const { return dataLost_; }

    // Every slot, installed or not, takes this user value.
    void SetUserData(uint32_t userData);
    void ClearCallbacks();

  private:
    TCursorCallback<TSteppedProgressCallback> steppedProgress_;
    TCursorCallback<TLogCallback> log_;
    TCursorCallback<TCursorProgressCallback> progress_;
    TCursorCallback<TDataLostCallback> dataLost_;
};

}  // namespace qdb
