// Sizes of the table's files and the header's values, open or closed.
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/core/TEngineFile.h"
#include "dbengine/core/TableFileNames.h"
#include "dbengine/cursor/TCursorHeader.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/storage/TBlobFile.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"

namespace qdb {

// --- Sizes -----------------------------------------------------------------------------------

uint64_t TCursorHeader::GetTableSize() {
    if (!cursor_.isOpen_) return 0;
    if (cursor_.remote_) return TRemoteCursorForwarder(cursor_).RemoteTableSize();
    return GetDataFileSize() + GetIndexFileSize() + GetBlobFileSize();
}

uint64_t TCursorHeader::GetDataFileSize() {
    if (cursor_.remote_) return 0;
    return cursor_.dataTable_ ? uint64_t(cursor_.DataFile().GetFileSize()) : 0;
}

uint64_t TCursorHeader::GetIndexFileSize() {
    if (cursor_.remote_) return 0;
    return cursor_.dataTable_ && cursor_.IndexFile().Opened() ? uint64_t(cursor_.IndexFile().GetFileSize())
                                                              : 0;
}

uint64_t TCursorHeader::GetBlobFileSize() {
    if (cursor_.remote_) return 0;
    TBlobFile* blob = cursor_.dataTable_ ? cursor_.BlobFile() : nullptr;
    return blob && blob->Opened() ? uint64_t(blob->GetFileSize()) : 0;
}

int32_t TCursorHeader::GetPhysicalRecordsUsed() {
    return cursor_.dataTable_ ? cursor_.DataFile().GetIOBlocksUsed() : 0;
}

int32_t TCursorHeader::GetPhysicalPagesUsed() {
    return cursor_.dataTable_ && cursor_.IndexFile().Opened() ? cursor_.IndexFile().GetIOBlocksUsed() : 0;
}

int32_t TCursorHeader::GetPhysicalBlocksUsed() {
    TBlobFile* blob = cursor_.dataTable_ ? cursor_.BlobFile() : nullptr;
    return blob && blob->Opened() ? blob->GetIOBlocksUsed() : 0;
}

// --- Header values: from the open table, or from the file of a closed cursor -------------------

TDataHeader TCursorHeader::ReadClosedHeader() {
    if (cursor_.remote_) return TRemoteCursorForwarder(cursor_).RemoteClosedHeader();
    TDataEngine& engine = cursor_.Engine();
    TDataDirectory& directory = cursor_.directory_;
    TEngineFile file(engine);
    file.InMemory = directory.GetInMemory();
    file.Name = directory.GetDirectoryPath() + TableFileRoot(cursor_.tableName_) + engine.TableDataExtension;
    file.ReadOnly = true;
    file.OpenFile();
    TDataHeader header;
    {
        TEngineFileLock lock(file);
        file.Seek(0, kSeekFromStart);
        file.Read(header.Bytes().data(), kTableHeaderSize);
    }
    file.CloseFile();
    header.SetHeaderChanged(false);
    return header;
}

uint32_t TCursorHeader::GetIndexPageSize() {
    return cursor_.isOpen_ ? cursor_.DataFile().GetIndexPageSize() : ReadClosedHeader().IndexPageSize();
}

uint32_t TCursorHeader::GetIndexPageBufferSize() {
    const uint32_t size = GetIndexPageSize();
    return size > uint32_t(kIndexPageHeaderSize) ? size - kIndexPageHeaderSize : 0;
}

uint32_t TCursorHeader::GetLocaleID() {
    return cursor_.isOpen_ ? cursor_.localeID_ : ReadClosedHeader().LocaleID();
}

uint16_t TCursorHeader::GetUserMajorVersion() {
    return cursor_.isOpen_ ? cursor_.DataFile().GetUserMajorVersion() : ReadClosedHeader().UserMajorVersion();
}

uint16_t TCursorHeader::GetUserMinorVersion() {
    return cursor_.isOpen_ ? cursor_.DataFile().GetUserMinorVersion() : ReadClosedHeader().UserMinorVersion();
}

std::string TCursorHeader::GetVersionNum() {
    return TDataEngine::VersionToStr(cursor_.isOpen_ ? cursor_.DataFile().GetVersionNum()
                                                     : ReadClosedHeader().VersionNum());
}

std::string TCursorHeader::GetDescription() {
    return cursor_.isOpen_ ? cursor_.DataFile().GetDescription() : ReadClosedHeader().Description();
}

double TCursorHeader::GetLastUpdated() {
    return cursor_.isOpen_ ? cursor_.DataFile().GetLastUpdated()
                           : ReadClosedHeader().LastUpdated() + TDataHeader::LastUpdatedBias;
}

bool TCursorHeader::GetEncrypted() {
    return cursor_.isOpen_ ? cursor_.DataFile().GetEncrypted() : ReadClosedHeader().Encrypted();
}

std::string TCursorHeader::GetPassword() {
    return cursor_.isOpen_ ? cursor_.dataTable_->GetPassword() : std::string();
}

TDataHeader TCursorHeader::GetDataHeader() {
    return cursor_.isOpen_ ? cursor_.DataFile().GetHeader() : ReadClosedHeader();
}

}  // namespace qdb
