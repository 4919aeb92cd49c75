/*
 * Hands the base class a new TDB3Paatemaksu, owned by the caller.
 */
#include "till/terminal/CDAO3Paatemaksu.h"

#include "till/terminal/TDB3Paatemaksu.h"

std::unique_ptr<TKVL3Table> CDAO3Paatemaksu::CreateTable(TKVL3Database* database) {
    return std::make_unique<TDB3Paatemaksu>(database, 1);
}
