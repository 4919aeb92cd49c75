// A staff member (row of HENKKUNTA): salespersons, handlers and users.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"

class DO3Henkkunta : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static int32_t IdOf(const DO3Henkkunta* object);
    static void SetIdOf(std::unique_ptr<DO3Henkkunta>& object, int32_t id);
    static DO3Henkkunta* Ensure(std::unique_ptr<DO3Henkkunta>& object);
    static void AssignFrom(std::unique_ptr<DO3Henkkunta>& target, DO3Henkkunta* source, uint8_t freeSource);

    std::string TUNNUS;
    std::string SUKUNIMI;
    std::string ETUNIMET;
    std::string LAHIOSOITE;
    std::string POSTITOIMI;
    std::string PUHELIN;
    std::string MATKAPUH;
    std::string FAKSI;
    std::string EMAIL;
    double PROVISIOPROS = 0;
    int16_t LASKENTATAPA = 0;
    std::string SOTU;
    // Edited with the staff member; HENKKUNTA has no column for it.
    double Merkkipaiva = 0;
};

// Surname, a blank and first names.
std::string StaffFullName(const DO3Henkkunta& staff);
