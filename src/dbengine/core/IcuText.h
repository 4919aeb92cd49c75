// ICU's UTF-16 texts (locale names, format symbols) as the engine's
// single-byte Windows-1252 text, and ICU's locale for a Windows locale id.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qdb {

// A character with no Windows-1252 form is replaced by its compatibility
// decomposition less its combining marks ("Māori" becomes "Maori", a narrow
// no-break space a blank). False when some character has no form even then.
bool IcuToEngineText(std::u16string_view text, std::string& result);

// The ICU locale a Windows locale id stands for ("fi_FI" for 0x040B); empty
// when ICU knows no locale for it.
std::string IcuLocaleForID(uint32_t localeID);

}  // namespace qdb
