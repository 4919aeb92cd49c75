#include "platform/vcl/BinaryFields.h"

#include <cstring>
#include <vector>

#include "platform/vcl/DBConsts.h"

namespace vcl {

TBytesField::TBytesField(TComponent* owner) : TBytesField(owner, ftBytes) {}

TBytesField::TBytesField(TComponent* owner, TFieldType type) : TField(owner) {
    SetDataType(type);
    SetSize(16);
}

std::string TBytesField::GetAsString() const {
    std::string bytes(static_cast<size_t>(DataSize()), '\0');
    if (!GetData(bytes.data())) return "";
    return bytes;
}

void TBytesField::SetAsString(const std::string& value) {
    if (static_cast<int>(value.size()) > Size()) DatabaseErrorFmt(SInvalidVarByteArray, {DisplayName()});
    std::string bytes(static_cast<size_t>(DataSize()), '\0');
    value.copy(bytes.data(), value.size());
    SetData(bytes.data());
}

std::string TBytesField::GetDisplayText(bool) const {
    return IsNull() ? "" : "(Bytes)";
}

TVarBytesField::TVarBytesField(TComponent* owner) : TBytesField(owner, ftVarBytes) {}

std::string TVarBytesField::GetAsString() const {
    std::string bytes(static_cast<size_t>(DataSize()), '\0');
    if (!GetData(bytes.data())) return "";
    uint16_t length;
    std::memcpy(&length, bytes.data(), 2);
    if (length > Size()) length = static_cast<uint16_t>(Size());
    return bytes.substr(2, length);
}

void TVarBytesField::SetAsString(const std::string& value) {
    if (static_cast<int>(value.size()) > Size()) DatabaseErrorFmt(SInvalidVarByteArray, {DisplayName()});
    std::string bytes(static_cast<size_t>(DataSize()), '\0');
    const auto length = static_cast<uint16_t>(value.size());
    std::memcpy(bytes.data(), &length, 2);
    value.copy(bytes.data() + 2, value.size());
    SetData(bytes.data());
}

}  // namespace vcl
