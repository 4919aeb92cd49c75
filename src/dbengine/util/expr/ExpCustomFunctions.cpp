#include "dbengine/util/expr/ExpCustomFunctions.h"

#include <atomic>

namespace qdb {

namespace {
std::atomic<TCustomFunctionHost*> registeredHost{nullptr};
}  // namespace

void SetCustomFunctionHost(TCustomFunctionHost* host) {
    registeredHost.store(host);
}

TCustomFunctionHost* CustomFunctionHost() {
    return registeredHost.load();
}

}  // namespace qdb
