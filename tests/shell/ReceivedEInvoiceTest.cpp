// A received e-invoice is read in the program: from its "<?" line on, with no
// external entity, DTD or network fetch, and a clear error for a bad file.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/MenuTable.h"
#include "app/ReceivedEInvoice.h"
#include "common/Ckvl4struc.h"
#include "support/TempDir.h"

namespace {

// The tests write small files into a temporary directory, read them with ReceivedEInvoice::Read
// and check the values or the error text; the last one checks only the file dialog's pattern. This
// shared body declares ISO-8859-15 and holds the raw bytes E4 and F6, which are ä and ö there but
// not valid UTF-8, so a correct seller name proves that the declared encoding was used.
constexpr const char* kFinvoiceBody =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n"
    "<Finvoice Version=\"1.3\">\n"
    "  <SellerPartyDetails><SellerOrganisationName>Kauppa \xe4\xf6 Oy</SellerOrganisationName>"
    "</SellerPartyDetails>\n"
    "  <InvoiceDetails><InvoiceNumber>1234</InvoiceNumber></InvoiceDetails>\n"
    "</Finvoice>\n";

TEST(ReceivedEInvoice, KeepsTheLinesFromTheFirstDeclarationOnAndReadsItsEncoding) {
    testsupport::TempDir dir("quorv-einvoice");
    // Transport header lines with mixed line endings stand before the declaration and must be
    // dropped.
    const std::string path =
        dir.Write("in.xml", std::string("Content-Type: text/xml\r\nSOAPAction: \"\"\n\n") + kFinvoiceBody);
    const ReceivedEInvoice invoice = ReceivedEInvoice::Read(path);
    EXPECT_EQ(invoice.Xml().rfind("<?xml", 0), 0u);
    EXPECT_EQ(invoice.RootName(), "Finvoice");
    EXPECT_EQ(invoice.Text("InvoiceNumber"), "1234");
    EXPECT_EQ(invoice.Text("SellerOrganisationName"), "Kauppa äö Oy");
    // A missing element gives an empty string, not an exception.
    EXPECT_EQ(invoice.Text("NoSuchElement"), "");
}

TEST(ReceivedEInvoice, NeverReadsExternalEntitiesOrDtds) {
    testsupport::TempDir dir("quorv-einvoice");
    // The file really exists, so its text cannot be absent merely because there was nothing to
    // read.
    const std::string secret = dir.Write("secret.txt", "SALAISUUS");
    const std::string path = dir.Write(
        "xxe.xml",
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE Finvoice SYSTEM \"http://127.0.0.1:9/finvoice.dtd\" [\n"
        "  <!ENTITY paikallinen SYSTEM \"file://" +
            secret +
            "\">\n"
            "  <!ENTITY verkko SYSTEM \"http://127.0.0.1:9/x\">\n"
            "]>\n"
            "<Finvoice><InvoiceNumber>&paikallinen;</InvoiceNumber><Memo>&verkko;</Memo></Finvoice>\n");
    const ReceivedEInvoice invoice = ReceivedEInvoice::Read(path);
    EXPECT_EQ(invoice.Text("InvoiceNumber").find("SALAISUUS"), std::string::npos);
    EXPECT_EQ(invoice.Text("Memo"), "");
}

TEST(ReceivedEInvoice, ABadFileGivesTheOpenErrorText) {
    testsupport::TempDir dir("quorv-einvoice");
    // The cases are a missing file, no declaration, a wrongly closed element and a declaration
    // without a root element.
    const std::vector<std::string> paths = {
        dir.File("missing.xml"),
        dir.Write("nodecl.xml", "<Finvoice></Finvoice>\n"),
        dir.Write("broken.xml", "<?xml version=\"1.0\"?>\n<Finvoice><InvoiceNumber>1</Finvoice>\n"),
        dir.Write("empty.xml", "<?xml version=\"1.0\"?>\n"),
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        try {
            ReceivedEInvoice::Read(path);
            // Reached only when Read returns. An exception of another type passes the catch and
            // fails the test too.
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), kEInvoiceOpenFailedText);
        }
    }
}

TEST(ReceivedEInvoice, TheDialogStartsInTheEInvoiceDirectory) {
    // The directory is a global shared by the whole process. EXPECT does not leave the test on a
    // mismatch, so it is put back either way.
    const std::string saved = EInvoiceDir;
    EInvoiceDir = "/srv/verkkolaskut";
    EXPECT_EQ(ReceivedEInvoicePattern(), "/srv/verkkolaskut/*.xml");
    EInvoiceDir = saved;
}

}  // namespace
