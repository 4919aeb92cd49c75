// The details every role of a party shares (row of SIDOSDET), on the names
// and main address of DO3Sidos. A null sub-object means key 0, except the
// currency, which Clear makes the default currency.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DO3Alvkoodi.h"
#include "data/DO3Kptili.h"
#include "data/DO3Maksehto.h"
#include "data/DO3Sidos.h"
#include "data/DO3Sidososoite.h"
#include "data/DO3Toimehto.h"
#include "data/DO3Toimtapa.h"
#include "data/DO3Valuutta.h"

class DO3Sidosdet : public DO3Sidos {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static void SetIdOf(std::unique_ptr<DO3Sidosdet>& object, int32_t id);
    static DO3Sidosdet* Ensure(std::unique_ptr<DO3Sidosdet>& object);
    static void AssignFrom(std::unique_ptr<DO3Sidosdet>& target, DO3Sidosdet* source, uint8_t freeSource);

    // The delivery address, or the main address when the delivery address is
    // blank. Creates the delivery-address object when it is missing.
    DO3Sidososoite* DeliveryAddress();

    std::string AAKKOSID;
    std::string VATNUMERO;
    double SALDO = 0;
    double LUOTTORAJA = 0;
    std::string PUHELIN;
    std::string FAKSI;
    // A supplier's BIC and IBAN; a customer's e-invoice operator and address.
    std::string SWIFT;
    std::string IBAN;
    std::string EMAIL;
    std::string WWWSIVU;
    std::string VAKIOVIITE;
    // The AKTIIVI column of the role row: true = marked not active.
    bool AKTIIVI = false;
    // POSTISIDOSOSOITEID
    std::unique_ptr<DO3Sidososoite> PostiOsoite;
    // TOIMSIDOSOSOITEID
    std::unique_ptr<DO3Sidososoite> ToimOsoite;
    // LASKUSIDOSID
    std::unique_ptr<DO3Sidosdet> LaskuSidos;
    // ALVKOODIID
    std::unique_ptr<DO3Alvkoodi> Alvkoodi;
    // MAKSEHTOID
    std::unique_ptr<DO3Maksehto> Maksehto;
    // TOIMEHTOID
    std::unique_ptr<DO3Toimehto> Toimehto;
    // TOIMTAPAID
    std::unique_ptr<DO3Toimtapa> Toimtapa;
    // VALUUTTAID
    std::unique_ptr<DO3Valuutta> Valuutta;
    // KPTILIID
    std::unique_ptr<DO3Kptili> Kptili;
};
