/*
 * Supplies the party memo DAO with a new TDB3Sidoskom module.
 */
#include "data/CDAO3Sidoskom.h"

#include "data/TDB3Sidoskom.h"

std::unique_ptr<TKVL3Table> CDAO3Sidoskom::CreateTable(TKVL3Database* database) {
    return std::make_unique<TDB3Sidoskom>(database, 1);
}
