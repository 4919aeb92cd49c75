/*
 * Builds a libxml2 tree through light handles, turns it into encoded bytes and puts those into a
 * file. Document owns the tree and frees it; Element and Namespace only point into it. Text
 * content and attribute values pass through XmlSafeText before libxml2 sees them. Save joins
 * ToString and WriteFileReplacing, so serialising has succeeded before the disk is touched.
 */
#include "platform/xml/XmlDocument.h"

#include <fcntl.h>
#include <libxml/tree.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace xml {
namespace {

// The pointer borrows the string's buffer, so it is good only while that string lives; a temporary
// lasts until the end of the full call expression.
const xmlChar* X(const std::string& text) {
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

// Length of the valid UTF-8 sequence at i, or 0; cp receives its code point.
size_t Utf8SequenceAt(const std::string& s, size_t i, unsigned& cp) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned c = b(i);
    size_t n = 0;
    unsigned min = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    // The lead byte gives the length and the top bits, and min is the smallest code point that
    // needs that length. C3 A9 starts with 3, then (3 << 6) | 0x29 gives 0xE9.
    if ((c & 0xE0) == 0xC0) {
        n = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Refuses overlong forms, values past the Unicode range and surrogates. C0 AF decodes to 0x2F,
    // below the minimum 0x80, and so is not valid.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

[[noreturn]] void FailWrite(const std::string& path) {
    throw XmlError("Tiedostoa " + path + " ei voitu kirjoittaa");
}

}  // namespace

std::string XmlSafeText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned cp = 0;
        const size_t n = Utf8SequenceAt(text, i, cp);
        if (n == 0) {
            out += '?';
            ++i;
            continue;
        }
        // NUL becomes a blank here too, which keeps the C string handed to libxml2 from ending
        // early.
        if (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r')
            out += ' ';
        else if (cp == 0xFFFE || cp == 0xFFFF)
            out += '?';
        else
            out.append(text, i, n);
        i += n;
    }
    return out;
}

Element Element::Add(const std::string& name) const {
    // The child does not take over its parent's namespace; without one it is written with no
    // prefix.
    return Add(Namespace(), name);
}

Element Element::Add(const std::string& name, const std::string& text) const {
    return Add(Namespace(), name, text);
}

Element Element::Add(const Namespace& ns, const std::string& name) const {
    // node_ must be set, since the new node is created for the same document as its parent.
    xmlNodePtr child = xmlNewDocNode(node_->doc, ns.Get(), X(name), nullptr);
    if (child == nullptr) throw XmlError("XML-elementtiä " + name + " ei voitu luoda");
    xmlAddChild(node_, child);
    return Element(child);
}

Element Element::Add(const Namespace& ns, const std::string& name, const std::string& text) const {
    Element child = Add(ns, name);
    // The text is added as a node of its own because xmlNewDocNode would parse its content
    // argument for entity references.
    child.AddText(text);
    return child;
}

const Element& Element::SetAttribute(const std::string& name, const std::string& value) const {
    // xmlSetProp keeps the value as plain text; it is escaped when written.
    xmlSetProp(node_, X(name), X(XmlSafeText(value)));
    return *this;
}

const Element& Element::SetAttribute(const Namespace& ns, const std::string& name,
                                     const std::string& value) const {
    xmlSetNsProp(node_, ns.Get(), X(name), X(XmlSafeText(value)));
    return *this;
}

const Element& Element::AddText(const std::string& text) const {
    // Empty text adds no node, so the element stays empty.
    if (text.empty()) return *this;
    xmlNodePtr node = xmlNewDocText(node_->doc, X(XmlSafeText(text)));
    // xmlAddChild may merge the text into a preceding text node and free this one, so node must
    // not be used afterwards.
    if (node != nullptr) xmlAddChild(node_, node);
    return *this;
}

Namespace Element::DeclareNamespace(const std::string& prefix, const std::string& uri) const {
    return Namespace(xmlNewNs(node_, X(uri), prefix.empty() ? nullptr : X(prefix)));
}

Document::Document() : doc_(xmlNewDoc(X("1.0"))) {
    if (doc_ == nullptr) throw XmlError("XML-dokumenttia ei voitu luoda");
}

Document::~Document() {
    xmlFreeDoc(doc_);
}

Element Document::CreateRoot(const std::string& name) {
    // xmlDocSetRootElement would unlink an existing root and leave it owned by nobody.
    if (xmlDocGetRootElement(doc_) != nullptr) throw XmlError("XML-dokumentilla on jo juurielementti");
    xmlNodePtr root = xmlNewDocNode(doc_, nullptr, X(name), nullptr);
    xmlDocSetRootElement(doc_, root);
    return Element(root);
}

Element Document::CreateRoot(const std::string& prefix, const std::string& uri, const std::string& name,
                             Namespace* declared) {
    Element root = CreateRoot(name);
    // The declaration hangs on the root node, so the root is created without a namespace first and
    // joined to it afterwards.
    Namespace ns = root.DeclareNamespace(prefix, uri);
    xmlSetNs(root.Node(), ns.Get());
    if (declared != nullptr) *declared = ns;
    return root;
}

Element Document::Root() const {
    return Element(xmlDocGetRootElement(doc_));
}

void Document::AddProcessingInstructionBeforeRoot(const std::string& target, const std::string& content) {
    xmlNodePtr root = xmlDocGetRootElement(doc_);
    if (root == nullptr) throw XmlError("XML-dokumentilla ei ole juurielementtiä");
    // Each instruction lands directly before the root, so several come out in the order of the
    // calls.
    xmlAddPrevSibling(root, xmlNewDocPI(doc_, X(target), X(XmlSafeText(content))));
}

std::string Document::ToString(const std::string& encoding, bool indent) const {
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc_, &bytes, &size, encoding.c_str(), indent ? 1 : 0);
    if (bytes == nullptr) throw XmlError("XML-dokumenttia ei voitu muuntaa merkistöön " + encoding);
    std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    // libxml2 allocated the buffer, so it goes back through xmlFree once copied.
    xmlFree(bytes);
    return text;
}

void Document::Save(const std::string& path, const std::string& encoding, bool indent) const {
    WriteFileReplacing(path, ToString(encoding, indent));
}

void WriteFileReplacing(const std::string& path, const std::string& bytes) {
    const std::filesystem::path target(path);
    std::filesystem::path dir = target.parent_path();
    // A bare file name has no parent path; the temporary file then goes into the current
    // directory. It must share the target's directory because rename cannot cross file systems.
    if (dir.empty()) dir = ".";
    std::string pattern = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) FailWrite(path);
    // The mask can be read only by setting it, so it is put back at once. mkstemp creates the file
    // as 0600; with a mask of 022 it becomes 0644, like an ordinarily created file.
    const mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0;
    for (size_t done = 0; ok && done < bytes.size();) {
        // write may take only part of the bytes, so the loop goes on from done; an interrupted
        // call is repeated.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    // The data is flushed before the rename, so the target name does not come to stand for
    // unwritten content. The calls stand left of && so that the file is closed even after an
    // earlier failure.
    ok = fdatasync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok) ok = std::rename(pattern.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(pattern.c_str());
        FailWrite(path);
    }
}

}  // namespace xml
