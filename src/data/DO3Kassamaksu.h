// A card payment of a cash sale (row of KASSAMAKSUEX): the terminal's answer
// and the receipt texts it sent. The three text lists are made on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/DA3QuorvDbObj.h"

class DO3Kassamaksu : public DA3QuorvDbObj {
  public:
    using Lines = std::vector<std::string>;

    void Init() override;
    // Frees the lists: the next use starts them empty.
    void Clear() override;
    // Appends each list of the source to the same list of this object.
    void Assign(const DA3QuorvObj* source) override;

    Lines& CustomerReceipt();
    Lines& MerchantReceipt();
    Lines& AuditLines();
    // Null until first used.
    const Lines* CustomerReceiptIfAny() const { return customerReceipt_.get(); }
    const Lines* MerchantReceiptIfAny() const { return merchantReceipt_.get(); }
    const Lines* AuditLinesIfAny() const { return auditLines_.get(); }

    // The record id is KASSAMYYNID.
    int16_t RIVI = 0;
    std::string SANOMATUNNUS;
    std::string TAPAHTUMATYYPPI;
    int16_t MAKSUTYYPPI = 0;
    int16_t TAPAHTUMAKUITTAUS = 0;
    std::string SETTLEMENTID;
    std::string KORTTINO;
    std::string AIDINDEX;
    std::string KORTTINIMI;
    std::string AUTENTISOINTI;
    std::string TVR;
    std::string TSI;
    std::string TAPAHTUMANO;
    std::string VIITENUMERO;
    std::string PAIVA;
    double SUMMA = 0;
    std::string VALUUTTA;
    std::string MAKSUPAATETUNNUS;
    int16_t KUITTAUS = 0;
    std::string FLAGS;
    // Set when the terminal approved the payment; not stored.
    bool TerminalPaid = false;
    // The card-payment journal row of this payment (MAKSUPYYNTOID), 0 for none; not stored.
    int32_t JournalId = 0;

  private:
    std::unique_ptr<Lines> customerReceipt_;
    std::unique_ptr<Lines> merchantReceipt_;
    std::unique_ptr<Lines> auditLines_;
};
