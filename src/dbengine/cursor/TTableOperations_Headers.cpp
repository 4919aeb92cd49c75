// The small services that the maintenance operations build on: the data
// header of an open or closed table, header and index definition updates,
// and moving a table's files aside as backups or into the place of another.
#include <string>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/util/AnsiCase.h"

namespace qdb {

namespace {

// Strips blanks only, not tabs. For "  ByName " the first other character is at 2 and the last at
// 7, so 7 - 2 + 1 = 6 characters remain. Text of nothing but blanks gives an empty string.
std::string TrimmedHeaderName(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

TDataHeader TTableOperations::GetDataHeader(std::string& password) {
    // Cleared first, so a caller's old value cannot pass for this table's password when none is
    // found.
    password.clear();
    if (cursor_.GetIsRemote()) return TRemoteCursorForwarder(cursor_).RemoteGetDataHeader(password);
    if (cursor_.isOpen_) {
        TDataHeader header = cursor_.DataFile().GetHeader();
        // The password is handed out only if the session already holds its digest; otherwise the
        // header comes back alone, without an error.
        if (header.Encrypted() && cursor_.directory_.Session().CheckForDigest(header.PasswordDigest()))
            password = cursor_.dataTable_->GetPassword();
        return header;
    }
    // Checks version, signature and, for an encrypted table, that the session
    // knows (or is given) its password.
    CheckClosedTableHeader();
    // The check above keeps the header it read to itself, so it is read again here.
    return cursor_.Header().ReadClosedHeader();
}

void TTableOperations::UpdateDataHeader(int32_t localeID, uint16_t userMajorVersion,
                                        uint16_t userMinorVersion, bool encrypted, std::string_view password,
                                        std::string_view description, int32_t indexPageSize,
                                        int32_t blobBlockSize, int32_t lastAutoIncValue) {
    if (!cursor_.isOpen_) cursor_.Raise(QDB_OSENOENT);
    cursor_.dataTable_->UpdateDataHeader(localeID, userMajorVersion, userMinorVersion, encrypted, password,
                                         description, indexPageSize, blobBlockSize, lastAutoIncValue);
}

// The old pages hold keys built under the old definition, so both page roots are set to 0, which
// leaves the index empty; the caller has to fill it again.
void TTableOperations::SetIndexDefinition(uint8_t index, const TIndexDefinition& definition) {
    cursor_.IndexFile().SetIndexDefinition(index, definition);
    cursor_.IndexFile().SetRootPageNumber(index, 0);
    cursor_.IndexFile().SetDataRootPageNumber(index, 0);
    // The cached key layout was worked out from the old definition. The remainder keeps the
    // subscript inside the array.
    cursor_.keyInformation_[index % kIndexDefinitionCount].Valid = false;
    // If the cursor stands on this index, its position is first set to none, so that selecting the
    // same number again counts as a change and picks up the new definition.
    if (index == cursor_.indexPos_) {
        cursor_.indexPos_ = kNoIndexPos;
        cursor_.InternalSetIndexPos(index);
    }
}

// Starts from the stored definition and replaces four members, so everything else in it stays as
// stored. The page roots are not touched, so the new values must still fit the keys already in the
// index.
void TTableOperations::UpdateIndexDefinition(uint8_t index, const TIndexDefinition& definition) {
    TIndexDefinition updated = cursor_.IndexFile().GetIndexDefinition(index);
    updated.Name = definition.Name;
    updated.FieldNumbers = definition.FieldNumbers;
    updated.FieldDescending = definition.FieldDescending;
    updated.Descending = definition.Descending;
    cursor_.IndexFile().SetIndexDefinition(index, updated);
    cursor_.keyInformation_[index % kIndexDefinitionCount].Valid = false;
    if (index == cursor_.indexPos_) {
        cursor_.indexPos_ = kNoIndexPos;
        cursor_.InternalSetIndexPos(index);
    }
}

bool TTableOperations::IndexExists(std::string_view name) {
    if (!cursor_.isOpen_) cursor_.Raise(QDB_OSENOENT);
    const std::string wanted = TrimmedHeaderName(name);
    // Starts at 1 because slot 0 is not a secondary index; the text index is not searched either.
    for (uint8_t n = 1; n <= cursor_.GetIndexCount(); ++n)
        if (AnsiSameText(TrimmedHeaderName(cursor_.IndexFile().GetIndexDefinition(n).Name), wanted))
            return true;
    return false;
}

// Directory and name are the same on both sides; the final true selects the backup extensions, so
// only the extensions change.
void TTableOperations::InternalBackupTable() {
    cursor_.directory_.RenameDataTable(cursor_.tableName_, cursor_.directory_, cursor_.tableName_, true);
}

// The final false selects the normal extensions, which makes the moved files a usable table under
// the new name.
void TTableOperations::InternalRestoreTable(TDataDirectory& target, std::string_view name) {
    cursor_.directory_.RenameDataTable(cursor_.tableName_, target, name, false);
}

}  // namespace qdb
