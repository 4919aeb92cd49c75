// The fields of the older-generation tables that keep a code table's codes as
// text (an order's payment term, delivery term and method, currencies). A code
// longer than the narrowest of them would be cut when an order stores it, so
// the code tables take no longer code. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TKVL1AFRTable;
class TKVL1Database;

struct CodeHolder {
    // The code column of the code table, e.g. "MAKSEHTOTUNNUS".
    std::string CodeColumn;
    // The table that keeps the code, and its field.
    std::function<std::unique_ptr<TKVL1AFRTable>(TKVL1Database*)> Make;
    std::string Field;
};
const std::vector<CodeHolder>& CodeHolders();

// The width of a holder's field as the company's table stores it; the table's
// definition when it cannot be opened; kNoHolderLimit with no company open.
inline constexpr int kNoHolderLimit = 1 << 16;
int HolderWidth(const CodeHolder& holder);

// The longest code of the column that every holder keeps whole, at most
// columnLength.
int HeldCodeLength(const std::string& codeColumn, int columnLength);
