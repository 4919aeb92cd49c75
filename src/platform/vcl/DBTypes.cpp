/*
 * Provides the lookups on field types and the splitting of name lists. Both type functions depend
 * on the numeric order of TFieldType: one uses it as an array index, the other as a range.
 */
#include "platform/vcl/DBTypes.h"

#include <array>

namespace vcl {

const char* FieldTypeName(TFieldType type) {
    // Entries must stay in enumerator order. The size follows ftGuid, so a type added after it
    // needs that bound moved as well.
    static constexpr std::array<const char*, ftGuid + 1> kNames = {
        "Unknown",    "String",     "SmallInt", "Integer",     "Word",      "Boolean",
        "Float",      "Currency",   "BCD",      "Date",        "Time",      "DateTime",
        "Bytes",      "VarBytes",   "AutoInc",  "Blob",        "Memo",      "Graphic",
        "FmtMemo",    "ParadoxOle", "DBaseOle", "TypedBinary", "Cursor",    "FixedChar",
        "WideString", "Largeint",   "ADT",      "Array",       "Reference", "DataSet",
        "OraBlob",    "OraClob",    "Variant",  "Interface",   "IDispatch", "Guid"};
    // A negative value becomes a huge index here and so ends up as "Unknown".
    const auto i = static_cast<size_t>(type);
    return i < kNames.size() ? kNames[i] : "Unknown";
}

std::vector<std::string> SplitFieldNames(const std::string& names) {
    std::vector<std::string> out;
    size_t start = 0;
    // " a ; ;b" gives "a" and "b": the blank middle part has no first non-blank and is skipped.
    while (start <= names.size()) {
        size_t end = names.find(';', start);
        if (end == std::string::npos) end = names.size();
        const std::string name = names.substr(start, end - start);
        const size_t first = name.find_first_not_of(' ');
        if (first != std::string::npos)
            out.push_back(name.substr(first, name.find_last_not_of(' ') - first + 1));
        start = end + 1;
    }
    return out;
}

bool IsBlobType(TFieldType type) {
    return (type >= ftBlob && type <= ftTypedBinary) || type == ftOraBlob || type == ftOraClob;
}

}  // namespace vcl
