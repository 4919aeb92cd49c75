/*
 * Hands CompanyMaker its first-day rows: the code and account lists are static tables built on the
 * first call and returned by reference, while the print layouts are put together on each call and
 * returned by value.
 */
#include "app/CompanyDefaults.h"

const std::vector<CompanyPaymentTerm>& NewCompanyPaymentTerms() {
    // Code, text, cash days and net days, in that order: "30" has no cash days and 30 net days,
    // cash has 0 and 0.
    static const std::vector<CompanyPaymentTerm> terms{
        {"14", "14 pv netto", 0, 14}, {"30", "30 pv netto", 0, 30}, {"0", "Käteinen", 0, 0}};
    return terms;
}

const std::vector<CompanyCode>& NewCompanyDeliveryTerms() {
    static const std::vector<CompanyCode> terms{
        {"EXW", "Noudettuna (EXW)"}, {"FCA", "Rahdinkuljettajalle (FCA)"}, {"DAP", "Toimitettuna (DAP)"}};
    return terms;
}

const std::vector<CompanyCode>& NewCompanyDeliveryMethods() {
    static const std::vector<CompanyCode> methods{
        {"NO", "Nouto"}, {"PO", "Posti"}, {"MH", "Matkahuolto"}, {"KL", "Kuljetusliike"}};
    return methods;
}

const std::vector<CompanyAccount>& NewCompanyPostingAccounts() {
    static const std::vector<CompanyAccount> accounts{{kDefaultReceivablesAccount, "Myyntisaamiset"},
                                                      {kDefaultPayablesAccount, "Ostovelat"},
                                                      {kDefaultCashAccount, "Kassa"}};
    return accounts;
}

std::vector<CompanyPrintLayout> NewCompanyPrintLayouts() {
    std::vector<CompanyPrintLayout> layouts;
    for (PrintLayoutKind kind : {plCashInvoice, plInvoice, plDeliveryNote, plWaybill}) {
        // A fresh setting for each kind, so the barcode option given to plInvoice does not carry
        // over to plDeliveryNote after it.
        PrintLayoutSetting layout;
        layout.Copies = 1;
        layout.LeftMargin = kNewCompanyLeftMargin;
        layout.TopMargin = kNewCompanyTopMargin;
        layout.BottomMargin = kNewCompanyBottomMargin;
        if (kind == plInvoice) layout.Options = kPrintInvoiceBarcode;
        layouts.push_back({kind, layout});
    }
    return layouts;
}
