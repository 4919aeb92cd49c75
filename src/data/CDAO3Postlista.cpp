/*
 * Makes the mailing list module and reads its current row as a typed object.
 */
#include "data/CDAO3Postlista.h"

#include "data/TDB3Postlista.h"

std::unique_ptr<TKVL3Table> CDAO3Postlista::CreateTable(TKVL3Database* database) {
    return std::make_unique<TDB3Postlista>(database, 1);
}

std::unique_ptr<DO3Postlista> CDAO3Postlista::ReadCurrent() {
    std::unique_ptr<DA3QuorvObj> read = Table()->ReadNew();
    auto* list = dynamic_cast<DO3Postlista*>(read.get());
    if (!list) return nullptr;
    // Released only after the cast succeeds; otherwise read still frees the object.
    read.release();
    return std::unique_ptr<DO3Postlista>(list);
}
