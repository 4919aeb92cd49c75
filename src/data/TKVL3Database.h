// The program's QDB database: the engine session, the database connection and
// the query of the id sequences, with the transaction protocol every write of
// the QDB generation follows.
//
// SETUPSEQ holds three sequences (KENTTAID 1 record ids, 2 transaction
// numbers, 3 payment runs); ARVO is the next value handed out. A value is
// taken by a compare-and-set UPDATE, so two workstations never get the same
// one; a lost race is tried again a bounded number of times before it fails
// with a Finnish message.
//
// A writer starts a transaction, takes the ids of its new records (inside its
// transaction, so that they go back together with its rows when it rolls
// back), writes, and ends the transaction with its result on every path. A
// writer that needs many ids takes them as one block: one compare-and-set
// moves ARVO past all of them, so the block is never shared and never half
// taken.
// Transactions do not nest: StartTransaction reports false while one is open.
// GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "data/TKVL3TableDef.h"
#include "platform/vcl/TComponent.h"

namespace qdb {
class TQDBDatabase;
class TQDBQuery;
class TQDBSession;
}  // namespace qdb

// The engine version every QDB component of the program asks for.
inline constexpr const char* kKvlEngineVersion = "4.29 Build 4";

// Sequences of SETUPSEQ.
inline constexpr int32_t kSequenceRecordId = 1;
inline constexpr int32_t kSequenceTransaction = 2;
inline constexpr int32_t kSequencePaymentRun = 3;
// Tries of one compare-and-set before a take fails.
inline constexpr int kSequenceAttempts = 10;
// The text of a take that lost every try.
inline constexpr const char* kSequenceLostText =
    "Juoksevan numeron varaaminen epäonnistui !!!\nYritä kohta uudelleen.";

class TKVL3Database : public vcl::TComponent {
  public:
    explicit TKVL3Database(vcl::TComponent* owner = nullptr);
    ~TKVL3Database() override;

    // SETUPSEQ: KENTTAID (the sequence) and ARVO (its next value), keyed by
    // KENTTAID; enough to create the table.
    static const TKVL3TableDef& SequenceDefinition();

    // Connects KVLDB, which runs KVLDBBeforeConnect first; engine errors pass.
    void Connect();
    // Names and directories from the INI settings (work and data directory).
    void KVLDBBeforeConnect(vcl::TObject* sender);

    // True when it started a transaction (numbered from sequence 2); false
    // when one was open already. When the number cannot be taken, the
    // transaction it started is rolled back before the error passes.
    bool StartTransaction();
    // 0 commits with a forced flush, anything else rolls back; nothing when no
    // transaction is open.
    void EndTransaction(int32_t result);
    bool InTransaction() const;

    // A new record id. Outside a transaction it is taken in a transaction of
    // its own; inside one it is taken as part of that transaction. 0 only when
    // no id could be taken: the caller must not write with it.
    int32_t NextId();
    // count new record ids taken in one step, the way NextId takes one: the
    // first of them, the others following it (first to first + count - 1).
    // 0 when none could be taken, or count is below 1.
    int32_t NextIds(int32_t count);
    // The next value of sequence 3, taken the same way; 0 when none was taken.
    int32_t NextSeq3();
    // The number of the last transaction started; stamps TAPAHTUMA.
    int32_t TransactionNumber() const { return transactionNumber_; }

    // Takes count values of sequence n, the first returned (compare-and-set
    // with bounded retries). Raises vcl::Exception(kSequenceLostText) when
    // every try was lost, the row is missing or the values would run past the
    // largest id; engine errors pass.
    int32_t TakeSequence(int32_t sequence, int32_t count = 1);

    // Components, in the order they are made and freed in reverse.
    std::unique_ptr<qdb::TQDBSession> KVLSession;
    std::unique_ptr<qdb::TQDBDatabase> KVLDB;
    std::unique_ptr<qdb::TQDBQuery> KVLQuery;

  private:
    int32_t TakeOutsideTransaction(int32_t sequence, int32_t count = 1);
    int32_t ReadSequence(int32_t sequence);
    bool AdvanceSequence(int32_t sequence, int32_t value, int32_t count);
    void UnprepareSequenceQueries();

    // The compare-and-set of a take; KVLQuery reads the value.
    std::unique_ptr<qdb::TQDBQuery> advanceQuery_;
    // Per sequence, the value after this program's last take: the next take
    // expects it, and reads the row only when another workstation moved it.
    std::map<int32_t, int32_t> nextValues_;

    int32_t transactionNumber_ = 0;
};

// The database that frames bind to when they are given none: the session's.
// Raises vcl::Exception when none is installed.
TKVL3Database* SessionDatabase();
// Installed by the session object; null removes it. Not owned.
void SetSessionDatabase(TKVL3Database* database);
