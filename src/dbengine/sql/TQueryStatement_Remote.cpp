// The statement handle of a remote session: each operation is one request to the
// server's twin of the statement, and a SELECT's result is a remote cursor on the
// server's result cursor.
#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteParameters.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/core/TRemoteLink.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRemoteCursor.h"
#include "dbengine/cursor/TRemoteCursorRequests.h"
#include "dbengine/cursor/TTableStructureVerifier.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/LittleEndian.h"

namespace qdb {

namespace {

// Server versions from which optional items travel.
constexpr int64_t kVersionTableNameReply = 40100;
constexpr int64_t kVersionParamCountReply = 40300;  // later than
constexpr int64_t kVersionTransactionTables = 40600;
constexpr int64_t kVersionStatementPosition = 40900;
constexpr int64_t kVersionPlan = 41100;
constexpr int64_t kVersionResultDatabaseHandle = 42400;

// What the client calls the server's directory of result tables.
constexpr const char* kRemoteQueryDatabaseName = "Remote_Query";

constexpr uint16_t kCallbackAbortProgress = 3;
constexpr uint32_t kMaxPlanLength = 64u * 1024 * 1024;

[[noreturn]] void ReplyDamaged(TDataSession& session) {
    session.Engine().RaiseError(QDB_UNCOMPRESS, session.GetRemoteLocation());
}

double UnpackRemoteDouble(TDataSession& session) {
    double value = 0;
    if (session.Unpack(&value, sizeof value) != sizeof value) ReplyDamaged(session);
    return value;
}

// Binds a column of a computed result field to the result table's own field, as the
// server's query bound it to its source table.
bool BindResultTableField(void* cursor, TExpToken* token) {
    auto& table = *static_cast<TDataCursor*>(cursor);
    const int32_t number = table.Fields().GetPhysicalFieldNumber(token->FieldName);
    if (number <= 0) return false;
    const TFieldDefinition* field = table.Fields().GetPhysicalFieldDefinition(uint16_t(number));
    token->FieldNo = field->FieldNo;
    token->TableName.clear();
    token->DataType = field->DataType;
    token->SubType = field->SubType;
    token->SetDataSize(field->PhysicalSize);
    token->Scale = field->Scale;
    return true;
}

// What the verifier leaves as it came: a partial comparison may not claim more
// characters than either of its values holds.
bool CompareLengthsFit(const TExpToken* token) {
    if (token == nullptr) return true;
    if (token->TokenType == etCOMPARE) {
        const TExpToken* left = token->LeftToken.get();
        const TExpToken* right = token->RightToken.get();
        if (token->CompareLength > left->DataSize || token->CompareLength > right->DataSize) return false;
    }
    if (!CompareLengthsFit(token->LeftToken.get()) || !CompareLengthsFit(token->RightToken.get()))
        return false;
    for (const TExpToken* argument : token->Arguments())
        if (!CompareLengthsFit(argument)) return false;
    return true;
}

// A plain field of the select list is one of the table's fields, or a pseudo-field,
// with its place and type in the record.
bool IsTableField(TDataCursor& cursor, const TFieldDefinition& field) {
    const auto same = [&field](const TFieldDefinition& stored) {
        return stored.Offset == field.Offset && stored.DataType == field.DataType &&
               stored.SubType == field.SubType && stored.PhysicalSize == field.PhysicalSize;
    };
    if (field.FieldNo == RecordIDFieldNo || field.FieldNo == RecordHashFieldNo)
        return same(*cursor.Fields().GetPhysicalFieldDefinitionByNumber(field.FieldNo));
    for (uint16_t position = 1; position <= cursor.GetPhysicalFieldCount(); ++position)
        if (same(*cursor.Fields().GetPhysicalFieldDefinitionByPos(position))) return true;
    return false;
}

void Answer(TDataSession& session, std::initializer_list<bool> flags) {
    session.SetRequestCode(REQUEST_CALLBACKRESPONSE);
    session.BeginPack();
    for (bool flag : flags) session.PackBool(flag);
    session.EndPack();
    session.Send();
}

}  // namespace

void TQueryStatement::RemoteSendReceive(bool* aborted, bool once) {
    TDataSession& session = GetDataSession();
    const auto exchange = once ? &TDataSession::SendReceiveOnce : &TDataSession::SendReceive;
    (session.*exchange)([this, &session, aborted](uint16_t kind) {
        switch (kind) {
            case kRemoteCallbackProgress:
                DoProgress(session.UnpackU16());
                return true;
            case kCallbackAbortProgress: {
                const uint16_t percent = session.UnpackU16();
                bool abort = session.UnpackBool();
                DoAbortProgress(percent, abort);
                if (abort && aborted != nullptr) *aborted = true;
                Answer(session, {abort});
                return true;
            }
            case kRemoteCallbackSteppedProgress: {
                const std::string step = session.UnpackString();
                DoSteppedProgress(step, session.UnpackU16());
                return true;
            }
            case kRemoteCallbackLog:
                DoLog(session.UnpackString());
                return true;
            case kRemoteCallbackDataLost: {
                const uint8_t cause = session.UnpackU8();
                const std::string context = session.UnpackString();
                bool continueOperation = session.UnpackBool();
                bool stopAsking = session.UnpackBool();
                DoDataLost(cause, context, continueOperation, stopAsking);
                Answer(session, {continueOperation, stopAsking});
                return true;
            }
            default:
                return false;
        }
    });
    session.CheckForException();
}

void TQueryStatement::RemoteCreate() {
    TDataSession& session = GetDataSession();
    TRemoteRequest request(session);
    session.CheckForConnection(true);
    session.SetRequestCode(REQUEST_CREATESTMT);
    session.BeginPack();
    session.PackU32(directory_.ServerHandle);
    session.EndPack();
    RemoteSendReceive();
    RemoteHandle = session.UnpackU32();
}

void TQueryStatement::RemoteReset() {
    FreeRemoteResultTable();
    const uint32_t handle = RemoteHandle;
    RemoteHandle = 0;
    TDataSession& session = GetDataSession();
    try {
        TRemoteRequest request(session);
        session.CheckForConnection(false);
        session.SetRequestCode(REQUEST_FREESTMT);
        session.BeginPack();
        session.PackU32(handle);
        session.EndPack();
        session.SendReceive();
        session.CheckForException();
    } catch (...) {
        // The handle goes whatever the server answers; a lost session took it along.
    }
}

void TQueryStatement::RemotePrepare(std::string_view text, int32_t startLine, int32_t startColumn) {
    if (RemoteHandle == 0) ExecuteError("The statement handle has been reset");
    FreeRemoteResultTable();
    StatementType = skUnknown;
    ResultIsLive = ResultIsSourceCursor = SelectAll = false;
    TableName.clear();
    ParamCount = 0;
    queryPrepared_ = false;
    // The text ends at its first zero byte, as a local statement reads it.
    const std::string_view statement = text.substr(0, std::min(text.size(), text.find('\0')));

    TDataSession& session = GetDataSession();
    TRemoteRequest request(session);
    session.CheckForConnection(true);
    session.SetRequestCode(REQUEST_PREPARESTMT);
    session.BeginPack();
    session.PackU32(RemoteHandle);
    session.PackU32(uint32_t(statement.size()));
    session.Pack(statement.data(), uint32_t(statement.size()));
    session.PackBool(RequestLive);
    session.PackI32(MaxNumOfRows);
    if (session.RemoteEngineVersion >= kVersionStatementPosition) {
        session.PackI32(startLine);
        session.PackI32(startColumn);
    }
    session.EndPack();
    RemoteSendReceive();
    StatementType = session.UnpackU8();
    ResultIsLive = session.UnpackBool();
    ResultIsSourceCursor = session.UnpackBool();
    SelectAll = session.UnpackBool();
    if (session.RemoteEngineVersion > kVersionParamCountReply) ParamCount = session.UnpackI32();
    if (StatementType == skSelect) {
        // A statement with parameters is described with its first run.
        if (session.RemainingReplySize() > 0) CreateRemoteResultTable();
    } else if (session.RemoteEngineVersion >= kVersionTableNameReply) {
        TableName = session.UnpackString();
    }
    queryPrepared_ = true;
}

TDataCursor* TQueryStatement::RemoteExecute(uint16_t paramCount, const TFieldDefinition* const* definitions,
                                            std::span<const uint8_t> buffer, bool* aborted) {
    if (RemoteHandle == 0 || !queryPrepared_) ExecuteError("No SQL statement available");
    TDataSession& session = GetDataSession();
    RowsAffected = 0;
    ExecutionTime = 0;
    PlanLines.clear();
    if (aborted != nullptr) *aborted = false;
    TRemoteRequest request(session);
    session.CheckForConnection(true);
    session.SetRequestCode(REQUEST_EXECUTESTMT);
    session.BeginPack();
    session.PackU32(RemoteHandle);
    PackRemoteParameters(
        paramCount, definitions, buffer,
        [&session](const void* data, uint32_t length) { session.Pack(data, length); },
        [this] { ExecuteError("Invalid parameter buffer"); });
    if (session.RemoteEngineVersion >= kVersionPlan) session.PackBool(GeneratePlan);
    // The server sends the callbacks that are set; the kind decides which it has.
    session.PackBool(abortProgress_.Callback || progress_.Callback || steppedProgress_.Callback);
    session.PackBool(dataLost_.Callback != nullptr);
    session.PackBool(log_.Callback != nullptr);
    session.EndPack();
    // A statement may change rows: a lost reply must not run it a second time.
    RemoteSendReceive(aborted, true);
    ExecutionTime = UnpackRemoteDouble(session);
    RowsAffected = session.UnpackI32();
    if (session.RemoteEngineVersion >= kVersionPlan && GeneratePlan) {
        const uint32_t length = session.UnpackU32();
        if (length > kMaxPlanLength) ReplyDamaged(session);
        const TRemoteItem item = session.UnpackItem();
        if (item.Length != length) ReplyDamaged(session);
        std::string plan(reinterpret_cast<const char*>(item.Data), item.Length);
        size_t start = 0;
        while (start < plan.size()) {
            size_t end = plan.find('\n', start);
            if (end == std::string::npos) end = plan.size();
            PlanLines.push_back(plan.substr(start, end - start));
            start = end + 1;
        }
    }
    switch (StatementType) {
        case skSelect:
            return ResetRemoteResultTable();
        case skStartTransaction: {
            std::vector<std::string> tables;
            if (session.RemoteEngineVersion >= kVersionTransactionTables) {
                const uint32_t count = session.UnpackU32();
                if (count > session.RemainingReplySize() / 4) ReplyDamaged(session);
                for (uint32_t i = 0; i < count; ++i) tables.push_back(session.UnpackString());
            }
            if (!directory_.InTransaction())
                directory_.StartTransaction(true, tables.empty() ? nullptr : &tables);
            return nullptr;
        }
        case skRollback:
            if (directory_.InTransaction()) directory_.RollbackTransaction(true);
            return nullptr;
        case skCommit:
            if (directory_.InTransaction()) directory_.CommitTransaction(false, true, true);
            return nullptr;
        default:
            return nullptr;
    }
}

void TQueryStatement::CreateRemoteResultTable() {
    FreeRemoteResultTable();
    TDataSession& session = GetDataSession();
    TDataDirectory* directory = &directory_;
    if (ResultIsLive) {
        const std::string name = session.UnpackString();
        uint32_t handle = 0;
        if (session.RemoteEngineVersion >= kVersionResultDatabaseHandle) handle = session.UnpackU32();
        if (!AnsiSameText(name, directory_.Name)) {
            // A live result on another database: the session opens it too.
            directory =
                dynamic_cast<TDataDirectory*>(session.OpenDataDirectory(name, "", false, false, false));
            if (directory == nullptr) ReplyDamaged(session);
            remoteResultDirectory_ = directory;
            remoteResultOnServer_ = true;
            if (directory->ServerHandle == 0) directory->ServerHandle = handle;
        }
    } else {
        // Result tables live in the server's private directory, which the client
        // knows under a name of its own; nothing is opened on the server for it.
        directory = dynamic_cast<TDataDirectory*>(
            session.OpenDataDirectory(kRemoteQueryDatabaseName, "", false, true, false));
        if (directory == nullptr) ReplyDamaged(session);
        remoteResultDirectory_ = directory;
        remoteResultOnServer_ = false;
    }
    auto cursor = std::make_unique<TDataCursor>(*directory, true);
    TRemoteCursorRequests& remote = cursor->Remote()->Requests();
    remote.SetRemoteHandle(session.UnpackU32());
    cursor->SetTableName(session.UnpackString());
    cursor->Exclusive = session.UnpackBool();
    cursor->IsTemporary = session.UnpackBool();
    session.UnpackBool();
    cursor->IsSQLSource = session.UnpackBool();
    // The statement owns the server's cursor: the client never closes or frees it.
    cursor->IsResultSet = true;
    TDataTable* table =
        directory->OpenDataTable(cursor->GetTableName(), cursor->GetTableName(), cursor->Exclusive,
                                 cursor->IsTemporary, true, cursor->IsSQLSource, false, false);
    cursor->SetDataTable(table);
    // The table's description comes when the result is the first cursor on it: its
    // first item is a flag, where the cursor information starts with a number.
    const TRemoteItem first = session.UnpackItem();
    if (first.Length == 1) {
        cursor->Remote()->LoadTableInfo(remote.UnpackTableInfo(first.Data[0] != 0));
        remote.UnpackCursorInfo();
    } else {
        if (first.Length != 4) ReplyDamaged(session);
        remote.UnpackCursorInfoFrom(ReadInt32LE(first.Data));
    }
    const uint8_t index = session.UnpackU8();
    cursor->OpenCursor(true, true);
    cursor->InternalSetIndexPos(index);
    cursor->Remote()->ApplyCursorInfo(remote.Info(), true);
    if (ResultIsLive && !SelectAll) UnpackResultSetFields(*cursor);
    remoteResult_ = std::move(cursor);
}

// The select list of a live result: its fields, computed ones with their expressions.
// Nothing of it is taken as the server sent it: the fields must be the table's and
// each expression must verify against the table as one typed here would.
void TQueryStatement::UnpackResultSetFields(TDataCursor& cursor) {
    TDataSession& session = GetDataSession();
    const uint16_t count = session.UnpackU16();
    if (count > kMaxRemoteParameters) ReplyDamaged(session);
    std::vector<TFieldDefinition> fields(count);
    std::vector<TExpToken*> roots;
    try {
        uint8_t image[TFieldDefinition::ImageSize];
        for (TFieldDefinition& field : fields) {
            if (session.Unpack(image, sizeof image) != sizeof image) ReplyDamaged(session);
            field.ReadFrom(image);
            if (!field.IsExpression) continue;
            const uint32_t size = session.UnpackU32();
            const TRemoteItem packed = session.UnpackItem();
            if (packed.Length != size) ReplyDamaged(session);
            TExpToken* root = nullptr;
            UnpackExpressionTokensFromPeer(packed.Data, packed.Length, root, session.RemoteEngineVersion,
                                           QDB_UNCOMPRESS);
            if (root == nullptr) ReplyDamaged(session);
            roots.push_back(root);
            field.Expression = root;
        }
        // Names, types and sizes as the mapping will take them.
        TTableStructureVerifier(cursor).VerifyFieldInformation(false, count, fields.data(), true);
        TExpressionVerifier verifier(&cursor);
        verifier.ErrorCode = QDB_UNCOMPRESS;
        verifier.DatabaseName = cursor.GetProperDataDirectoryName();
        verifier.TableName = cursor.GetProperTableName();
        verifier.ErrorReporter = &session.Engine();
        verifier.SetFieldCallback(&cursor, BindResultTableField);
        for (const TFieldDefinition& field : fields) {
            if (!field.IsExpression) {
                if (!IsTableField(cursor, field)) ReplyDamaged(session);
                continue;
            }
            verifier.VerifyExpression(field.Expression, false, true);
            if (field.Expression->DataType != field.DataType || !CompareLengthsFit(field.Expression))
                ReplyDamaged(session);
        }
    } catch (...) {
        for (TExpToken*& root : roots) FreeExpressionTokens(root);
        ReplyDamaged(session);
    }
    remoteExpressions_.insert(remoteExpressions_.end(), roots.begin(), roots.end());
    cursor.Fields().SetFieldMapping(count, fields.data());
}

TDataCursor* TQueryStatement::ResetRemoteResultTable() {
    TDataSession& session = GetDataSession();
    TDataCursor* cursor = remoteResult_.get();
    if (cursor == nullptr) {
        // Described after the run's own cursor information (a statement with
        // parameters): that first block is passed over.
        for (int i = 0; i < 10; ++i) session.SkipUnpack();
        if (!session.UnpackBool()) ReplyDamaged(session);
        CreateRemoteResultTable();
        return remoteResult_.get();
    }
    TRemoteCursorRequests& remote = cursor->Remote()->Requests();
    cursor->Remote()->ResetResult();
    remote.UnpackCursorInfo();
    // A result made anew by this run comes described after its cursor information.
    if (session.RemainingReplySize() > 0 && session.UnpackBool()) CreateRemoteResultTable();
    return remoteResult_.get();
}

void TQueryStatement::FreeRemoteResultTable() {
    remoteResult_.reset();
    for (TExpToken*& root : remoteExpressions_) FreeExpressionTokens(root);
    remoteExpressions_.clear();
    if (remoteResultDirectory_ != nullptr) {
        TDataDirectory* directory = remoteResultDirectory_;
        remoteResultDirectory_ = nullptr;
        try {
            GetDataSession().CloseDataDirectory(directory, !remoteResultOnServer_);
        } catch (...) {
        }
    }
}

}  // namespace qdb
