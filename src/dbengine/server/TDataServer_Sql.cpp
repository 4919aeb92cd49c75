// The main listener's SQL statement requests, the server's time, name and
// description, and server procedures.
//
// A client's statement has a twin here that the SQL engine runs; the result of a
// SELECT is a cursor the client then reads with the cursor requests. Statements run
// with the session user's database rights: the SQL engine asks the engine session's
// rights callbacks (installed here) before it reads, writes or makes anything, and
// names databases only through the configuration, so SQL reaches no database and no
// file the user could not reach with the cursor requests.
#include <strings.h>

#include <algorithm>
#include <ctime>
#include <mutex>
#include <string>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteParameters.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/core/TRemoteLink.h"
#include "dbengine/core/TServerObject.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/server/ServerRequestSupport.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/sql/SqlStatementKinds.h"
#include "dbengine/sql/SqlStatementRights.h"
#include "dbengine/sql/TQueryStatement.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

using namespace serverrequests;

namespace {

// Client versions from which optional items travel.
constexpr int64_t kVersionTableNameReply = 40100;
constexpr int64_t kVersionParamCountReply = 40300;  // later than
constexpr int64_t kVersionTransactionTables = 40600;
constexpr int64_t kVersionStatementPosition = 40900;
constexpr int64_t kVersionPlan = 41100;
constexpr int64_t kVersionResultDatabaseHandle = 42400;

// The longest SQL text a client may send, and the part of it a failure logs.
constexpr uint32_t kMaxSqlLength = 16u * 1024 * 1024;
constexpr size_t kLoggedSqlLength = 255;
constexpr int32_t kMaxStatementPosition = 1 << 24;

bool IsMemoryName(std::string_view name) {
    return name.size() == std::char_traits<char>::length(kMemoryDatabaseName) &&
           strncasecmp(name.data(), kMemoryDatabaseName, name.size()) == 0;
}

[[noreturn]] void Invalid() {
    RaiseEngineError(nullptr, QDB_REMOTEINVREQUEST);
}

TConfiguration& ConfigurationOf(TBaseThread& thread) {
    return SessionOf(thread).Server.Configuration();
}

uint32_t UserRights(TBaseThread& thread, std::string_view databaseName) {
    if (IsMemoryName(databaseName)) return TConfiguration::GetAdminRights();
    return ConfigurationOf(thread).GetDatabaseRights(thread.GetSessionUserName(), databaseName);
}

// --- The engine session's callbacks ----------------------------------------------------------
// They reach the connection through the request thread, so they always act for the
// user whose request runs.

bool GetPathCallback(uint32_t, std::string_view databaseName, std::string& path) {
    TBaseThread* thread = RequestThread();
    if (thread == nullptr) return false;
    TServerSession& session = SessionOf(*thread);
    if (IsMemoryName(databaseName)) {
        // The session's own in-memory database, as the open request names it.
        path = "session" + std::to_string(session.SessionID);
        return true;
    }
    const std::string name(databaseName);
    if (!session.Server.Configuration().CheckForDatabase(session.UserName, name, path))
        RaiseEngineError(nullptr, QDB_REMOTENODB, {}, {}, name);
    return true;
}

bool GetRightsCallback(uint32_t, std::string_view databaseName, int32_t& rights) {
    TBaseThread* thread = RequestThread();
    if (thread == nullptr) return false;
    rights = int32_t(UserRights(*thread, databaseName));
    return true;
}

bool CheckRightsCallback(uint32_t, void* object, uint8_t right) {
    TBaseThread* thread = RequestThread();
    if (right > drRestore || object == nullptr) return true;
    const auto& directory = *static_cast<TDataDirectory*>(object);
    // Outside a request nobody is asking: nothing may pass unchecked.
    const uint32_t rights = thread != nullptr ? UserRights(*thread, directory.Name) : 0;
    if ((rights & (1u << right)) == 0)
        RaiseEngineError(nullptr, QDB_REMOTENOTAUTH, {},
                         thread != nullptr ? thread->GetSessionUserName() : "", directory.Name);
    return true;
}

bool ProcedureProgressCallback(uint32_t, std::string_view status, uint16_t percent, bool& abort);

// --- Result description -----------------------------------------------------------------------

// The rights later cursor requests on the result are checked against. A database
// the session opened keeps the rights it was opened with; the private directory,
// where results without INTO live, holds nothing but results, and another database
// a live result reads gets the user's rights on it. The result itself is limited to
// the user's rights on the statement's database, and on the INTO target.
// Call it after the result has its handle (StatementResultHandle).
void SetResultRights(TBaseThread& t, TQueryStatement& statement, TDataCursor& result) {
    TServerSession& session = SessionOf(t);
    TDataDirectory& directory = result.GetDataDirectory();
    if (!session.HoldsDirectory(&directory)) {
        if (statement.ResultIsLive && !IsMemoryName(directory.Name))
            directory.Rights = int32_t(UserRights(t, directory.Name));
        else if (!statement.ResultIsLive)
            directory.Rights = int32_t(TConfiguration::GetAdminRights());
    }
    uint32_t limit = uint32_t(directory.Rights);
    if (!statement.ResultIsLive) limit &= uint32_t(statement.DataDirectory().Rights);
    session.Handles.LimitRights(&result, limit);
}

void PackResultSetInfo(TWireCodec& codec, uint32_t handle, TDataCursor& cursor) {
    codec.PackHandle(handle);
    codec.PackString(cursor.GetTableName());
    codec.PackBool(cursor.Exclusive);
    codec.PackBool(cursor.IsTemporary);
    codec.PackBool(cursor.IsResultSet);
    codec.PackBool(cursor.IsSQLSource);
}

void PackResultSetFields(TBaseThread& t, TDataCursor& cursor) {
    TWireCodec& codec = t.Codec;
    const uint16_t count = cursor.GetFieldCount();
    codec.PackU16(count);
    uint8_t image[kDefinitionSize];
    std::vector<uint8_t> packed;
    for (uint16_t i = 1; i <= count; ++i) {
        const TFieldDefinition* field = cursor.Fields().GetFieldDefinitionByPos(i);
        if (field == nullptr) Invalid();
        field->WriteTo(image);
        codec.Pack(image, kDefinitionSize);
        if (field->IsExpression) {
            packed.clear();
            const int32_t size = PackExpressionTokensForPeer(field->Expression, packed, t.ClientVersion());
            codec.PackU32(uint32_t(std::max(size, 0)));
            codec.Pack(packed.data(), uint32_t(std::max(size, 0)));
        }
    }
}

uint32_t DatabaseHandleOf(TServerSession& session, uint32_t statementDatabase, TDataDirectory& directory) {
    return session.FindDirectory(statementDatabase) == &directory ? statementDatabase : 0;
}

// The result of a SELECT as the client opens it: where it lives, what it is, where
// it stands and, for a live result with its own select list, its fields.
void PackResultDescription(TBaseThread& t, TQueryStatement& statement, uint32_t statementHandle,
                           uint32_t databaseHandle, TDataCursor& result) {
    TServerSession& session = SessionOf(t);
    const uint32_t resultHandle = session.Handles.StatementResultHandle(statementHandle, &result);
    SetResultRights(t, statement, result);
    if (statement.ResultIsLive) {
        t.Codec.PackString(result.GetDataDirectory().Name);
        if (t.ClientVersion() >= kVersionResultDatabaseHandle)
            t.Codec.PackHandle(DatabaseHandleOf(session, databaseHandle, result.GetDataDirectory()));
        PackResultSetInfo(t.Codec, resultHandle, result);
        if (result.GetDataTable() != nullptr && result.GetDataTable()->UseCount() == 1)
            PackTableInfo(t, result);
        PackCursorInfo(t.Codec, result);
        t.Codec.PackU8(result.GetIndexPos());
        if (!statement.SelectAll) PackResultSetFields(t, result);
    } else {
        PackResultSetInfo(t.Codec, resultHandle, result);
        PackTableInfo(t, result);
        PackCursorInfo(t.Codec, result);
        t.Codec.PackU8(result.GetIndexPos());
    }
}

// --- Statements -------------------------------------------------------------------------------

struct TStatementRef {
    uint32_t Handle = 0;
    TQueryStatement* Statement = nullptr;
};

TStatementRef UnpackStatement(TBaseThread& t) {
    const uint32_t handle = t.Codec.UnpackHandle();
    return {handle, &SessionOf(t).Handles.Statement(handle)};
}

// The database handle the statement was made on.
uint32_t StatementDatabase(TBaseThread& t, uint32_t statementHandle) {
    return SessionOf(t).Handles.StatementDatabase(statementHandle);
}

void CreateStatement(TBaseThread& t) {
    TServerSession& session = SessionOf(t);
    const uint32_t databaseHandle = t.Codec.UnpackHandle();
    TDataDirectory* directory = session.FindDirectory(databaseHandle);
    if (session.Handles.StatementCount() >=
        size_t(std::max(session.Server.Settings().MaxSessionStatements, 0)))
        RaiseEngineError(nullptr, QDB_OSENOMEM);
    InstallServerSessionCallbacks(*session.EngineSession);
    auto statement = std::make_unique<TQueryStatement>(*directory);
    const uint32_t handle = session.Handles.AddStatement(statement.get(), databaseHandle);
    statement.release();
    t.Codec.PackHandle(handle);
}

void PrepareStatement(TBaseThread& t) {
    const TStatementRef ref = UnpackStatement(t);
    TQueryStatement& statement = *ref.Statement;
    const uint32_t length = t.Codec.UnpackU32();
    if (length > kMaxSqlLength) Invalid();
    // A statement holds many times its text: the session's limits bound them all.
    TSessionHandles& handles = SessionOf(t).Handles;
    const TDataServerSettings& limits = SessionOf(t).Server.Settings();
    if (length > limits.MaxStatementTextBytes ||
        handles.StatementTextBytes() - handles.StatementTextBytes(ref.Handle) + length >
            limits.MaxSessionStatementTextBytes)
        RaiseEngineError(nullptr, QDB_OSENOMEM);
    handles.SetStatementText(ref.Handle, length);
    std::vector<uint8_t> block = t.Codec.UnpackBlock(length);
    const std::string text(block.begin(), block.end());
    std::string logged = text.substr(0, kLoggedSqlLength);
    try {
        const bool requestLive = t.Codec.UnpackBool();
        const int32_t maxRowCount = t.Codec.UnpackI32();
        int32_t line = 1, column = 1;
        if (t.ClientVersion() >= kVersionStatementPosition) {
            // Where the text starts in the client's editor, for the positions of errors:
            // kept where counting on from it cannot overflow.
            line = std::clamp(t.Codec.UnpackI32(), 1, kMaxStatementPosition);
            column = std::clamp(t.Codec.UnpackI32(), 1, kMaxStatementPosition);
        }
        statement.RequestLive = requestLive;
        statement.SetMaxNumOfRows(maxRowCount);
        // The text ends at its first zero byte, as the engine reads it.
        statement.PrepareStatement(std::string_view(text.c_str()), line, column);
        // Without parameters the result can be made and described now; with them the
        // plan waits for their values and the description comes with the first run.
        if (statement.StatementType == skSelect && statement.ParamCount == 0) statement.PlanStatement();
        t.Codec.PackU8(statement.StatementType);
        t.Codec.PackBool(statement.ResultIsLive);
        t.Codec.PackBool(statement.ResultIsSourceCursor);
        t.Codec.PackBool(statement.SelectAll);
        if (t.ClientVersion() > kVersionParamCountReply) t.Codec.PackU32(uint32_t(statement.ParamCount));
        if (statement.StatementType == skSelect) {
            if (TDataCursor* result = statement.GetResultTable())
                PackResultDescription(t, statement, ref.Handle, StatementDatabase(t, ref.Handle), *result);
        } else if (t.ClientVersion() >= kVersionTableNameReply) {
            t.Codec.PackString(statement.TableName);
        }
    } catch (const std::exception& e) {
        t.ProcessException(e, logged);
    }
}

// The callbacks a statement kind calls, installed while it runs and removed after.
class TStatementCallbacks {
  public:
    TStatementCallbacks(TQueryStatement& statement, bool progress, bool dataLost, bool log)
        : statement_(statement) {
        switch (statement.StatementType) {
            case skSelect:
            case skInsert:
            case skUpdate:
            case skDelete:
                if (progress) statement.SetAbortProgressCallback(0, AbortProgressCallback);
                break;
            case skAlterTable:
            case skCreateIndex:
                if (progress) statement.SetProgressCallback(0, ProgressCallback);
                if (dataLost) statement.SetDataLostCallback(0, DataLostCallback);
                break;
            case skOptimizeTable:
            case skExportTable:
            case skImportTable:
                if (progress) statement.SetProgressCallback(0, ProgressCallback);
                break;
            case skVerifyTable:
            case skRepairTable:
            case skUpgradeTable:
                if (progress) statement.SetSteppedProgressCallback(0, SteppedProgressCallback);
                if (log) statement.SetLogCallback(0, LogCallback);
                break;
            default:
                break;
        }
    }
    ~TStatementCallbacks() {
        if (!TSafeObject::IsObject(&statement_)) return;
        statement_.SetAbortProgressCallback(0, nullptr);
        statement_.SetProgressCallback(0, nullptr);
        statement_.SetSteppedProgressCallback(0, nullptr);
        statement_.SetDataLostCallback(0, nullptr);
        statement_.SetLogCallback(0, nullptr);
    }
    TStatementCallbacks(const TStatementCallbacks&) = delete;
    TStatementCallbacks& operator=(const TStatementCallbacks&) = delete;

