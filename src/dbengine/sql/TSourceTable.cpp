#include "dbengine/sql/TSourceTable.h"

#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TSeekCache.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/sql/SqlStatementRights.h"
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/QdbPaths.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/expr/FilterBuilder.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"

namespace qdb {

TSourceTable::TSourceTable(TDataQuery& query) : DataQuery(query) {}

TSourceTable::~TSourceTable() {
    JoinScanTokens.reset();
    FreeJoins();
    FreeCurRecordBuffer();
    if (Cursor) {
        Cursor->CloseCursor(false);
        Cursor.reset();
    }
    if (ownsDirectory_ && DataDirectory != nullptr)
        DataQuery.GetDataSession().CloseDataDirectory(DataDirectory, false);
}

bool TSourceTable::TextSearch(uint16_t fieldNo, std::string_view fieldName, const char* searchText,
                              int32_t searchLength, const char* fieldText, int32_t fieldLength) {
    return Cursor && Cursor->TextSearch(fieldNo, fieldName, searchText, searchLength, fieldText, fieldLength);
}

int32_t TSourceTable::TextOccurs(uint16_t fieldNo, std::string_view fieldName, const char* searchText,
                                 int32_t searchLength, const char* fieldText, int32_t fieldLength) {
    return Cursor ? Cursor->TextOccurs(fieldNo, fieldName, searchText, searchLength, fieldText, fieldLength)
                  : 0;
}

int32_t TSourceTable::GetLastAutoIncID() {
    return Cursor ? Cursor->GetLastAutoIncID() : 0;
}

void TSourceTable::SetTableName(std::string_view name) {
    if (Cursor) return;
    const std::string converted = ConvertSlashes(name);
    if (converted == nameAsGiven_) return;
    nameAsGiven_ = converted;
    const std::string extension = DataQuery.GetTableDataExtension();
    TableName = ToShortString(StripFilePathAndExtension(converted, extension));
    if (ContainsDirectory(converted)) {
        const std::string path = RemoveBS(RemoveLastDir(converted));
        if (MemoryDirectory(path)) {
            DatabaseName = kMemoryDatabaseName;
        } else if (DataQuery.GetIsServer()) {
            DatabaseName = RemoveAllBS(path);
        } else {
            DatabaseName = ToShortString(path);
        }
    } else {
        DatabaseName = DataQuery.GetDatabaseName();
    }
    if (AliasName.empty()) AliasName = TableName;
}

void TSourceTable::SetAliasName(std::string_view name) {
    if (Cursor) return;
    if (name != AliasName) AliasName = ToShortString(name);
}

void TSourceTable::Open(bool write) {
    TDataDirectory* statementDirectory = DataQuery.GetDataDirectory();
    if (DatabaseName.empty() || DatabaseName == DataQuery.GetDatabaseName()) {
        DataDirectory = statementDirectory;
    } else {
        const bool memory = DatabaseName == kMemoryDatabaseName;
        // A relative directory lies inside the statement's database.
        const bool absolute = DatabaseName.front() == '/' || DatabaseName.front() == '\\';
        std::string path = absolute ? DatabaseName : statementDirectory->Path + DatabaseName;
        // A server knows its databases by name.
        std::string mapped;
        if (DataQuery.GetIsServer() && DataQuery.GetDataSession().DoGetPath(DatabaseName, mapped))
            path = mapped;
        TDataDirectoryBase* opened = DataQuery.GetDataSession().OpenDataDirectory(
            memory ? kMemoryDatabaseName : DatabaseName, memory ? "" : path, false, false, false);
        DataDirectory = dynamic_cast<TDataDirectory*>(opened);
        ownsDirectory_ = true;
        if (DataDirectory == nullptr)
            DataQuery.ExecuteError("Internal error: database " + DatabaseName + " cannot be opened");
    }
    if (DataQuery.GetIsServer()) CheckServerReadRights();
    Cursor = std::make_unique<TDataCursor>(*DataDirectory);
    Cursor->SetTableName(TableName);
    Cursor->ReadOnly = !write;
    Cursor->Exclusive = Exclusive;
    Cursor->OpenCursor();
    FilesReadAtOpen = Cursor->GetDataTable() && Cursor->GetDataTable()->TakeFilesReadAtOpen();
    Cursor->SeekCache().SetScanWindow(!write);
}

// A server session's rights callbacks decide what its client may read; the
// check callback raises when the right is missing.
void TSourceTable::CheckServerReadRights() {
    TDataSession& session = DataQuery.GetDataSession();
    int32_t rights = 0;
    session.DoGetRights(DatabaseName, rights);
    session.DoCheckRights(DataDirectory, SqlRight::Read);
}

uint16_t TSourceTable::FindField(std::string_view name) const {
    if (!Cursor || name.empty()) return 0;
    // The table's own fields, also while a live result shows the select list.
    for (uint16_t position = 1; position <= Cursor->GetPhysicalFieldCount(); ++position) {
        const TFieldDefinition* field = Cursor->Fields().GetPhysicalFieldDefinitionByPos(position);
        if (field != nullptr && AnsiSameText(field->Name, name)) return field->FieldNo;
    }
    return 0;
}

void TSourceTable::InitializeCurRecordBuffer() {
    RecordBuffer.assign(Cursor ? Cursor->GetRecordSize() : 0, 0);
}

void TSourceTable::FreeCurRecordBuffer() {
    RecordBuffer.clear();
    RecordBuffer.shrink_to_fit();
}

// --- Joins -------------------------------------------------------------------------------

void TSourceTable::AddJoin(TJoinType joinType, TExpTree condition, TSourceTable* target) {
    for (auto& join : Joins) {
        if (join->TargetTable == target && (join->JoinType == joinType || join->JoinType == jtNone)) {
            join->JoinType = joinType;
            if (condition) join->AddJoinTokens(joinType, std::move(condition));
            return;
        }
    }
    Joins.push_back(std::make_unique<TJoin>(*this, joinType, std::move(condition), target));
}

void TSourceTable::BumpJoinOrders() {
    for (auto& join : Joins) {
        if (join->JoinType == jtNone) continue;
        join->TargetTable->JoinOrder = uint16_t(JoinOrder + 1);
        join->TargetTable->BumpJoinOrders();
    }
}

void TSourceTable::ReduceJoins() {
    for (auto& join : Joins)
        if (join->JoinTokens) join->ReduceJoinExpression();
}

void TSourceTable::VerifyJoins(bool final) {
    for (auto& join : Joins)
        if (join->JoinTokens) DataQuery.VerifyJoinExpression(join->JoinTokens.get(), final);
}

size_t TSourceTable::GetJoinPosition(const TJoin& join) const {
    size_t position = 0;
    for (size_t i = 0; i < Joins.size(); ++i)
        if (join.DependsUpon(*Joins[i]->TargetTable)) position = i + 1;
    return position;
}

void TSourceTable::AddJoinScanTokens(TExpToken* tree) {
    TExpToken* root = JoinScanTokens.release();
    AddTokens(root, tree);
    JoinScanTokens.reset(root);
}

bool TSourceTable::EvaluateJoinScanExpression() {
    return DataQuery.EvaluateTree(JoinScanTokens.get());
}

bool TSourceTable::IsJoinedTo(TJoinType joinType, const TSourceTable* target) const {
    return GetJoin(joinType, target) != nullptr;
}

TJoin* TSourceTable::GetJoin(TJoinType joinType, const TSourceTable* target) const {
    for (const auto& join : Joins)
        if (join->JoinType == joinType && join->TargetTable == target) return join.get();
    return nullptr;
}

void TSourceTable::FreeJoins() {
    while (!Joins.empty()) Joins.pop_back();
}

// --- Reading one table -------------------------------------------------------------------

bool TSourceTable::ReadNextRecords() {
    EOF_ = false;
    for (;;) {
        const uint16_t status = SeekingJoin ? SeekingJoin->GetNextSeekRecord(RecordBuffer.data())
                                            : Cursor->GetNextRecord(RecordBuffer.data());
        if (status == QDB_EOF) {
            EOF_ = true;
            return false;
        }
        if (RecordBuffer[0] == 0 && (!JoinScanTokens || EvaluateJoinScanExpression())) return true;
    }
}

bool TSourceTable::ReadPriorRecords() {
    BOF = false;
    for (;;) {
        const uint16_t status = SeekingJoin ? SeekingJoin->GetPriorSeekRecord(RecordBuffer.data())
                                            : Cursor->GetPriorRecord(RecordBuffer.data());
        if (status == QDB_BOF) {
            BOF = true;
            return false;
        }
        if (RecordBuffer[0] == 0 && (!JoinScanTokens || EvaluateJoinScanExpression())) return true;
    }
}

bool TSourceTable::FirstRecord() {
    if (SeekingJoin)
        SeekingJoin->SeekToBegin();
    else
        Cursor->SetToBegin();
    return ReadNextRecords();
}

bool TSourceTable::LastRecord() {
    if (SeekingJoin)
        SeekingJoin->SeekToEnd();
    else
        Cursor->SetToEnd();
    return ReadPriorRecords();
}

// --- Reading across joins -----------------------------------------------------------------

// Initializes every join in order; after the first failure the rest are still
// reset (unless told to stop) but their answers no longer count.
void TSourceTable::InitializeJoins(bool stopAtFailure, bool& allSucceeded) {
    allSucceeded = true;
    for (auto& join : Joins) {
        const bool found = join->InitializeJoin();
        if (!found) {
            allSucceeded = false;
            if (stopAtFailure) return;
        }
    }
}

bool TSourceTable::ReadJoinsForward() {
    while (!EOF_) {
        bool all = false;
        InitializeJoins(false, all);
        if (all) return true;
        NextRecord();
    }
    return false;
}

bool TSourceTable::ReadJoinsBackward() {
    while (!BOF) {
        bool all = false;
        InitializeJoins(false, all);
        if (all) return true;
        PriorRecord();
    }
    bool ignored = false;
    InitializeJoins(false, ignored);
    return false;
}

bool TSourceTable::FirstRecordRead() {
    if (!FirstRecord()) {
        if (!Joins.empty() && DataQuery.GetMasterSourceTable() != this) {
            bool ignored = false;
            InitializeJoins(false, ignored);
        }
        return false;
    }
    if (Joins.empty()) return true;
    return ReadJoinsForward();
}

bool TSourceTable::LastRecordRead() {
    if (!LastRecord()) {
        bool ignored = false;
        InitializeJoins(false, ignored);
        return false;
    }
    if (Joins.empty()) return true;
    return ReadJoinsBackward();
}

bool TSourceTable::NextRecordRead() {
    if (Joins.empty()) return NextRecord();
    if (PriorJoinReadNext(int(Joins.size()) - 1)) return true;
    NextRecord();
    while (!EOF_) {
        bool all = false;
        InitializeJoins(true, all);
        if (all) return true;
        NextRecord();
    }
    return false;
}

bool TSourceTable::PriorRecordRead() {
    if (Joins.empty()) return PriorRecord();
    if (PriorJoinReadPrior(int(Joins.size()) - 1)) return true;
    PriorRecord();
    while (!BOF) {
        bool all = false;
        InitializeJoins(true, all);
        if (all) return true;
        PriorRecord();
    }
    return false;
}

bool TSourceTable::PriorJoinReadNext(int index) {
    if (index < 0) return false;
    TJoin& join = *Joins[size_t(index)];
    if (join.TargetTable->NextRecordRead()) return true;
    if (!PriorJoinReadNext(index - 1)) return false;
    const bool found = join.InitializeJoin();
    return found || join.JoinType == jtLeftOuter;
}

bool TSourceTable::PriorJoinReadPrior(int index) {
    if (index < 0) return false;
    TJoin& join = *Joins[size_t(index)];
    if (join.TargetTable->PriorRecordRead()) return true;
    if (!PriorJoinReadPrior(index - 1)) return false;
    const bool found = join.TargetTable->LastRecordRead();
    return found || join.JoinType == jtLeftOuter;
}

bool TSourceTable::RefreshRecordRead() {
    if (!RefreshRecord()) {
        bool ignored = false;
        InitializeJoins(false, ignored);
        return false;
    }
    if (Joins.empty()) return true;
    return ReadJoinsForward();
}

namespace {

int CompareNumbers(uint16_t a, uint16_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

int CompareJoinOrders(const TSourceTable& a, const TSourceTable& b) {
    return CompareNumbers(a.JoinOrder, b.JoinOrder);
}

int CompareOutputOrders(const TSourceTable& a, const TSourceTable& b) {
    return CompareNumbers(a.OutputOrder, b.OutputOrder);
}

}  // namespace qdb
