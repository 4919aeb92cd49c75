// ICU's UTF-16 texts (locale names, format symbols) as the engine's
// single-byte Windows-1252 text.
#pragma once

#include <string>
#include <string_view>

namespace qdb {

// A character with no Windows-1252 form is replaced by its compatibility
// decomposition less its combining marks ("Māori" becomes "Maori", a narrow
// no-break space a blank). False when some character has no form even then.
bool IcuToEngineText(std::u16string_view text, std::string& result);

}  // namespace qdb