  private:
    TQueryStatement& statement_;
};

// The SQL engine checks reads and row changes on the tables themselves; the other
// statements need their right on the statement's database, where their tables are.
void CheckStatementRight(TBaseThread& t, TQueryStatement& statement) {
    switch (statement.StatementType) {
        case skSelect:
        case skInsert:
        case skUpdate:
        case skDelete:
            return;
        case skStartTransaction:
            CheckWriteRight(t, statement.DataDirectory());
            return;
        default:
            if (const std::optional<uint8_t> right = StatementRight(statement.StatementType))
                CheckRightsCallback(0, &statement.DataDirectory(), *right);
    }
}

void ExecuteStatement(TBaseThread& t) {
    const TStatementRef ref = UnpackStatement(t);
    TQueryStatement& statement = *ref.Statement;
    TRemoteParameters params;
    UnpackRemoteParameters(
        params, [&t] { return t.Codec.Unpack(); }, Invalid);
    const bool generatePlan = t.ClientVersion() >= kVersionPlan ? t.Codec.UnpackBool() : false;
    const bool progress = t.Codec.UnpackBool();
    const bool dataLost = t.Codec.UnpackBool();
    const bool log = t.Codec.UnpackBool();

    TServerSession& session = SessionOf(t);
    CheckStatementRight(t, statement);
    TDataCursor* result = nullptr;
    {
        TStatementCallbacks callbacks(statement, progress, dataLost, log);
        statement.GeneratePlan = generatePlan;
        const std::vector<const TFieldDefinition*> definitions = params.DefinitionPointers();
        result = statement.ExecuteStatement(params.Count(), definitions.data(), params.Values);
    }
    t.Codec.PackDouble(statement.ExecutionTime);
    t.Codec.PackU32(uint32_t(statement.RowsAffected));
    if (t.ClientVersion() >= kVersionPlan && generatePlan) {
        std::string plan;
        for (const std::string& line : statement.PlanLines) plan += line + "\n";
        t.Codec.PackU32(uint32_t(plan.size()));
        t.Codec.Pack(plan.data(), uint32_t(plan.size()));
    }
    switch (statement.StatementType) {
        case skSelect: {
            if (result == nullptr) Invalid();
            // A result made by this run (its statement had parameters) is described
            // after the cursor information; clients that know it read it from there.
            bool described = false;
            session.Handles.StatementResultHandle(ref.Handle, result, &described);
            SetResultRights(t, statement, *result);
            PackCursorInfo(t.Codec, *result);
            if (!described) {
                t.Codec.PackBool(true);
                PackResultDescription(t, statement, ref.Handle, StatementDatabase(t, ref.Handle), *result);
            }
            break;
        }
        case skStartTransaction:
            if (t.ClientVersion() >= kVersionTransactionTables) {
                TDataDirectory& directory = statement.DataDirectory();
                std::vector<std::string> names;
                if (directory.RestrictedTransaction())
                    for (TDataTable* table : directory.TransactionTables()) names.push_back(table->Name());
                t.Codec.PackU32(uint32_t(names.size()));
                for (const std::string& name : names) t.Codec.PackString(name);
            }
            break;
        default:
            break;
    }
}

void FreeStatement(TBaseThread& t) {
    SessionOf(t).Handles.FreeStatement(t.Codec.UnpackHandle());
}

// --- Server procedures ------------------------------------------------------------------------

bool ProcedureProgressCallback(uint32_t, std::string_view status, uint16_t percent, bool& abort) {
    TBaseThread* thread = RequestThread();
    if (thread == nullptr || !thread->Transport().Active()) {
        abort = true;
        return true;
    }
    bool answer = true;
    thread->BeginCallback(kRemoteCallbackProcedureProgress);
    try {
        thread->Codec.PackString(status);
        thread->Codec.PackU16(percent);
        thread->Codec.PackBool(abort);
        if (thread->SendCallback(true)) answer = thread->Codec.UnpackBool();
    } catch (const std::exception& e) {
        thread->LogException(e, "Callback");
        answer = true;
    }
    thread->EndCallback();
    abort = answer;
    return true;
}

void ServerProcedure(TBaseThread& t) {
    TServerSession& session = SessionOf(t);
    const std::string name = t.Codec.UnpackString();
    // Refused before any parameter is read.
    if (!session.Server.Configuration().CheckForProcedure(session.UserName, name))
        RaiseEngineError(nullptr, QDB_REMOTENOPROC, {}, {}, name);
    TRemoteParameters input;
    UnpackRemoteParameters(
        input, [&t] { return t.Codec.Unpack(); }, Invalid);
    TDataSession& engineSession = *session.EngineSession;
    InstallServerSessionCallbacks(engineSession);
    // The hosting application's procedure event runs; the BLOBs both records refer
    // to live as long as their parameter objects.
    const TProcedureParameters in{input.Definitions, input.Values, {}};
    TProcedureParameters output;
    engineSession.Engine().ServerProcedure(engineSession, name, in, output);
    std::vector<const TFieldDefinition*> definitions;
    for (const TFieldDefinition& d : output.Definitions) definitions.push_back(&d);
    if (definitions.size() > kMaxRemoteParameters) Invalid();
    PackRemoteParameters(
        uint16_t(definitions.size()), definitions.data(), output.Record,
        [&t](const void* data, uint32_t length) { t.Codec.Pack(data, length); }, Invalid);
}

// The current time as a date-time: days since 30 December 1899.
double UtcDateTimeNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    constexpr double kUnixEpochDays = 25569.0;
    return kUnixEpochDays + (double(now.tv_sec) + double(now.tv_nsec) / 1e9) / 86400.0;
}

}  // namespace

