// The engine object's physical-file and in-memory-file lists.
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TFileRegistry.h"

namespace qdb {

void TFileRegistryDeleter::operator()(TFileRegistry* registry) const noexcept {
    delete registry;
}

TFileRegistry* NewFileRegistry(TDataEngine& engine) {
    return new TFileRegistry(engine);
}

void TDataEngine::FreePhysicalFiles() {
    LockPhysicalFileList();
    fileRegistry_->FreePhysicalFiles();
    UnlockPhysicalFileList();
}

void TDataEngine::FreeMemoryFiles() {
    LockMemoryFileList();
    fileRegistry_->FreeMemoryFiles();
    UnlockMemoryFileList();
}

}  // namespace qdb
