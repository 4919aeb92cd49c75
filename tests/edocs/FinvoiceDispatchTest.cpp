// Writing an invoice's e-invoice: the order reference of each row, the six
// Finnish letters restored, and the one transmission file of an intermediary
// customer, the SOAP envelope followed by the invoice.
#include <gtest/gtest.h>

#include <filesystem>

#include "edocs/FinvoiceDispatch.h"
#include "edocs/FinvoiceTestSupport.h"
#include "edocs/FinvoiceWriter.h"
#include "edocs/TUIX4FinvoiceSoap.h"
#include "platform/ui/RecordingPrompter.h"
#include "support/TempDir.h"

namespace {

using namespace edocstest;

// The reference in force is carried down the rows from top to bottom. Row A stands before the
// first marked comment and gets the order's own 900. The comment with 4711 sets the reference for
// itself and the rows below it, and a plain comment leaves it alone. A comment that names 5000
// without the closing word, or 6000 with that word in front, clears the reference rather than
// going back to 900.
TEST(FinvoiceRows, OrderReferencesFollowTheMarkedComments) {
    BC1Myyntila order;
    order.Clear();
    order.Tilausnumero = "900";
    AddProductRow(order, "A", "A", 1, 1, 240);
    AddCommentRow(order, "TILAUSNUMERO   4711   TILAUSMERKKI Herra X");
    AddProductRow(order, "B", "B", 1, 1, 240);
    AddCommentRow(order, "Tavallinen kommentti");
    AddProductRow(order, "C", "C", 1, 1, 240);
    AddCommentRow(order, "TILAUSNUMERO 5000 ilman merkkiä");
    AddProductRow(order, "D", "D", 1, 1, 240);
    AddCommentRow(order, "TILAUSMERKKI ensin TILAUSNUMERO 6000");
    AddProductRow(order, "E", "E", 1, 1, 240);
    // Neither word needs a space around it: what lies between them, trimmed, is the reference,
    // here 7000.
    AddCommentRow(order, "xTILAUSNUMERO 7000TILAUSMERKKI");
    AddProductRow(order, "F", "F", 1, 1, 240);
    FillRowOrderReferences(order);
    const char* expected[] = {"900", "4711", "4711", "4711", "4711", "", "", "", "", "7000", "7000"};
    // A wrong count ends the test here, because the loop below reads rows 0 to 10 by index.
    ASSERT_EQ(order.Rows.Count(), 11);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(order.Row(i)->OrderRef, expected[i]) << i;
}

// The replacement works on written text, so a whole reference has to match: &#22; and &#2288; stay
// as they are, and so does &amp;#228;, which stands for characters a user typed. References to
// other characters, such as &#233;, are kept as well.
TEST(FinvoiceLetters, TheSixLetterReferencesBecomeLatin9Bytes) {
    struct Case {
        const char* line;
        const char* restored;
    } cases[] = {
        {"<A>&#228;&#246;&#229;&#196;&#214;&#197;</A>", "<A>\xE4\xF6\xE5\xC4\xD6\xC5</A>"},
        {"&#228;&#228;x&#228;", "\xE4\xE4x\xE4"},
        {"Caf&#233; &#8364;", "Caf&#233; &#8364;"},
        {"&amp;#228;", "&amp;#228;"},
        {"&#22;&#2288;", "&#22;&#2288;"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RestoreFinnishLetters(c.line), c.restored) << c.line;
}

class FinvoiceTransmission : public ::testing::Test {
  protected:
    void SetUp() override {
        MakeInvoice(order_);
        // This flag selects the transmission file; the same invoice without it is written as
        // Lasku_000057.xml. It is set after MakeInvoice, which starts by clearing the order.
        order_.BillingCustomer->VerkkolaskuValittajanKautta = true;
        std::filesystem::create_directories(EInvoiceFolder());
        settings_.Version = 1;
        settings_.DocumentDirectory = dir_.Path();
        settings_.EInvoiceDirectory = EInvoiceFolder();
    }
    std::string EInvoiceFolder() const { return dir_.Path() + "/verkkolaskut"; }

    ui::RecordingPrompter messages_;
    // Declared after the prompter it refers to, so that it is destroyed first.
    ui::ScopedPrompter installed_{messages_};
    CompanySettingsGuard company_;
    testsupport::TempDir dir_{"quorv-transmission"};
    BC1Myyntila order_;
    FinvoiceSettings settings_;
};

TEST_F(FinvoiceTransmission, OneFileEnvelopeThenInvoiceBothValid) {
    for (int16_t version : {1, 0}) {
        SCOPED_TRACE(version);
        settings_.Version = version;
        const std::string path = WriteFinvoice(order_, settings_, 0);
        // The name is the invoice date as year, month and day, then the invoice number padded to
        // six digits.
        EXPECT_EQ(path, EInvoiceFolder() + "/20261218_000057.xml");
        EXPECT_FALSE(std::filesystem::exists(dir_.Path() + "/Lasku_000057.xml"));

        const std::string bytes = ReadBytes(path);
        // The search starts at 1 to pass the envelope's own declaration at 0, so the next one
        // found is where the invoice begins. The halves are checked apart because two documents in
        // a row are not one well-formed XML document.
        const size_t second = bytes.find("<?xml ", 1);
        // Without a second declaration, the substr that cuts out the invoice would throw.
        ASSERT_NE(second, std::string::npos);
        const std::string envelope = bytes.substr(0, second);
        const std::string invoice = bytes.substr(second);
        EXPECT_EQ(Errors(xml::XmlSchema(SchemaPath("SoapEnvelope11.xsd")).Validate(envelope)), "");
        EXPECT_EQ(Errors(xml::XmlSchema(SchemaPath(version == 0 ? "Finvoice13.xsd" : "Finvoice30.xsd"))
                             .Validate(invoice)),
                  "");
        // Every line without its indentation; the letters as single bytes.
        size_t start = 0;
        while (start < bytes.size()) {
            const size_t end = bytes.find('\n', start);
            // On a last line without a newline, end is npos and the count is cut to what remains;
            // the break below then ends the loop.
            const std::string line = bytes.substr(start, end - start);
            EXPECT_TRUE(line.empty() || (line.front() != ' ' && line.back() != ' ')) << line;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        EXPECT_NE(invoice.find("Myyj\xE4 Oy"), std::string::npos);

        XmlReadBack head(envelope);
        EXPECT_EQ(head.All("//eb:MessageHeader/eb:From/eb:PartyId").size(), 2u);
        EXPECT_EQ(head.Text("//eb:From[eb:Role='Sender']/eb:PartyId"), "003712345678");
        EXPECT_EQ(head.Text("//eb:From[eb:Role='Intermediator']/eb:PartyId"), "HELSFIHH");
        EXPECT_EQ(head.Text("//eb:To[eb:Role='Receiver']/eb:PartyId"), "003787654321");
        EXPECT_EQ(head.Text("//eb:To[eb:Role='Intermediator']/eb:PartyId"), "NDEAFIHH");
        EXPECT_EQ(head.Text("//eb:ConversationId"), "57");
        const std::string messageId = head.Text("//eb:MessageData/eb:MessageId");
        // The attribute is matched by its local name because XmlReadBack registers no prefix for
        // its namespace.
        EXPECT_EQ(head.Text("//eb:Manifest/eb:Reference/@*[local-name()='href']"), messageId);
        EXPECT_EQ(head.Text("//eb:Schema/@*[local-name()='version']"), version == 0 ? "1.3" : "3.0");
        XmlReadBack body(invoice);
        EXPECT_EQ(body.Text("//InvoiceTotalVatIncludedAmount"), finvoice::Amount(order_.Tilausyht));
        // Both versions write to the same name, so the file is removed to make the second round
        // prove its own output.
        std::filesystem::remove(path);
    }
}

TEST_F(FinvoiceTransmission, AMissingEInvoiceFolderIsAnErrorAndNothingIsHalfWritten) {
    settings_.EInvoiceDirectory = dir_.Path() + "/puuttuu";
    EXPECT_THROW(WriteFinvoice(order_, settings_, 0), std::runtime_error);
    // The writer must report the missing folder, not create it.
    EXPECT_FALSE(std::filesystem::exists(settings_.EInvoiceDirectory));
    EXPECT_TRUE(std::filesystem::is_empty(EInvoiceFolder()));
    // Only whole files: no temporary file stays behind in the document folder either.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
        EXPECT_TRUE(entry.path().filename() == "verkkolaskut" ||
                    entry.path().filename() == "Lasku_000057.xml")
            << entry.path();
}

TEST_F(FinvoiceTransmission, TheEnvelopeAloneIsValidAndNamedByDateAndNumber) {
    TUIX4FinvoiceSoap soap;
    // Here the directory ends in a slash, unlike the one in the settings, since the file name is
    // appended to it directly.
    soap.Directory = EInvoiceFolder() + "/";
    // A date counts days, so the added 0.5 is noon: 12:00:00 in the timestamp and 120000 in the
    // message id.
    soap.TimeStamp = vcl::EncodeDate(2026, 12, 18) + 0.5;
    soap.WriteHeader(order_);
    soap.WriteBody(order_);
    soap.Save(order_);
    EXPECT_EQ(soap.FileName, EInvoiceFolder() + "/20261218_000057.xml");
    const std::string bytes = ReadBytes(soap.FileName);
    EXPECT_EQ(Errors(xml::XmlSchema(SchemaPath("SoapEnvelope11.xsd")).Validate(bytes)), "");
    XmlReadBack xml(bytes);
    EXPECT_EQ(xml.Text("//eb:Timestamp"), "2026-12-18T12:00:00");
    EXPECT_EQ(xml.Text("//eb:MessageId"), "20261218120000_57");
    EXPECT_EQ(xml.Text("//eb:CPAId"), "yoursandmycpa");
}

}  // namespace
