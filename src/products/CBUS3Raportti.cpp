/*
 * Supplies the report table's business object with its data access object, owned by the caller.
 */
#include "products/CBUS3Raportti.h"

#include "data/CDAO3Raportti.h"

std::unique_ptr<CKVL3Dao> CBUS3Raportti::CreateDao(TKVL3Table* table) {
    return std::make_unique<CDAO3Raportti>(table);
}
