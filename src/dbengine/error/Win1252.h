// Conversion between UTF-8 (the engine's public face) and single-byte
// Windows-1252 (record buffers, keys, names and messages inside the engine).
#pragma once

#include <string>
#include <string_view>

#include "platform/vcl/SysUtils.h"

namespace qdb {

// A text that cannot be converted: malformed UTF-8, or a character with no
// Windows-1252 form. Nothing is ever silently replaced.
class EEncodingError : public vcl::Exception {
  public:
    using vcl::Exception::Exception;
};

// Throws EEncodingError on malformed UTF-8 or a character outside Windows-1252.
std::string Utf8ToWin1252(std::string_view utf8);
// The same into out, whose room is reused; out is unspecified after a throw.
void Utf8ToWin1252(std::string_view utf8, std::string& out);

// As Utf8ToWin1252, but reports failure by returning false; result is then unspecified.
bool TryUtf8ToWin1252(std::string_view utf8, std::string& result);

// Never fails: the five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 controls of the same value, so every byte round-trips.
std::string Win1252ToUtf8(std::string_view win1252);

// The same conversion into out, which takes at most 3 bytes per input byte;
// returns the bytes written (no terminator). Allocates nothing.
size_t Win1252ToUtf8(std::string_view win1252, char* out);

}  // namespace qdb
