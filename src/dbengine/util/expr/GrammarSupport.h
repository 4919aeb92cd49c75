// Helpers of the grammar: ownership of a tree while it is built, and token setters.
#pragma once

#include <algorithm>
#include <string_view>

#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/TExpToken.h"

namespace qdb {

// Owns a tree under construction; whatever it still holds when an error passes
// is freed.
class TTreeGuard {
  public:
    explicit TTreeGuard(TExpToken* token = nullptr) : token_(token) {}
    ~TTreeGuard() { FreeExpressionTokens(token_); }
    TTreeGuard(const TTreeGuard&) = delete;
    TTreeGuard& operator=(const TTreeGuard&) = delete;

    TExpToken* get() const { return token_; }
    TExpToken* operator->() const { return token_; }
    TExpToken* release() {
        TExpToken* token = token_;
        token_ = nullptr;
        return token;
    }
    // Takes over a new root that already holds the previous one.
    void adopt(TExpToken* root) { token_ = root; }

  private:
    TExpToken* token_;
};

inline void SetType(TExpToken* token, uint8_t dataType, int32_t dataSize = 0) {
    token->DataType = dataType;
    if (dataSize != 0) token->SetDataSize(dataSize);
}

// Takes ownership of argument.
inline void AppendArgument(TExpToken* token, TExpToken* argument) {
    token->ArgumentTokens.emplace_back(argument);
}

inline void SetStringValue(TExpToken* token, std::string_view value) {
    token->DataType = NativeType::String;
    token->SetDataSize(static_cast<int32_t>(value.size() + 1));
    std::copy(value.begin(), value.end(), token->ValueBuffer.get());
    token->ValueBuffer[value.size()] = 0;
}

}  // namespace qdb
