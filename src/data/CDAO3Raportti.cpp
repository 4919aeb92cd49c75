/*
 * Wraps a report's table frame without owning it, and makes none.
 */
#include "data/CDAO3Raportti.h"

#include "data/TKVL3Table.h"

CDAO3Raportti::CDAO3Raportti(TKVL3Table* table) : CKVL3Dao(table) {
    ownsTable_ = false;
}

std::unique_ptr<TKVL3Table> CDAO3Raportti::CreateTable(TKVL3Database*) {
    return nullptr;
}
