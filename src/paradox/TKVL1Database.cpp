/*
 * Gives each module a legacy session of its own and keeps one borrowed pointer, which DataModule
 * prefers to a static fallback built only when nothing is installed.
 */
#include "paradox/TKVL1Database.h"

#include "common/Ckvl4struc.h"

TKVL1Database::TKVL1Database(const std::string& networkDirectory)
    : KVLSession(std::make_unique<legacydb::TSession>()) {
    KVLSession->SetNetFileDir(networkDirectory.empty() ? NetworkDir : networkDirectory);
}

TKVL1Database::~TKVL1Database() = default;

namespace {
TKVL1Database* installedModule = nullptr;
}

TKVL1Database* DataModule() {
    if (installedModule != nullptr) return installedModule;
    static TKVL1Database own;
    return &own;
}

// Ownership stays with the caller, who must replace the pointer before freeing that module.
void SetDataModule(TKVL1Database* module) {
    installedModule = module;
}
