/*
 * Posts a new row in a retry loop. A temporary post-error handler notes whether the engine
 * reported a key violation, and the loop reads that note when the exception arrives.
 */
#include "products/ProductIds.h"

#include "platform/legacydb/EDBEngineError.h"
#include "platform/vcl/TField.h"

namespace productids {

void PostNewProduct(legacydb::TTable& table, const std::function<int32_t()>& nextId) {
    const vcl::TDataSetErrorEvent shown = table.OnPostError;
    bool keyViolation = false;
    bool lastAttempt = false;
    table.OnPostError = [&](vcl::TDataSet* data, vcl::EDatabaseError& error, vcl::TDataAction& action) {
        auto* engine = dynamic_cast<legacydb::EDBEngineError*>(&error);
        keyViolation = engine != nullptr && engine->ErrorCount() > 0 &&
                       engine->Errors(0).ErrorCode == legacydb::DBIERR_KEYVIOL;
        // Collisions stay silent until the twentieth attempt, whose failure is shown like any
        // other.
        if ((!keyViolation || lastAttempt) && shown) shown(data, error, action);
    };
    struct Restore {
        legacydb::TTable& table;
        const vcl::TDataSetErrorEvent& handler;
        // Runs on return and on throw alike, so the handler that refers to this function's locals
        // never stays on the table.
        ~Restore() { table.OnPostError = handler; }
    } restore{table, shown};
    for (int attempt = 1;; ++attempt) {
        keyViolation = false;
        lastAttempt = attempt >= kIdAttempts;
        try {
            table.Post();
            return;
        } catch (const std::exception&) {
            // Trying again needs a row that is still being inserted, because the new id is written
            // into it.
            if (!keyViolation || lastAttempt || table.State() != vcl::dsInsert) throw;
        }
        table.FieldByName("TuoteID")->SetAsInteger(nextId());
    }
}

}  // namespace productids