void InstallServerSessionCallbacks(TDataSession& session) {
    session.SetGetPathCallback(0, GetPathCallback);
    session.SetGetRightsCallback(0, GetRightsCallback);
    session.SetCheckRightsCallback(0, CheckRightsCallback);
    session.SetProcedureProgressCallback(0, ProcedureProgressCallback);
}

void RegisterSqlRequests(TRequestHandlers& h, TDataServer& server) {
    Register(h, REQUEST_CREATESTMT, CreateStatement);
    Register(h, REQUEST_PREPARESTMT, PrepareStatement);
    Register(h, REQUEST_EXECUTESTMT, ExecuteStatement);
    Register(h, REQUEST_FREESTMT, FreeStatement);
    Register(h, REQUEST_PROCEDURE, ServerProcedure);
    Register(h, REQUEST_GETDATETIME, [](TBaseThread& t) { t.Codec.PackDouble(vcl::Now()); });
    Register(h, REQUEST_GETUTCDATETIME, [](TBaseThread& t) { t.Codec.PackDouble(UtcDateTimeNow()); });
    Register(h, REQUEST_GETSERVERNAME,
             [&server](TBaseThread& t) { t.Codec.PackString(server.Settings().ServerName); });
    Register(h, REQUEST_GETSERVERDESC,
             [&server](TBaseThread& t) { t.Codec.PackString(server.Settings().ServerDescription); });
}

}  // namespace qdb
