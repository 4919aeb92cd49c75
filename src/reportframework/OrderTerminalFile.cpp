/*
 * Splits the file into lines and sorts them into order headers, comments and products. The markers
 * are first turned into the file's code page so that searching and cutting work on raw bytes;
 * texts become UTF-8 only when stored in a row. A header sets the order for the lines that follow
 * it.
 */
#include "reportframework/OrderTerminalFile.h"

#include <cmath>
#include <utility>

#include "dbengine/error/Win1252.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TextLines.h"

namespace orderterminal {
namespace {

// Strips control characters as well as spaces. The unsigned cast keeps letters above 127 from
// comparing as negative, and so being trimmed, where char is signed.
std::string TrimSpaces(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return text.substr(begin, end - begin);
}

// A marker of the settings in the file's code page; an empty one never matches.
std::string MarkerBytes(const std::string& utf8) {
    std::string bytes;
    return qdb::TryUtf8ToWin1252(utf8, bytes) ? bytes : utf8;
}

bool LineHas(const std::string& line, const std::string& marker) {
    return !marker.empty() && line.find(marker) != std::string::npos;
}

// Cutting before the conversion makes the length a count of characters, one byte each, and cannot
// split a UTF-8 sequence. A start beyond the line gives an empty text, where substr would throw.
std::string Part(const std::string& line, size_t from, size_t length) {
    return from < line.size() ? qdb::Win1252ToUtf8(line.substr(from, length)) : std::string();
}

// Finite, not zero at the order row's two decimals, and within its field.
bool SaneQuantity(double quantity) {
    // 0.004 becomes 0.4 and is refused, 0.006 becomes 0.6 and passes. Negative quantities pass by
    // their absolute value.
    return std::isfinite(quantity) && std::fabs(quantity * 100) > 0.5 && std::fabs(quantity) < kQuantityLimit;
}

}  // namespace

std::optional<std::vector<Row>> ParseOrderTerminalFile(const std::string& bytes, const Markers& markers) {
    const std::string sales = MarkerBytes(markers.Sales);
    const std::string purchase = MarkerBytes(markers.Purchase);
    const std::string comment = MarkerBytes(markers.Comment);
    std::vector<Row> rows;
    // One row is reused for the whole file so that Order and Purchase carry over from the last
    // header; lines before the first header get order 0. Both branches below must therefore set
    // all the other fields.
    Row row;
    int32_t line = 1;
    for (const std::string& text : vcl::SplitTextLines(bytes)) {
        const bool isSales = LineHas(text, sales);
        if (isSales || LineHas(text, purchase)) {
            // Both kinds of header carry the number after the sales marker's length.
            int32_t number = 0;
            const std::string digits =
                TrimSpaces(text.size() > sales.size() ? text.substr(sales.size()) : std::string());
            if (!vcl::TryStrToInt(digits, number)) return std::nullopt;
            row.Order = number;
            row.Purchase = !isSales;
            continue;
        }
        // The number is taken before the line is checked, so a line without a comma uses one up
        // although it gives no row. Numbering does not restart at a new header.
        row.Line = line++;
        if (LineHas(text, comment)) {
            const size_t from = comment.size();
            row.Text1 = Part(text, from, 36);
            row.Text2 = Part(text, from + 36, 36);
            row.Text3 = Part(text, from + 72, 8);
            row.Quantity = 0;
            row.Comment = true;
        } else {
            // The first comma splits the line: "AB12,5" gives Text1 "AB12" and quantity 5.
            const size_t comma = text.find(',');
            if (comma == std::string::npos) continue;
            double quantity = 0;
            if (!vcl::TryStrToFloat(TrimSpaces(text.substr(comma + 1)), quantity) || !SaneQuantity(quantity))
                return std::nullopt;
            row.Text1 = qdb::Win1252ToUtf8(text.substr(0, comma));
            row.Text2.clear();
            row.Text3.clear();
            row.Quantity = quantity;
            row.Comment = false;
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace orderterminal
