// Server user passwords at rest: salted slow hashes (libsodium's Argon2id string
// form), verified in constant time. The clear password never leaves memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qdb {

// Cost of a new hash. The defaults are libsodium's interactive limits; tests lower
// them so that a suite with many users stays fast. Existing hashes carry their own
// cost and verify whatever the current setting is.
struct TPasswordHashCost {
    uint64_t OpsLimit;
    size_t MemLimit;
};
TPasswordHashCost DefaultPasswordHashCost();
TPasswordHashCost GetPasswordHashCost();
void SetPasswordHashCost(const TPasswordHashCost& cost);

// A new salted hash of the password (at most 127 characters). Raises std::bad_alloc
// when libsodium cannot get its working memory.
std::string HashPassword(std::string_view password);
// True when stored is a hash made by HashPassword.
bool IsPasswordHash(std::string_view stored);
// True when the password matches the stored hash; false for anything that is not one.
bool VerifyPassword(std::string_view stored, std::string_view password);
// Spends the time of one verification, so a missing user answers as slowly as a
// wrong password.
void BurnPasswordVerification(std::string_view password);
// For tests: called on the verifying thread as every verification starts; empty: none.
void SetPasswordCheckHook(std::function<void()> hook);

// A fresh random password of printable, unambiguous characters.
std::string GeneratePassword(size_t length = 20);

}  // namespace qdb
