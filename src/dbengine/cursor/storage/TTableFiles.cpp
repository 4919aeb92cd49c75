#include "dbengine/cursor/storage/TTableFiles.h"

#include "dbengine/core/TDataTable.h"

namespace qdb {

namespace {

std::unique_ptr<TTableFileSet> MakeTableFiles(TDataTable& table) {
    return std::make_unique<TTableFiles>(table);
}

}  // namespace

TTableFiles::TTableFiles(TDataTable& table)
    : table_(table),
      data_(table.Engine(), *this),
      index_(table.Engine(), *this, data_),
      blob_(table.Engine(), *this, data_) {}

TTableFiles::~TTableFiles() = default;

void TTableFiles::UpdateHeader(int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion,
                               bool encrypted, const TMD5Digest& checkValue, std::string_view description,
                               int32_t indexPageSize, int32_t blobBlockSize, int32_t lastAutoIncID) {
    data_.UpdateHeader(uint32_t(localeID), userMajorVersion, userMinorVersion, encrypted, checkValue,
                       description, lastAutoIncID, uint32_t(blobBlockSize), uint32_t(indexPageSize));
}

void TTableFiles::AddFields(uint16_t fieldCount, const TFieldDefinition* definitions) {
    data_.AddFields(fieldCount, definitions);
}

TDataSession* TTableFiles::GetDataSession() {
    return table_.GetDataSession();
}
bool TTableFiles::GetIsRemote() {
    return table_.GetIsRemote();
}
bool TTableFiles::IsPrivateResultTable() {
    return table_.IsPrivateResultTable();
}
bool TTableFiles::GetInTransaction() {
    return table_.GetInTransaction();
}
bool TTableFiles::GetWritten() {
    return table_.GetWritten();
}
void TTableFiles::SetWritten(bool written) {
    table_.SetWritten(written);
}
std::string TTableFiles::GetTableName() {
    return table_.GetProperTableName();
}
std::string TTableFiles::GetProperDataDirectoryName() {
    return table_.GetProperDataDirectoryName();
}
void TTableFiles::VerifyDigest(const TMD5Digest& digest) {
    table_.VerifyDigest(digest);
}
void TTableFiles::Encrypt(void* buffer, int32_t size) {
    table_.Encrypt(buffer, size);
}
void TTableFiles::Decrypt(void* buffer, int32_t size) {
    table_.Decrypt(buffer, size);
}

void RegisterTableFiles() {
    // A factory set before (a test's own) stays.
    if (!GetTableFileSetFactory()) SetTableFileSetFactory(&MakeTableFiles);
}

}  // namespace qdb
