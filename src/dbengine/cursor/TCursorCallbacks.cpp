// The four callbacks through which long operations report to their caller.
#include "dbengine/cursor/TCursorCallbacks.h"

namespace qdb {

// Stores one function pointer and user value for each kind of report and passes every Do call on
// to the matching slot. Each Set call replaces its whole slot, so a null pointer switches that
// report off. The Do methods test the pointer first, so callers can report without asking whether
// anything is installed.
void TCursorCallbacks::SetSteppedProgressCallback(uint32_t userData, TSteppedProgressCallback* callback) {
    steppedProgress_ = {userData, callback};
}

void TCursorCallbacks::SetLogCallback(uint32_t userData, TLogCallback* callback) {
    log_ = {userData, callback};
}

void TCursorCallbacks::SetProgressCallback(uint32_t userData, TCursorProgressCallback* callback) {
    progress_ = {userData, callback};
}

void TCursorCallbacks::SetDataLostCallback(uint32_t userData, TDataLostCallback* callback) {
    dataLost_ = {userData, callback};
}

void TCursorCallbacks::DoSteppedProgress(std::string_view message, uint16_t step) {
    if (steppedProgress_.Callback) steppedProgress_.Callback(steppedProgress_.UserData, message, step);
}

void TCursorCallbacks::DoLog(std::string_view text) {
    if (log_.Callback) log_.Callback(log_.UserData, text);
}

void TCursorCallbacks::DoProgress(uint16_t percentDone) {
    if (progress_.Callback) progress_.Callback(progress_.UserData, percentDone);
}

void TCursorCallbacks::DoDataLost(uint8_t cause, std::string_view context, bool& continueOperation,
                                  bool& stopAsking) {
    // With no callback both references keep the values they came in with, so the caller has to put
    // its default answers into them before the call.
    if (dataLost_.Callback)
        dataLost_.Callback(dataLost_.UserData, cause, context, continueOperation, stopAsking);
}

void TCursorCallbacks::SetUserData(uint32_t userData) {
    steppedProgress_.UserData = userData;
    log_.UserData = userData;
    progress_.UserData = userData;
    dataLost_.UserData = userData;
}

void TCursorCallbacks::ClearCallbacks() {
    steppedProgress_ = {};
    log_ = {};
    progress_ = {};
    dataLost_ = {};
}

}  // namespace qdb
