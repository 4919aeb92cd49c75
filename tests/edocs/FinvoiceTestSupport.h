// Shared pieces of the e-invoice tests: the company's settings for a seller
// with two bank accounts (the second the factoring account), an invoice with
// product rows of two VAT rates and a comment row, XPath reading of written
// files, and the reduced schemas of tests/edocs/schemas.
#pragma once

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/Ckvl4struc.h"
#include "platform/vcl/SysUtils.h"
#include "platform/xml/XmlSchema.h"
#include "sales/BC1Myyntila.h"

namespace edocstest {

inline constexpr const char* kAccountIban = "FI2112345600000785";
// The second account in the settings, chosen by FactoringBankAccount = 2, as that setting counts
// from one.
inline constexpr const char* kFactoringIban = "FI4250001510000023";
// A valid Finnish reference: weighting 1234 from the right by 7, 3, 1, 7 gives 28 + 9 + 2 + 7 =
// 46, and 4 more reach the next ten, hence the last digit 4.
inline constexpr const char* kReference = "12344";

inline std::string SchemaPath(const std::string& name) {
    return std::string(EDOCS_SCHEMA_DIR) + "/" + name;
}

inline std::string ReadBytes(const std::string& path) {
    // Binary mode keeps line ends and Latin-9 bytes exactly as written. A file that cannot be
    // opened reads as an empty string, which then fails the checks made on it.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The company settings the writers read, put back when the guard goes.
class CompanySettingsGuard {
  public:
    // The present values are copied in the initializer list, before the body overwrites them. The
    // two directories are saved too, although they are not changed here, so a test may set them
    // freely.
    CompanySettingsGuard()
        : name_(CompanyName),
          id_(CompanyBusinessId),
          vat_(CompanyVatNumber),
          street_(CompanyStreetAddress),
          postal_(CompanyPostalAddress),
          domicile_(CompanyDomicile),
          address_(EInvoiceAddress),
          operator_(EInvoiceOperator),
          factoring_(FactoringBankAccount),
          version_(FinvoiceVersion),
          documents_(DocumentDir),
          einvoices_(EInvoiceDir) {
        for (int i = 0; i < kBankAccountCount; ++i) accounts_[i] = BankAccounts[i];
        // Texts are UTF-8 in memory; the tests look for the same letters as single bytes in the
        // files.
        CompanyName = "Myyjä Oy";
        CompanyBusinessId = "1234567-8";
        CompanyVatNumber = "FI12345678";
        CompanyStreetAddress = "Tehtaankatu 5";
        CompanyPostalAddress = "00140 HELSINKI";
        CompanyDomicile = "Helsinki";
        EInvoiceAddress = "003712345678";
        EInvoiceOperator = "HELSFIHH";
        BankAccounts[0].Iban = kAccountIban;
        BankAccounts[0].Bic = "HELSFIHH";
        BankAccounts[1].Iban = kFactoringIban;
        BankAccounts[1].Bic = "OKOYFIHH";
        // The last two accounts are emptied so that an invoice shows exactly two seller accounts,
        // whatever was set before.
        BankAccounts[2] = BankAccounts[3] = BankAccountSetting();
        // Zero means that no factoring account is chosen.
        FactoringBankAccount = 0;
        FinvoiceVersion = 1;
    }
    // Runs also when an ASSERT leaves a test early, so changed settings do not reach the next
    // test.
    ~CompanySettingsGuard() {
        CompanyName = name_, CompanyBusinessId = id_, CompanyVatNumber = vat_;
        CompanyStreetAddress = street_, CompanyPostalAddress = postal_, CompanyDomicile = domicile_;
        EInvoiceAddress = address_, EInvoiceOperator = operator_;
        FactoringBankAccount = factoring_, FinvoiceVersion = version_;
        DocumentDir = documents_, EInvoiceDir = einvoices_;
        for (int i = 0; i < kBankAccountCount; ++i) BankAccounts[i] = accounts_[i];
    }

  private:
    std::string name_, id_, vat_, street_, postal_, domicile_, address_, operator_;
    int16_t factoring_, version_;
    std::string documents_, einvoices_;
    BankAccountSetting accounts_[kBankAccountCount];
};

// Adds a row priced without VAT, with the rate in tenths of a percent: 240 is 24 %. The returned
// pointer is the row now held in the order, so a test can go on changing it. Totals are not
// updated; call CalcTotals once the rows are complete.
inline BC1Myynrivi* AddProductRow(BC1Myyntila& order, const char* number, const char* name, double quantity,
                                  double price, int16_t vatTenths) {
    auto* row = new BC1Myynrivi;
    row->Tuotenumero = number;
    row->Tuotenimi = name;
    row->Yksikko = "kpl";
    row->Maara = quantity;
    row->Hinta = price;
    row->Maksalvpros = vatTenths;
    // Zero says the price holds no VAT; setting the row's rate here instead makes the price
    // include it.
    row->Sisalvpros = 0;
    order.Rows.Add(row);
    return row;
}

inline BC1Myynrivi* AddCommentRow(BC1Myyntila& order, const std::string& text) {
    auto* row = new BC1Myynrivi;
    // Kind 1 makes this a comment row, whose text is read from CommentText and not from the
    // product fields.
    row->RowKind = 1;
    row->CommentText = text;
    order.Rows.Add(row);
    return row;
}

// Invoice 57 of 18.12.2026, due 1.1.2027: two rows at 24 %, one at 14 %, a comment between.
inline void MakeInvoice(BC1Myyntila& order) {
    // Clearing first lets a test call this again in a loop and start from the same four rows each
    // time.
    order.Clear();
    order.Myyntilista = 1234;
    order.Laskuasnum = 1001;
    order.Laskunumero = 57;
    // Dates are kept as whole days, so the cast drops the time part.
    order.Laskupaiva = static_cast<int32_t>(vcl::EncodeDate(2026, 12, 18));
    order.Nettopaiva = static_cast<int32_t>(vcl::EncodeDate(2027, 1, 1));
    order.Toimpaiva = static_cast<int32_t>(vcl::EncodeDate(2026, 12, 17));
    order.Toimtapa = "Nouto";
    order.Laskunimi = "Ostaja Äijälä Oy";
    // The ampersand here, and the angle brackets and quotes in the product names below, are there
    // to test escaping.
    order.Laskukatuos = "Kauppakatu 1 & 3";
    order.Laskupostios = "33100 TAMPERE";
    order.Tilausnumero = "900";
    order.Mkehtoteksti = "14 pv netto";
    order.Korkopros = 8;
    order.BillingCustomer->NIMI = "Ostaja Äijälä Oy";
    order.BillingCustomer->ASIAKASNO = 1001;
    // For an e-invoice customer, this field holds the receiver's e-invoice address and SWIFT the
    // intermediary's code; both come back in the message details.
    order.BillingCustomer->IBAN = "003787654321";
    order.BillingCustomer->SWIFT = "NDEAFIHH";
    order.BillingCustomer->Verkkolasku = true;
    // The seller has to exist before the fields below are set through it.
    DO3Henkkunta::Ensure(order.Seller);
    order.Seller->ETUNIMET = "Matti";
    order.Seller->SUKUNIMI = "Myyjä";
    order.Seller->PUHELIN = "040 123 4567";
    AddProductRow(order, "A-100", "Ruuvi <M6>", 3, 12.5, 240);
    AddCommentRow(order, "Toimitetaan kahdessa erässä");
    AddProductRow(order, "B-200", "Kirja \"Öljy\"", 2, 20, 140);
    AddProductRow(order, "C-300", "Mutteri", 10, 0.45, 240);
    // Needs the rows in place: 46.50 + 45.60 + 5.58 = 97.68, of which VAT is 9.00 + 5.60 + 1.08 =
    // 15.68.
    order.CalcTotals(40);
    // The count leaves the field's last byte untouched; strncpy fills the space after a shorter
    // reference with zeros, which end the string.
    std::strncpy(order.PhaseRecord.Pankkiviite, kReference, sizeof order.PhaseRecord.Pankkiviite - 1);
}

// XPath over one written document; texts come out in UTF-8.
class XmlReadBack {
  public:
    explicit XmlReadBack(const std::string& bytes) {
        // libxml2 converts from the encoding named in the declaration, so the raw file bytes must
        // be passed in. Input it cannot parse leaves a null document, and the queries then find
        // nothing.
        doc_ = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
    }
    ~XmlReadBack() { xmlFreeDoc(doc_); }
    // A copy would free the same document twice.
    XmlReadBack(const XmlReadBack&) = delete;
    XmlReadBack& operator=(const XmlReadBack&) = delete;

    bool Parsed() const { return doc_ != nullptr; }
    // Gives the text of each matching node, or an empty list when nothing matches, the document
    // did not parse or the expression does not yield nodes.
    std::vector<std::string> All(const std::string& path) const {
        std::vector<std::string> texts;
        if (doc_ == nullptr) return texts;
        xmlXPathContextPtr context = xmlXPathNewContext(doc_);
        // XPath knows only the prefixes registered here. Finvoice elements are in no namespace and
        // are queried by their bare names.
        xmlXPathRegisterNs(context, reinterpret_cast<const xmlChar*>("eb"),
                           reinterpret_cast<const xmlChar*>(
                               "http://www.oasis-open.org/committees/ebxml-msg/schema/msg-header-2_0.xsd"));
        xmlXPathRegisterNs(context, reinterpret_cast<const xmlChar*>("s"),
                           reinterpret_cast<const xmlChar*>("http://schemas.xmlsoap.org/soap/envelope/"));
        xmlXPathObjectPtr result =
            xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(path.c_str()), context);
        if (result != nullptr && result->nodesetval != nullptr) {
            for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
                // The content is a fresh allocation, so it is copied into the list and freed on
                // each round.
                xmlChar* content = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
                texts.emplace_back(content != nullptr ? reinterpret_cast<const char*>(content) : "");
                xmlFree(content);
            }
        }
        xmlXPathFreeObject(result);
        xmlXPathFreeContext(context);
        return texts;
    }
    std::string Text(const std::string& path) const {
        const std::vector<std::string> texts = All(path);
        // The marker tells an absent element from an empty one, which gives an empty string.
        return texts.empty() ? std::string("<missing>") : texts.front();
    }

  private:
    xmlDocPtr doc_ = nullptr;
};

// No errors give an empty string, so a test compares with "" and a failure prints the schema
// messages.
inline std::string Errors(const std::vector<std::string>& errors) {
    std::string text;
    for (const std::string& e : errors) text += e + "\n";
    return text;
}

}  // namespace edocstest
