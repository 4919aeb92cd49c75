// The common body of the Finvoice writers: one XML document for one sales
// document, built section by section in the order the caller drives them,
// then saved as "Lasku_" + the invoice number in six digits + ".xml" in the
// document folder, indented, in ISO-8859-15.
//
// Amounts are written with two decimals and a decimal comma, dates in the
// format CCYYMMDD, VAT per rate from the document's VAT table. The seller's
// data and bank accounts come from the company settings; with the factoring
// flag the seller's account is the factoring account (SETUPINT 143).
//
// Every text goes through the XML layer, which escapes it. Save throws
// xml::XmlError naming the file when the folder is missing or unwritable;
// nothing is left half written. The sections hold no messages of their own.
#pragma once

#include <cstdint>
#include <string>

#include "platform/xml/XmlDocument.h"

class BC1Myyntila;
class BC1Myynrivi;
class DO3Asiakas;
class DO3Henkkunta;

inline constexpr const char* kFinvoiceEncoding = "ISO-8859-15";

class FinvoiceWriter {
  public:
    virtual ~FinvoiceWriter() = default;
    FinvoiceWriter(const FinvoiceWriter&) = delete;
    FinvoiceWriter& operator=(const FinvoiceWriter&) = delete;

    // Sections in their order; the "After" hooks write nothing.
    virtual void WriteSellerPartyDetails();
    void WriteSellerOrganisationUnitNumber();
    void WriteSellerContactPersonName(const DO3Henkkunta* seller);
    void WriteSellerCommunicationDetails(const DO3Henkkunta* seller);
    void WriteSellerInformationDetails(bool factoring);
    void WriteAfterSellerInformation1() {}
    void WriteAfterSellerInformation2() {}
    void WriteAfterSellerInformation3() {}
    void WriteAfterSellerInformation4() {}
    void WriteBuyerPartyDetails(const BC1Myyntila& document);
    void WriteBuyerOrganisationUnitNumber(const DO3Asiakas* customer);
    void WriteBuyerContactPersonName(const DO3Asiakas* customer, const DO3Asiakas* deliveryCustomer);
    void WriteAfterBuyerContact() {}
    void WriteDeliveryPartyDetails(const BC1Myyntila& document, const DO3Asiakas* deliveryCustomer);
    void WriteDeliveryOrganisationUnitNumber(const DO3Asiakas* deliveryCustomer);
    void WriteAfterDeliveryUnit1() {}
    void WriteAfterDeliveryUnit2() {}
    void WriteDeliveryDetails(const BC1Myyntila& document);
    void WriteInvoiceDetails(const BC1Myyntila& document, bool factoring, int reminderTextChoice);
    void WritePaymentStatusDetails(const BC1Myyntila& document);
    void WriteAfterPaymentStatus() {}
    void WriteVirtualBankBarcode(const BC1Myyntila& document, bool factoring);
    void WriteInvoiceRow(const BC1Myynrivi& row, const BC1Myyntila& document, const DO3Asiakas* customer);
    void WriteSpecificationDetails(const BC1Myyntila& document, const DO3Asiakas* customer);
    void WriteEpiDetails(const BC1Myyntila& document, bool factoring);
    void WriteAfterEpi1() {}
    void WriteAfterEpi2() {}
    // Writes the file and keeps its name in FileName.
    void Save(int32_t invoiceNumber);

    // The document as it would be saved.
    std::string Text() const;
    const std::string& Version() const { return version_; }

    std::string FileName;
    // The folder Save writes into; the document folder setting by default.
    std::string Directory;

  protected:
    FinvoiceWriter(const std::string& version, const std::string& schemaFile);

    // The buyer's order number and, in 3.0, the buyer's and tender references.
    virtual void WriteBuyerReferences(const xml::Element& details, const BC1Myyntila& document);
    // Elements only Finvoice 3.0 has, at their places.
    virtual void WriteInvoiceClassification(const xml::Element& details, const BC1Myyntila& document) {
        (void)details, (void)document;
    }
    virtual std::string DeliverySiteCode(const BC1Myyntila& document) const {
        (void)document;
        return std::string();
    }

    xml::Element Root() const { return doc_.Root(); }

  private:
    void WriteVatSpecifications(const xml::Element& details, const BC1Myyntila& document,
                                const std::string& currency);
    void WriteFreeTexts(const xml::Element& details, const BC1Myyntila& document, bool factoring,
                        int reminderTextChoice);

    xml::Document doc_;
    std::string version_;
};

// Helpers shared by the Finvoice and envelope writers.
namespace finvoice {

// "1234,50": two decimals (halves away from zero), a decimal comma, "-" first when negative.
std::string Amount(double value);
// The rate in tenths of a percent as a percent with a decimal comma: 240 "24", 255 "25,5".
std::string Percent(int rateTenths);
// A whole day number as CCYYMMDD; empty for 0.
std::string Date(int32_t days);
// The order's currency code, "EUR" when it has none.
std::string Currency(const BC1Myyntila& document);
// The bank account group (0..3) that carries the invoice.
int16_t AccountGroup(bool factoring);
// The payment reference of the document: the phase record's, else made from the numbers.
std::string Reference(const BC1Myyntila& document);
// The amount the buyer pays: the total, a reminder's fee added.
double AmountDue(const BC1Myyntila& document);
// The due date, the invoice date when it has none.
int32_t DueDate(const BC1Myyntila& document);
// "2026-12-18T09:05:00", whatever the date and time separators of the settings.
std::string TimeStamp(double dateTime);
// "00100 HELSINKI" as post code and town; a line without a leading number is all town.
void SplitPostalLine(const std::string& line, std::string& postCode, std::string& town);

}  // namespace finvoice
