/*
 * Holds a legacy query bound to a module's session and runs bulk deletes by number. A Delete
 * method only replaces the statement text, and Exec runs whatever was set last, so each delete
 * needs its own Exec.
 */
#include "paradox/TKVL1AFRQuery.h"

#include "common/Ckvl4struc.h"
#include "paradox/TKVL1Database.h"

TKVL1AFRQuery::TKVL1AFRQuery(TKVL1Database* module) : KVLQuery(std::make_unique<legacydb::TQuery>()) {
    SetSession(module);
}

TKVL1AFRQuery::~TKVL1AFRQuery() = default;

void TKVL1AFRQuery::SetSession(TKVL1Database* module) {
    if (module == nullptr) module = DataModule();
    KVLQuery->SetSessionName(module->Session().SessionName());
}

TDQ1Quorvutil::TDQ1Quorvutil(TKVL1Database* module) : TKVL1AFRQuery(module) {
    KVLQuery->SetDatabaseName(SalesAlias);
}

// The statements take only whole numbers, so no outside text reaches the SQL.
void TDQ1Quorvutil::DeleteMyynrivi(int list) {
    // Without clearing, the new line would join the previous statement. For list 120 the text
    // becomes: delete from MYYNRIVI where Lista = 120.
    KVLQuery->SQL().Clear();
    KVLQuery->SQL().Add(std::string("delete from ") + "MYYNRIVI" + " where Lista" + " = " +
                        std::to_string(list));
}

void TDQ1Quorvutil::DeleteKommrivi(int list) {
    KVLQuery->SQL().Clear();
    KVLQuery->SQL().Add(std::string("delete from ") + "KOMMRIVI" + " where Lista" + " = " +
                        std::to_string(list));
}

void TDQ1Quorvutil::DeleteAsiahint(int customerId) {
    KVLQuery->SQL().Clear();
    KVLQuery->SQL().Add(std::string("delete from ") + "ASIAHINT" + " where AsiakasID" + " = " +
                        std::to_string(customerId));
}

int TDQ1Quorvutil::Exec() {
    try {
        // A delete that matches no rows is no error and also gives 0.
        KVLQuery->ExecSQL();
        return 0;
    } catch (...) {
        return 1;
    }
}
