/*
 * Builds a query component, points it at a database through the database and session names, and
 * turns a reopen into a flag and an error text.
 */
#include "data/TKVL3Query.h"

#include <exception>

#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBQuery.h"

TKVL3Query::TKVL3Query(vcl::TComponent* owner) : vcl::TComponent(owner) {
    MakeQuery();
    SetDatabase(nullptr);
}

TKVL3Query::TKVL3Query(TKVL3Database* database) : vcl::TComponent(nullptr) {
    MakeQuery();
    SetDatabase(database);
}

TKVL3Query::~TKVL3Query() = default;

void TKVL3Query::MakeQuery() {
    KVLQuery = std::make_unique<qdb::TQDBQuery>();
    KVLQuery->SetEngineVersion("4.29 Build 4");
}

// KVLQuery must exist before this runs, so both constructors call MakeQuery first.
void TKVL3Query::SetDatabase(TKVL3Database* database) {
    TKVL3Database* db = database ? database : SessionDatabase();
    KVLQuery->SetDatabaseName(db->KVLDB->DatabaseName());
    KVLQuery->SetSessionName(db->KVLDB->SessionName());
}

void TKVL3Query::Reopen() {
    // Cleared before the close, so a close or open that fails leaves Opened false with its own
    // message.
    opened_ = false;
    openError_.clear();
    try {
        if (KVLQuery->Active()) KVLQuery->Close();
        KVLQuery->Open();
        opened_ = true;
    } catch (const std::exception& error) {
        // The caller reads Opened, and OpenError when it shows the failure.
        openError_ = error.what();
    }
}
