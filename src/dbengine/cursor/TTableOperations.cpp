// Table-level operations on the table a cursor names: create its files from
// field and index definitions, delete them, rename them, and empty the table.
// The files themselves are the directory's and the shared table's work; this
// layer checks, hands over in order and leaves the cursor in a known state.
//
// A table name may only name a table of the cursor's own directory: names
// with a directory separator, a drive colon or ".." are refused before any
// file is touched.
#include "dbengine/cursor/TTableOperations.h"

#include <cstdint>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/core/TableFileNames.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/TSeekCache.h"
#include "dbengine/cursor/TTableStructureVerifier.h"
#include "dbengine/cursor/TWordIndex.h"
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

void TTableOperations::CheckPlainTableName(std::string_view name) {
    if (!IsPlainTableName(name))
        cursor_.Engine().RaiseError(QDB_OSEACCES, {}, {}, cursor_.GetProperDataDirectoryName(), name);
}

void TTableOperations::CreateTable(int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion,
                                   bool encrypted, std::string_view password, std::string_view description,
                                   int32_t indexPageSize, int32_t blobBlockSize, int32_t lastAutoIncValue,
                                   bool overwrite, uint16_t fieldCount, TFieldDefinition* fields,
                                   uint8_t indexCount, TIndexDefinition* indexes, bool openAfterCreate) {
    cursor_.CheckTransaction();
    cursor_.CheckExclusive();
    cursor_.CheckNotReadOnly();
    cursor_.CheckNotOpen();
    CheckPlainTableName(cursor_.tableNameGiven_);
    indexPageSize = TablesRoundUpTo8(indexPageSize);
    blobBlockSize = TablesRoundUpTo8(blobBlockSize);
    TTableStructureVerifier(cursor_).VerifyStructureInformation(uint32_t(localeID), encrypted, password,
                                                                indexPageSize, blobBlockSize, fieldCount,
                                                                fields, indexCount, indexes, false);
    if (cursor_.GetIsRemote())
        return TRemoteCursorForwarder(cursor_).RemoteCreateTable(
            localeID, userMajorVersion, userMinorVersion, encrypted, password, description, indexPageSize,
            blobBlockSize, lastAutoIncValue, overwrite, fieldCount, fields, indexCount, indexes,
            openAfterCreate);
    if (!overwrite && cursor_.directory_.DataTableExists(cursor_.tableName_, false, cursor_.IsTemporary))
        cursor_.Raise(QDB_TABLEEXISTS);
    cursor_.dataTable_ = cursor_.directory_.CreateDataTable(
        cursor_.tableName_, localeID, userMajorVersion, userMinorVersion, encrypted, password, description,
        indexPageSize, blobBlockSize, lastAutoIncValue, fieldCount, fields, indexCount, indexes,
        cursor_.IsTemporary, openAfterCreate);
    if (cursor_.IsResultSet && cursor_.Exclusive) cursor_.dataTable_->ResultSet = true;
    cursor_.isOpen_ = true;
    try {
        // A replaced table's BLOB file must not outlive it when the new one has no BLOB fields.
        if (!cursor_.dataTable_->HasBlobFields() && !cursor_.dataTable_->BlobFile().Opened() &&
            cursor_.dataTable_->BlobFile().Exists())
            cursor_.dataTable_->BlobFile().DeleteFile();
        if (openAfterCreate) {
            cursor_.isOpen_ = false;
            cursor_.OpenCursor(false, true);
        } else {
            cursor_.CloseCursor(false);
        }
    } catch (...) {
        cursor_.CloseCursor(false);
        throw;
    }
}

// The data file's header of the closed table: it must exist, be one of ours,
// and for an encrypted table the session must know its password.
void TTableOperations::CheckClosedTableHeader() {
    const TDataHeader header = cursor_.Header().ReadClosedHeader();
    const TMD5Digest defaultDigest = MD5String(kDefaultEngineSignature);
    if (uint16_t code = CheckDataHeader(header, cursor_.Engine().SignatureDigest, defaultDigest))
        cursor_.Raise(code);
    if (!header.Encrypted()) return;
    TDataSession& session = cursor_.directory_.Session();
    while (!session.CheckForDigest(header.PasswordDigest())) {
        if (!session.AskForPassword()) cursor_.Raise(QDB_NOTSUFFTABLERIGHTS);
    }
}

void TTableOperations::DeleteTable() {
    cursor_.CheckTransaction();
    cursor_.CheckNotOpen();
    CheckPlainTableName(cursor_.tableNameGiven_);
    if (cursor_.GetIsRemote()) return TRemoteCursorForwarder(cursor_).RemoteDeleteTable();
    CheckClosedTableHeader();
    cursor_.directory_.DeleteDataTable(cursor_.tableName_);
}

void TTableOperations::RenameTable(std::string_view newName) {
    cursor_.CheckTransaction();
    cursor_.CheckNotOpen();
    CheckPlainTableName(cursor_.tableNameGiven_);
    CheckPlainTableName(newName);
    if (cursor_.GetIsRemote()) return TRemoteCursorForwarder(cursor_).RemoteRenameTable(newName);
    CheckClosedTableHeader();
    const std::string target = StripFilePathAndExtension(newName, cursor_.Engine().TableDataExtension);
    // Renaming onto another table would replace its files.
    if (TableFileRoot(target) != TableFileRoot(cursor_.tableName_) &&
        cursor_.directory_.DataTableExists(target, false, false))
        cursor_.Engine().RaiseError(QDB_TABLEEXISTS, {}, {}, cursor_.GetProperDataDirectoryName(), target);
    cursor_.directory_.RenameDataTable(cursor_.tableName_, cursor_.directory_, target, false);
}

void TTableOperations::EmptyTable() {
    cursor_.CheckTransaction();
    cursor_.CheckExclusive();
    cursor_.CheckNotReadOnly();
    if (!cursor_.isOpen_) cursor_.Raise(QDB_OSENOENT);
    if (cursor_.GetIsRemote()) {
        cursor_.Blobs().FreeAllBlobs(true, true);
        return TRemoteCursorForwarder(cursor_).RemoteEmptyTable();
    }
    cursor_.Blobs().FreeAllBlobs(true, true);
    // The word rules outlive the records: they are written again into the
    // emptied index file. A table that never stored any (a statement's
    // result, emptied at every run) reads the defaults as before.
    const bool storedParams =
        cursor_.Words().ParamsChanged() || cursor_.Header().GetDataRootPageNumber() != 0;
    cursor_.Words().LoadParams();
    cursor_.dataTable_->EmptyTable();
    // The emptied file's stamps start again from zero: a window read before
    // could pass for the new rows.
    cursor_.SeekCache().ForgetSeekWindow();
    if (storedParams) {
        cursor_.Words().MarkParamsChanged();
        cursor_.Words().WriteParams();
    }
    cursor_.SetToBegin();
}

void TTableOperations::EmptyIndex() {
    if (cursor_.dataTable_ && !cursor_.GetIsRemote()) cursor_.dataTable_->EmptyIndex();
}

}  // namespace qdb
