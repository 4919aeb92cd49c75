// Feeds any bytes to the reader of the Point card terminal's frames, as one
// verified frame's text. The first byte picks the driver's result before it.
// No full card number may come out of a result.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "till/terminal/PointTerminalMessage.h"

namespace {

// Sixteen digits in a row, the shortest card number the mask hides.
bool HoldsLongDigitRun(const std::string& text) {
    int run = 0;
    for (char c : text) {
        run = c >= '0' && c <= '9' ? run + 1 : 0;
        if (run >= 16) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int32_t before = int32_t(data[0] % 3) - 1;
    const std::string frame(reinterpret_cast<const char*>(data + 1), size - 1);
    const pointterminal::TerminalMessage message = pointterminal::ParseTerminalMessage(frame, before);
    if (message.Result < -1 || message.Result > 1) std::abort();
    if (message.Payment) {
        if (message.Result != 0) std::abort();
        if (HoldsLongDigitRun(message.Payment->KORTTINO)) std::abort();
        if (message.Payment->CustomerReceipt.size() > 12) std::abort();
    }
    return 0;
}
