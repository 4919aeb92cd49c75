#include "dbengine/core/TDataPassword.h"

#include "dbengine/core/TDataEngine.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {

TDataPassword::TDataPassword(TDataSession* session) : session_(session) {}

TDataEngine& TDataPassword::Engine() const {
    return session_ != nullptr ? session_->Engine() : DataEngine();
}

TDataPassword::~TDataPassword() {
    FreeContext();
}

void TDataPassword::FreeContext() {
    if (contextSize_ > 0) DeAllocMem(context_);
    context_ = nullptr;
    contextSize_ = 0;
}

void TDataPassword::Initialize(std::string_view password) {
    FreeContext();
    password_ = std::string(password.substr(0, MaxShortStringLength));
    digest_ = MD5String(password_);
    Engine().CryptoInit(digest_.data(), kCryptoKeySize, context_, contextSize_);
}

bool TDataPassword::ComparePassword(std::string_view password) const {
    return password_ == password;
}

bool TDataPassword::CompareDigest(const TMD5Digest& checkValue) {
    if (context_ == nullptr) return false;
    TMD5Digest decrypted = checkValue;
    Engine().Decrypt(context_, decrypted.data(), int32_t(decrypted.size()));
    return MD5DigestCompare(decrypted, digest_);
}

TMD5Digest TDataPassword::MakeCheckValue() const {
    // Never hand out the bare digest as a check value.
    if (context_ == nullptr) Engine().RaiseError(QDB_INVALIDPASSWORD);
    TMD5Digest check = digest_;
    Engine().Encrypt(context_, check.data(), int32_t(check.size()));
    return check;
}

void TDataPassword::Copy(const TDataPassword& other) {
    if (&other == this) return;
    FreeContext();
    password_ = other.password_;
    digest_ = other.digest_;
    context_ = other.context_;
}

}  // namespace qdb
