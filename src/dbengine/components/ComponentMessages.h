// Texts of the engine components' own misuse errors, raised as database errors
// (vcl::DatabaseError); %s stands for a name. Engine errors keep their own texts.
#pragma once

namespace qdb {

constexpr const char* SEngineVersion = "4.29 Build 4";

constexpr const char* SEngineExists = "An engine component already exists";
constexpr const char* SEngineNotActive = "Cannot perform this operation when the engine is not active";
constexpr const char* SEngineActive = "Cannot perform this operation when the engine is active";

constexpr const char* SSessionInactive = "Cannot perform this operation on an inactive session";
constexpr const char* SSessionActive = "Cannot perform this operation on an active session";
constexpr const char* SRemoteWithServer = "Cannot activate a remote session with the server engine";
constexpr const char* SSessionNameMissing = "Session name is missing";
constexpr const char* SSessionNameInvalid = "Session name '%s' is not valid";
constexpr const char* SSessionNameExists = "Session name '%s' already exists";
constexpr const char* SAutoSessionActive = "Cannot perform this operation on the active auto-session";
constexpr const char* SAutoSessionOnly = "The active auto-session can be the only active session";
constexpr const char* SAutoSessionExists = "This auto-session already exists";

constexpr const char* SDatabaseClosed = "Cannot perform this operation on a closed database";
constexpr const char* SDatabaseOpen = "Cannot perform this operation on an open database";
constexpr const char* SDatabaseNameMissing = "Database name is missing";
constexpr const char* SDatabaseNameInvalid = "Database name '%s' is not valid";
constexpr const char* SDatabaseNameExists = "Database name '%s' already exists";
constexpr const char* STransactionActive = "Database '%s' already has an active transaction";
constexpr const char* SNoTransaction = "Database '%s' has no active transaction";

constexpr const char* SOnePrimaryIndex = "Only one primary index allowed per table";
constexpr const char* SHandleError = "Error creating table handle";
constexpr const char* SNotEditingTable = "Table is not in edit or insert mode";
constexpr const char* SNotIndexField = "Field '%s' is not in the current index";
constexpr const char* SFieldCannotBeModified = "Field '%s' cannot be modified";
constexpr const char* SIndexFieldRange = "Field index out of range";
constexpr const char* SIndexFieldMissing = "Cannot access index field '%s'";
constexpr const char* SNoFieldIndexes = "No fields defined for the current index";
constexpr const char* SNoLocateFields = "No fields specified for locate";
constexpr const char* STooManyLocateFields = "Too many fields for locate";
constexpr const char* SBlobNotAllowed = "Blob field '%s' not allowed in locate or lookup";

constexpr const char* STableNameMissing = "Missing table name";
constexpr const char* SCircularLink = "Circular data links are not allowed";
constexpr const char* SIncompatibleTables = "Source and destination tables are incompatible";
constexpr const char* SMemoryTableNeedsFields =
    "You must define at least one field before you can open an in-memory table at design-time";

}  // namespace qdb
