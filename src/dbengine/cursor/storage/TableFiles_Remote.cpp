// The description of a remote table: its files stay on the server, their headers
// and definitions are what the server last sent.
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"

namespace qdb {

void TDataFile::SetRemoteDescription(const TTableFileHeader::Image& header,
                                     const std::vector<TFieldDefinition>& fields) {
    header_.Bytes() = header;
    fields_ = fields;
    definitionsChanged_ = false;
}

void TDataFile::SetRemoteVariableInfo(int32_t recordsUsed, int32_t lastAutoIncID, double lastUpdated,
                                      int32_t recordCount) {
    header_.SetNextIOBlock(uint32_t(recordsUsed) + 1);
    header_.SetLastAutoIncID(uint32_t(lastAutoIncID));
    header_.SetLastUpdated(lastUpdated - TDataHeader::LastUpdatedBias);
    header_.SetRecordCount(uint32_t(recordCount));
}

void TIndexFile::SetRemoteDescription(const TTableFileHeader::Image& header,
                                      const std::array<TIndexDefinition, kIndexDefinitionSlots>& definitions) {
    header_.Bytes() = header;
    definitions_ = definitions;
    definitionsChanged_ = false;
}

}  // namespace qdb
