// Validation of XML text against an XML Schema file with libxml2, in process.
// Neither the schema nor the document may load anything over the network or
// expand external entities; schemas the given one imports are read from
// beside it. Thread-compatible: one validator per thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct _xmlSchema;

namespace xml {

class XmlSchema {
  public:
    // Throws XmlError when the schema file cannot be read or is not a schema.
    explicit XmlSchema(const std::string& xsdPath);
    ~XmlSchema();
    XmlSchema(const XmlSchema&) = delete;
    XmlSchema& operator=(const XmlSchema&) = delete;

    // The validation errors of the document; empty when it is valid. A text
    // that is not well-formed gives its parse errors.
    std::vector<std::string> Validate(const std::string& xmlText) const;

  private:
    _xmlSchema* schema_ = nullptr;
};

}  // namespace xml
