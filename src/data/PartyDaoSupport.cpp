/*
 * Changes one row in a transaction of its own and repeats the whole attempt when the row turns out
 * to have changed. TryOnce makes one attempt and sorts its result into three outcomes;
 * WriteRowAlone decides from these whether to finish, give up or repeat.
 */
#include "data/PartyDaoSupport.h"

#include "dbengine/components/TQDBTable.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "platform/vcl/SysUtils.h"

namespace {

enum class Outcome { Written, Changed, Failed };

// Errors are swallowed here so that TryOnce still gets to its rollback.
void CancelEdit(TKVL3Table& module) {
    try {
        if (module.KVLTable->State() != vcl::dsBrowse) module.KVLTable->Cancel();
    } catch (const vcl::Exception&) {
    }
}

Outcome TryOnce(TKVL3Table& module, TKVL3Database& database, int32_t id,
                const std::function<void()>& change) {
    bool started = false;
    Outcome outcome = Outcome::Failed;
    try {
        // Each attempt starts from fresh data, since a repeat on the old copy would meet the same
        // conflict.
        module.KVLTable->Refresh();
        if (!module.FindById(id)) return Outcome::Failed;
        started = database.StartTransaction();
        if (!started) return Outcome::Failed;
        module.KVLTable->Edit();
        change();
        module.KVLTable->Post();
        outcome = Outcome::Written;
    } catch (const qdb::EQDBEngineError& error) {
        if (error.ErrorCode() == qdb::QDB_KEYORRECDELETED) outcome = Outcome::Changed;
    } catch (const vcl::Exception&) {
    }
    if (outcome != Outcome::Written) CancelEdit(module);
    if (started) {
        try {
            // 0 commits and 1 rolls back. A commit that throws also makes the attempt a failure.
            database.EndTransaction(outcome == Outcome::Written ? 0 : 1);
        } catch (const vcl::Exception&) {
            outcome = Outcome::Failed;
        }
    }
    return outcome;
}

}  // namespace

// The change function runs again on each repeat, up to 20 times, so it should set fields from the
// row as it then stands and keep no effects from an earlier run.
int WriteRowAlone(TKVL3Table& module, int32_t id, const std::function<void()>& change) {
    TKVL3Database& database = *module.Database();
    if (database.InTransaction()) return 1;
    // A row changed since it was read is read again below: no message for it.
    module.KVLTable->OnEditError = [&module](vcl::TDataSet* d, vcl::EDatabaseError& e, vcl::TDataAction& a) {
        const auto* engine = dynamic_cast<const qdb::EQDBEngineError*>(&e);
        if (engine && engine->ErrorCode() == qdb::QDB_KEYORRECDELETED) return;
        module.KVLTableEditError(d, e, a);
    };
    for (int attempt = 0; attempt < kRowAloneAttempts; ++attempt) {
        switch (TryOnce(module, database, id, change)) {
            case Outcome::Written:
                module.FlushIfWritten();
                return 0;
            case Outcome::Failed:
                return 1;
            case Outcome::Changed:
                // This leaves the switch only; the loop goes on to the next attempt.
                break;
        }
    }
    ShowError(0, kRowGoneText);
    return 1;
}
