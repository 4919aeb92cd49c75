// What a new company starts with besides the rows the program needs to start:
// a few common payment terms, the usual delivery terms and methods, the ledger
// accounts the posting settings name, and one printed copy of each document
// with printable margins and the bank barcode on the invoice. Every row stays
// editable in its code table or settings dialog.
#pragma once

#include <cstdint>
#include <vector>

#include "common/Ckvl4struc.h"

struct CompanyPaymentTerm {
    const char* Code;
    const char* Text;
    int16_t CashDays;
    int16_t NetDays;
};
const std::vector<CompanyPaymentTerm>& NewCompanyPaymentTerms();

struct CompanyCode {
    const char* Code;
    const char* Text;
};
const std::vector<CompanyCode>& NewCompanyDeliveryTerms();
const std::vector<CompanyCode>& NewCompanyDeliveryMethods();

struct CompanyAccount {
    int32_t Number;
    const char* Name;
};
// The accounts of the posting settings (receivables, payables, cash).
const std::vector<CompanyAccount>& NewCompanyPostingAccounts();

// Margins a common office printer prints inside, mm.
inline constexpr double kNewCompanyLeftMargin = 10.0;
inline constexpr double kNewCompanyTopMargin = 10.0;
inline constexpr double kNewCompanyBottomMargin = 10.0;

struct CompanyPrintLayout {
    PrintLayoutKind Kind;
    PrintLayoutSetting Layout;
};
// The document kinds a new company prints: cash invoices, invoices, delivery
// notes and waybills.
std::vector<CompanyPrintLayout> NewCompanyPrintLayouts();
