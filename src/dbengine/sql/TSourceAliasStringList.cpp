#include "dbengine/sql/TSourceAliasStringList.h"

#include <algorithm>

#include "dbengine/util/OSLayer.h"

namespace qdb {

void TSourceAliasStringList::Sort() {
    std::stable_sort(Strings.begin(), Strings.end(),
                     [](const std::string& a, const std::string& b) { return OSCompareFileNames(a, b) < 0; });
}

bool TSourceAliasStringList::Find(std::string_view name, int32_t& index) const {
    bool found = false;
    int32_t low = 0;
    int32_t high = Count() - 1;
    while (low <= high) {
        const int32_t middle = low + (high - low) / 2;
        const int compare = OSCompareFileNames(Strings[middle], name);
        if (compare < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (compare == 0) {
                found = true;
                if (!AcceptDuplicates) low = middle;
            }
        }
    }
    index = low;
    return found;
}

}  // namespace qdb
