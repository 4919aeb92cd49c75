/*
 * Builds a DELETE for the detail rows of one parent and runs it in a separate step, so a Prepare
 * call must come before Exec.
 */
#include "data/TDQ3Quorvutil.h"

#include <string>

#include "dbengine/components/TQDBQuery.h"

TDQ3Quorvutil::TDQ3Quorvutil(vcl::TComponent* owner) : TKVL3Query(owner) {
    KVLQuery->SetReadOnly(true);
}

TDQ3Quorvutil::TDQ3Quorvutil(TKVL3Database* database) : TKVL3Query(database) {
    KVLQuery->SetReadOnly(true);
}

// The names go into the statement as they are, so callers pass fixed literals; ("TARJOUSRIVI",
// "TARJOUSID", 12) gives DELETE FROM TARJOUSRIVI WHERE TARJOUSID = 12.
void TDQ3Quorvutil::PrepareDelete(const char* table, const char* keyColumn, int32_t value) {
    KVLQuery->SetSQL(std::string("DELETE FROM ") + table + " WHERE " + keyColumn + " = " +
                     std::to_string(value));
}

void TDQ3Quorvutil::PrepareDeleteSidostarra(int32_t postlistaId) {
    PrepareDelete("SIDOSTARRA", "POSTLISTAID", postlistaId);
}

void TDQ3Quorvutil::PrepareDeleteTarjousrivi(int32_t tarjousId) {
    PrepareDelete("TARJOUSRIVI", "TARJOUSID", tarjousId);
}

void TDQ3Quorvutil::PrepareDeleteTarjouskomm(int32_t tarjousId) {
    PrepareDelete("TARJOUSKOMM", "TARJOUSID", tarjousId);
}

int TDQ3Quorvutil::Exec() {
    KVLQuery->ExecSQL();
    return 0;
}
