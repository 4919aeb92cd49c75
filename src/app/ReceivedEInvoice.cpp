/*
 * Turns the bytes of a received e-invoice into an XML tree and answers simple questions about it.
 * Read loads the file and passes the bytes to Parse, which drops the lines ahead of the XML, keeps
 * the rest as text and parses that with libxml2. RootName and Text then look things up in the
 * finished tree without changing it. The checks on the way all end in Fail, so a caller cannot
 * tell from the exception which one stopped it.
 */
#include "app/ReceivedEInvoice.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fstream>
#include <stdexcept>
#include <string_view>

namespace receivedeinvoice {
namespace {

[[noreturn]] void Fail() {
    throw std::runtime_error(kEInvoiceOpenFailedText);
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A failed tellg gives -1, which is caught here before the cast would make it a huge number.
    // The limit is tested before memory is taken for the bytes.
    if (size < 0 || static_cast<std::size_t>(size) > kReceivedEInvoiceMaxBytes) Fail();
    in.seekg(0, std::ios::beg);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), size)) Fail();
    return bytes;
}

// The lines from the first one holding "<?" on, each ended with LF.
std::string KeptLines(std::string_view bytes) {
    std::string kept;
    bool keeping = false;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        // A last line without LF gives npos; the whole rest is then taken, which ends the loop.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!keeping && line.find("<?") == std::string_view::npos) continue;
        keeping = true;
        kept += line;
        kept += '\n';
    }
    if (!keeping) Fail();
    return kept;
}

// Goes depth first, so a match inside an earlier sibling wins over a later match higher up.
// libxml2 keeps the namespace prefix apart from the name, so prefixed elements match too.
const xmlNode* FindElement(const xmlNode* node, const std::string& localName) {
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (localName == reinterpret_cast<const char*>(node->name)) return node;
        if (const xmlNode* found = FindElement(node->children, localName)) return found;
    }
    return nullptr;
}

}  // namespace
}  // namespace receivedeinvoice

ReceivedEInvoice ReceivedEInvoice::Read(const std::string& path) {
    return Parse(receivedeinvoice::ReadFileBytes(path));
}

ReceivedEInvoice ReceivedEInvoice::Parse(std::string_view bytes) {
    if (bytes.size() > kReceivedEInvoiceMaxBytes) receivedeinvoice::Fail();
    ReceivedEInvoice invoice;
    invoice.xml_ = receivedeinvoice::KeptLines(bytes);
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!context) receivedeinvoice::Fail();
    // No XML_PARSE_NOENT or XML_PARSE_DTDLOAD: external entities and DTDs stay
    // unread; NONET keeps every fetch off the network.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // The text is at most the limit plus one added LF, 33554433 bytes, so the cast to int loses
    // nothing.
    xmlDocPtr doc = xmlCtxtReadMemory(context.get(), invoice.xml_.data(),
                                      static_cast<int>(invoice.xml_.size()), nullptr, nullptr, options);
    if (doc == nullptr) receivedeinvoice::Fail();
    invoice.doc_.reset(doc, xmlFreeDoc);
    if (xmlDocGetRootElement(doc) == nullptr) receivedeinvoice::Fail();
    return invoice;
}

std::string ReceivedEInvoice::RootName() const {
    // An invoice that did not come from Parse has no document; the root is then null and the name
    // empty.
    const xmlNode* root = xmlDocGetRootElement(doc_.get());
    return root == nullptr ? std::string() : reinterpret_cast<const char*>(root->name);
}

std::string ReceivedEInvoice::Text(const std::string& localName) const {
    const xmlNode* found = receivedeinvoice::FindElement(xmlDocGetRootElement(doc_.get()), localName);
    if (found == nullptr) return std::string();
    // The content is a copy that joins the text of all nested elements, and it must be given back
    // with xmlFree.
    xmlChar* content = xmlNodeGetContent(found);
    if (content == nullptr) return std::string();
    std::string text = reinterpret_cast<const char*>(content);
    xmlFree(content);
    return text;
}
