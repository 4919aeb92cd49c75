// A program user (row of KAYTTAJA), keyed by the staff member's id.
//
// The password is held in clear only in memory: the row keeps a salted slow
// hash of it and the rights level in a column of its own, so nothing stored
// gives the password back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"
#include "data/DO3Henkkunta.h"

// Longest password, in characters; a longer one is refused, never cut. Only its
// hash is stored, so the length costs nothing in the row.
inline constexpr int kMaxPasswordLength = 128;
inline constexpr const char* kPasswordTooLongText =
    "Salasana on liian pitkä !!!\nSalasanassa saa olla enintään 128 merkkiä.";

class DO3Kayttaja : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // 0 when the password fits, 1 when it is too long (nothing changes then).
    int SetPassword(const std::string& password);
    // True when the text is the password of the stored hash.
    bool PasswordMatches(const std::string& password) const;
    static bool PasswordFits(const std::string& password);
    // The salted slow hash of a password (libsodium's string form).
    static std::string HashPassword(const std::string& password);

    std::string LOGINTUNNUS;
    double VIIMLOGIN = 0;
    // Set by SetPassword; a write stores its hash. Never read from the row.
    std::string Password;
    // The stored hash, read from LOGINTIETO; empty: no password yet.
    std::string PasswordHash;
    // 0 = all rights; a smaller number means more rights.
    int16_t Level = 2;
    // HENKKUNTAID, also the key of the row.
    std::unique_ptr<DO3Henkkunta> Henkilo;

  private:
    // Set when Password was given and its hash is not yet stored.
    bool passwordChanged_ = false;
    friend class TDB3Kayttaja;
};
