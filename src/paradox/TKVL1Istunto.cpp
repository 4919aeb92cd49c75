/*
 * Builds the three modules lazily inside one part that hangs on the program-wide session, so they
 * share its lifetime and a later call returns the same pointer.
 */
#include "paradox/TKVL1Istunto.h"

#include <memory>

#include "data/CKVL3Istunto.h"
#include "paradox/TKVL1Database.h"

namespace {

struct Modules : CKVL3IstuntoOsa {
    ~Modules() override {
        lookup.reset();
        report.reset();
        // Runs while menu is still alive, since members are destroyed after this body. A module
        // that somebody else installed meanwhile is left in place.
        if (menu && DataModule() == menu.get()) SetDataModule(nullptr);
    }
    std::unique_ptr<TKVL1Database> menu;
    std::unique_ptr<TKVL1Database> lookup;
    std::unique_ptr<TKVL1Database> report;
};

Modules& Current() {
    auto& part = CKVL3Istunto::Current().OlderGeneration();
    if (!part) part = std::make_unique<Modules>();
    // The cast is unchecked, so this slot must hold nothing but a Modules.
    return static_cast<Modules&>(*part);
}

}  // namespace

TKVL1Database* TKVL1Istunto::MenuDatabase() {
    Modules& modules = Current();
    if (!modules.menu) {
        modules.menu = std::make_unique<TKVL1Database>();
        SetDataModule(modules.menu.get());
    }
    return modules.menu.get();
}

TKVL1Database* TKVL1Istunto::LookupDatabase() {
    Modules& modules = Current();
    if (!modules.lookup) modules.lookup = std::make_unique<TKVL1Database>();
    return modules.lookup.get();
}

TKVL1Database* TKVL1Istunto::ReportDatabase() {
    Modules& modules = Current();
    if (!modules.report) modules.report = std::make_unique<TKVL1Database>();
    return modules.report.get();
}
