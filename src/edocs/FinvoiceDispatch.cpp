/*
 * Writes the e-invoice of one sales document by driving a Finvoice writer through a fixed run of
 * sections and then working on the saved file as plain lines. The writer gathers the sections in
 * memory and reaches the disk only at the end, so the file is read back before its numeric letter
 * references become single bytes. For a direct customer the restored lines replace that same file.
 * For an intermediary customer a SOAP envelope is written in a work folder, its lines go in front
 * of the invoice lines, and the invoice file is removed once the joined file stands.
 */
#include "edocs/FinvoiceDispatch.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "common/Ckvl4struc.h"
#include "edocs/TUIX4Finvoice13.h"
#include "edocs/TUIX4Finvoice30.h"
#include "edocs/TUIX4FinvoiceSoap.h"
#include "platform/xml/XmlDocument.h"
#include "sales/BC1Myyntila.h"

namespace finvoicedispatch {
namespace {

constexpr const char* kOrderNumberMarker = "TILAUSNUMERO";
constexpr const char* kOrderMarkMarker = "TILAUSMERKKI";

// Cuts only the blank character, so a tab stays; a text of nothing but blanks becomes empty.
std::string TrimReferenceBlanks(const std::string& text) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return std::string();
    const size_t end = text.find_last_not_of(' ');
    return text.substr(start, end - start + 1);
}

// Blanks and control characters off both ends of a line.
std::string TrimLine(const std::string& line) {
    // The cast to unsigned char matters for letters such as byte 0xE4: where char is signed they
    // would compare as negative and be cut off like control characters.
    size_t start = 0, end = line.size();
    while (start < end && static_cast<unsigned char>(line[start]) <= ' ') ++start;
    while (end > start && static_cast<unsigned char>(line[end - 1]) <= ' ') --end;
    return line.substr(start, end - start);
}

// Every line, the last one too, ends in a single "\n", whatever line ends the file had when it was
// read.
std::string JoinFinvoiceLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The call order is the element order in the file. The customer, delivery and seller pointers may
// be null; the sections that take them check for that.
void RunSections(FinvoiceWriter& writer, BC1Myyntila& document, bool factoring, int reminderTextChoice) {
    const DO3Asiakas* customer = document.BillingCustomer.get();
    const DO3Asiakas* delivery = document.DeliveryCustomer.get();
    writer.WriteSellerPartyDetails();
    writer.WriteSellerOrganisationUnitNumber();
    writer.WriteSellerContactPersonName(document.Seller.get());
    writer.WriteSellerCommunicationDetails(document.Seller.get());
    writer.WriteSellerInformationDetails(factoring);
    writer.WriteAfterSellerInformation1();
    writer.WriteAfterSellerInformation2();
    writer.WriteAfterSellerInformation3();
    writer.WriteAfterSellerInformation4();
    writer.WriteBuyerPartyDetails(document);
    writer.WriteBuyerOrganisationUnitNumber(customer);
    writer.WriteBuyerContactPersonName(customer, delivery);
    writer.WriteAfterBuyerContact();
    writer.WriteDeliveryPartyDetails(document, delivery);
    writer.WriteDeliveryOrganisationUnitNumber(delivery);
    writer.WriteAfterDeliveryUnit1();
    writer.WriteAfterDeliveryUnit2();
    writer.WriteDeliveryDetails(document);
    writer.WriteInvoiceDetails(document, factoring, reminderTextChoice);
    writer.WritePaymentStatusDetails(document);
    writer.WriteAfterPaymentStatus();
    writer.WriteVirtualBankBarcode(document, factoring);
    // Must run before the row loop, because each written row takes its identifier from the
    // OrderRef filled here.
    FillRowOrderReferences(document);
    for (int i = 0; i < document.Rows.Count(); ++i)
        writer.WriteInvoiceRow(*document.Row(i), document, customer);
    writer.WriteSpecificationDetails(document, customer);
    writer.WriteEpiDetails(document, factoring);
    writer.WriteAfterEpi1();
    writer.WriteAfterEpi2();
    // Last, since nothing reaches the disk before this call and FileName is set by it.
    writer.Save(document.Laskunumero);
}

// A private folder inside the e-invoice folder where the envelope is written
// and read back; removed with its contents when the writing ends.
class EnvelopeWorkFolder {
  public:
    explicit EnvelopeWorkFolder(const std::string& directory) {
        std::string pattern = (std::filesystem::path(directory) / ".finvoice-XXXXXX").string();
        // mkdtemp creates the folder and overwrites the X characters in place, so the pattern has
        // to be a writable string and path_ is taken only afterwards.
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("Verkkolaskuhakemistoon " + directory + " ei voitu kirjoittaa");
        path_ = pattern;
    }
    // Also runs when an exception passes through WriteFinvoice; the error code form keeps a failed
    // removal from throwing a second exception during that unwinding.
    ~EnvelopeWorkFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Not copyable, as two objects with the same path would both remove the folder.
    EnvelopeWorkFolder(const EnvelopeWorkFolder&) = delete;
    EnvelopeWorkFolder& operator=(const EnvelopeWorkFolder&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// The size test keeps a lone "/" intact; "/lasku//" becomes "/lasku".
std::string WithoutTrailingSeparators(std::string dir) {
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    return dir;
}

// By default a file that is already gone counts as removed, since the standard remove reports no
// error for it.
void RemoveJoinedFinvoice(const FinvoiceSettings& settings, const std::string& path) {
    std::error_code error;
    if (settings.RemoveFile)
        settings.RemoveFile(path, error);
    else
        std::filesystem::remove(path, error);
    // Left behind, it would be taken for an invoice of its own.
    if (error)
        throw std::runtime_error("Verkkolaskutiedostoa " + path + " ei voitu poistaa: " + error.message());
}

}  // namespace
}  // namespace finvoicedispatch

// Copies the global settings as they are at the call and leaves RemoveFile empty, which selects
// the file system's own remove.
FinvoiceSettings FinvoiceSettings::Current() {
    FinvoiceSettings settings;
    settings.Version = FinvoiceVersion;
    settings.FactoringAccount = FactoringBankAccount;
    settings.DocumentDirectory = DocumentDir;
    settings.EInvoiceDirectory = EInvoiceDir;
    return settings;
}

bool FinvoiceFactoring(const BC1Myyntila& document, const FinvoiceSettings& settings) {
    return settings.FactoringAccount != 0 && document.BillingCustomer && document.BillingCustomer->Factoring;
}

std::unique_ptr<FinvoiceWriter> NewFinvoiceWriter(const BC1Myyntila& document,
                                                  const FinvoiceSettings& settings) {
    std::unique_ptr<FinvoiceWriter> writer;
    // Only the remainder counts: 0 and 2000 both give 1.3, while 1 and 2003 give 3.0.
    if (settings.Version % 1000 == 0)
        writer = std::make_unique<TUIX4Finvoice13>();
    else
        writer = std::make_unique<TUIX4Finvoice30>(document);
    // Replaces the folder the constructor took from the global setting, so the file goes where the
    // passed settings say.
    writer->Directory = settings.DocumentDirectory;
    return writer;
}

void FillRowOrderReferences(BC1Myyntila& document) {
    using namespace finvoicedispatch;
    // Carried from row to row: a marker row changes it for itself and for the rows after it, until
    // the next marker row.
    std::string reference = document.Tilausnumero;
    const size_t markerLength = std::char_traits<char>::length(kOrderNumberMarker);
    for (int i = 0; i < document.Rows.Count(); ++i) {
        BC1Myynrivi& row = *document.Row(i);
        const size_t p = row.IsComment() ? row.CommentText.find(kOrderNumberMarker) : std::string::npos;
        if (p != std::string::npos) {
            const size_t q = row.CommentText.find(kOrderMarkMarker);
            const size_t from = p + markerLength;
            // With "TILAUSNUMERO 123 TILAUSMERKKI" p is 0, from is 12 and q is 17, so " 123 " is
            // cut out and trimmed to "123". A missing end marker, or one standing before the
            // number, clears the reference instead of keeping the previous one.
            reference = q != std::string::npos && q > from
                            ? TrimReferenceBlanks(row.CommentText.substr(from, q - from))
                            : std::string();
        }
        row.OrderRef = reference;
    }
}

std::string RestoreFinnishLetters(const std::string& line) {
    static const std::pair<const char*, const char*> kLetters[] = {
        {"&#228;", "\xE4"}, {"&#246;", "\xF6"}, {"&#229;", "\xE5"},
        {"&#196;", "\xC4"}, {"&#214;", "\xD6"}, {"&#197;", "\xC5"},
    };
    std::string out = line;
    for (const auto& [reference, letter] : kLetters) {
        const std::string from = reference;
        // The replacement is one byte long, so the search goes on at + 1, just behind it.
        for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + 1))
            out.replace(at, from.size(), letter);
    }
    return out;
}

