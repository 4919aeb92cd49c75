// The engine's entry for SQL: one handle prepares the text of exactly one
// statement on an open database and binds its parameter values. The handle owns
// the tokenizer and parser, the expression verifier and the statement's parse
// tree (TDataQuery); it registers itself with its database, which resets it when
// the database closes and frees it when it is still listed then.
//
// Errors: parse errors are EQDBEngineError QDB_SQLPARSE (11949), "SQL parsing
// error - %s at line %u, column %u", counted from the start line and column given
// to PrepareStatement; ExecuteError raises QDB_SQLEXEC (11950).
//
// Texts handed in and kept here (the statement text, names, messages) are
// Windows-1252; the query component converts at its boundary. A handle is used by
// one thread at a time and takes no lock of its own.
//
// On a database of a remote session the handle is a twin of a statement on the
// server (TQueryStatement_Remote.cpp): no parser or tree is made here, every
// operation is a request, and a SELECT's result is a remote cursor on the server's
// result that the handle owns.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/core/TDataDirectory.h"
#include "dbengine/cursor/TDataCursorTypes.h"
#include "dbengine/sql/SqlStatementKinds.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TSafeObject.h"
#include "dbengine/util/expr/SqlServices.h"
#include "dbengine/util/expr/TExpressionParser.h"
#include "dbengine/util/expr/TExpressionVerifier.h"

namespace qdb {

class TDataQuery;

// Progress with an abort answer.
using TAbortProgressCallback = bool(uint32_t userData, uint16_t percentDone, bool& abort);

class TQueryStatement : public TSafeObject, public TSqlStatementServices, public TDirectoryObject {
  public:
    // Registers the handle with directory.
    explicit TQueryStatement(TDataDirectory& directory);
    ~TQueryStatement() override;
    TQueryStatement(const TQueryStatement&) = delete;
    TQueryStatement& operator=(const TQueryStatement&) = delete;

    // Frees the parse tree, parser, verifier and plan; the handle is not prepared
    // again afterwards.
    void Reset() override;
    void CheckCallbacks(uint32_t userData) override;

    // Parses the statement (text up to its first NUL). Line and column numbering of
    // messages starts at startLine and startColumn.
    void PrepareStatement(std::string_view text, int32_t startLine, int32_t startColumn);
    // Binds values by position to the parameter markers: definition i to marker i,
    // as far as both go. buffer holds for each definition, at its record offset, a
    // flag byte (1 = a value) and the value; a BLOB value is a 32-bit length and a
    // 32-bit handle of its bytes (GetParamDataFromHandle). A value outside the
    // buffer or an unknown BLOB handle raises QDB_SQLEXEC.
    void SetStatementParameters(uint16_t paramCount, const TFieldDefinition* const* definitions,
                                std::span<const uint8_t> buffer);
    void SetMaxNumOfRows(int32_t value);
    // Binds the parameter values (as SetStatementParameters), prepares the parsed
    // statement against its tables on the first run and executes it. Returns a
    // SELECT's result cursor, owned by the handle, else nil; RowsAffected and
    // ExecutionTime tell the rest. False in aborted when the progress callback
    // stopped it.
    // Opens the statement's tables and binds and plans it, once per parse.
    void PlanStatement();
    bool Planned() const { return queryPrepared_; }
    // The result cursor of a SELECT once planned (remote: once described), else nil.
    TDataCursor* GetResultTable() const;
    TDataCursor* ExecuteStatement(uint16_t paramCount, const TFieldDefinition* const* definitions,
                                  std::span<const uint8_t> buffer, bool* aborted = nullptr);

    // Set and cleared around every run of a query component's statement.
    void SetAbortProgressCallback(uint32_t userData, TAbortProgressCallback* callback) {
        abortProgress_ = {userData, callback};
    }
    void SetProgressCallback(uint32_t userData, TCursorProgressCallback* callback) {
        progress_ = {userData, callback};
    }
    void SetSteppedProgressCallback(uint32_t userData, TSteppedProgressCallback* callback) {
        steppedProgress_ = {userData, callback};
    }
    void SetDataLostCallback(uint32_t userData, TDataLostCallback* callback) {
        dataLost_ = {userData, callback};
    }
    bool HasDataLostCallback() const { return dataLost_.Callback != nullptr; }
    void SetLogCallback(uint32_t userData, TLogCallback* callback) { log_ = {userData, callback}; }
    void DoAbortProgress(uint16_t percentDone, bool& abort);
    void DoProgress(uint16_t percentDone);
    void DoSteppedProgress(std::string_view step, uint16_t percentDone);
    void DoDataLost(uint8_t cause, std::string_view context, bool& continueOperation, bool& stopAsking);
    void DoLog(std::string_view message);

