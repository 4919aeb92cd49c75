/*
 * Keeps the one registered factory in an atomic pointer, so threads may swap and read it without a
 * lock.
 */
#include "dbengine/core/TableFileSet.h"

#include <atomic>

namespace qdb {

namespace {
std::atomic<TTableFileSetFactory> registeredFactory{nullptr};
}

TTableFileSetFactory SetTableFileSetFactory(TTableFileSetFactory factory) {
    return registeredFactory.exchange(factory);
}

TTableFileSetFactory GetTableFileSetFactory() {
    // Null until a factory is registered.
    return registeredFactory.load();
}

}  // namespace qdb
