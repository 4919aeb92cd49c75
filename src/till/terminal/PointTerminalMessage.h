// The frames of the Point card terminal read apart from its driver
// (TUIM3MaksupaatePoint, whose header gives the protocol): a status ("2"), a
// transaction result ("4") or a short message ("7"). Only printable ASCII and LF
// of a frame's text are read; card numbers come out masked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pointterminal {

// The fields of a transaction result, named as the payment record's.
struct TerminalPayment {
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
    std::vector<std::string> CustomerReceipt;
    // Only when KUITTAUS asks for the merchant's copy.
    std::vector<std::string> MerchantReceipt;
};

struct TerminalMessage {
    // The driver's result after the frame: 1 waiting, 0 result received, -1 failed.
    int32_t Result = 1;
    // Lines for the operator's monitor, in order.
    std::vector<std::string> MonitorLines;
    // The text of a status that stops the payment, for the operator.
    std::string Failure;
    // Set by a transaction result.
    std::optional<TerminalPayment> Payment;
};

// One verified frame's text; result is the driver's result before it.
TerminalMessage ParseTerminalMessage(const std::string& frameText, int32_t result);
// The text of a status code ("Unknown code " and the code for one not known).
std::string TerminalStatusText(const std::string& code);

}  // namespace pointterminal
