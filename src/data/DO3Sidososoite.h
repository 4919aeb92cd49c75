// An address of a party (row of SIDOSOSOITE). The postal line is kept as
// typed; its postal code and town are split from it when it is set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"

class DO3Sidososoite : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static int32_t IdOf(const DO3Sidososoite* object);
    static void SetIdOf(std::unique_ptr<DO3Sidososoite>& object, int32_t id);
    static DO3Sidososoite* Ensure(std::unique_ptr<DO3Sidososoite>& object);
    static void AssignFrom(std::unique_ptr<DO3Sidososoite>& target, DO3Sidososoite* source,
                           uint8_t freeSource);

    // Stores the four texts; VERSIO goes up by one when any of them differed.
    // The postal line is not split. True when anything changed.
    bool SetAddress(const std::string& street, const std::string& postalLine, const std::string& country,
                    const std::string& countryCode);
    // Stores the postal line and splits it into POSTINO and POSTITOIMI.
    void SetPostiosoite(const std::string& postalLine);
    // Street, postal line and country all blank.
    bool IsEmpty() const;

    std::string LAHIOSOITE;
    std::string POSTIOSOITE;
    std::string MAA;
    // Two letters in storage.
    std::string MAAKOODI;
    // Split from the postal line: the numeric postal code (0 for none) and the town.
    int32_t POSTINO = 0;
    std::string POSTITOIMI;
};
