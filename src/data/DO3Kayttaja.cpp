/*
 * Resets and copies a program user and handles its password. SetPassword keeps the clear text and
 * marks it changed, HashPassword makes the form to be stored, and PasswordMatches tests against
 * PasswordHash alone, so a newly set password does not match until its hash is put there.
 */
#include "data/DO3Kayttaja.h"

#include <sodium.h>

#include <stdexcept>

#include "common/Ckvl3lib.h"
#include "data/RecordRefs.h"

void DO3Kayttaja::Init() {
    Henkilo.reset();
}

void DO3Kayttaja::Clear() {
    DA3QuorvDbObj::Clear();
    LOGINTUNNUS.clear();
    VIIMLOGIN = 0;
    Password.clear();
    PasswordHash.clear();
    passwordChanged_ = false;
    // Not zero like the other numbers: level 0 would give all rights.
    Level = 2;
    if (Henkilo) Henkilo->Clear();
}

void DO3Kayttaja::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Kayttaja*>(source);
    if (!other) return;
    LOGINTUNNUS = other->LOGINTUNNUS;
    VIIMLOGIN = other->VIIMLOGIN;
    Password = other->Password;
    PasswordHash = other->PasswordHash;
    passwordChanged_ = other->passwordChanged_;
    Level = other->Level;
    CopySubRecord(Henkilo, other->Henkilo.get());
}

bool DO3Kayttaja::PasswordFits(const std::string& password) {
    return Utf8Length(password) <= static_cast<size_t>(kMaxPasswordLength);
}

int DO3Kayttaja::SetPassword(const std::string& password) {
    if (!PasswordFits(password)) return 1;
    Password = password;
    passwordChanged_ = true;
    return 0;
}

std::string DO3Kayttaja::HashPassword(const std::string& password) {
    // A repeated call returns 1, so only a negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium");
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("crypto_pwhash_str");
    // The random salt makes two hashes of one password differ, so compare only through
    // PasswordMatches.
    return hash;
}

bool DO3Kayttaja::PasswordMatches(const std::string& password) const {
    if (PasswordHash.empty() || sodium_init() < 0) return false;
    return crypto_pwhash_str_verify(PasswordHash.c_str(), password.data(), password.size()) == 0;
}
