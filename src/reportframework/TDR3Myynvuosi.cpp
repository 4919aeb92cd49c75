/*
 * Narrows the inherited monthly sales build to headers with a nonzero invoice number.
 */
#include "reportframework/TDR3Myynvuosi.h"

#include "paradox/TDB1AMyyntila.h"

bool TDR3Myynvuosi::TakesInvoice(const COB1Myyntila& header) const {
    return header.Laskunumero != 0;
}
