// The Finvoice 1.3 and 3.0 files of an invoice: valid against the reduced
// schemas, with the order's totals, VAT per rate, reference, account and due
// date, Finnish letters as single Latin-9 bytes and every text escaped.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Ckvl3lib.h"
#include "common/Dt3ibanbic.h"
#include "edocs/FinvoiceDispatch.h"
#include "edocs/FinvoiceTestSupport.h"
#include "edocs/FinvoiceWriter.h"
#include "platform/ui/RecordingPrompter.h"
#include "support/TempDir.h"

namespace {

using namespace edocstest;

class FinvoiceFiles : public ::testing::Test {
  protected:
    // The factoring account is copied from the global setting at the moment of the call, so a test
    // must set FactoringBankAccount before asking for the settings. The e-invoice folder is named
    // but not created, as these invoices go to the document folder.
    FinvoiceSettings Settings(int16_t version) const {
        FinvoiceSettings settings;
        settings.Version = version;
        settings.FactoringAccount = FactoringBankAccount;
        settings.DocumentDirectory = dir_.Path();
        settings.EInvoiceDirectory = dir_.Path() + "/verkkolaskut";
        return settings;
    }
    // Finds the order's VAT slot by its rate in tenths, so the tests do not depend on the order in
    // which CalcTotals fills the slots; -1 when the rate is not there.
    int Slot(int16_t rateTenths) const {
        for (int i = 0; i < order_.VatSlotCount; ++i)
            if (order_.VatRateKey[i] == rateTenths) return i;
        return -1;
    }

