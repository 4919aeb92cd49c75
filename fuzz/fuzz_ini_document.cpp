// Feeds any bytes to the INI file reader. Whatever it reads must serialize back
// to the same bytes, read its own names back, and take a written value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ini/IniDocument.h"
#include "platform/ini/IniError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ini::IniDocument document = ini::IniDocument::Parse(bytes);
    if (document.Serialize() != bytes) std::abort();
    for (const std::string& section : document.SectionNames()) {
        if (!document.SectionExists(section)) std::abort();
        for (const std::string& key : document.KeyNames(section)) {
            if (!document.ReadValue(section, key)) std::abort();
            (void)document.ReadInteger(section, key, 0);
            (void)document.ReadReal(section, key, 0);
            (void)document.ReadBoolean(section, key, false);
        }
    }
    try {
        document.WriteString("Fuzz", "Arvo", "1");
        if (document.ReadString("Fuzz", "Arvo", "") != "1") std::abort();
        (void)ini::IniDocument::Parse(document.Serialize());
    } catch (const ini::EIniError&) {
    }
    return 0;
}
