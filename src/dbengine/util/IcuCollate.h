// Windows-1252 text compared with an ICU collator.
#pragma once

#include <unicode/ucol.h>

#include <memory>
#include <string_view>

namespace qdb {

struct CollatorCloser {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorCloser>;

// -1, 0 or 1 for a against b in the collator's order; code point order when
// there is no collator. Allocates nothing for texts of up to 256 characters.
int CollateWin1252(const UCollator* collator, std::string_view a, std::string_view b);

}  // namespace qdb
