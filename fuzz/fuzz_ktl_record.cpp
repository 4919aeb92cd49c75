// The bank reference-payment (KTL) file reader over any bytes: the bytes cut
// into lines at any line end, each line read as a record by one reader, as the
// payments window reads a file. A damaged payment record may raise its own
// error; anything else, or a payment out of its fields' bounds, is a fault.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "sales/ledger/KtlRecordReader.h"
#include "sales/ledger/PaymentFileText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The company's bounds of the tests and none, so both ways of the check run.
    for (const int64_t lower : {int64_t(0), int64_t(1000)}) {
        ledgerimport::KtlRecordReader reader(lower, lower == 0 ? 0 : 1999);
        for (const std::string& line : ledgerimport::SplitFileLines(bytes)) {
            ledgerimport::KtlPayment payment;
            try {
                const auto kind = reader.Read(line, payment);
                if (kind != ledgerimport::KtlRecordReader::Kind::Payment &&
                    kind != ledgerimport::KtlRecordReader::Kind::OutsideBounds)
                    continue;
            } catch (const std::invalid_argument&) {
                continue;
            }
            if (payment.Cents < 0 || payment.Cents > 9999999999 || payment.Reference.size() > 20 ||
                payment.ArchiveId.size() > 16 || payment.Booked <= 0 || payment.Paid <= 0)
                __builtin_trap();
        }
    }
    return 0;
}
