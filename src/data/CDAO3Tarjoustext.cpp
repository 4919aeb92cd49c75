/*
 * Finds an offer's text by offer id and text type, either on the DAO's own table or, in ReadFor,
 * through a temporary DAO that leaves the caller's table position alone.
 */
#include "data/CDAO3Tarjoustext.h"

#include "data/TDB3Tarjoustext.h"
#include "data/TKVL3Database.h"

std::unique_ptr<TKVL3Table> CDAO3Tarjoustext::CreateTable(TKVL3Database* database) {
    return std::make_unique<TDB3Tarjoustext>(database, 1);
}

bool CDAO3Tarjoustext::Locate(int32_t tarjousId, int16_t textType) {
    return Table()->LocateKeys({vcl::Variant(tarjousId), vcl::Variant(int32_t(textType))}, 2);
}

std::unique_ptr<DO3Tilaustext> CDAO3Tarjoustext::ReadFor(int32_t tarjousId, int16_t textType) {
    CDAO3Tarjoustext dao(SessionDatabase());
    if (!dao.Locate(tarjousId, textType)) return nullptr;
    std::unique_ptr<DA3QuorvObj> read = dao.Table()->ReadNew();
    auto* text = dynamic_cast<DO3Tilaustext*>(read.get());
    if (!text) return nullptr;
    // Released only once the type is known; before that, read frees the record on return.
    read.release();
    return std::unique_ptr<DO3Tilaustext>(text);
}
