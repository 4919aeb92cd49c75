/*
 * Supplies the table module through which card payment rows are handled.
 */
#include "data/CDAO3Kassamaksu.h"

#include "data/TDB3Kassamaksuex.h"

std::unique_ptr<TKVL3Table> CDAO3Kassamaksu::CreateTable(TKVL3Database* database) {
    return std::make_unique<TDB3Kassamaksuex>(database, 1);
}
