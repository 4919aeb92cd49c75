/*
 * Lists one form's rows by filtering the table, so form 7 gives "(LOMAKEID = 7)".
 */
#include "data/QO4Lomkentta.h"

#include <string>

#include "data/CKVL3Oblist.h"
#include "data/TKVL3Table.h"

std::unique_ptr<CKVL3Oblist> QO4Lomkentta::ListByLomake(int32_t lomakeId) {
    std::unique_ptr<CKVL3Oblist> list;
    try {
        SetFilter("(LOMAKEID = " + std::to_string(lomakeId) + ")");
        Table()->OpenIfClosed();
        list = ObjectList();
    } catch (...) {
        Table()->ClearFilter();
        CloseTable();
        throw;
    }
    Table()->ClearFilter();
    CloseTable();
    return list;
}
