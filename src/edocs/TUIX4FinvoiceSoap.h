// The ebXML transmission frame of a Finvoice sent through an intermediary: a
// SOAP 1.1 envelope whose header holds the ebMS 2.0 MessageHeader (the seller
// as sender with its operator, the buyer as receiver with its operator, the
// CPA, conversation and message ids and the time stamp) and whose body holds
// the Manifest that refers to the Finvoice message.
//
// The seller's e-invoice address and operator are SETUPASC 138 and 139; the
// buyer's are the customer's e-invoice address and operator (its IBAN and
// SWIFT columns). Save writes the envelope, indented, in ISO-8859-15, to the
// e-invoice folder as the invoice date "yyyymmdd" + "_" + the invoice number
// in six digits + ".xml"; a missing folder throws xml::XmlError and writes
// nothing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/SysUtils.h"
#include "platform/xml/XmlDocument.h"

class BC1Myyntila;

inline constexpr const char* kSoapEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kEbxmlNamespace =
    "http://www.oasis-open.org/committees/ebxml-msg/schema/msg-header-2_0.xsd";
inline constexpr const char* kXlinkNamespace = "http://www.w3.org/1999/xlink";

class TUIX4FinvoiceSoap {
  public:
    TUIX4FinvoiceSoap();

    void WriteHeader(const BC1Myyntila& document);
    void WriteBody(const BC1Myyntila& document);
    void Save(const BC1Myyntila& document);
    std::string Text() const;

    // The message id of the header, which the manifest refers to.
    static std::string MessageId(const BC1Myyntila& document, vcl::TDateTime stamp);

    std::string FileName;
    // The folder Save writes into; the e-invoice folder setting by default.
    std::string Directory;
    // The Finvoice version the manifest names; the company setting by default.
    bool Version30;
    vcl::TDateTime TimeStamp;

  private:
    xml::Document doc_;
    xml::Namespace soap_, eb_, xlink_;
    xml::Element header_, body_;
};
