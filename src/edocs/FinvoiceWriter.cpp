/*
 * Builds one Finvoice XML document in memory, section by section, and writes it to disk when the
 * caller asks for the save. Sections append to the same root, so the order of the calls becomes
 * the order of the elements in the file. Their data comes from the sales document, the customer
 * and seller records passed in and the global company settings, and many optional elements are
 * left out when their text is empty. Shared helpers settle the account, reference, amount and due
 * date, so the barcode and the payment instruction of an invoice agree. Parts that differ between
 * versions are virtual calls made from inside the common sections.
 */
#include "edocs/FinvoiceWriter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "common/Dt3ibanbic.h"
#include "sales/BC1Myyntila.h"

namespace finvoice {

std::string Amount(double value) {
    const double rounded = RoundTo(value, 2);
    char text[64];
    // A small negative value can round to minus zero, which would print as "-0.00"; the comparison
    // turns it into plain zero, so -0.001 gives "0,00".
    std::snprintf(text, sizeof text, "%.2f", rounded == 0 ? 0.0 : rounded);
    std::string out = text;
    const size_t dot = out.find('.');
    // A C locale with a decimal comma has already printed one, and then there is no dot to
    // replace.
    if (dot != std::string::npos) out[dot] = ',';
    return out;
}

std::string Percent(int rateTenths) {
    const int whole = rateTenths / 10;
    const int tenth = rateTenths % 10;
    std::string out = std::to_string(whole);
    // The remainder takes the sign of the rate, so it is made positive: -255 splits into -25 and
    // -5 and gives "-25,5", not "-25,-5".
    if (tenth != 0) out += "," + std::to_string(tenth < 0 ? -tenth : tenth);
    return out;
}

std::string Date(int32_t days) {
    // Zero stands for no date. AddDate passes the empty text on, so a caller that wants no element
    // at all has to test the day first.
    if (days == 0) return std::string();
    int year = 0, month = 0, day = 0;
    vcl::DecodeDate(static_cast<vcl::TDateTime>(days), year, month, day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
    return text;
}

std::string TimeStamp(double dateTime) {
    // The separators are quoted to make them literal text, and "nn" stands for minutes because
    // "mm" is the month.
    return vcl::FormatDateTime("yyyy\"-\"mm\"-\"dd\"T\"hh\":\"nn\":\"ss", dateTime);
}

std::string Currency(const BC1Myyntila& document) {
    return document.Valuutta.empty() ? std::string("EUR") : document.Valuutta;
}

// Turns the account number, counted from 1, into an index into BankAccounts: setting 3 gives 2.
// Without factoring, or with a setting out of range, the first account is used, so the result can
// always serve as an index.
int16_t AccountGroup(bool factoring) {
    if (factoring && FactoringBankAccount >= 1 && FactoringBankAccount <= kBankAccountCount)
        return static_cast<int16_t>(FactoringBankAccount - 1);
    return 0;
}

std::string Reference(const BC1Myyntila& document) {
    // The stored reference is a fixed-size character field that may be filled to its last byte
    // without a terminator, hence the bounded length.
    std::string stored(document.PhaseRecord.Pankkiviite,
                       strnlen(document.PhaseRecord.Pankkiviite, sizeof document.PhaseRecord.Pankkiviite));
    // A stored reference that fails the check gives an empty result; none is generated in its
    // place.
    if (!stored.empty()) return ValidReference(stored) ? stored : std::string();
    try {
        return ReferenceNumber(document.Laskunumero, document.Laskuasnum, document.Myyntilista);
    } catch (...) {
        return std::string();
    }
}

// The fee is added only here: a reminder with a total of 100 and a fee of 5 asks for 105 in the
// barcode and payment instruction, while the invoice totals still show 100.
double AmountDue(const BC1Myyntila& document) {
    return document.Tilausyht + (document.Reminder ? document.Perintalisa : 0);
}

// Used by the payment terms, the barcode and the payment instruction, so all three carry the same
// day.
int32_t DueDate(const BC1Myyntila& document) {
    return document.Nettopaiva != 0 ? document.Nettopaiva : document.Laskupaiva;
}

// Leading blanks are skipped and both outputs are cleared first, so a blank line leaves both
// empty. "00100  HELSINKI" has its digits at 0 to 4 and the town from 7 on.
void SplitPostalLine(const std::string& line, std::string& postCode, std::string& town) {
    const size_t start = line.find_first_not_of(' ');
    postCode.clear();
    town.clear();
    if (start == std::string::npos) return;
    size_t end = start;
    while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
    // The digits count as a post code only when a blank or the end of the line follows; "12B KYLA"
    // goes whole into the town.
    if (end > start && (end == line.size() || line[end] == ' ')) {
        postCode = line.substr(start, end - start);
        const size_t rest = line.find_first_not_of(' ', end);
        if (rest != std::string::npos) town = line.substr(rest);
    } else {
        town = line.substr(start);
    }
    while (!town.empty() && town.back() == ' ') town.pop_back();
}

}  // namespace finvoice

namespace {

using finvoice::Amount;

// Adds the element only when the text is not empty.
void AddIfAny(const xml::Element& parent, const std::string& name, const std::string& text) {
    if (!text.empty()) parent.Add(name, text);
}

// The amount is rounded to two decimals here, at the moment of writing; callers pass the unrounded
// value.
void AddAmount(const xml::Element& parent, const std::string& name, double value,
               const std::string& currency) {
    parent.Add(name, Amount(value)).SetAttribute("AmountCurrencyIdentifier", currency);
}

// Writes the element even for day 0, then with an empty text.
void AddDate(const xml::Element& parent, const std::string& name, int32_t days) {
    parent.Add(name, finvoice::Date(days)).SetAttribute("Format", "CCYYMMDD");
}

// The blank goes in only when both names are present, so a person with just one of them gets no
// stray blank, and one with neither gives an empty text that AddIfAny drops.
std::string FinvoicePersonName(const DO3Henkkunta& person) {
    std::string name = person.ETUNIMET;
    if (!name.empty() && !person.SUKUNIMI.empty()) name += ' ';
    return name + person.SUKUNIMI;
}

// Street, town, post code and country code, the order of every party's postal details.
void AddPostalDetails(const xml::Element& parent, const std::string& prefix, const std::string& street,
                      const std::string& postalLine, const std::string& countryCode) {
    std::string postCode, town;
    finvoice::SplitPostalLine(postalLine, postCode, town);
    // Street, town and post code are written even when empty, so the block has the same shape for
    // every party; an empty country code becomes "FI".
    xml::Element details = parent.Add(prefix + "PostalAddressDetails");
    details.Add(prefix + "StreetName", street);
    details.Add(prefix + "TownName", town);
    details.Add(prefix + "PostCodeIdentifier", postCode);
    details.Add("CountryCode", countryCode.empty() ? std::string("FI") : countryCode);
}

// A missing customer or address record gives an empty code, which AddPostalDetails then writes as
// "FI".
std::string CountryCodeOf(const DO3Asiakas* customer) {
    if (customer == nullptr || !customer->Osoite) return std::string();
    return customer->Osoite->MAAKOODI;
}

// The group must be a valid index into BankAccounts, from 0 to kBankAccountCount - 1. An account
// without an IBAN is left out altogether.
void AddAccount(const xml::Element& parent, int16_t group) {
    const BankAccountSetting& account = BankAccounts[group];
    if (account.Iban.empty()) return;
    xml::Element details = parent.Add("SellerAccountDetails");
    details
        .Add("SellerAccountID",
             NormalizedIban(account.Iban).empty() ? account.Iban : NormalizedIban(account.Iban))
        .SetAttribute("IdentificationSchemeName", "IBAN");
    details.Add("SellerBic", account.Bic).SetAttribute("IdentificationSchemeName", "BIC");
}

}  // namespace

// Sets up the root, its version and the schema reference before any section runs. The folder
// starts as the global document folder and may be changed until Save.
FinvoiceWriter::FinvoiceWriter(const std::string& version, const std::string& schemaFile)
    : Directory(DocumentDir), version_(version) {
    xml::Element root = doc_.CreateRoot("Finvoice");
    root.SetAttribute("Version", version);
    // The xsi prefix has to be declared on the root before the schema attribute can use it.
    const xml::Namespace xsi = root.DeclareNamespace("xsi", "http://www.w3.org/2001/XMLSchema-instance");
    root.SetAttribute(xsi, "noNamespaceSchemaLocation", schemaFile);
    doc_.AddProcessingInstructionBeforeRoot("xml-stylesheet", "type=\"text/xsl\" href=\"Finvoice.xsl\"");
}

void FinvoiceWriter::WriteSellerPartyDetails() {
    xml::Element party = Root().Add("SellerPartyDetails");
    AddIfAny(party, "SellerPartyIdentifier", CompanyBusinessId);
    // The invoicing name stands in only when the company name is empty; the payment instruction
    // picks the beneficiary's name by the same rule.
    party.Add("SellerOrganisationName", CompanyName.empty() ? CompanyInvoicingName : CompanyName);
    AddIfAny(party, "SellerOrganisationTaxCode", CompanyVatNumber);
    AddPostalDetails(party, "Seller", CompanyStreetAddress, CompanyPostalAddress, "FI");
}

void FinvoiceWriter::WriteSellerOrganisationUnitNumber() {
    // The e-invoice address is used when no organisation unit is set; with both empty the element
    // is left out.
    AddIfAny(Root(), "SellerOrganisationUnitNumber",
             CompanyOrgUnit.empty() ? EInvoiceAddress : CompanyOrgUnit);
}

void FinvoiceWriter::WriteSellerContactPersonName(const DO3Henkkunta* seller) {
    if (seller != nullptr) AddIfAny(Root(), "SellerContactPersonName", FinvoicePersonName(*seller));
}

void FinvoiceWriter::WriteSellerCommunicationDetails(const DO3Henkkunta* seller) {
    // Checked before the parent is added, so a seller with neither phone nor email leaves no empty
    // element behind.
    if (seller == nullptr || (seller->PUHELIN.empty() && seller->EMAIL.empty())) return;
    xml::Element details = Root().Add("SellerCommunicationDetails");
    AddIfAny(details, "SellerPhoneNumberIdentifier", seller->PUHELIN);
    AddIfAny(details, "SellerEmailaddressIdentifier", seller->EMAIL);
}

void FinvoiceWriter::WriteSellerInformationDetails(bool factoring) {
    xml::Element details = Root().Add("SellerInformationDetails");
    AddIfAny(details, "SellerHomeTownName", CompanyDomicile);
    if (!CompanyVatNumber.empty()) details.Add("SellerVatRegistrationText", "Alv.Rek");
    AddIfAny(details, "SellerPhoneNumber", CompanyPhone);
    AddIfAny(details, "SellerFaxNumber", CompanyTelefax);
    AddIfAny(details, "SellerCommonEmailaddressIdentifier", CompanyEmail);
    AddIfAny(details, "SellerWebaddressIdentifier", CompanyHomePage);
    // A factored invoice names only the account the financier collects on.
    if (factoring && FactoringBankAccount >= 1 && FactoringBankAccount <= kBankAccountCount) {
        AddAccount(details, finvoice::AccountGroup(true));
        return;
    }
    for (int16_t group = 0; group < kBankAccountCount; ++group) AddAccount(details, group);
}

// Name, department and address come from the sales document itself; only the VAT number and
// country code are taken from the customer record, which may be null.
void FinvoiceWriter::WriteBuyerPartyDetails(const BC1Myyntila& document) {
    xml::Element party = Root().Add("BuyerPartyDetails");
    const DO3Asiakas* customer = document.BillingCustomer.get();
    party.Add("BuyerOrganisationName", document.Laskunimi);
    AddIfAny(party, "BuyerOrganisationDepartment", document.Laskuosasto);
    if (customer != nullptr) AddIfAny(party, "BuyerOrganisationTaxCode", customer->VATNUMERO);
    AddPostalDetails(party, "Buyer", document.Laskukatuos, document.Laskupostios, CountryCodeOf(customer));
}

void FinvoiceWriter::WriteBuyerOrganisationUnitNumber(const DO3Asiakas* customer) {
    // The customer's e-invoice address is kept in its IBAN column.
    if (customer != nullptr) AddIfAny(Root(), "BuyerOrganisationUnitNumber", customer->IBAN);
}

// When the customer's flag is set, the contact name is the name of the delivery customer, not of a
// person. Both customers must be present.
void FinvoiceWriter::WriteBuyerContactPersonName(const DO3Asiakas* customer,
                                                 const DO3Asiakas* deliveryCustomer) {
    if (customer == nullptr || !customer->ToimipisteYhteyshenkilossa || deliveryCustomer == nullptr) return;
    AddIfAny(Root(), "BuyerContactPersonName", deliveryCustomer->NIMI);
}

void FinvoiceWriter::WriteDeliveryPartyDetails(const BC1Myyntila& document,
                                               const DO3Asiakas* deliveryCustomer) {
    // The delivery name decides about the whole party: without it even a filled street is not
    // written. The address in turn needs a street.
    if (document.Toimnimi.empty()) return;
    xml::Element party = Root().Add("DeliveryPartyDetails");
    party.Add("DeliveryOrganisationName", document.Toimnimi);
    AddIfAny(party, "DeliveryOrganisationDepartment", document.Toimosasto);
    if (!document.Toimkatuos.empty())
        AddPostalDetails(party, "Delivery", document.Toimkatuos, document.Toimpostios,
                         CountryCodeOf(deliveryCustomer));
}

void FinvoiceWriter::WriteDeliveryOrganisationUnitNumber(const DO3Asiakas* deliveryCustomer) {
    if (deliveryCustomer != nullptr)
        AddIfAny(Root(), "DeliveryOrganisationUnitNumber", deliveryCustomer->IBAN);
}

void FinvoiceWriter::WriteDeliveryDetails(const BC1Myyntila& document) {
    // Comes from a virtual call that gives an empty text unless a derived writer overrides it.
    const std::string site = DeliverySiteCode(document);
    // One filled value is enough to write the element; with none it is left out.
    if (document.Toimpaiva == 0 && document.Toimtapa.empty() && document.Toimehto.empty() && site.empty())
        return;
    xml::Element details = Root().Add("DeliveryDetails");
    if (document.Toimpaiva != 0) AddDate(details, "DeliveryDate", document.Toimpaiva);
    AddIfAny(details, "DeliveryMethodText", document.Toimtapa);
    AddIfAny(details, "DeliveryTermsText", document.Toimehto);
    AddIfAny(details, "DeliverySiteCode", site);
}

void FinvoiceWriter::WriteBuyerReferences(const xml::Element& details, const BC1Myyntila& document) {
    AddIfAny(details, "OrderIdentifier", document.Tilausnumero);
}

void FinvoiceWriter::WriteInvoiceDetails(const BC1Myyntila& document, bool factoring,
                                         int reminderTextChoice) {
    const std::string currency = finvoice::Currency(document);
    // A negative total makes a credit note even when the flag is not set.
    const bool credit = document.CreditNote || document.Tilausyht < 0;
    xml::Element details = Root().Add("InvoiceDetails");
    details.Add("InvoiceTypeCode", credit ? "INV02" : "INV01");
    // A reminder takes precedence in the text but not in the type code: one with a positive total
    // and no credit flag is "INV01" with "MAKSUMUISTUTUS".
    details.Add("InvoiceTypeText", document.Reminder ? "MAKSUMUISTUTUS" : credit ? "HYVITYSLASKU" : "LASKU");
    details.Add("OriginCode", "Original");
    details.Add("InvoiceNumber", std::to_string(document.Laskunumero));
    AddDate(details, "InvoiceDate", document.Laskupaiva);
    WriteBuyerReferences(details, document);
    // The total includes VAT, so the net is found by subtraction: 124,00 with VAT of 24,00 gives
    // 100,00.
    AddAmount(details, "InvoiceTotalVatExcludedAmount", document.Tilausyht - document.Alvosuus, currency);
    AddAmount(details, "InvoiceTotalVatAmount", document.Alvosuus, currency);
    AddAmount(details, "InvoiceTotalVatIncludedAmount", document.Tilausyht, currency);
    WriteVatSpecifications(details, document, currency);
    WriteFreeTexts(details, document, factoring, reminderTextChoice);
    // Writes nothing in the base class; the call marks the place, after the free texts and before
    // the payment terms, where a derived writer can add its elements.
    WriteInvoiceClassification(details, document);
    xml::Element terms = details.Add("PaymentTermsDetails");
    AddIfAny(terms, "PaymentTermsFreeText", document.Mkehtoteksti);
    AddDate(terms, "InvoiceDueDate", finvoice::DueDate(document));
    if (document.Korkopros != 0) {
        xml::Element fine = terms.Add("PaymentOverDueFineDetails");
        fine.Add("PaymentOverDueFineFreeText", "Viivästyskorko");
        // Percent takes tenths, so an interest of 11.5 goes in as 115 and comes out as "11,5".
        // Rounding before the cast keeps a product such as 114.999 from being cut to 114.
        fine.Add("PaymentOverDueFinePercent",
                 finvoice::Percent(static_cast<int>(RoundTo(document.Korkopros * 10, 0))));
    }
}

void FinvoiceWriter::WriteVatSpecifications(const xml::Element& details, const BC1Myyntila& document,
                                            const std::string& currency) {
    for (int slot = 0; slot < document.VatSlotCount && slot < kVatSlots; ++slot) {
        // Skips the slot instead of ending the loop, so used slots behind an unused one are still
        // written.
        if (document.VatRateKey[slot] == kUnusedVatSlot) continue;
        // Both sums must be zero for the rate to be left out; a zero rate with a base of 100 and
        // no VAT is still listed.
        if (IsZeroAtDecimals(document.VatNet[slot], 2) && IsZeroAtDecimals(document.VatAmount[slot], 2))
            continue;
        xml::Element vat = details.Add("VatSpecificationDetails");
        AddAmount(vat, "VatBaseAmount", document.VatNet[slot], currency);
        vat.Add("VatRatePercent", finvoice::Percent(document.VatRateKey[slot]));
        AddAmount(vat, "VatRateAmount", document.VatAmount[slot], currency);
    }
}

void FinvoiceWriter::WriteFreeTexts(const xml::Element& details, const BC1Myyntila& document, bool factoring,
                                    int reminderTextChoice) {
    // Each line becomes an element of its own, and empty lines of the fixed-size text are skipped.
    auto addLines = [&details](const std::string* lines, int count) {
        for (int i = 0; i < count; ++i) AddIfAny(details, "InvoiceFreeText", lines[i]);
    };
    // Only choices 1 and 2 bring a reminder text, and only on a reminder; any other value adds
    // none. The factoring text is independent of this and follows after it.
    if (document.Reminder && reminderTextChoice == 1) addLines(RemarkText1, kRemarkTextLines);
    if (document.Reminder && reminderTextChoice == 2) addLines(RemarkText2, kRemarkTextLines);
    if (factoring) addLines(FactoringText, kFactoringTextLines);
}

void FinvoiceWriter::WritePaymentStatusDetails(const BC1Myyntila& document) {
    xml::Element status = Root().Add("PaymentStatusDetails");
    // A cash invoice is paid when it is written.
    status.Add("PaymentStatusCode", document.PhaseRecord.Laskulaji == 1 ? "PAID" : "NOTPAID");
}

void FinvoiceWriter::WriteVirtualBankBarcode(const BC1Myyntila& document, bool factoring) {
    // The same account choice as in the payment instruction. An IBAN that normalizes to nothing
    // fails the "FI" prefix test below.
    const std::string iban = NormalizedIban(BankAccounts[finvoice::AccountGroup(factoring)].Iban);
    const std::string reference = finvoice::Reference(document);
    const double amount = finvoice::AmountDue(document);
    // Only a payable domestic invoice has a barcode; anything else would only raise a message.
    if (iban.rfind("FI", 0) != 0 || reference.empty() || amount <= 0) return;
    const std::string code = BankBarcode(iban, finvoice::DueDate(document), reference, amount);
    AddIfAny(Root(), "VirtualBankBarcode", code);
}

// Expects FillRowOrderReferences to have run, since the row identifier is the OrderRef it stores.
void FinvoiceWriter::WriteInvoiceRow(const BC1Myynrivi& row, const BC1Myyntila& document,
                                     const DO3Asiakas* customer) {
    (void)customer;
    const std::string currency = finvoice::Currency(document);
    xml::Element element = Root().Add("InvoiceRow");
    // A comment row ends here with its text and order reference, without quantity, price or VAT.
    if (row.IsComment()) {
        AddIfAny(element, "RowIdentifier", row.OrderRef);
        element.Add("RowFreeText", row.CommentText);
        return;
    }
    AddIfAny(element, "ArticleIdentifier", row.Tuotenumero);
    element.Add("ArticleName", row.Tuotenimi);
    xml::Element quantity = element.Add("DeliveredQuantity", Amount(row.Maara));
    if (!row.Yksikko.empty()) quantity.SetAttribute("QuantityUnitCode", row.Yksikko);
    // The unit price is worked back from the net sum of the row: a net of 10 for 3 units gives
    // 3.333, written "3,33". A quantity that is zero to four decimals gives a price of 0 instead
    // of a division by zero.
    const double unit = IsZeroAtDecimals(row.Maara, 4) ? 0 : row.RowNet / row.Maara;
    AddAmount(element, "UnitPriceAmount", unit, currency);
    AddIfAny(element, "RowIdentifier", row.OrderRef);
    element.Add("RowVatRatePercent", finvoice::Percent(row.Maksalvpros));
    AddAmount(element, "RowVatAmount", row.RowVat, currency);
    AddAmount(element, "RowVatExcludedAmount", row.RowNet, currency);
    AddAmount(element, "RowAmount", row.RowGross, currency);
}

void FinvoiceWriter::WriteSpecificationDetails(const BC1Myyntila& document, const DO3Asiakas* customer) {
    (void)document;
    if (customer == nullptr || customer->LISATEKSTI.empty()) return;
    xml::Element details = Root().Add("SpecificationDetails");
    size_t start = 0;
    // The <= lets the loop run once more when the text ends in a line break, which adds a last
    // empty element. "A\r\nB" gives "A" from 0 to 2, with its "\r" dropped, and then "B" from 3.
    // Empty lines in between are kept.
    while (start <= customer->LISATEKSTI.size()) {
        const size_t end = customer->LISATEKSTI.find('\n', start);
        std::string line = customer->LISATEKSTI.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        details.Add("SpecificationFreeText", line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

// Repeats the payment data for the bank: payee, account, reference, amount and due date. Unlike
// the barcode it is written for every invoice, also for a foreign account or a credit note.
void FinvoiceWriter::WriteEpiDetails(const BC1Myyntila& document, bool factoring) {
    const BankAccountSetting& account = BankAccounts[finvoice::AccountGroup(factoring)];
    const std::string iban =
        NormalizedIban(account.Iban).empty() ? account.Iban : NormalizedIban(account.Iban);
    xml::Element epi = Root().Add("EpiDetails");
    xml::Element identification = epi.Add("EpiIdentificationDetails");
    AddDate(identification, "EpiDate", document.Laskupaiva);
    identification.Add("EpiReference", std::to_string(document.Laskunumero));
    xml::Element party = epi.Add("EpiPartyDetails");
    party.Add("EpiBfiPartyDetails")
        .Add("EpiBfiIdentifier", account.Bic)
        .SetAttribute("IdentificationSchemeName", "BIC");
    xml::Element beneficiary = party.Add("EpiBeneficiaryPartyDetails");
    beneficiary.Add("EpiNameAddressDetails", CompanyName.empty() ? CompanyInvoicingName : CompanyName);
    AddIfAny(beneficiary, "EpiBei", CompanyBusinessId);
    beneficiary.Add("EpiAccountID", iban).SetAttribute("IdentificationSchemeName", "IBAN");
    xml::Element payment = epi.Add("EpiPaymentInstructionDetails");
    const std::string reference = finvoice::Reference(document);
    // Finnish references are "SPY"; international RF references "ISO".
    payment.Add("EpiRemittanceInfoIdentifier", reference)
        .SetAttribute("IdentificationSchemeName", reference.rfind("RF", 0) == 0 ? "ISO" : "SPY");
    AddAmount(payment, "EpiInstructedAmount", finvoice::AmountDue(document), finvoice::Currency(document));
    payment.Add("EpiCharge", "SHA").SetAttribute("ChargeOption", "SHA");
    AddDate(payment, "EpiDateOptionDate", finvoice::DueDate(document));
}

void FinvoiceWriter::Save(int32_t invoiceNumber) {
    char name[32];
    // Numbers are padded, never cut: 123 gives "Lasku_000123.xml" and 1234567 gives
    // "Lasku_1234567.xml". The same number in the same folder gives the same path again.
    std::snprintf(name, sizeof name, "Lasku_%06li.xml", static_cast<long>(invoiceNumber));
    // Trailing separators are dropped from a copy, so Directory itself stays as it was set; a lone
    // "/" is kept.
    std::string dir = Directory;
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    const std::string path = (std::filesystem::path(dir) / name).string();
    doc_.Save(path, kFinvoiceEncoding, true);
    // Set only after the save has succeeded, so a save that throws leaves the earlier value.
    FileName = path;
}

std::string FinvoiceWriter::Text() const {
    // Uses the same encoding and indentation as Save, and needs no folder or earlier save.
    return doc_.ToString(kFinvoiceEncoding, true);
}
