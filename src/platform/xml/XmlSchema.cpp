/*
 * Loads an XML Schema once and checks any number of documents against it. libxml2 reports problems
 * through CollectError, which appends them to a vector local to the running call; the constructor
 * joins them into one exception, while Validate returns them.
 */
#include "platform/xml/XmlSchema.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include "platform/xml/XmlDocument.h"

namespace xml {
namespace {

void CollectError(void* sink, xmlErrorPtr error) {
    if (error == nullptr || error->message == nullptr) return;
    std::string text = error->message;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (error->line > 0) text = "line " + std::to_string(error->line) + ": " + text;
    static_cast<std::vector<std::string>*>(sink)->push_back(text);
}

}  // namespace

XmlSchema::XmlSchema(const std::string& xsdPath) {
    std::vector<std::string> errors;
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(xsdPath.c_str());
    if (parser != nullptr) {
        xmlSchemaSetParserStructuredErrors(parser, CollectError, &errors);
        schema_ = xmlSchemaParse(parser);
        xmlSchemaFreeParserCtxt(parser);
    }
    // A parser context that could not be created also ends here, with no details to add.
    if (schema_ == nullptr) {
        std::string text = "Schema " + xsdPath + " cannot be read";
        for (const std::string& e : errors) text += "\n" + e;
        throw XmlError(text);
    }
}

XmlSchema::~XmlSchema() {
    xmlSchemaFree(schema_);
}

std::vector<std::string> XmlSchema::Validate(const std::string& xmlText) const {
    std::vector<std::string> errors;
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    if (parser == nullptr) return {"out of memory"};
    xmlSetStructuredErrorFunc(&errors, CollectError);
    xmlDocPtr doc = xmlCtxtReadMemory(parser, xmlText.data(), static_cast<int>(xmlText.size()), nullptr,
                                      nullptr, XML_PARSE_NONET);
    // The handler outlives this call and points at a local vector, so it must be removed before
    // returning.
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    xmlFreeParserCtxt(parser);
    if (doc == nullptr) {
        if (errors.empty()) errors.push_back("not well-formed");
        return errors;
    }
    // A document that parsed may still have left warnings; only schema errors may count from here
    // on.
    errors.clear();
    xmlSchemaValidCtxtPtr context = xmlSchemaNewValidCtxt(schema_);
    if (context == nullptr) {
        xmlFreeDoc(doc);
        return {"out of memory"};
    }
    xmlSchemaSetValidStructuredErrors(context, CollectError, &errors);
    const int result = xmlSchemaValidateDoc(context, doc);
    // An empty result means valid, so a failure without a message still needs an entry.
    if (result != 0 && errors.empty()) errors.push_back("invalid (" + std::to_string(result) + ")");
    xmlSchemaFreeValidCtxt(context);
    xmlFreeDoc(doc);
    return errors;
}

}  // namespace xml
