/*
 * Supplies the invoice payment DAO with a new TDB3Ostosuor module.
 */
#include "data/CDAO3Ostosuor.h"

#include "data/TDB3Ostosuor.h"

std::unique_ptr<TKVL3Table> CDAO3Ostosuor::CreateTable(TKVL3Database* database) {
    return std::make_unique<TDB3Ostosuor>(database, 1);
}
