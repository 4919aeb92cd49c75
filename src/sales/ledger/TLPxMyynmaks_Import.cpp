// The bank reference-payment and Paytrail file imports.
#include "sales/ledger/TLPxMyynmaks.h"

void TLPxMyynmaks::MenuMKtlClick(QObject*) {}

void TLPxMyynmaks::MenuMPaytrailClick(QObject*) {}
