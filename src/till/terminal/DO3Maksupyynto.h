// One purchase request sent to the card terminal (row of MAKSUPYYNTO, the
// card-payment journal). The row is stored and flushed before the request goes
// out, so that a crash, a hang-up or a failed save never loses the fact that a
// card may have been charged.
//
// States (VAIHE): a request is Sent, then Approved, Refused or Unknown by the
// terminal's outcome; an Approved one is closed by the save of its sale
// (Saved); an Unknown one is settled by the operator as charged (it becomes
// the Approved card part of the sale at hand) or not charged (NotCharged).
// Sent, Approved and Unknown rows block new requests on their workstation
// (a request in flight is never asked about: the GUI thread waits for it).
#pragma once

#include <cstdint>
#include <string>

#include "data/DA3QuorvDbObj.h"

enum class PyyntoVaihe : int16_t {
    Sent = 1,
    Approved = 2,
    Refused = 3,
    Unknown = 4,
    Saved = 5,
    NotCharged = 6,
};

class DO3Maksupyynto : public DA3QuorvDbObj {
  public:
    void Init() override {}
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Whether the row keeps new purchase requests of its workstation waiting.
    // A row left Sent (the program ended while the terminal had the request) is as unknown.
    bool Blocks() const {
        return VAIHE == PyyntoVaihe::Sent || VAIHE == PyyntoVaihe::Approved || VAIHE == PyyntoVaihe::Unknown;
    }

    // The record id is MAKSUPYYNTOID.
    std::string TYOASEMA;
    double PYYNTOHETKI = 0;
    // The requested amount in whole cents.
    int32_t SENTIT = 0;
    PyyntoVaihe VAIHE = PyyntoVaihe::Sent;
    // Masked as the receipts show it.
    std::string KORTTINO;
    std::string TAPAHTUMANO;
    // The receipt that stored the payment, with its origin (10 till, 20 terminal only).
    int32_t KASSAMYYNID = 0;
    int16_t RIVI = 0;
    // The user who settled an unknown outcome.
    std::string KUITTAAJA;
    double MUUTOSHETKI = 0;
};
