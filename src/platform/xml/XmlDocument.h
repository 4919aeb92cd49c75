// A small XML document model over libxml2 for the files the program writes
// (Finvoice, the SOAP envelope): elements, attributes, texts and namespaces,
// serialised indented in a declared encoding.
//
// Texts and attribute values are UTF-8 and always escaped by the library:
// "&", "<", ">" and quotes can never make markup. A character the output
// encoding lacks is written as a numeric character reference. Characters that
// XML 1.0 does not allow (control characters other than tab, line feed and
// carriage return) become blanks, and bytes that are not UTF-8 become "?", so
// every saved file is well-formed.
//
// Save writes a temporary file beside the target and renames it into place:
// a failure leaves no half-written file. Errors are xml::XmlError with a
// Finnish text naming the file. Single-threaded per document.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

struct _xmlDoc;
struct _xmlNode;
struct _xmlNs;

namespace xml {

class XmlError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A namespace declared on an element; null when default-constructed.
class Namespace {
  public:
    Namespace() = default;
    explicit Namespace(_xmlNs* ns) : ns_(ns) {}
    _xmlNs* Get() const { return ns_; }

  private:
    _xmlNs* ns_ = nullptr;
};

// A handle to an element of a Document; valid while the document lives.
class Element {
  public:
    Element() = default;
    explicit Element(_xmlNode* node) : node_(node) {}

    bool IsNull() const { return node_ == nullptr; }
    _xmlNode* Node() const { return node_; }

    // A new last child; with a namespace it takes that namespace's prefix.
    Element Add(const std::string& name) const;
    Element Add(const std::string& name, const std::string& text) const;
    Element Add(const Namespace& ns, const std::string& name) const;
    Element Add(const Namespace& ns, const std::string& name, const std::string& text) const;

    const Element& SetAttribute(const std::string& name, const std::string& value) const;
    const Element& SetAttribute(const Namespace& ns, const std::string& name, const std::string& value) const;
    // Appends a text node.
    const Element& AddText(const std::string& text) const;
    Namespace DeclareNamespace(const std::string& prefix, const std::string& uri) const;

  private:
    _xmlNode* node_ = nullptr;
};

class Document {
  public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The root element; a second call replaces nothing and throws.
    Element CreateRoot(const std::string& name);
    // A root in a namespace declared on itself.
    Element CreateRoot(const std::string& prefix, const std::string& uri, const std::string& name,
                       Namespace* declared);
    Element Root() const;
    // A processing instruction before the root element (the root must exist).
    void AddProcessingInstructionBeforeRoot(const std::string& target, const std::string& content);

    // The whole document with its declaration naming the encoding.
    std::string ToString(const std::string& encoding, bool indent) const;
    // ToString into the file through a temporary file and a rename.
    void Save(const std::string& path, const std::string& encoding, bool indent) const;

  private:
    _xmlDoc* doc_;
};

// Writes bytes to the file through a temporary file in the same directory
// and a rename; XmlError naming the file when anything fails.
void WriteFileReplacing(const std::string& path, const std::string& bytes);

// The text as XML may hold it: invalid UTF-8 bytes as "?", disallowed
// control characters as blanks.
std::string XmlSafeText(const std::string& text);

}  // namespace xml