std::vector<std::string> ReadFileLines(const std::string& path) {
    // Binary mode keeps the bytes as they are on every platform; the "\r" of a Windows line end is
    // therefore removed by hand below.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Tiedostoa " + path + " ei voitu lukea");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    // Reaching the end of the file also stops the loop, but only a real read error sets bad.
    if (in.bad()) throw std::runtime_error("Tiedostoa " + path + " ei voitu lukea");
    return lines;
}

std::string WriteFinvoice(BC1Myyntila& document, const FinvoiceSettings& settings, int reminderTextChoice) {
    using namespace finvoicedispatch;
    const bool intermediary =
        document.BillingCustomer && document.BillingCustomer->VerkkolaskuValittajanKautta;
    // An empty folder would put the files into whatever the working directory is.
    if (settings.DocumentDirectory.empty()) throw std::runtime_error(kFinvoiceDocumentDirNotSetText);
    if (intermediary && settings.EInvoiceDirectory.empty())
        throw std::runtime_error(kFinvoiceEInvoiceDirNotSetText);
    const bool factoring = FinvoiceFactoring(document, settings);
    std::unique_ptr<FinvoiceWriter> writer = NewFinvoiceWriter(document, settings);
    RunSections(*writer, document, factoring, reminderTextChoice);
    std::vector<std::string> invoice = ReadFileLines(writer->FileName);
    // Changes the lines in memory only; the file on disk still holds the references until it is
    // replaced or removed.
    for (std::string& line : invoice) line = RestoreFinnishLetters(line);
    if (!intermediary) {
        xml::WriteFileReplacing(writer->FileName, JoinFinvoiceLines(invoice));
        return writer->FileName;
    }
    // The envelope alone never stands under the transmission file's name.
    const std::string eInvoiceDir = WithoutTrailingSeparators(settings.EInvoiceDirectory);
    // Lies inside the e-invoice folder and lasts until the function returns or throws, so the
    // envelope must be read back before that.
    EnvelopeWorkFolder work(eInvoiceDir);
    TUIX4FinvoiceSoap envelope;
    envelope.Directory = work.Path();
    // The same remainder rule as in NewFinvoiceWriter, so envelope and invoice agree on the
    // version.
    envelope.Version30 = settings.Version % 1000 != 0;
    envelope.WriteHeader(document);
    envelope.WriteBody(document);
    envelope.Save(document);
    std::vector<std::string> lines = ReadFileLines(envelope.FileName);
    lines.insert(lines.end(), invoice.begin(), invoice.end());
    // Takes the indentation off envelope and invoice alike; blank lines stay as empty lines.
    for (std::string& line : lines) line = TrimLine(line);
    // Keeps the file name the envelope chose but moves it from the work folder up to the e-invoice
    // folder.
    const std::string transmission =
        (std::filesystem::path(eInvoiceDir) / std::filesystem::path(envelope.FileName).filename()).string();
    xml::WriteFileReplacing(transmission, JoinFinvoiceLines(lines));
    // Comes after the joined file is written, so a failure up to that point leaves the Finvoice
    // file in place.
    RemoveJoinedFinvoice(settings, writer->FileName);
    return transmission;
}
