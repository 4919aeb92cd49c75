#include "dbengine/cursor/storage/TableFileHeaders.h"

#include <algorithm>

#include "dbengine/util/LittleEndian.h"

namespace qdb {

static_assert(TDataHeader::OffDescription + 1 + TDataHeader::DescriptionLength == TDataHeader::OffEncrypted);
static_assert(TDataHeader::OffPasswordDigest + 16 == TDataHeader::OffLocaleID);
static_assert(TDataHeader::OffHeaderChanged + 1 == 198);

double TTableFileHeader::F64(int32_t offset) const {
    return ReadDoubleLE(image_.data() + offset);
}
TMD5Digest TTableFileHeader::Digest(int32_t offset) const {
    TMD5Digest digest;
    std::copy_n(image_.begin() + offset, digest.size(), digest.begin());
    return digest;
}
std::string TTableFileHeader::Text(int32_t offset, size_t capacity) const {
    return ReadShortString(image_.data() + offset, capacity);
}

void TTableFileHeader::PutU8(int32_t offset, uint8_t value) {
    image_[size_t(offset)] = value;
    Changed();
}
void TTableFileHeader::PutU16(int32_t offset, uint16_t value) {
    WriteUInt16LE(image_.data() + offset, value);
    Changed();
}
void TTableFileHeader::PutF64(int32_t offset, double value) {
    WriteDoubleLE(image_.data() + offset, value);
    Changed();
}
void TTableFileHeader::PutDigest(int32_t offset, const TMD5Digest& value) {
    std::copy(value.begin(), value.end(), image_.begin() + offset);
    Changed();
}
void TTableFileHeader::PutText(int32_t offset, size_t capacity, std::string_view value) {
    WriteShortString(image_.data() + offset, capacity, value);
    Changed();
}

}  // namespace qdb
