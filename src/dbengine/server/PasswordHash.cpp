/*
 * Makes and checks Argon2id password hashes with libsodium. Each hash string carries its own salt
 * and cost, so a new cost affects later hashes while stored ones still verify. One mutex guards
 * the cost and the hook, and both are copied out under it so that the slow hashing runs unlocked.
 */
#include "dbengine/server/PasswordHash.h"

#include <sodium.h>

#include <mutex>
#include <new>
#include <stdexcept>

namespace qdb {

namespace {

std::mutex costMutex;
TPasswordHashCost currentCost = DefaultPasswordHashCost();
std::function<void()> checkHook;

void EnsureSodium() {
    // Runs once even when threads race; sodium_init returns 1 when the library is already
    // initialised, so only a negative result is a failure.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium could not be initialised");
}

constexpr std::string_view kHashPrefix = "$argon2id$";

}  // namespace

TPasswordHashCost DefaultPasswordHashCost() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

TPasswordHashCost GetPasswordHashCost() {
    std::lock_guard lock(costMutex);
    return currentCost;
}

void SetPasswordHashCost(const TPasswordHashCost& cost) {
    std::lock_guard lock(costMutex);
    currentCost.OpsLimit = std::max<uint64_t>(cost.OpsLimit, crypto_pwhash_OPSLIMIT_MIN);
    currentCost.MemLimit = std::max<size_t>(cost.MemLimit, crypto_pwhash_MEMLIMIT_MIN);
}

std::string HashPassword(std::string_view password) {
    EnsureSodium();
    const TPasswordHashCost cost = GetPasswordHashCost();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.OpsLimit, cost.MemLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::bad_alloc();
    return std::string(out);
}

bool IsPasswordHash(std::string_view stored) {
    // Tests the form only. The strict size limit leaves room for the NUL in VerifyPassword's
    // buffer.
    return stored.size() < crypto_pwhash_STRBYTES && stored.substr(0, kHashPrefix.size()) == kHashPrefix;
}

void SetPasswordCheckHook(std::function<void()> hook) {
    std::lock_guard lock(costMutex);
    checkHook = std::move(hook);
}

bool VerifyPassword(std::string_view stored, std::string_view password) {
    std::function<void()> hook;
    {
        std::lock_guard lock(costMutex);
        hook = checkHook;
    }
    // Called outside the lock, so the hook may itself use the setters here, and before the form
    // test, so it also runs for values that are not hashes.
    if (hook) hook();
    if (!IsPasswordHash(stored)) return false;
    EnsureSodium();
    // Zero-filled because copy adds no terminator.
    char hash[crypto_pwhash_STRBYTES] = {};
    stored.copy(hash, stored.size());
    return crypto_pwhash_str_verify(hash, password.data(), password.size()) == 0;
}

void BurnPasswordVerification(std::string_view password) {
    // Hashed once, on the first call, then verified against each time so that the caller spends
    // the work of a real check.
    static const std::string dummy = HashPassword("not a password of anyone");
    (void)VerifyPassword(dummy, password);
}

std::string GeneratePassword(size_t length) {
    EnsureSodium();
    static constexpr std::string_view alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
    std::string password(length, ' ');
    // Draws an index from 0 to 55 without modulo bias; the alphabet omits the look-alikes I, O, l,
    // o, 0 and 1.
    for (char& c : password) c = alphabet[randombytes_uniform(uint32_t(alphabet.size()))];
    return password;
}

}  // namespace qdb
