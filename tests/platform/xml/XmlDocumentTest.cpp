// The XML layer: texts always escaped, characters outside the output encoding
// as references, disallowed characters made harmless, whole files or none,
// and schema validation in process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlSchema.h"
#include "support/TempDir.h"

namespace {

// Reads in binary mode, so line ends and single-byte letters reach the comparison unchanged. A
// file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(XmlDocument, TextsAndAttributesAreEscaped) {
    xml::Document doc;
    xml::Element root = doc.CreateRoot("R");
    root.Add("T", "a < b & c > \"d\" 'e' ]]>");
    root.Add("U").SetAttribute("v", "\"x\" & <y>");
    const std::string text = doc.ToString("UTF-8", false);
    // Quotes stay as they are in element text but are escaped in an attribute value, where they
    // would end it. '>' is escaped too, so "]]>" never appears literally in the text, where XML
    // forbids it.
    EXPECT_NE(text.find("<T>a &lt; b &amp; c &gt; \"d\" 'e' ]]&gt;</T>"), std::string::npos) << text;
    EXPECT_NE(text.find("v=\"&quot;x&quot; &amp; &lt;y&gt;\""), std::string::npos) << text;
}

// Letters missing from ISO-8859-15 become decimal references: U+0141 is written as &#321;. A
// carriage return is written as &#13; because an XML parser would otherwise read it as a line
// feed. Control characters turn into blanks, and each invalid UTF-8 byte into one '?'.
TEST(XmlDocument, Latin9KeepsItsLettersAsBytesAndTheRestAsReferences) {
    // Some literals below are split because a hex escape takes in every hex digit that follows:
    // "\x01" joined to "bell" would swallow the b and the e.
    struct Case {
        std::string utf8;
        std::string written;
    } cases[] = {
        {"äöåÄÖÅ", "\xE4\xF6\xE5\xC4\xD6\xC5"},
        {"€ Š ž", "\xA4 \xA6 \xB8"},
        {"Łódź",
         "&#321;\xF3"
         "d&#378;"},
        {"tab\tline\ncr\r", "tab\tline\ncr&#13;"},
        {"nul\x01"
         "bell\x07",
         "nul bell "},
        {std::string("bad \xFF\xC3 end"), "bad ?? end"},
    };
    for (const Case& c : cases) {
        xml::Document doc;
        doc.CreateRoot("R").AddText(c.utf8);
        const std::string text = doc.ToString("ISO-8859-15", false);
        EXPECT_NE(text.find("<R>" + c.written + "</R>"), std::string::npos) << text;
    }
}

TEST(XmlDocument, NamespacesAndIndentedSave) {
    testsupport::TempDir dir("quorv-xml");
    xml::Document doc;
    xml::Namespace s;
    // CreateRoot fills s with the root's own namespace, so Body can reuse it. The namespace e is
    // declared on the root as well, which is why the expected file has both declarations there and
    // only prefixes further down.
    xml::Element root = doc.CreateRoot("S", "urn:s", "Envelope", &s);
    const xml::Namespace e = root.DeclareNamespace("e", "urn:e");
    root.Add(s, "Body").Add(e, "Item", "1").SetAttribute(e, "id", "x");
    doc.Save(dir.File("out.xml"), "ISO-8859-15", true);
    const std::string text = Slurp(dir.File("out.xml"));
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n"
              "<S:Envelope xmlns:S=\"urn:s\" xmlns:e=\"urn:e\">\n"
              "  <S:Body>\n"
              "    <e:Item e:id=\"x\">1</e:Item>\n"
              "  </S:Body>\n"
              "</S:Envelope>\n");
}

TEST(XmlDocument, SaveReplacesWholeOrLeavesTheOldFile) {
    testsupport::TempDir dir("quorv-xml");
    const std::string path = dir.Write("keep.xml", "old");
    xml::Document doc;
    doc.CreateRoot("R");
    doc.Save(path, "UTF-8", true);
    EXPECT_NE(Slurp(path).find("<R/>"), std::string::npos);
    EXPECT_THROW(doc.Save(dir.File("missing/x.xml"), "UTF-8", true), xml::XmlError);
    EXPECT_THROW(doc.ToString("NO-SUCH-ENCODING", true), xml::XmlError);
    // After one good save and one failed save, only keep.xml may be left in the directory; a
    // forgotten temporary file would raise the count.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++files;
    EXPECT_EQ(files, 1);
}

TEST(XmlSchema, ValidatesAndReportsErrors) {
    testsupport::TempDir dir("quorv-xml");
    const std::string xsd = dir.Write(
        "s.xsd",
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
        "<xs:element name=\"R\"><xs:complexType><xs:sequence>"
        "<xs:element name=\"A\" type=\"xs:int\"/></xs:sequence></xs:complexType></xs:element></xs:schema>");
    const xml::XmlSchema schema(xsd);
    // Validate returns its errors, and an empty result means the document fits the schema. A wrong
    // type, a wrong element and even a text that is not well-formed are reported this way without
    // an exception. Only an unusable schema throws, from the constructor.
    EXPECT_TRUE(schema.Validate("<R><A>5</A></R>").empty());
    EXPECT_FALSE(schema.Validate("<R><A>x</A></R>").empty());
    EXPECT_FALSE(schema.Validate("<R><B/></R>").empty());
    EXPECT_FALSE(schema.Validate("<R><A>5</A>").empty());
    EXPECT_THROW(xml::XmlSchema(dir.Write("bad.xsd", "<nope/>")), xml::XmlError);
}

}  // namespace
