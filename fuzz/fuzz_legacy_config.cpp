// Feeds any bytes to the reader of the legacy database layer's configuration
// file. Alias names read must be valid ones; a refused file raises the layer's
// error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInputFile.h"
#include "platform/legacydb/EDBEngineError.h"
#include "platform/legacydb/TLegacyConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    legacydb::TLegacyConfig& config = legacydb::TLegacyConfig::Instance();
    config.SetFileName(FuzzInputFile(data, size, ".cfg"));
    try {
        for (const std::string& name : config.AliasNames()) {
            if (!legacydb::TLegacyConfig::IsValidAliasName(name)) std::abort();
            (void)config.AliasPath(name);
            (void)config.AliasDriver(name);
        }
        (void)config.SystemValue("LOCAL SHARE");
        (void)config.DriverParam("PARADOX", "NET DIR");
    } catch (const legacydb::EDBEngineError&) {
    }
    return 0;
}
