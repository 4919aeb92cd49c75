/*
 * Holds the program's database connection, its transactions and the number sequences kept in
 * SETUPSEQ. Directories and names are applied just before each connect, and the prepared
 * statements are dropped before each disconnect. Numbers are taken by a compare-and-set update,
 * first from a remembered value and then from a fresh read. A take joins the open transaction or
 * else runs in a short one of its own.
 */
#include "data/TKVL3Database.h"

#include <exception>
#include <limits>

#include "common/Ckvl4struc.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/components/TQDBSession.h"
#include "platform/vcl/SysUtils.h"

namespace {

constexpr const char* kDatabaseName = "Quorv";
constexpr const char* kSessionName = "KVLLocal";

// Not owned: SetSessionDatabase sets it, and the destructor of the database it points to clears
// it.
TKVL3Database* sessionDatabase = nullptr;

}  // namespace

TKVL3Database::TKVL3Database(vcl::TComponent* owner) : vcl::TComponent(owner) {
    KVLSession = std::make_unique<qdb::TQDBSession>();
    KVLSession->SetEngineVersion(kKvlEngineVersion);
    KVLSession->SetSessionName(kSessionName);
    KVLDB = std::make_unique<qdb::TQDBDatabase>();
    KVLDB->SetEngineVersion(kKvlEngineVersion);
    KVLDB->SetDatabaseName(kDatabaseName);
    // Holds only until KVLDBBeforeConnect replaces it with the name of KVLSession.
    KVLDB->SetSessionName("Default");
    KVLDB->BeforeConnect = [this](vcl::TObject* sender) { KVLDBBeforeConnect(sender); };
    KVLQuery = std::make_unique<qdb::TQDBQuery>();
    KVLQuery->SetEngineVersion(kKvlEngineVersion);
    advanceQuery_ = std::make_unique<qdb::TQDBQuery>();
    advanceQuery_->SetEngineVersion(kKvlEngineVersion);
    // The sequence statements are kept prepared between takes; a statement
    // must not outlive the directory it was prepared on.
    KVLDB->BeforeDisconnect = [this](vcl::TObject*) { UnprepareSequenceQueries(); };
}

// The queries go before the database they run on, and the session goes last. An unfinished
// transaction is rolled back, not committed.
TKVL3Database::~TKVL3Database() {
    if (sessionDatabase == this) sessionDatabase = nullptr;
    advanceQuery_.reset();
    KVLQuery.reset();
    if (KVLDB && KVLDB->InTransaction()) KVLDB->Rollback();
    KVLDB.reset();
    KVLSession.reset();
}

// One row per sequence: KENTTAID identifies it and ARVO holds the next value to hand out, not the
// last one used.
const TKVL3TableDef& TKVL3Database::SequenceDefinition() {
    static const TKVL3TableDef definition{
        "SETUPSEQ",
        {{"KENTTAID", vcl::ftInteger, 0, true}, {"ARVO", vcl::ftInteger, 0, false}},
        "KENTTAID",
        {}};
    return definition;
}

void TKVL3Database::Connect() {
    KVLDB->Open();
}

// WorkDir and SalesDataDir are read at this moment, so a change to them takes effect at the next
// connect. The queries copy their names from KVLDB, which must therefore be set first.
void TKVL3Database::KVLDBBeforeConnect(vcl::TObject*) {
    KVLSession->SetPrivateDir(WorkDir);
    KVLDB->SetDatabaseName(kDatabaseName);
    KVLDB->SetDirectory(SalesDataDir);
    KVLDB->SetSessionName(KVLSession->SessionName());
    KVLQuery->SetDatabaseName(KVLDB->DatabaseName());
    KVLQuery->SetSessionName(KVLDB->SessionName());
    advanceQuery_->SetDatabaseName(KVLDB->DatabaseName());
    advanceQuery_->SetSessionName(KVLDB->SessionName());
}

void TKVL3Database::UnprepareSequenceQueries() {
    // Remembered values belong to the data directory being left; after a reconnect the first take
    // reads the table again.
    nextValues_.clear();
    for (qdb::TQDBQuery* query : {KVLQuery.get(), advanceQuery_.get()}) {
        // The destructor has already released both queries when closing the database brings
        // control here.
        if (query == nullptr) continue;
        query->Close();
        query->UnPrepare();
    }
}

bool TKVL3Database::InTransaction() const {
    return KVLDB->InTransaction();
}

// False means a transaction was already open and this call started none. The caller should then
// leave the ending to whoever opened it, as EndTransaction does not track owners.
bool TKVL3Database::StartTransaction() {
    if (KVLDB->InTransaction()) return false;
    KVLDB->StartTransaction();
    try {
        // Taken inside the new transaction, so a rollback also gives the number back.
        transactionNumber_ = TakeSequence(kSequenceTransaction);
    } catch (...) {
        // Left open, every later write of the program would be refused as nested.
        try {
            KVLDB->Rollback();
        } catch (const std::exception&) {
            // The take's failure is the one to report.
        }
        throw;
    }
    return true;
}

