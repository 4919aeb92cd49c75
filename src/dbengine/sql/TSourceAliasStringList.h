// A list of correlation names compared as file names (without regard to case),
// as two alias sets are merged when conditions are combined.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qdb {

class TSourceAliasStringList {
  public:
    void Add(std::string_view name) { Strings.emplace_back(name); }
    void Sort();
    // Binary search of a sorted list: index is the entry found (with duplicates
    // accepted, the first of the equal ones) or the place the name would go.
    bool Find(std::string_view name, int32_t& index) const;
    int32_t Count() const { return static_cast<int32_t>(Strings.size()); }

    std::vector<std::string> Strings;
    bool AcceptDuplicates = false;
};

}  // namespace qdb
