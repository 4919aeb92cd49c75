/*
 * Supplies the purchase invoice DAO with a new TDB3Ostolama module.
 */
#include "data/CDAO3Ostolama.h"

#include "data/TDB3Ostolama.h"

std::unique_ptr<TKVL3Table> CDAO3Ostolama::CreateTable(TKVL3Database* database) {
    return std::make_unique<TDB3Ostolama>(database, 1);
}
