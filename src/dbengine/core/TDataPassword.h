// One password of an encrypted table: its MD5 digest and the cipher key made from it.
// The table keeps only a check value (the digest encrypted with its own key), which
// only the right password reproduces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dbengine/core/TDataSession.h"
#include "dbengine/util/QdbMD5.h"

namespace qdb {

class TDataPassword : public TDataPasswordBase {
  public:
    // Without a session the process's engine does the cipher work.
    explicit TDataPassword(TDataSession* session);
    ~TDataPassword() override;
    TDataPassword(const TDataPassword&) = delete;
    TDataPassword& operator=(const TDataPassword&) = delete;

    // Takes the text (case kept), its digest and a new cipher context this object owns.
    void Initialize(std::string_view password);
    // Exact, case-sensitive comparison of the texts.
    bool ComparePassword(std::string_view password) const override;
    // True when this password made the check value.
    bool CompareDigest(const TMD5Digest& checkValue) override;
    // The check value stored in a table's header; needs an initialised password.
    TMD5Digest MakeCheckValue() const;
    // Shares the other's context without owning it: a copy must not outlive other.
    void Copy(const TDataPassword& other);

    TDataSession* Session() const { return session_; }
    const std::string& Password() const { return password_; }
    const TMD5Digest& Digest() const { return digest_; }
    void* CipherContext() const { return context_; }
    int32_t CipherContextSize() const { return contextSize_; }

  private:
    TDataEngine& Engine() const;
    void FreeContext();

    TDataSession* session_;
    std::string password_;
    TMD5Digest digest_{};
    void* context_ = nullptr;
    // Above 0 only in the object that made the context.
    int32_t contextSize_ = 0;
};

}  // namespace qdb
