// Base of the party records: the party kind, three name lines and the main
// postal address, which always exists. The id is the party's SIDOSID.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"
#include "data/DO3Sidososoite.h"

inline constexpr int16_t kSidostyyppiAsiakas = 1;
inline constexpr int16_t kSidostyyppiToimittaja = 2;

class DO3Sidos : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    static int32_t IdOf(const DO3Sidos* object);

    // Stores the names and the address; the party's VERSIO goes up by one
    // when any of them differed. True when anything changed.
    bool SetNamesAndAddress(const std::string& nimi, const std::string& nimi2, const std::string& nimi3,
                            const std::string& street, const std::string& postalLine,
                            const std::string& country, const std::string& countryCode);
    // Single parts of the main address; no counter moves.
    void SetLahiosoite(const std::string& text);
    void SetPostiosoite(const std::string& text);
    void SetMaa(const std::string& text);
    void SetMaakoodi(const std::string& text);
    void SetPostitoimi(const std::string& text);

    // 1 customer, 2 supplier; 0 for a party of no role.
    int16_t SIDOSTYYPPI = 0;
    std::string NIMI;
    std::string NIMI2;
    std::string NIMI3;
    // The main postal address; never null.
    std::unique_ptr<DO3Sidososoite> Osoite;
};
