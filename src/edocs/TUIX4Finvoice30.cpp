#include "edocs/TUIX4Finvoice30.h"

#include "common/Ckvl4struc.h"
#include "sales/BC1Myyntila.h"

TUIX4Finvoice30::TUIX4Finvoice30(const BC1Myyntila& document)
    : FinvoiceWriter("3.0", "Finvoice3.0.xsd"), TimeStamp(vcl::Now()), document_(document) {}

void TUIX4Finvoice30::WriteSellerPartyDetails() {
    const DO3Asiakas* customer = document_.BillingCustomer.get();
    xml::Element transmission = Root().Add("MessageTransmissionDetails");
    xml::Element sender = transmission.Add("MessageSenderDetails");
    sender.Add("FromIdentifier", EInvoiceAddress);
    sender.Add("FromIntermediator", EInvoiceOperator);
    // A customer's e-invoice address and operator are kept in its IBAN and SWIFT columns.
    xml::Element receiver = transmission.Add("MessageReceiverDetails");
    receiver.Add("ToIdentifier", customer != nullptr ? customer->IBAN : std::string());
    receiver.Add("ToIntermediator", customer != nullptr ? customer->SWIFT : std::string());
    xml::Element message = transmission.Add("MessageDetails");
    message.Add("MessageIdentifier", std::to_string(document_.Laskunumero));
    message.Add("MessageTimeStamp", finvoice::TimeStamp(TimeStamp));
    FinvoiceWriter::WriteSellerPartyDetails();
}

std::string TUIX4Finvoice30::DeliverySiteCode(const BC1Myyntila& document) const {
    return document.DELIVERYSITECODE;
}

void TUIX4Finvoice30::WriteBuyerReferences(const xml::Element& details, const BC1Myyntila& document) {
    if (!document.BUYERREFERENCEIDENTIFIER.empty())
        details.Add("BuyerReferenceIdentifier", document.BUYERREFERENCEIDENTIFIER);
    FinvoiceWriter::WriteBuyerReferences(details, document);
    if (!document.TENDERREFERENCE.empty()) details.Add("TenderReference", document.TENDERREFERENCE);
}

void TUIX4Finvoice30::WriteInvoiceClassification(const xml::Element& details, const BC1Myyntila& document) {
    if (!document.CLASSIFICATIONCODE.empty() || !document.CLASSIFICATIONTEXT.empty()) {
        xml::Element classification = details.Add("InvoiceClassification");
        if (!document.CLASSIFICATIONCODE.empty())
            classification.Add("ClassificationCode", document.CLASSIFICATIONCODE);
        if (!document.CLASSIFICATIONTEXT.empty())
            classification.Add("ClassificationText", document.CLASSIFICATIONTEXT);
    }
    if (!document.ACCOUNTDIMENSIONTEXT.empty())
        details.Add("AccountDimensionText", document.ACCOUNTDIMENSIONTEXT);
}
