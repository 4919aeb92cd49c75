// Table-level operations on the table a cursor names: create its files from
// field and index definitions, delete them, rename them, and empty the table.
// The files themselves are the directory's and the shared table's work; this
// layer checks, hands over in order and leaves the cursor in a known state.
//
// A table name may only name a table of the cursor's own directory: names
// with a directory separator, a drive colon or ".." are refused before any
// file is touched.
#include <cstdint>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/core/TableFileNames.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/TSeekCache.h"
#include "dbengine/cursor/TTableStructureVerifier.h"
#include "dbengine/cursor/storage/DataFileLayout.h"
#include "dbengine/util/QdbMD5.h"
#include "dbengine/util/QdbPaths.h"

namespace qdb {

namespace {

// Page and block sizes are whole multiples of 8 bytes.
int32_t TablesRoundUpTo8(int32_t size) {
    const int64_t rounded = (int64_t(size) + 7) / 8 * 8;
    return rounded > INT32_MAX ? INT32_MAX : int32_t(rounded);
}

}  // namespace

void TDataCursor::CheckPlainTableName(std::string_view name) {
    if (!IsPlainTableName(name))
        Engine().RaiseError(QDB_OSEACCES, {}, {}, GetProperDataDirectoryName(), name);
}

void TDataCursor::CreateTable(int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion,
                              bool encrypted, std::string_view password, std::string_view description,
                              int32_t indexPageSize, int32_t blobBlockSize, int32_t lastAutoIncValue,
                              bool overwrite, uint16_t fieldCount, TFieldDefinition* fields,
                              uint8_t indexCount, TIndexDefinition* indexes, bool openAfterCreate) {
    CheckTransaction();
    CheckExclusive();
    CheckNotReadOnly();
    CheckNotOpen();
    CheckPlainTableName(tableNameGiven_);
    indexPageSize = TablesRoundUpTo8(indexPageSize);
    blobBlockSize = TablesRoundUpTo8(blobBlockSize);
    TTableStructureVerifier(*this).VerifyStructureInformation(uint32_t(localeID), encrypted, password,
                                                              indexPageSize, blobBlockSize, fieldCount,
                                                              fields, indexCount, indexes, false);
    if (GetIsRemote())
        return TRemoteCursorForwarder(*this).RemoteCreateTable(
            localeID, userMajorVersion, userMinorVersion, encrypted, password, description, indexPageSize,
            blobBlockSize, lastAutoIncValue, overwrite, fieldCount, fields, indexCount, indexes,
            openAfterCreate);
    if (!overwrite && directory_.DataTableExists(tableName_, false, IsTemporary)) Raise(QDB_TABLEEXISTS);
    dataTable_ =
        directory_.CreateDataTable(tableName_, localeID, userMajorVersion, userMinorVersion, encrypted,
                                   password, description, indexPageSize, blobBlockSize, lastAutoIncValue,
                                   fieldCount, fields, indexCount, indexes, IsTemporary, openAfterCreate);
    if (IsResultSet && Exclusive) dataTable_->ResultSet = true;
    isOpen_ = true;
    try {
        // A replaced table's BLOB file must not outlive it when the new one has no BLOB fields.
        if (!dataTable_->HasBlobFields() && !dataTable_->BlobFile().Opened() &&
            dataTable_->BlobFile().Exists())
            dataTable_->BlobFile().DeleteFile();
        if (openAfterCreate) {
            isOpen_ = false;
            OpenCursor(false, true);
        } else {
            CloseCursor(false);
        }
    } catch (...) {
        CloseCursor(false);
        throw;
    }
}

// The data file's header of the closed table: it must exist, be one of ours,
// and for an encrypted table the session must know its password.
void TDataCursor::CheckClosedTableHeader() {
    const TDataHeader header = ReadClosedHeader();
    const TMD5Digest defaultDigest = MD5String(kDefaultEngineSignature);
    if (uint16_t code = CheckDataHeader(header, Engine().SignatureDigest, defaultDigest)) Raise(code);
    if (!header.Encrypted()) return;
    TDataSession& session = directory_.Session();
    while (!session.CheckForDigest(header.PasswordDigest())) {
        if (!session.AskForPassword()) Raise(QDB_NOTSUFFTABLERIGHTS);
    }
}

void TDataCursor::DeleteTable() {
    CheckTransaction();
    CheckNotOpen();
    CheckPlainTableName(tableNameGiven_);
    if (GetIsRemote()) return TRemoteCursorForwarder(*this).RemoteDeleteTable();
    CheckClosedTableHeader();
    directory_.DeleteDataTable(tableName_);
}

void TDataCursor::RenameTable(std::string_view newName) {
    CheckTransaction();
    CheckNotOpen();
    CheckPlainTableName(tableNameGiven_);
    CheckPlainTableName(newName);
    if (GetIsRemote()) return TRemoteCursorForwarder(*this).RemoteRenameTable(newName);
    CheckClosedTableHeader();
    const std::string target = StripFilePathAndExtension(newName, Engine().TableDataExtension);
    // Renaming onto another table would replace its files.
    if (TableFileRoot(target) != TableFileRoot(tableName_) &&
        directory_.DataTableExists(target, false, false))
        Engine().RaiseError(QDB_TABLEEXISTS, {}, {}, GetProperDataDirectoryName(), target);
    directory_.RenameDataTable(tableName_, directory_, target, false);
}

void TDataCursor::EmptyTable() {
    CheckTransaction();
    CheckExclusive();
    CheckNotReadOnly();
    if (!isOpen_) Raise(QDB_OSENOENT);
    if (GetIsRemote()) {
        FreeAllBlobs(true, true);
        return TRemoteCursorForwarder(*this).RemoteEmptyTable();
    }
    FreeAllBlobs(true, true);
    // The word rules outlive the records: they are written again into the
    // emptied index file. A table that never stored any (a statement's
    // result, emptied at every run) reads the defaults as before.
    const bool storedParams = TextParamsChanged || GetDataRootPageNumber() != 0;
    GetTextIndexParams();
    dataTable_->EmptyTable();
    // The emptied file's stamps start again from zero: a window read before
    // could pass for the new rows.
    seekCache_->ForgetSeekWindow();
    if (storedParams) {
        TextParamsChanged = true;
        WriteTextIndexParams();
    }
    SetToBegin();
}

void TDataCursor::EmptyIndex() {
    if (dataTable_ && !GetIsRemote()) dataTable_->EmptyIndex();
}

}  // namespace qdb
