// A customer: the ASIAKAS row on the shared details of DO3Sidosdet. The
// option flags are the bits of VALINNAT; bits without a flag are stored as 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DO3Henkkunta.h"
#include "data/DO3Lomake.h"
#include "data/DO3Myynpiiri.h"
#include "data/DO3Sidosdet.h"
#include "data/DO3Sidoslaji.h"

class DO3Asiakas : public DO3Sidosdet {
  public:
    void Init() override;
    // SIDOSTYYPPI 1; the small-invoice surcharge and no-CDATA flags on.
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static void SetIdOf(std::unique_ptr<DO3Asiakas>& object, int32_t id);
    static DO3Asiakas* Ensure(std::unique_ptr<DO3Asiakas>& object);
    static void AssignFrom(std::unique_ptr<DO3Asiakas>& target, DO3Asiakas* source, uint8_t freeSource);

    // The flags as the VALINNAT word, and back.
    int16_t Valinnat() const;
    void SetValinnat(int16_t value);
    // The flag of one bit value (1, 2, 4 ... 1024); null for any other value.
    bool* FlagOfBit(int32_t bit);

    int32_t ASIAKASNO = 0;
    // 0 domestic, 1 EU, 2 abroad.
    int16_t MYYNTYYPPI = 0;
    std::string LISATEKSTI;
    std::string RIVIALENNUS;
    double LASKUAL1PROS = 0;
    double LASKUAL2PROS = 0;
    // 0..5: sales price 1..6.
    int16_t HINTARYHMA = 0;
    int16_t KAUSILASKUTUS = 0;
    int16_t RIVIYHDIS = 0;
    std::string TOIMTUNNISTE;

    // VALINNAT bits 0..10.
    bool Muistio = false;
    bool Asiakashinnat = false;
    bool Pienlaskutuslisa = false;
    bool ViivakoodiLahetteessa = false;
    bool Verkkolasku = false;
    bool VerkkolaskuValittajanKautta = false;
    bool ViivakoodiTilausvahvistuksessa = false;
    bool ToimipisteYhteyshenkilossa = false;
    bool EiCdataOsioita = false;
    bool Factoring = false;
    bool Valinta10 = false;

    // SIDOSLAJIID; its code is stored as SIDOSLAJITUNNUS too.
    std::unique_ptr<DO3Sidoslaji> Sidoslaji;
    // HENKKUNTAID: the salesperson.
    std::unique_ptr<DO3Henkkunta> Myyja;
    // MYYNPIIRIID
    std::unique_ptr<DO3Myynpiiri> Myynpiiri;
    // The chosen print forms, kept in SIDOSLOMAKE rows, not in ASIAKAS.
    std::unique_ptr<DO3Lomake> LomakeLahete;           // print type 1
    std::unique_ptr<DO3Lomake> LomakeLasku;            // 2
    std::unique_ptr<DO3Lomake> LomakeKateislasku;      // 8
    std::unique_ptr<DO3Lomake> LomakeOsoitekortti;     // 7
    std::unique_ptr<DO3Lomake> LomakeTilausvahvistus;  // 3
    std::unique_ptr<DO3Lomake> LomakeTarjous;          // 6
};
