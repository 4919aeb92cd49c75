#include "edocs/TUIX4FinvoiceSoap.h"

#include <cstdio>
#include <filesystem>

#include "common/Ckvl4struc.h"
#include "edocs/FinvoiceWriter.h"
#include "sales/BC1Myyntila.h"

namespace {

void AddEbxmlParty(const xml::Element& header, const xml::Namespace& eb, const char* side,
                   const std::string& id, const char* role) {
    xml::Element party = header.Add(eb, side);
    party.Add(eb, "PartyId", id);
    party.Add(eb, "Role", role);
}

}  // namespace

TUIX4FinvoiceSoap::TUIX4FinvoiceSoap()
    : Directory(EInvoiceDir), Version30(FinvoiceVersion % 1000 != 0), TimeStamp(vcl::Now()) {
    xml::Element envelope = doc_.CreateRoot("SOAP-ENV", kSoapEnvelopeNamespace, "Envelope", &soap_);
    xlink_ = envelope.DeclareNamespace("xlink", kXlinkNamespace);
    eb_ = envelope.DeclareNamespace("eb", kEbxmlNamespace);
    header_ = envelope.Add(soap_, "Header");
    body_ = envelope.Add(soap_, "Body");
}

std::string TUIX4FinvoiceSoap::MessageId(const BC1Myyntila& document, vcl::TDateTime stamp) {
    return vcl::FormatDateTime("yyyymmddhhnnss", stamp) + "_" + std::to_string(document.Laskunumero);
}

void TUIX4FinvoiceSoap::WriteHeader(const BC1Myyntila& document) {
    const DO3Asiakas* customer = document.BillingCustomer.get();
    xml::Element message = header_.Add(eb_, "MessageHeader");
    message.SetAttribute(soap_, "mustUnderstand", "1").SetAttribute(eb_, "version", "2.0");
    AddEbxmlParty(message, eb_, "From", EInvoiceAddress, "Sender");
    AddEbxmlParty(message, eb_, "From", EInvoiceOperator, "Intermediator");
    AddEbxmlParty(message, eb_, "To", customer != nullptr ? customer->IBAN : std::string(), "Receiver");
    AddEbxmlParty(message, eb_, "To", customer != nullptr ? customer->SWIFT : std::string(), "Intermediator");
    message.Add(eb_, "CPAId", "yoursandmycpa");
    message.Add(eb_, "ConversationId", std::to_string(document.Laskunumero));
    message.Add(eb_, "Service", "Routing");
    message.Add(eb_, "Action", "ProcessInvoice");
    xml::Element data = message.Add(eb_, "MessageData");
    data.Add(eb_, "MessageId", MessageId(document, TimeStamp));
    data.Add(eb_, "Timestamp", finvoice::TimeStamp(TimeStamp));
}

void TUIX4FinvoiceSoap::WriteBody(const BC1Myyntila& document) {
    xml::Element manifest = body_.Add(eb_, "Manifest");
    manifest.SetAttribute(eb_, "id", "Manifest").SetAttribute(eb_, "version", "2.0");
    xml::Element reference = manifest.Add(eb_, "Reference");
    reference.SetAttribute(eb_, "id", "Finvoice")
        .SetAttribute(xlink_, "href", MessageId(document, TimeStamp));
    xml::Element schema = reference.Add(eb_, "Schema");
    schema.SetAttribute(eb_, "location",
                        Version30 ? "http://www.finvoice.info/finvoice/Finvoice3.0.xsd"
                                  : "http://www.finvoice.info/yrityksen_verkkolasku/ohjeet/Finvoice.xsd");
    schema.SetAttribute(eb_, "version", Version30 ? "3.0" : "1.3");
}

void TUIX4FinvoiceSoap::Save(const BC1Myyntila& document) {
    char number[32];
    std::snprintf(number, sizeof number, "_%06ld.xml", static_cast<long>(document.Laskunumero));
    std::string date = "00000000";
    if (document.Laskupaiva != 0)
        date = vcl::FormatDateTime("yyyymmdd", static_cast<vcl::TDateTime>(document.Laskupaiva));
    std::string dir = Directory;
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    const std::string path = (std::filesystem::path(dir) / (date + number)).string();
    doc_.Save(path, "ISO-8859-15", true);
    FileName = path;
}

std::string TUIX4FinvoiceSoap::Text() const {
    return doc_.ToString("ISO-8859-15", true);
}
