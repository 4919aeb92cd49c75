// A received e-invoice read for showing in the program, never handed to the
// desktop: the file's lines from the first one holding "<?" on (what comes
// before is the transport's), parsed as XML without loading external
// entities or DTDs and without any network access. The file may be at most
// kReceivedEInvoiceMaxBytes long.
//
// Read throws std::runtime_error with kEInvoiceOpenFailedText when the file
// cannot be read, is too long, holds no "<?" line or is not well-formed XML.
// Texts come out in UTF-8 whatever the file's declared encoding.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct _xmlDoc;

inline constexpr const char* kEInvoiceOpenFailedText = "Verkkolaskua ei voitu avata";
inline constexpr std::size_t kReceivedEInvoiceMaxBytes = 32u * 1024u * 1024u;

class ReceivedEInvoice {
  public:
    static ReceivedEInvoice Read(const std::string& path);
    // The same from the file's bytes.
    static ReceivedEInvoice Parse(std::string_view bytes);

    // The kept text, from its "<?" line on.
    const std::string& Xml() const { return xml_; }
    // The root element's local name ("Finvoice", "Envelope").
    std::string RootName() const;
    // The text of the first element with this local name, in document order;
    // empty when there is none.
    std::string Text(const std::string& localName) const;

  private:
    std::string xml_;
    std::shared_ptr<_xmlDoc> doc_;
};