    [[noreturn]] void ExecuteError(std::string_view message) const;

    TDataDirectory& DataDirectory() const { return directory_; }
    TDataSession& GetDataSession() const { return directory_.Session(); }
    std::string GetProperDataDirectoryName() const { return directory_.GetProperDataDirectoryName(); }
    uint16_t GetProgressPercent() const { return GetDataSession().GetProgressPercent(); }
    bool GetIsRemote() const { return directory_.GetIsRemote(); }

    // --- The expression layer's view (SqlServices.h) -----------------------------------
    void AddParameterToken(TExpToken* token) override { Params.push_back(token); }
    std::unique_ptr<TSqlQueryServices> CreateQuery() override;

    // Nil after Reset.
    TExpressionParser* ExpressionParser() const { return parser_.get(); }
    TExpressionVerifier* ExpressionVerifier() const { return verifier_.get(); }
    TDataQuery* DataQuery() const { return query_.get(); }

    int32_t ParamCount = 0;
    // The parameter markers in text order; the tokens belong to the parse tree.
    std::vector<TExpToken*> Params;
    uint8_t StatementType = skUnknown;
    double ExecutionTime = 0;
    bool RequestLive = false;
    int32_t MaxNumOfRows = -1;
    bool ResultIsLive = false;
    bool ResultIsSourceCursor = false;
    bool SelectAll = false;
    std::string TableName;
    int32_t RowsAffected = 0;
    bool GeneratePlan = false;
    std::vector<std::string> PlanLines;
    // Table and file names in the statement may then name any directory; by
    // default they stay in the database directory and the private directory.
    bool AllowAnyTablePath = false;
    // Remote: the server's handle of the statement.
    uint32_t RemoteHandle = 0;

  private:
    void SetBlobParameter(size_t index, const TFieldDefinition& definition, TExpToken& token,
                          std::span<const uint8_t> buffer);
    [[noreturn]] void InvalidParameterBuffer(size_t index) const;

    // --- Remote branches (TQueryStatement_Remote.cpp) ---------------------------------
    void RemoteCreate();
    void RemoteReset();
    void RemotePrepare(std::string_view text, int32_t startLine, int32_t startColumn);
    TDataCursor* RemoteExecute(uint16_t paramCount, const TFieldDefinition* const* definitions,
                               std::span<const uint8_t> buffer, bool* aborted);
    // Sends and waits, answering the statement's progress, log and data-lost callbacks.
    void RemoteSendReceive(bool* aborted = nullptr, bool once = false);
    // The result's description (prepare, or the first run of a statement with
    // parameters): the remote cursor is made and opened on the server's result.
    void CreateRemoteResultTable();
    // After a run: the result follows the cursor information of the reply, or is
    // made anew when the reply describes a new one. Gives the result cursor.
    TDataCursor* ResetRemoteResultTable();
    void FreeRemoteResultTable();
    void UnpackResultSetFields(TDataCursor& cursor);

    void SetUpErrorReports();
    void SetTableNameAfterPrepare();

    TDataDirectory& directory_;
    std::unique_ptr<TExpressionParser> parser_;
    std::unique_ptr<TExpressionVerifier> verifier_;
    std::unique_ptr<TDataQuery> query_;
    TCursorCallback<TAbortProgressCallback> abortProgress_;
    TCursorCallback<TCursorProgressCallback> progress_;
    TCursorCallback<TSteppedProgressCallback> steppedProgress_;
    TCursorCallback<TDataLostCallback> dataLost_;
    TCursorCallback<TLogCallback> log_;
    bool queryPrepared_ = false;
    // Remote: the result's database (null when it is the statement's own) and cursor.
    TDataDirectory* remoteResultDirectory_ = nullptr;
    std::unique_ptr<TDataCursor> remoteResult_;
    bool remoteResultOnServer_ = false;
    // The computed fields' expressions of the result's select list.
    std::vector<TExpToken*> remoteExpressions_;
};

}  // namespace qdb
