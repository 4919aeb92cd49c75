// The e-invoice of an invoice or reminder, by the writer the e-documents area
// set: the Finvoice file of the company's version in the document folder, or
// for an intermediary customer the one transmission file in the e-invoice folder.
#include <string>

#include "printing/CUIQ2Myyntulo.h"
#include "printing/EInvoiceWriting.h"

std::string CUIQ2Myyntulo::WriteEInvoice(int32_t reminderTextChoice) {
    return ::WriteEInvoice(*document_, reminderTextChoice);
}