    ui::RecordingPrompter messages_;
    ui::ScopedPrompter installed_{messages_};
    CompanySettingsGuard company_;
    testsupport::TempDir dir_{"quorv-finvoice"};
    BC1Myyntila order_;
};

// Four settings give two formats: 1 and 1001 write 3.0, 0 and 1000 write 1.3. Figures are checked
// in two ways, against the order's own fields and against fixed texts, so that an error shared by
// the calculation and the writer also shows.
TEST_F(FinvoiceFiles, BothVersionsValidateAndCarryTheOrdersFigures) {
    struct Case {
        int16_t setting;
        const char* version;
        const char* schema;
    } cases[] = {{1, "3.0", "Finvoice30.xsd"},
                 {1001, "3.0", "Finvoice30.xsd"},
                 {0, "1.3", "Finvoice13.xsd"},
                 {1000, "1.3", "Finvoice13.xsd"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // Each round starts from a newly filled order, so nothing a previous write may have
        // changed carries over.
        MakeInvoice(order_);
        const std::string path = WriteFinvoice(order_, Settings(c.setting), 0);
        EXPECT_EQ(std::filesystem::path(path).filename(), "Lasku_000057.xml");
        const std::string bytes = ReadBytes(path);
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the file begins with the declaration.
        EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>", 0), 0u);
        EXPECT_EQ(Errors(xml::XmlSchema(SchemaPath(c.schema)).Validate(bytes)), "");

        XmlReadBack xml(bytes);
        // The queries below mean nothing on a document that did not parse.
        ASSERT_TRUE(xml.Parsed());
        EXPECT_EQ(xml.Text("/Finvoice/@Version"), c.version);
        EXPECT_EQ(xml.Text("//InvoiceTotalVatIncludedAmount"), finvoice::Amount(order_.Tilausyht));
        EXPECT_EQ(xml.Text("//InvoiceTotalVatAmount"), finvoice::Amount(order_.Alvosuus));
        EXPECT_EQ(xml.Text("//InvoiceTotalVatExcludedAmount"),
                  finvoice::Amount(order_.Tilausyht - order_.Alvosuus));
        // The rows with VAT are 46.50, 45.60 and 5.58, together 97.68.
        EXPECT_EQ(xml.Text("//InvoiceTotalVatIncludedAmount"), "97,68");
        for (int16_t rate : {240, 140}) {
            // The predicate picks the specification by the rate as the file prints it, so 240 is
            // looked up as 24.
            const std::string at =
                "//VatSpecificationDetails[VatRatePercent='" + finvoice::Percent(rate) + "']";
            // A rate without a slot gives -1, which must not be used as an index below.
            ASSERT_GE(Slot(rate), 0);
            EXPECT_EQ(xml.Text(at + "/VatRateAmount"), finvoice::Amount(order_.VatAmount[Slot(rate)]));
            EXPECT_EQ(xml.Text(at + "/VatBaseAmount"), finvoice::Amount(order_.VatNet[Slot(rate)]));
        }
        // The two rows at 24 % have a net of 37.50 + 4.50 = 42.00, and 24 % of that is 10.08.
        EXPECT_EQ(xml.Text("//VatSpecificationDetails[VatRatePercent='24']/VatRateAmount"), "10,08");
        EXPECT_EQ(xml.Text("//EpiRemittanceInfoIdentifier"), kReference);
        // Both seller accounts are in the file; Text returns the first, which must also be the
        // account of the payment part.
        EXPECT_EQ(xml.Text("//SellerAccountID"), kAccountIban);
        EXPECT_EQ(xml.Text("//EpiAccountID"), kAccountIban);
        EXPECT_EQ(xml.Text("//InvoiceDueDate"), "20270101");
        EXPECT_EQ(xml.Text("//EpiDateOptionDate"), "20270101");
        EXPECT_EQ(xml.Text("//InvoiceDate"), "20261218");
        EXPECT_EQ(xml.Text("//InvoiceNumber"), "57");
        EXPECT_EQ(xml.Text("//VirtualBankBarcode"),
                  BankBarcode(kAccountIban, order_.Nettopaiva, kReference, order_.Tilausyht));

        // Rows in document order, the comment as free text, every text escaped.
        EXPECT_EQ(xml.All("//InvoiceRow").size(), 4u);
        // XPath counts from 1, so the comment added second is row 2, between the products.
        EXPECT_EQ(xml.Text("//InvoiceRow[2]/RowFreeText"), "Toimitetaan kahdessa erässä");
        EXPECT_EQ(xml.Text("//InvoiceRow[1]/ArticleName"), "Ruuvi <M6>");
        EXPECT_EQ(xml.Text("//InvoiceRow[3]/ArticleName"), "Kirja \"Öljy\"");
        // No comment here carries a marked reference, so the row shows the order's own number.
        EXPECT_EQ(xml.Text("//InvoiceRow[1]/RowIdentifier"), "900");
        // The row amount includes VAT: 3 x 12.50 = 37.50, and 9.00 of VAT makes 46.50.
        EXPECT_EQ(xml.Text("//InvoiceRow[1]/RowAmount"), "46,50");
        EXPECT_EQ(xml.Text("//BuyerStreetName"), "Kauppakatu 1 & 3");
        EXPECT_EQ(xml.Text("//BuyerPostCodeIdentifier"), "33100");
        EXPECT_EQ(xml.Text("//BuyerTownName"), "TAMPERE");

        // Finnish letters are single Latin-9 bytes, never references or UTF-8.
        EXPECT_NE(bytes.find("Myyj\xE4 Oy"), std::string::npos);
        EXPECT_NE(bytes.find("\xC4ij\xE4l\xE4"), std::string::npos);
        EXPECT_EQ(bytes.find("&#228;"), std::string::npos);
        // These two bytes are ä in UTF-8.
        EXPECT_EQ(bytes.find("\xC3\xA4"), std::string::npos);
    }
    // Writing the invoices must not have shown the user a message.
    EXPECT_TRUE(messages_.Messages().empty());
}

// Parses "1 234,56" style amounts of the file.
double FileAmount(const std::string& text) {
    std::string plain;
    for (char c : text)
        if (c != ' ') plain += c == ',' ? '.' : c;
    // std::stod reads the decimal mark of the C locale, a point by default, hence the replaced
    // comma. The marker Text returns for an absent element makes it throw, which fails the test.
    return std::stod(plain);
}

TEST_F(FinvoiceFiles, TheVatSpecificationsAddUpToTheInvoiceTotals) {
    for (int16_t setting : {1, 0}) {
        SCOPED_TRACE(setting);
        MakeInvoice(order_);
        // 200.00 + 200.00 with VAT included: 318.725 of net and 81.275 of VAT; and
        // 3 x 0.995 without VAT at 14 %, 0.4179 of VAT. The VAT makes 81.69, so the
        // half cent of 81.275 goes; the nets make 321.71, each slot keeping its total.
        order_.Rows.Clear();
        // The rows of MakeInvoice are replaced, so the order's rate is changed to match the new
        // ones.
        order_.Alvpros = 25.5;
        for (const auto& [quantity, price] : {std::pair{10.0, 20.0}, std::pair{4.0, 50.0}}) {
            BC1Myynrivi* row = AddProductRow(order_, "A-100", "Ruuvi", quantity, price, 255);
            // The price now includes VAT: 200.00 / 1.255 leaves 159.3625 of net and 40.6375 of VAT
            // for each row.
            row->Sisalvpros = 255;
        }
        AddProductRow(order_, "B-200", "Kirja", 3, 0.995, 140);
        // MakeInvoice computed its totals from the rows just removed, so they are computed again.
        order_.CalcTotals(40);
        const std::string bytes = ReadBytes(WriteFinvoice(order_, Settings(setting), 0));
        XmlReadBack xml(bytes);
        ASSERT_TRUE(xml.Parsed());
        EXPECT_EQ(xml.Text("//InvoiceTotalVatIncludedAmount"), "403,40");
        EXPECT_EQ(xml.Text("//InvoiceTotalVatAmount"), "81,69");
        EXPECT_EQ(xml.Text("//InvoiceTotalVatExcludedAmount"), "321,71");
        // The net 318.725 rounds up to 318.73 and the VAT 81.275 goes down to 81.27, which keeps
        // the slot at 400.00.
        EXPECT_EQ(xml.Text("//VatSpecificationDetails[VatRatePercent='25,5']/VatBaseAmount"), "318,73");
        EXPECT_EQ(xml.Text("//VatSpecificationDetails[VatRatePercent='25,5']/VatRateAmount"), "81,27");
        // The net 2.985 goes down to 2.98, because with 0.42 of VAT the slot's total of 3.4029 has
        // to stay 3.40.
        EXPECT_EQ(xml.Text("//VatSpecificationDetails[VatRatePercent='14']/VatBaseAmount"), "2,98");
        EXPECT_EQ(xml.Text("//VatSpecificationDetails[VatRatePercent='14']/VatRateAmount"), "0,42");
        double net = 0, vat = 0;
        for (const std::string& amount : xml.All("//VatSpecificationDetails/VatBaseAmount"))
            net += FileAmount(amount);
        for (const std::string& amount : xml.All("//VatSpecificationDetails/VatRateAmount"))
            vat += FileAmount(amount);
        // The amounts are whole cents, so the tolerance only absorbs the binary error of adding
        // them.
        EXPECT_NEAR(net, FileAmount(xml.Text("//InvoiceTotalVatExcludedAmount")), 1e-9);
        EXPECT_NEAR(vat, FileAmount(xml.Text("//InvoiceTotalVatAmount")), 1e-9);
    }
}

// The factoring account is used only when the setting names one and the customer is factored. Then
// it is the invoice's one seller account; with either condition missing, both accounts are listed
// and the first takes the payment.
TEST_F(FinvoiceFiles, AFactoredCustomerPaysToTheFactoringAccount) {
    struct Case {
        int16_t account;
        bool customerFactored;
        const char* iban;
        size_t accounts;
    } cases[] = {{2, true, kFactoringIban, 1}, {0, true, kAccountIban, 2}, {2, false, kAccountIban, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        for (int16_t version : {0, 1}) {
            // Must come before the call of Settings below, which copies this value.
            FactoringBankAccount = c.account;
            MakeInvoice(order_);
            // Set after MakeInvoice has cleared and refilled the order.
            order_.BillingCustomer->Factoring = c.customerFactored;
            const std::string bytes = ReadBytes(WriteFinvoice(order_, Settings(version), 0));
            EXPECT_EQ(Errors(xml::XmlSchema(SchemaPath(version == 0 ? "Finvoice13.xsd" : "Finvoice30.xsd"))
                                 .Validate(bytes)),
                      "");
            XmlReadBack xml(bytes);
            EXPECT_EQ(xml.All("//SellerAccountID").size(), c.accounts);
            EXPECT_EQ(xml.Text("//SellerAccountID"), c.iban);
            EXPECT_EQ(xml.Text("//EpiAccountID"), c.iban);
            // The barcode carries the account number too, so it has to be built from the same
            // account as the payment part.
            EXPECT_EQ(xml.Text("//VirtualBankBarcode"),
                      BankBarcode(c.iban, order_.Nettopaiva, kReference, order_.Tilausyht));
        }
    }
}

TEST_F(FinvoiceFiles, Finvoice30CarriesTheSixTextsOfTheOrder) {
    MakeInvoice(order_);
    // MakeInvoice sets none of the six texts, so what is read back below can come only from these
    // lines.
    order_.DELIVERYSITECODE = "TYÖMAA-7";
    order_.CLASSIFICATIONCODE = "SEI01";
    order_.CLASSIFICATIONTEXT = "Turvalasku";
    order_.BUYERREFERENCEIDENTIFIER = "Ostajan viite 5";
    order_.ACCOUNTDIMENSIONTEXT = "KP 4000";
    order_.TENDERREFERENCE = "K-2026/3";
    const std::string bytes = ReadBytes(WriteFinvoice(order_, Settings(1), 0));
    EXPECT_EQ(Errors(xml::XmlSchema(SchemaPath("Finvoice30.xsd")).Validate(bytes)), "");
    XmlReadBack xml(bytes);
    EXPECT_EQ(xml.Text("//DeliveryDetails/DeliverySiteCode"), "TYÖMAA-7");
    EXPECT_EQ(xml.Text("//InvoiceClassification/ClassificationCode"), "SEI01");
    EXPECT_EQ(xml.Text("//InvoiceClassification/ClassificationText"), "Turvalasku");
    EXPECT_EQ(xml.Text("//BuyerReferenceIdentifier"), "Ostajan viite 5");
    EXPECT_EQ(xml.Text("//AccountDimensionText"), "KP 4000");
    EXPECT_EQ(xml.Text("//TenderReference"), "K-2026/3");
    // The sender is the company's e-invoice address from the guard; the receiver and its
    // intermediary come from the customer's IBAN and SWIFT fields.
    EXPECT_EQ(xml.Text("//MessageSenderDetails/FromIdentifier"), "003712345678");
    EXPECT_EQ(xml.Text("//MessageReceiverDetails/ToIdentifier"), "003787654321");
    EXPECT_EQ(xml.Text("//MessageReceiverDetails/ToIntermediator"), "NDEAFIHH");
}

// Each text tries another way of breaking the file. A letter outside Latin-9 is written as a
// numeric reference, a control character becomes a space, since XML 1.0 does not allow it even as
// a reference, and a byte that is not UTF-8 becomes a question mark. Row(0), Row(1) and Row(3) are
// InvoiceRow 1, 2 and 4 in the queries.
TEST_F(FinvoiceFiles, CharactersOutsideLatin9StayReferencesAndTheFileStaysValid) {
    MakeInvoice(order_);
    order_.Row(0)->Tuotenimi = "Łódź \x01 tuote";  // a control character and letters Latin-9 lacks
    order_.Row(1)->CommentText = "Café &#228; <b>";
    order_.Row(3)->Tuotenimi = std::string("Rikki \xFF nimi");  // not UTF-8
    for (int16_t version : {0, 1}) {
        const std::string bytes = ReadBytes(WriteFinvoice(order_, Settings(version), 0));
        EXPECT_EQ(Errors(xml::XmlSchema(SchemaPath(version == 0 ? "Finvoice13.xsd" : "Finvoice30.xsd"))
                             .Validate(bytes)),
                  "");
        EXPECT_NE(bytes.find("&#321;"), std::string::npos);  // Ł
        // The letter é is in Latin-9 and is written as one byte, though it is not one of the six
        // Finnish letters.
        EXPECT_NE(bytes.find("Caf\xE9"), std::string::npos);
        XmlReadBack xml(bytes);
        // Three spaces: the two typed ones with the replaced control character between them.
        EXPECT_EQ(xml.Text("//InvoiceRow[1]/ArticleName"), "Łódź   tuote");
        // A typed reference stays the text the user typed.
        EXPECT_EQ(xml.Text("//InvoiceRow[2]/RowFreeText"), "Café &#228; <b>");
        // The byte 0xFF cannot occur in UTF-8; it alone is replaced, and the text around it is
        // kept.
        EXPECT_EQ(xml.Text("//InvoiceRow[4]/ArticleName"), "Rikki ? nimi");
    }
}

TEST_F(FinvoiceFiles, AMissingFolderIsAnErrorAndWritesNothing) {
    MakeInvoice(order_);
    FinvoiceSettings settings = Settings(1);
    settings.DocumentDirectory = dir_.Path() + "/puuttuu";
    // The plain file fails with an XmlError when its folder does not exist.
    EXPECT_THROW(WriteFinvoice(order_, settings, 0), xml::XmlError);
    // Neither the missing folder nor a temporary file may have been created.
    EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
}

// Amounts have two decimals, a comma and no thousands separator. Halves round away from zero, so
// -12.345 gives -12,35 and 0.005 gives 0,01, and a value that rounds to zero loses its minus sign.
// Rates are in tenths, with the decimal shown only when it is not zero. Day 0 means no date and
// gives an empty text.
TEST(FinvoiceFormats, AmountsPercentsDatesAndPostalLines) {
    struct AmountCase {
        double value;
        const char* text;
    } amounts[] = {{0, "0,00"}, {1234.5, "1234,50"}, {-12.345, "-12,35"}, {0.005, "0,01"}, {-0.001, "0,00"}};
    for (const AmountCase& c : amounts) EXPECT_EQ(finvoice::Amount(c.value), c.text) << c.value;
    EXPECT_EQ(finvoice::Percent(240), "24");
    EXPECT_EQ(finvoice::Percent(255), "25,5");
    EXPECT_EQ(finvoice::Percent(0), "0");
    EXPECT_EQ(finvoice::Date(static_cast<int32_t>(vcl::EncodeDate(2027, 1, 1))), "20270101");
    EXPECT_EQ(finvoice::Date(0), "");
    struct PostalCase {
        const char* line;
        const char* code;
        const char* town;
    } postal[] = {{"00100 HELSINKI", "00100", "HELSINKI"},
                  {"  33100   TAMPERE ", "33100", "TAMPERE"},
                  {"STOCKHOLM", "", "STOCKHOLM"},
                  {"SE-111 22 STOCKHOLM", "", "SE-111 22 STOCKHOLM"},
                  {"", "", ""}};
    for (const PostalCase& c : postal) {
        // Declared inside the loop, so that each line starts with empty results and none is left
        // over from the line before.
        std::string code, town;
        // A leading group of five digits is the code and the rest, trimmed, the town. A line that
        // does not start so, such as SE-111 22 STOCKHOLM, goes whole into the town with an empty
        // code.
        finvoice::SplitPostalLine(c.line, code, town);
        EXPECT_EQ(code, c.code) << c.line;
        EXPECT_EQ(town, c.town) << c.line;
    }
}

}  // namespace
