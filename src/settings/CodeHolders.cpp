/*
 * Finds how long a code may be so that the tables which copy it can hold it in full. A fixed list
 * pairs each code column with a table and a field there; HolderWidth measures one such field, and
 * HeldCodeLength takes the smallest width among the holders of a column. The tables are made on
 * demand from the current data module and released after measuring.
 */
#include "settings/CodeHolders.h"

#include <algorithm>
#include <exception>

#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB1AOstotila.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1AFRTable.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TTable.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"

namespace {

// The lambda captures nothing and builds a new T at each call, so the list itself keeps no table
// alive and the caller owns what Make returns.
template <typename T>
CodeHolder Holder(const char* column, const char* field) {
    return {column,
            [](TKVL1Database* module) { return std::unique_ptr<TKVL1AFRTable>(new T(module, false)); },
            field};
}

}  // namespace

const std::vector<CodeHolder>& CodeHolders() {
    static const std::vector<CodeHolder> holders{Holder<TDB1AMyyntila>("MAKSEHTOTUNNUS", "Maksuehto"),
                                                 Holder<TDB1AOstotila>("MAKSEHTOTUNNUS", "Maksuehto"),
                                                 Holder<TDB1AMyyntila>("TOIMEHTOTUNNUS", "Toimehtokod"),
                                                 Holder<TDB1AMyyntila>("TOIMTAPATUNNUS", "Toimtapakod"),
                                                 Holder<TDB1AMyyntila>("VALUUTTATUNNUS", "Valuutta"),
                                                 Holder<TDB1AOstotila>("VALUUTTATUNNUS", "Valuutta"),
                                                 Holder<TDB1ATuotteet>("VALUUTTATUNNUS", "Valuuttakoodi")};
    return holders;
}

int HolderWidth(const CodeHolder& holder) {
    // No company open: nothing holds codes yet.
    if (DataModule() == nullptr) return kNoHolderLimit;
    std::unique_ptr<TKVL1AFRTable> table = holder.Make(DataModule());
    // The width from the definition is read first as the fallback: if opening the stored table
    // throws, the empty handler below leaves this value in place.
    const vcl::TFieldDef* defined = table->KVLTable->FieldDefs().Find(holder.Field);
    int width = defined != nullptr ? defined->Size() : 0;
    try {
        // An older company's table may keep a narrower field than a new one.
        if (table->Exists()) {
            if (table->KVLTable->TableName().empty()) table->KVLTable->SetTableName(table->TableBaseName());
            table->KVLTable->Open();
            if (vcl::TField* stored = table->KVLTable->FindField(holder.Field)) width = stored->Size();
            table->KVLTable->Close();
        }
    } catch (const std::exception&) {
    }
    return width;
}

int HeldCodeLength(const std::string& codeColumn, int columnLength) {
    int length = columnLength;
    // One column can have several holders, and the narrowest wins: with columnLength 10 and
    // holders of 6 and 4 the result is 4. A column without holders keeps columnLength, and so does
    // one measured with no company open, as long as it is not above kNoHolderLimit.
    for (const CodeHolder& holder : CodeHolders())
        if (holder.CodeColumn == codeColumn) length = std::min(length, HolderWidth(holder));
    return length;
}
