// The small services that the maintenance operations build on: the data
// header of an open or closed table, header and index definition updates,
// and moving a table's files aside as backups or into the place of another.
#include <string>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/util/AnsiCase.h"

namespace qdb {

namespace {

std::string TrimmedHeaderName(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

TDataHeader TDataCursor::GetDataHeader(std::string& password) {
    password.clear();
    if (GetIsRemote()) return TRemoteCursorForwarder(*this).RemoteGetDataHeader(password);
    if (isOpen_) {
        TDataHeader header = DataFile().GetHeader();
        if (header.Encrypted() && directory_.Session().CheckForDigest(header.PasswordDigest()))
            password = dataTable_->GetPassword();
        return header;
    }
    // Checks version, signature and, for an encrypted table, that the session
    // knows (or is given) its password.
    CheckClosedTableHeader();
    return ReadClosedHeader();
}

void TDataCursor::UpdateDataHeader(int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion,
                                   bool encrypted, std::string_view password, std::string_view description,
                                   int32_t indexPageSize, int32_t blobBlockSize, int32_t lastAutoIncValue) {
    if (!isOpen_) Raise(QDB_OSENOENT);
    dataTable_->UpdateDataHeader(localeID, userMajorVersion, userMinorVersion, encrypted, password,
                                 description, indexPageSize, blobBlockSize, lastAutoIncValue);
}

void TDataCursor::SetIndexDefinition(uint8_t index, const TIndexDefinition& definition) {
    IndexFile().SetIndexDefinition(index, definition);
    IndexFile().SetRootPageNumber(index, 0);
    IndexFile().SetDataRootPageNumber(index, 0);
    keyInformation_[index % kIndexDefinitionCount].Valid = false;
    if (index == indexPos_) {
        indexPos_ = kNoIndexPos;
        InternalSetIndexPos(index);
    }
}

void TDataCursor::UpdateIndexDefinition(uint8_t index, const TIndexDefinition& definition) {
    TIndexDefinition updated = IndexFile().GetIndexDefinition(index);
    updated.Name = definition.Name;
    updated.FieldNumbers = definition.FieldNumbers;
    updated.FieldDescending = definition.FieldDescending;
    updated.Descending = definition.Descending;
    IndexFile().SetIndexDefinition(index, updated);
    keyInformation_[index % kIndexDefinitionCount].Valid = false;
    if (index == indexPos_) {
        indexPos_ = kNoIndexPos;
        InternalSetIndexPos(index);
    }
}

bool TDataCursor::IndexExists(std::string_view name) {
    if (!isOpen_) Raise(QDB_OSENOENT);
    const std::string wanted = TrimmedHeaderName(name);
    for (uint8_t n = 1; n <= GetIndexCount(); ++n)
        if (AnsiSameText(TrimmedHeaderName(IndexFile().GetIndexDefinition(n).Name), wanted)) return true;
    return false;
}

void TDataCursor::InternalBackupTable() {
    directory_.RenameDataTable(tableName_, directory_, tableName_, true);
}

void TDataCursor::InternalRestoreTable(TDataDirectory& target, std::string_view name) {
    directory_.RenameDataTable(tableName_, target, name, false);
}

}  // namespace qdb
