/*
 * Narrows, searches and clears the address labels of a mailing list; filter and search work on the
 * DAO's table, while the delete runs as a query on the same database.
 */
#include "data/CDAO3Sidostarra.h"

#include "data/TDB3Sidostarra.h"
#include "data/TDQ3Quorvutil.h"

std::unique_ptr<TKVL3Table> CDAO3Sidostarra::CreateTable(TKVL3Database* database) {
    return std::make_unique<TDB3Sidostarra>(database, 1);
}

// List 12 gives "(POSTLISTAID = 12)".
std::string CDAO3Sidostarra::PostlistaFilterText(int32_t postlistaId) {
    return std::string("(") + "POSTLISTAID" + " = " + std::to_string(postlistaId) + ")";
}

void CDAO3Sidostarra::FilterByPostlista(int32_t postlistaId) {
    Table()->SetFilter(PostlistaFilterText(postlistaId));
}

int CDAO3Sidostarra::DeleteByPostlista(int32_t postlistaId) {
    TDQ3Quorvutil query(Table()->Database());
    query.PrepareDeleteSidostarra(postlistaId);
    return query.Exec();
}

// The values must stand in the order of the fields that LocateField() names. Contact 0 is compared
// like any other value.
bool CDAO3Sidostarra::LocateRow(int32_t postlistaId, int32_t sidosId, int32_t sidoshenkId) {
    return Table()->LocateFields(
        LocateField(), {vcl::Variant(postlistaId), vcl::Variant(sidosId), vcl::Variant(sidoshenkId)}, 3);
}
