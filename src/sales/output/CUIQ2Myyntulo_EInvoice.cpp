// The e-invoice of an invoice or reminder: the Finvoice file of the company's
// version in the document folder, or for an intermediary customer the one
// transmission file in the e-invoice folder.
#include <string>

#include "edocs/FinvoiceDispatch.h"
#include "sales/BC1Myyntila.h"
#include "sales/output/CUIQ2Myyntulo.h"

std::string CUIQ2Myyntulo::WriteEInvoice(int32_t reminderTextChoice) {
    return WriteFinvoice(*document_, FinvoiceSettings::Current(), reminderTextChoice);
}
