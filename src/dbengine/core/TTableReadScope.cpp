#include "dbengine/core/TTableReadScope.h"

#include <algorithm>

#include "dbengine/core/TDataTable.h"

namespace qdb {

TTableReadScope::~TTableReadScope() {
    try {
        Release();
    } catch (...) {
        // A failed unlock is left to the table's close, which gives back what it holds.
    }
}

void TTableReadScope::Hold(TDataTable* table) {
    if (!table || std::find(held_.begin(), held_.end(), table) != held_.end()) return;
    if (table->BeginReadScope()) held_.push_back(table);
}

void TTableReadScope::Release() {
    while (!held_.empty()) {
        TDataTable* table = held_.back();
        held_.pop_back();
        table->EndReadScope();
    }
}

}  // namespace qdb
