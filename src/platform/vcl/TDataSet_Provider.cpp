// The provider-support defaults of a dataset.
#include "platform/vcl/TDataSet.h"
#include "platform/vcl/TIndexDefs.h"

namespace vcl {

std::unique_ptr<TIndexDefs> TDataSet::PSGetIndexDefs(TIndexOptions) {
    return nullptr;
}

int TDataSet::PSExecuteStatement(const std::string&, TParams*, TDataSet**) {
    DatabaseError(SProviderSQLNotSupported, this);
}

void TDataSet::PSReset() {
    if (Active()) {
        CheckBrowseMode();
        First();
    }
}

bool TDataSet::PSUpdateRecord(TUpdateKind, TDataSet*) {
    return false;
}

std::unique_ptr<EUpdateError> TDataSet::PSGetUpdateException(std::exception_ptr error,
                                                             EUpdateError* previous) {
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
    }
    return std::make_unique<EUpdateError>(message, "", 0, previous != nullptr ? previous->ErrorCode : 0,
                                          error);
}

}  // namespace vcl
