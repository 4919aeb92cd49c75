/*
 * Keeps one process-wide writer in a function-local static, created on first use, so setting and
 * calling it never depend on static initialisation order.
 */
#include "printing/EInvoiceWriting.h"

#include <stdexcept>
#include <utility>

namespace {

EInvoiceWriter& Writer() {
    static EInvoiceWriter writer;
    return writer;
}

}  // namespace

void SetEInvoiceWriter(EInvoiceWriter writer) {
    Writer() = std::move(writer);
}

std::string WriteEInvoice(BC1Myyntila& document, int32_t reminderTextChoice) {
    if (!Writer()) throw std::logic_error("no e-invoice writer is set");
    return Writer()(document, reminderTextChoice);
}
