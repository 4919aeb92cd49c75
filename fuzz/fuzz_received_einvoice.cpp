// Feeds any bytes to the reader of received e-invoices, as the file's bytes. A
// refused file must raise std::runtime_error; a read one answers its texts.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "app/ReceivedEInvoice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const ReceivedEInvoice invoice =
            ReceivedEInvoice::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
        (void)invoice.RootName();
        for (const char* name : {"InvoiceNumber", "InvoiceTotalVatIncludedAmount", "SellerOrganisationName",
                                 "EpiAccountID", "MessageIdentifier"})
            (void)invoice.Text(name);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
