// One column of a free-form report: the join it needs, the query field it shows,
// and the title, width and title alignment the user may change. A free-form window
// owns every record of its catalogue through its two lists (available and chosen);
// the column chooser only moves records between them and edits them in place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct gridKentta {
    gridKentta(std::string groupCode, std::string fieldName, std::string title, int32_t width,
               uint8_t alignment)
        : GroupCode(std::move(groupCode)),
          FieldName(std::move(fieldName)),
          Title(std::move(title)),
          Width(width),
          Alignment(alignment) {}

    // "" for a column of the main tables, "1" to "9" for the join of the customer list.
    std::string GroupCode;
    std::string FieldName;
    std::string Title;
    int32_t Width = 0;
    // The title's alignment: 0 left, 1 right, 2 centre.
    uint8_t Alignment = 0;
};

inline constexpr uint8_t kGridKenttaLeft = 0;
inline constexpr uint8_t kGridKenttaRight = 1;
inline constexpr uint8_t kGridKenttaCentre = 2;

// A list of columns in display order; the list owns its records.
using gridKenttaList = std::vector<std::unique_ptr<gridKentta>>;
