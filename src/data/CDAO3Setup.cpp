/*
 * Routes text settings to one module and integer settings to the other, both made on the session's
 * database by the constructor. The same key may therefore be used for a text and for an integer.
 */
#include "data/CDAO3Setup.h"

#include "data/TDB3Setupasc.h"
#include "data/TDB3Setupint.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"

CDAO3Setup::CDAO3Setup()
    : asc_(std::make_unique<TDB3Setupasc>(SessionDatabase(), 0)),
      int_(std::make_unique<TDB3Setupint>(SessionDatabase(), 0)) {}

// Defaulted here, where both module types are complete; the header only declares them, and
// unique_ptr needs the full type to delete.
CDAO3Setup::~CDAO3Setup() = default;

void CDAO3Setup::Open() {
    asc_->OpenIfClosed();
    int_->OpenIfClosed();
}

bool CDAO3Setup::TablesExist() {
    return asc_->TableExists() && int_->TableExists();
}

int CDAO3Setup::SetString(int32_t key, const std::string& text) {
    return asc_->WriteText(key, text);
}

int CDAO3Setup::SetInt(int32_t key, int32_t value) {
    return int_->WriteInt(key, value);
}

std::string CDAO3Setup::GetString(int32_t key) {
    return asc_->ReadText(key);
}

int32_t CDAO3Setup::GetInt(int32_t key) {
    return int_->ReadInt(key);
}

void CDAO3Setup::Flush() {
    asc_->KVLTable->FlushBuffers();
    int_->KVLTable->FlushBuffers();
}