// Only 0 commits; any other result rolls back. Without an open transaction the call does nothing.
void TKVL3Database::EndTransaction(int32_t result) {
    if (!KVLDB->InTransaction()) return;
    if (result == 0)
        KVLDB->Commit(true);
    else
        KVLDB->Rollback();
}

int32_t TKVL3Database::NextId() {
    return TakeOutsideTransaction(kSequenceRecordId);
}

// Returns the first of a consecutive block: with count 5, a result of 100 stands for 100 to 104. A
// count below 1 or a failed take gives 0.
int32_t TKVL3Database::NextIds(int32_t count) {
    if (count < 1) return 0;
    return TakeOutsideTransaction(kSequenceRecordId, count);
}

int32_t TKVL3Database::NextSeq3() {
    return TakeOutsideTransaction(kSequencePaymentRun);
}

// Turns failures into 0 for the Next methods, while StartTransaction calls TakeSequence directly
// and lets the exception through.
int32_t TKVL3Database::TakeOutsideTransaction(int32_t sequence, int32_t count) {
    if (KVLDB->InTransaction()) {
        // Part of the open transaction: the value returns with it on a rollback.
        try {
            return TakeSequence(sequence, count);
        } catch (const std::exception&) {
            // The open transaction is left as it is; ending it remains the caller's task.
            return 0;
        }
    }
    int32_t value = 0;
    try {
        KVLDB->StartTransaction();
        value = TakeSequence(sequence, count);
        KVLDB->Commit(true);
    } catch (const std::exception&) {
        try {
            if (KVLDB->InTransaction()) KVLDB->Rollback();
        } catch (const std::exception&) {
        }
        // The commit may fail after value was assigned, and a number that was not stored must not
        // be handed out.
        value = 0;
    }
    return value;
}

int32_t TKVL3Database::TakeSequence(int32_t sequence, int32_t count) {
    if (count < 1) throw vcl::Exception(kSequenceLostText);
    // Keeps value + count within range. For count 1 the limit is 2147483646, which leaves
    // 2147483647 as the last storable next value.
    const int32_t largest = std::numeric_limits<int32_t>::max() - count;
    // The value after this program's last take first: the compare-and-set takes
    // the block without a read unless another workstation took values since.
    const auto expected = nextValues_.find(sequence);
    // A rollback can leave the remembered value ahead of the table. If 50 was taken and rolled
    // back, 51 is remembered but ARVO is 50 again; the update then matches no row and the loop
    // below reads 50.
    if (expected != nextValues_.end() && expected->second <= largest &&
        AdvanceSequence(sequence, expected->second, count)) {
        const int32_t value = expected->second;
        expected->second = value + count;
        return value;
    }
    // Another workstation can get in between read and update. If 100 is read but ARVO has become
    // 101, the update changes nothing and the next attempt starts from 101.
    for (int attempt = 0; attempt < kSequenceAttempts; ++attempt) {
        const int32_t value = ReadSequence(sequence);
        // Past the largest id the values would wrap onto ones handed out before.
        if (value > largest) break;
        if (AdvanceSequence(sequence, value, count)) {
            nextValues_[sequence] = value + count;
            return value;
        }
    }
    throw vcl::Exception(kSequenceLostText);
}

int32_t TKVL3Database::ReadSequence(int32_t sequence) {
    // Each statement has a query of its own, so both stay prepared from take to take.
    KVLQuery->Close();
    KVLQuery->SetSQL("select ARVO from SETUPSEQ where KENTTAID = :paramSeq");
    if (!KVLQuery->Prepared()) KVLQuery->Prepare();
    KVLQuery->ParamByName("paramSeq")->SetAsInteger(sequence);
    KVLQuery->Open();
    // A missing row also reads as 0, but the update then finds no row to change, so the take ends
    // in the exception.
    const int32_t value = KVLQuery->IsEmpty() ? 0 : KVLQuery->Fields().Fields(0)->AsInteger();
    KVLQuery->Close();
    return value;
}

// The old value in the where clause makes check and write a single statement, so two programs
// cannot both advance from the same value.
bool TKVL3Database::AdvanceSequence(int32_t sequence, int32_t value, int32_t count) {
    qdb::TQDBQuery& query = *advanceQuery_;
    query.SetSQL("update SETUPSEQ set ARVO = :paramArvo where KENTTAID = :paramSeq and ARVO = :paramArvoOld");
    if (!query.Prepared()) query.Prepare();
    query.ParamByName("paramSeq")->SetAsInteger(sequence);
    query.ParamByName("paramArvo")->SetAsInteger(value + count);
    query.ParamByName("paramArvoOld")->SetAsInteger(value);
    query.ExecSQL();
    // No affected row means that ARVO had changed or the sequence has no row.
    return query.RowsAffected() == 1;
}

// Throws instead of returning null, so callers need no check of their own.
TKVL3Database* SessionDatabase() {
    if (!sessionDatabase) throw vcl::Exception("Tietokanta ei ole avoinna !!!");
    return sessionDatabase;
}

// Ownership stays with the caller; null clears the current database.
void SetSessionDatabase(TKVL3Database* database) {
    sessionDatabase = database;
}
