// Feeds any bytes to the reader of the handheld order terminal's file. The first
// byte picks the markers: the defaults, or markers of one byte, or empty ones.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "reportframework/OrderTerminalFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    orderterminal::Markers markers;
    switch (data[0] % 3) {
        case 1:
            markers = {"#", "%", "?"};
            break;
        case 2:
            markers = {"", "", ""};
            break;
        default:
            break;
    }
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto rows = orderterminal::ParseOrderTerminalFile(bytes, markers);
    if (!rows) return 0;
    int32_t line = 0;
    for (const orderterminal::Row& row : *rows) {
        // Line numbers rise; quantities stay within the order row's field.
        if (row.Line <= line) std::abort();
        line = row.Line;
        if (!row.Comment &&
            !(row.Quantity > -orderterminal::kQuantityLimit && row.Quantity < orderterminal::kQuantityLimit))
            std::abort();
    }
    return 0;
}
