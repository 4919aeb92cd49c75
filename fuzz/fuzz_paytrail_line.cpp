// The Paytrail settlement report reader over any bytes: the bytes cut into
// lines at any line end, each line read as the payments window reads it. A
// payment it lets through must carry finite amounts within the payment form's
// range, a paid amount above zero and a date; anything else is a fault.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sales/ledger/PaymentFileText.h"
#include "sales/ledger/PaytrailLineReader.h"

namespace {

bool WithinForm(double amount) {
    return std::isfinite(amount) && std::fabs(amount) <= ledgerimport::kMaxFileAmount;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : ledgerimport::SplitFileLines(bytes)) {
        ledgerimport::PaytrailPayment payment;
        std::string reason;
        const ledgerimport::PaytrailLine kind = ledgerimport::ReadPaytrailLine(line, payment, reason);
        if (kind == ledgerimport::PaytrailLine::Refused && reason.empty()) __builtin_trap();
        if (kind != ledgerimport::PaytrailLine::Payment) continue;
        if (!WithinForm(payment.Receivable) || !std::isfinite(payment.Charges) ||
            std::fabs(payment.Charges) > 2 * ledgerimport::kMaxFileAmount || !WithinForm(payment.Paid) ||
            !(payment.Paid > 0) || payment.Day <= 0)
            __builtin_trap();
    }
    return 0;
}
