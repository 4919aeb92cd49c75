// The handheld order terminal's file read into rows, apart from the report that
// shows them (TDR3Tilauspaate, whose header describes the format).
//
// The file is Windows-1252 bytes; texts come out as UTF-8. A header number
// that is not a whole number, or a quantity that is not a sane number, makes
// the whole file unreadable: no rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orderterminal {

// The order rows' quantity fields hold fewer digits than this.
inline constexpr double kQuantityLimit = 1e9;

// The markers of the workstation's settings, UTF-8.
struct Markers {
    std::string Sales = "...";
    std::string Purchase = "%%%";
    std::string Comment = "???";
};

// One product or comment line under the last order header.
struct Row {
    int32_t Order = 0;      // the header's number (LISTA)
    bool Purchase = false;  // LUKU2: 0 sales, 1 purchase
    int32_t Line = 0;       // RIVI, from 1 over every non-header line
    bool Comment = false;   // LUKU1: 0 product, 1 comment
    std::string Text1, Text2, Text3;
    double Quantity = 0;  // SUMMA1; 0 for a comment
};

std::optional<std::vector<Row>> ParseOrderTerminalFile(const std::string& bytes, const Markers& markers);

}  // namespace orderterminal
